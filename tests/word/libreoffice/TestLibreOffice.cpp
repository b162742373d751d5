// The LibreOffice tests' shared world and helpers; the global environment that prepares
// the profile and the fixtures and starts the shared office is registered here, once.
#include "word/libreoffice/TestLibreOffice.h"

#include "support/TestWord.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

// Builds the fixtures and helpers that the LibreOffice tests share, and registers one global
// environment that prepares them before any test runs. WRun, WMark, WPara and OMark assemble the
// same bookmarked letter in WordprocessingML and ODF, and LetterDocx and LetterOtt package it.
// OdtBookmarkText and ZipPart read saved documents back. GroupAlive, ProcessesMentioning and
// CommandOutput inspect /proc and shell output. The environment sets up a private home and a
// seeded profile, writes the fixtures, has the office convert the .dot, starts the shared office,
// and publishes g_world only after every step has succeeded.
const std::string kExamples = std::string(TAVIX_TEST_DATA) + "/../../data/Examples/";
// If this binary is not executable, the environment's SetUp returns early and g_world stays null.
const std::string kProgram = "/usr/lib/libreoffice/program/soffice";

// ---- Templates ---------------------------------------------------------------------------

std::string WRun(const std::string& text)
{
    // The text goes in unescaped, so callers pass markup that is already escaped, as "Leer&lt;"
    // shows. xml:space="preserve" keeps leading and trailing blanks such as the one in "Kopf: ".
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}

std::string WMark(int id, const std::string& name, const std::string& text)
{
    // The same id pairs the start with the end. Empty text gives a collapsed bookmark, with the
    // end directly after the start, as used for Punkt and _Toc1.
    return "<w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/>" +
        (text.empty() ? "" : WRun(text)) + "<w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/>";
}

std::string WPara(const std::string& inner)
{
    return "<w:p>" + inner + "</w:p>";
}

