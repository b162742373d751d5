/*
 * Tests the program help. HelpTopicAddress joins a help file, a topic and a window into one
 * "file::/topic>window" address. ProgramHelpFile picks the language's .qch file, falling back to
 * the German one. ShowHelpTopic reports what it cannot find. TFMHilfeFenster shows pages read
 * through Qt's help engine, and ShowInHelpWindow keeps reusing a single window. The fixture points
 * XDG_CACHE_HOME at a folder of the test's own, so the engine's registrations stay there.
 */
#include "dialogs/UProgrammHilfe.h"

#include <QAction>
#include <QElapsedTimer>
#include <QHelpEngineCore>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBrowser>

#include "DialogTest.h"
#include "support/TestOrdner.h"
#include "config/UMeldung.h"
#include "config/USprache.h"
#include "dialogs/FHilfeFenster.h"
#include "dialogs/TestHilfe.h"
#include "env/UDateien.h"
#include "env/UInstalliert.h"

#include <filesystem>

namespace {

// Every topic the program opens, and the pages the contents name.
const char* const kTopics[] = {"uebersicht.htm", "ersteschritte.htm", "ausfuellen.htm",    "editor.htm",
                               "vorlagen.htm",   "verzeichnisse.htm", "einstellungen.htm", "tavix-fill.htm"};
// The two languages whose help files are installed; HelpFile turns each into a path.
const char* const kLanguages[] = {"ENGLISH", "Deutsch"};

std::string HelpFile(const char* language)
{
    // The language name and extension are joined to the install folder with no separator added.
    return InstallDataFolder() + language + ".qch";
}

class ProgrammHilfeTest : public DialogTest {
protected:
    // The help engine's register of files lives in a cache of the test's own.
    TTestOrdner cache_;
    // cache_ is declared first, so its folder exists before the variable points at it; the guard
    // is destroyed first, before the folder.
    TEnvGuard cacheHome_{"XDG_CACHE_HOME", cache_.Path()};
};

TEST_F(ProgrammHilfeTest, TopicAddresses)
{
    struct Case {
        const char* file;
        const char* topic;
        const char* window;
        const char* address;
    };
    // A leading slash on the topic is not doubled, and spaces are trimmed with backslashes turned
    // into slashes. %20 is decoded in both file and topic. An empty topic leaves the file alone,
    // an empty file leaves "/topic", and a trimmed window follows ">".
    const Case cases[] = {
        {"/opt/Tavix/Deutsch.qch", "editor.htm", "", "/opt/Tavix/Deutsch.qch::/editor.htm"},
        {"/opt/Tavix/Deutsch.qch", "/editor.htm", "", "/opt/Tavix/Deutsch.qch::/editor.htm"},
        {"/opt/Tavix/Deutsch.qch", "  hilfe\\editor.htm ", "", "/opt/Tavix/Deutsch.qch::/hilfe/editor.htm"},
        {"/opt/My%20Help/ENGLISH.qch", "first%20steps.htm", "", "/opt/My Help/ENGLISH.qch::/first steps.htm"},
        {"/opt/Tavix/Deutsch.qch", "", "", "/opt/Tavix/Deutsch.qch"},
        {"", "editor.htm", "", "/editor.htm"},
        {"/opt/Tavix/Deutsch.qch", "editor.htm", " main ", "/opt/Tavix/Deutsch.qch::/editor.htm>main"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpTopicAddress(c.file, c.topic, c.window), c.address) << c.topic;
}

TEST_F(ProgrammHilfeTest, TheLanguagesFileOrTheGermanOne)
{
    TTestOrdner folder;
    std::string fallback;
    // With no file at all the result is empty, and fallback still names the German file so that
    // the caller can report it.
    EXPECT_EQ(ProgramHelpFile(folder.Path(), "ENGLISH", fallback), "") << "no help file at all";
    EXPECT_EQ(fallback, folder / "Deutsch.qch");
    WriteBytes(folder / "Deutsch.qch", "x");
    // An unknown language, and below an empty one, get the German file once it exists.
    EXPECT_EQ(ProgramHelpFile(folder.Path(), "francais", fallback), folder / "Deutsch.qch");
    WriteBytes(folder / "ENGLISH.qch", "x");
    EXPECT_EQ(ProgramHelpFile(folder.Path(), "ENGLISH", fallback), folder / "ENGLISH.qch");
    EXPECT_EQ(ProgramHelpFile(folder.Path(), "", fallback), folder / "Deutsch.qch");
}

TEST_F(ProgrammHilfeTest, ShowHelpTopicReportsWhatIsMissing)
{
    TTestHilfeAnzeige anzeige;
    TTestOrdner empty;
    ShowHelpTopic("editor.htm", empty.Path(), "ENGLISH");
    ASSERT_EQ(meldungen.Meldungen.size(), 1u);
    // The message names the German fallback, not the English file that was asked for.
    EXPECT_EQ(meldungen.Meldungen[0].Text, "The file \"" + (empty / "Deutsch.qch") + "\" could not be found.");
    EXPECT_EQ(meldungen.Meldungen[0].Kind, TMsgKind::Error);
    EXPECT_TRUE(anzeige.Addresses.empty());

    meldungen.Meldungen.clear();
    ShowHelpTopic("editor.htm", InstallDataFolder(), "ENGLISH");
    EXPECT_EQ(anzeige.Addresses, std::vector<std::string>{HelpFile("ENGLISH") + "::/editor.htm"});
    EXPECT_TRUE(meldungen.Meldungen.empty());

    // While the help cannot be loaded, HHDisplayTopic returns 1, and ShowHelpTopic reports that
    // number as "Help Error 1".
    anzeige.Available = false;  // the help module cannot be loaded
    EXPECT_EQ(HHDisplayTopic(HelpFile("ENGLISH"), "editor.htm", ""), 1);
    ShowHelpTopic("editor.htm", InstallDataFolder(), "ENGLISH");
    ASSERT_EQ(meldungen.Meldungen.size(), 1u);
    EXPECT_EQ(meldungen.Meldungen[0].Text, "Help Error 1");
}

TEST_F(ProgrammHilfeTest, EveryTopicOpensInBothLanguagesWithItsTitle)
{
    for (const char* language : kLanguages) {
        // One window per language shows every topic in turn, building its history.
        TFMHilfeFenster window;
        for (const char* topic : kTopics) {
            ASSERT_TRUE(window.ShowTopic(HelpFile(language), topic)) << language << " " << topic;
            EXPECT_TRUE(window.Source().toString().endsWith(QString("/doc/") + topic)) << topic;
            EXPECT_FALSE(window.PageTitle().isEmpty()) << language << " " << topic << " has a title";
            const QString text = window.findChild<QTextBrowser*>("WBHilfe")->toPlainText();
            EXPECT_GT(text.size(), 200) << language << " " << topic << " has content";
            EXPECT_TRUE(window.windowTitle().endsWith(window.PageTitle()));
        }
        // Back and forward follow the pages shown.
        QAction* back = window.findChild<QAction*>("ACZurueck");
        ASSERT_TRUE(back->isEnabled());
        back->trigger();
        EXPECT_TRUE(window.Source().toString().endsWith(QString("/doc/") + kTopics[std::size(kTopics) - 2]));
        EXPECT_TRUE(window.findChild<QAction*>("ACVor")->isEnabled());
    }
}

TEST_F(ProgrammHilfeTest, EveryLinkAndPictureOfTheHelpResolves)
{
    // Captures each href or src target without its "#" fragment.
    static const QRegularExpression reference(R"((?:href|src)\s*=\s*"([^"#]*)(#[^"]*)?")");
    for (const char* language : kLanguages) {
        const QString file = QString::fromStdString(HelpFile(language));
        // Each language gets its own collection file in cache_; setReadOnly(false) is needed
        // before documentation can be registered.
        QHelpEngineCore engine(cache_.Path().c_str() + QString(language) + ".qhc");
        engine.setReadOnly(false);
        ASSERT_TRUE(engine.setupData());
        ASSERT_TRUE(engine.registerDocumentation(file)) << engine.error().toStdString();
        const QString space = QHelpEngineCore::namespaceName(file);
        const QList<QUrl> pages = engine.files(space, QString(), "htm");
        EXPECT_GE(pages.size(), static_cast<qsizetype>(std::size(kTopics))) << language;
        for (const QUrl& page : pages) {
            const QString html = QString::fromUtf8(engine.fileData(page));
            for (const auto& match : reference.globalMatch(html)) {
                const QString target = match.captured(1);
                // An empty target is an anchor on the same page, and any ':' marks a scheme such
                // as a web or mail address.
                if (target.isEmpty() || target.contains(':'))
                    continue;  // an anchor on the page, or a web or mail address
                // Each target is resolved against the page's own URL and must name data inside the
                // help file.
                EXPECT_FALSE(engine.fileData(page.resolved(QUrl(target))).isEmpty())
                    << language << " " << page.fileName().toStdString() << " -> " << target.toStdString();
            }
        }
    }
}

TEST_F(ProgrammHilfeTest, TheWindowSpeaksTheCurrentLanguageAndTakesAnyFolderName)
{
    // ShowInHelpWindow returns true once the topic is shown; the window is then found among the
    // visible top-level widgets.
    ASSERT_TRUE(ShowInHelpWindow(HelpFile("ENGLISH") + "::/editor.htm"));
    TFMHilfeFenster* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<TFMHilfeFenster*>(top); help && help->isVisible())
            shown = help;
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->windowTitle().startsWith("Tavix Help - ")) << shown->windowTitle().toStdString();

