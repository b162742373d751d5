/*
 * Finds the program's help file for a language and shows a topic in it. ProgramHelpFile picks
 * "<language>.qch" in a folder or the fallback language's file, HelpTopicAddress joins file, page
 * and window into one address, and HHDisplayTopic hands that address to the viewer installed with
 * SetHilfeAnzeige or, without one, to ShowInHelpWindow. ShowHelpTopic ties the steps together and
 * reports a missing file or a failed display in a message box.
 */
#include "dialogs/UProgrammHilfe.h"

#include <sys/stat.h>

#include <utility>

#include "config/UKonfig.h"
#include "config/UMeldung.h"
#include "config/USprache.h"
#include "dialogs/FHilfeFenster.h"
#include "env/UCodec.h"
#include "env/UDateien.h"
#include "env/VControl.h"

namespace {

constexpr const char* kHelpExtension = ".qch";
constexpr const char* kFallbackLanguage = "Deutsch";

// Not owned here; null until SetHilfeAnzeige installs a viewer.
THilfeAnzeige* g_anzeige = nullptr;

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    // A folder or a missing path counts as no file.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// "%20" stands for a blank in addresses handed around as URLs.
std::string Unescaped(std::string text)
{
    // The search resumes one past the blank just written: "a%20%20b" becomes "a  b". Blanks at
    // both ends are then cut, and a text of blanks only gives an empty string.
    for (std::size_t at = text.find("%20"); at != std::string::npos; at = text.find("%20", at + 1))
        text.replace(at, 3, " ");
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string ProgramHelpFile(const std::string& folder, const std::string& language, std::string& fallback)
{
    // Set before the check, so the caller can name the fallback even when no file is found.
    fallback = folder + kFallbackLanguage + kHelpExtension;
    const std::string own = folder + language + kHelpExtension;
    if (!language.empty() && IsRegularFile(own))
        return own;
    // Empty when neither the own language's file nor the fallback exists.
    return IsRegularFile(fallback) ? fallback : std::string();
}

std::string HelpTopicAddress(const std::string& helpFile, const std::string& topic, const std::string& window)
{
    const std::string file = Unescaped(helpFile);
    std::string page = Unescaped(topic);
    std::string address = file;
    if (!page.empty()) {
        // Backslashes become slashes and a leading slash is added: file "x.qch", topic
        // "pages\intro.htm" and window "main" give "x.qch::/pages/intro.htm>main".
        for (char& c : page)
            if (c == '\\')
                c = '/';
        if (page.front() != '/')
            page.insert(0, "/");
        // Without a file the page alone is the address; without a topic the address is the file
        // alone, and the window is still added.
        address = file.empty() ? page : file + "::" + page;
    }
    const std::string name = Unescaped(window);
    if (!name.empty())
        address += ">" + name;
    return address;
}

THilfeAnzeige* SetHilfeAnzeige(THilfeAnzeige* viewer)
{
    // Hands back the viewer it replaces, so a caller can put it back.
    return std::exchange(g_anzeige, viewer);
}

int HHDisplayTopic(const std::string& helpFile, const std::string& topic, const std::string& window, int /*mode*/)
{
    const std::string address = HelpTopicAddress(helpFile, topic, window);
    const bool shown = g_anzeige ? g_anzeige->Show(address) : ShowInHelpWindow(address);
    // The mode is ignored; 0 means shown, 1 not shown.
    return shown ? 0 : 1;
}

void ShowHelpTopic(const std::string& topic)
{
    // Without settings the language is empty, and the fallback language's file is used.
    ShowHelpTopic(topic, InstallDataFolder(), Konf() ? Konf()->GetLanguage() : "");
}

void ShowHelpTopic(const std::string& topic, const std::string& folder, const std::string& language)
{
    std::string fallback;
    const std::string file = ProgramHelpFile(folder, language, fallback);
    if (file.empty()) {
        MsgDlg(FormatMsg(GetText("Basics", "FileNotFound"), {PathForDisplay(fallback)}), TMsgKind::Error,
               {TMsgButton::OK});
        return;
    }
    const int result = HHDisplayTopic(file, topic, "", 0);
    // HHDisplayTopic returns only 0 or 1, so the message shows the number 1 whenever the display
    // fails.
    if (result != 0)
        MsgDlg(GetText("Basics", "Help") + " " + GetText("Basics", "Error") + " " + std::to_string(result),
               TMsgKind::Error, {TMsgButton::OK});
}