std::string LetterDocx()
{
    TDocxLayout layout;
    // The header and footer bookmarks use ids 10 and 11, which stay distinct from the body ids 1
    // to 6.
    layout.Header = WPara(WRun("Kopf: ") + WMark(10, "Kopf", "[Kopf]"));
    layout.Footer = WPara(WRun("Fuss: ") + WMark(11, "Fuss", "[Fuss]"));
    // This opens a cell and its properties only, so each use closes the cell itself with
    // "</w:tc>".
    const std::string cell = "<w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr>";
    // The body holds a named range, an empty point bookmark, a range between escaped brackets, a
    // table cell, a REF field to Name whose cached result is "[alt]", and a hidden-style _Toc1
    // point. The sectPr declares the r namespace itself so its header and footer references
    // resolve.
    layout.Body = WPara(WRun("Sehr geehrte ") + WMark(1, "Name", "[Name]") + WRun(",")) +
        WPara(WRun("Punkt:") + WMark(2, "Punkt", "") + WRun("!")) + WPara(WRun("Memo: ") + WMark(3, "Memo", "[Memo]")) +
        WPara(WRun("Leer&lt;") + WMark(4, "Leer", "[Leer]") + WRun("&gt;")) +
        "<w:tbl><w:tblGrid><w:gridCol w:w=\"3000\"/><w:gridCol w:w=\"3000\"/></w:tblGrid><w:tr>" + cell +
        WPara(WMark(5, "Zelle", "[Zelle]")) + "</w:tc>" + cell + WPara(WRun("B")) + "</w:tc></w:tr></w:tbl>" +
        WPara(WRun("Verweis: ") +
              "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText "
              "xml:space=\"preserve\"> REF Name \\h </w:instrText></w:r><w:r><w:fldChar "
              "w:fldCharType=\"separate\"/></w:r>" +
              WRun("[alt]") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>") +
        WPara(WMark(6, "_Toc1", "") + WRun("Ende")) +
        "<w:sectPr xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<w:headerReference w:type=\"default\" r:id=\"rId1\"/><w:footerReference w:type=\"default\" r:id=\"rId2\"/>"
        "<w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>";
    return MakeDocx(layout);
}

namespace {

std::string OMark(const std::string& name, const std::string& text)
{
    // Unlike WMark this takes no id, and empty text still gives a start/end pair. Point bookmarks
    // in LetterOtt are therefore written as text:bookmark directly.
    return "<text:bookmark-start text:name=\"" + name + "\"/>" + text + "<text:bookmark-end text:name=\"" + name +
        "\"/>";
}

}  // namespace

std::string LetterOtt()
{
    TOttLayout layout;
    layout.MasterPage = "<style:header><text:p>Kopf: " + OMark("Kopf", "[Kopf]") +
        "</text:p></style:header>"
        "<style:footer><text:p>Fuss: " +
        OMark("Fuss", "[Fuss]") + "</text:p></style:footer>";
    // This mirrors LetterDocx and adds a paragraph-anchored frame, Rahmen1, holding the Rahmen
    // bookmark. The bookmark-ref stands in for the Word REF field.
    layout.Body = "<text:p>Sehr geehrte " + OMark("Name", "[Name]") +
        ","
        "<draw:frame draw:name=\"Rahmen1\" text:anchor-type=\"paragraph\" svg:width=\"5cm\" svg:height=\"2cm\">"
        "<draw:text-box><text:p>Im Rahmen " +
        OMark("Rahmen", "[Rahmen]") +
        "</text:p></draw:text-box>"
        "</draw:frame></text:p>"
        "<text:p>Punkt:<text:bookmark text:name=\"Punkt\"/>!</text:p>"
        "<text:p>Memo: " +
        OMark("Memo", "[Memo]") +
        "</text:p>"
        "<text:p>Leer&lt;" +
        OMark("Leer", "[Leer]") +
        "&gt;</text:p>"
        "<table:table table:name=\"T1\"><table:table-column table:number-columns-repeated=\"2\"/>"
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" +
        OMark("Zelle", "[Zelle]") +
        "</text:p></table:table-cell><table:table-cell office:value-type=\"string\"><text:p>B</text:p>"
        "</table:table-cell></table:table-row></table:table>"
        "<text:p>Verweis: <text:bookmark-ref text:reference-format=\"text\" text:ref-name=\"Name\">[alt]"
        "</text:bookmark-ref></text:p>"
        "<text:p><text:bookmark text:name=\"_Toc1\"/>Ende</text:p>";
    return MakeOtt(layout);
}

// ---- Reading the saved documents back -----------------------------------------------------

std::string OdtBookmarkText(const std::string& xml, const std::string& name)
{
    auto doc = ParseXml(xml);
    std::string text;
    bool inside = false;
    for (pugi::xml_node n = doc->document_element(); n;) {
        const std::string tag = n.name();
        const bool ours = n.attribute("text:name").value() == name;
        if (tag == "text:bookmark" && ours)
            return "";
        if (tag == "text:bookmark-start" && ours)
            inside = true;
        else if (tag == "text:bookmark-end" && ours)
            return text;
        else if (inside && n.type() == pugi::node_pcdata)
            text += n.value();
        else if (inside && tag == "text:line-break")
            text += "\n";
        else if (inside && tag == "text:tab")
            text += "\t";
        n = NextBelow(n, *doc);
    }
    return "<none>";
}

std::string ZipPart(const std::string& file, const std::string& part)
{
    // Reads the whole file into memory and lets PartOf pick the named zip member.
    return PartOf(ReadBytes(file), part);
}

bool HasParagraph(const std::vector<std::string>& paragraphs, const std::string& text)
{
    // Only a paragraph whose whole text equals the given text counts; substrings do not match.
    return std::find(paragraphs.begin(), paragraphs.end(), text) != paragraphs.end();
}

// ---- Processes -----------------------------------------------------------------------------

bool GroupAlive(int group)
{
    // A non-positive group means no group was recorded, so it is reported as not alive.
    if (group <= 0)
        return false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // Only numeric entries in /proc are processes.
        if (entry.path().filename().string().find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = ReadBytes(entry.path().string() + "/stat");
        // The command name sits in parentheses and may itself contain spaces or ')'. Searching
        // from the last ')' leaves the state, the parent pid and the process group as the next
        // three fields.
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0, processGroup = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d %d", &state, &parent, &processGroup) != 3 ||
            processGroup != group)
            continue;
        std::error_code ignored;
        // The error code lets a process that has already vanished count zero threads instead of
        // throwing.
        const auto threads = std::distance(std::filesystem::directory_iterator(entry.path() / "task", ignored),
                                           std::filesystem::directory_iterator());
        // A zombie leader still counts as alive while other threads remain. For example, a group
        // whose only member is a one-thread 'Z' process is reported as gone.
        if (state != 'Z' || threads > 1)
            return true;
    }
    return false;
}

std::vector<pid_t> ProcessesMentioning(const std::string& text)
{
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string command = ReadBytes(entry.path().string() + "/cmdline");
        // The raw cmdline is searched, so a match anywhere in any argument counts. The test
        // process itself is left out.
        if (command.find(text) != std::string::npos && std::stoi(name) != ::getpid())
            found.push_back(std::stoi(name));
    }
    return found;
}

std::string CommandOutput(const std::string& command)
{
    std::string output;
    // Stderr is discarded, and a failed popen yields "". Output is gathered in 512-byte reads
    // until the end.
    if (FILE* out = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out))
            output += buffer;
        ::pclose(out);
    }
    return output;
}

// ---- What the tests share ---------------------------------------------------------------------