    TSprache german(TAVIX_DATA_SOURCE);
    german.Load("Deutsch.SPR");
    // German stays installed until the end of the test, so the window's texts are expected to
    // switch to German.
    const TInstalliert<TSprache, SetSprache> installed(&german);
    // The address marks "::" and ">" in a folder name are part of the file's name.
    const std::string folder = cache_ / "Hilfe>neu::2/";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(HelpFile("Deutsch"), folder + "Deutsch.qch");
    // An address with no topic opens the start page.
    ASSERT_TRUE(ShowInHelpWindow(folder + "Deutsch.qch")) << "no topic: the start page";
    EXPECT_TRUE(shown->Source().toString().endsWith("/doc/uebersicht.htm"));
    ASSERT_TRUE(ShowInHelpWindow(folder + "Deutsch.qch::/editor.htm>main"));
    EXPECT_TRUE(shown->windowTitle().startsWith("Tavix-Hilfe - ")) << shown->windowTitle().toStdString();
    EXPECT_TRUE(shown->Source().toString().endsWith("/doc/editor.htm"));
    QStringList actions;
    for (const QAction* action : shown->findChildren<QAction*>())
        actions << action->text();
    // The action's label is given as UTF-8 bytes and must be among the window's action texts.
    EXPECT_TRUE(actions.contains(QString::fromUtf8("Zur\xC3\xBC"
                                                   "ck")))
        << actions.join(", ").toStdString();
    // The window is closed so that the next test starts with no visible help window.
    shown->close();
}

TEST_F(ProgrammHilfeTest, OneHelpWindowServesEveryCall)
{
    ASSERT_TRUE(ShowInHelpWindow(HelpFile("ENGLISH") + "::/editor.htm"));
    // A second call with another topic must reuse the window, so exactly one visible help window
    // remains.
    ASSERT_TRUE(ShowInHelpWindow(HelpFile("ENGLISH") + "::/ausfuellen.htm"));
    int windows = 0;
    TFMHilfeFenster* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* help = qobject_cast<TFMHilfeFenster*>(top); help && help->isVisible()) {
            ++windows;
            shown = help;
        }
    ASSERT_EQ(windows, 1);
    EXPECT_TRUE(shown->Source().toString().endsWith("/doc/ausfuellen.htm"));
    // A file that is not a help file gives false.
    EXPECT_FALSE(ShowInHelpWindow(InstallDataFolder() + "KONFIGURATION.XML::/editor.htm")) << "no help file";
    shown->close();
}

}  // namespace