TLibreOfficeOptions TWorld::OwnOffice()
{
    // The counter grows on every call, so each office gets a fresh copy (profile1, profile2 and so
    // on) of the profile prepared by SetUp.
    const std::string copy = Folder / ("profile" + std::to_string(++Offices));
    std::filesystem::copy(Profile, copy, std::filesystem::copy_options::recursive);
    TLibreOfficeOptions options;
    options.UserInstallation = copy;
    // The pid and the counter keep the pipe names apart across concurrent test binaries and across
    // offices in one binary.
    options.Pipe = "tavix_test_" + std::to_string(::getpid()) + "_" + std::to_string(Offices);
    options.Headless = true;
    return options;
}

// It stays null unless SetUp finished every step; TearDown deletes it.
TWorld* g_world = nullptr;

namespace {

std::string LibreOfficeVersion()
{
    // "LibreOffice 7.4.7.2 40(Build:2)"
    const std::string text = CommandOutput(kProgram + " --version");
    const std::size_t first = text.find(' ');
    const std::size_t second = first == std::string::npos ? first : text.find('.', text.find('.', first) + 1);
    return first != std::string::npos && second != std::string::npos ? text.substr(first + 1, second - first - 1)
                                                                     : "7.4";
}

class TOfficeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (::access(kProgram.c_str(), X_OK) != 0)
            return;  // every test skips
        // The guards are held by world, so an early return destroys them together with it.
        auto world = std::make_unique<TWorld>();
        // Offices read and write their settings under the home folder: a private one.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            world->Environment.push_back(std::make_unique<TEnvGuard>(name, world->Folder / "home"));
        std::filesystem::create_directories(world->Folder / "home");
        world->Environment.push_back(std::make_unique<TEnvGuard>("DISPLAY", std::nullopt));
        world->Environment.push_back(std::make_unique<TEnvGuard>("WAYLAND_DISPLAY", std::nullopt));

        // The recorded last version spares every start the first-start work.
        world->Profile = world->Folder / "profile";
        // The profile is seeded before the conversion below, which is the first office to run on
        // it.
        WriteBytes(world->Profile + "/user/registrymodifications.xcu",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                   "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                   "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                   "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                   "oor:op=\"fuse\"><value>" +
                       LibreOfficeVersion() + "</value></prop></item>\n</oor:items>\n");

        world->Dotx = world->Folder / "fixtures/Brief.dotx";
        world->Ott = world->Folder / "fixtures/Brief.ott";
        world->Dot = world->Folder / "fixtures/Brief.dot";
        WriteBytes(world->Dotx, LetterDocx());
        WriteBytes(world->Ott, LetterOtt());
        // The binary template is made by the office itself, which also sets the profile up.
        const std::string command = "cd '" + world->Folder.Path() + "' && timeout 120 '" + kProgram +
            "' -env:UserInstallation=file://" + world->Profile +
            " --headless --norestore"
            " --convert-to 'dot:MS Word 97 Vorlage' --outdir fixtures fixtures/Brief.dotx > convert.log 2>&1";
        // A zero exit status is not enough; an empty .dot also counts as failure, and the log is
        // attached to the failure.
        if (std::system(command.c_str()) != 0 || ReadBytes(world->Dot).empty()) {
            ADD_FAILURE() << "the .dot fixture cannot be made:\n" << ReadBytes(world->Folder / "convert.log");
            return;
        }
        // OwnOffice copies the profile only now, so the shared office starts from the one the
        // conversion already set up.
        world->Shared = std::make_unique<TWordLibreOfficeApp>(world->OwnOffice());
        bool attached = true;
        // An empty error text means the office started and connected.
        const std::string error = world->Shared->Connect(attached).Text();
        if (!error.empty()) {
            ADD_FAILURE() << "the shared office does not start: " << error;
            return;
        }
        // Released only here, so g_world never points to a half-prepared world.
        g_world = world.release();
    }

    void TearDown() override
    {
        if (!g_world)
            return;
        // The group is read before Quit and reset, because Shared is gone afterwards.
        const int group = g_world->Shared->StartedProcessGroup();
        g_world->Shared->Quit();
        g_world->Shared.reset();
        EXPECT_FALSE(GroupAlive(group)) << "the shared office still runs";
        // Every office ran on a profile in the tests' folder: none of them may be left.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // After a 200 ms grace, any process whose command line names the tests' folder is reported
        // and killed, including offices started through OwnOffice.
        for (pid_t pid : ProcessesMentioning(g_world->Folder.Path())) {
            ADD_FAILURE() << "an office is left running: " << pid;
            ::kill(pid, SIGKILL);
        }
        delete g_world;
        g_world = nullptr;
    }
};

// Registering at static initialisation hands the environment to GoogleTest, which owns it and runs
// SetUp before the first test.
[[maybe_unused]] ::testing::Environment* const kOffice = ::testing::AddGlobalTestEnvironment(new TOfficeEnvironment);

}  // namespace
