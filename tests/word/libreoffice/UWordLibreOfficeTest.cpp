// The LibreOffice back end against a real office: headless, with a private, prepared
// profile in a temporary folder. Most tests share one office (a start costs about a
// second); the tests of starting, attaching, quitting and crashing run offices of their
// own, each with a copy of the profile and its own pipe. Every office started here is
// ended here.
#include "word/libreoffice/UWordLibreOffice.h"

#include "support/TestOrdner.h"
#include "support/TestWord.h"
#include "word/libreoffice/TestLibreOffice.h"
#include "core/TestKern.h"
#include "core/UDokument.h"
#include "word/embedded/UWordEmbedded.h"
#include "word/UWordErzeugung.h"
#include "config/USprache.h"
#include "env/UDateien.h"
#include "env/UInstalliert.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start)
{
    return std::chrono::duration<double>(TClock::now() - start).count();
}

// ---- Processes of the tests' own -----------------------------------------------------------

// Starts args[0] with its output thrown away, in a process group of its own when grouped.
// Its pid; 0 when it cannot be started.
pid_t Spawn(std::vector<std::string> args, bool grouped)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (grouped) {
        posix_spawnattr_setpgroup(&attributes, 0);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// ---- Offices of the tests' own ------------------------------------------------------------

// An office the test starts itself, as a user or another program would.
class TTestOffice {
public:
    TTestOffice(const std::string& profile, const std::string& pipe)
    {
        std::vector<std::string> args = {kProgram, "-env:UserInstallation=file://" + profile, "--headless", "--nologo",
                                         "--norestore"};
        if (!pipe.empty())
            args.push_back("--accept=pipe,name=" + pipe + ";urp;StarOffice.ComponentContext");
        pid_ = Spawn(args, true);
    }
    TTestOffice(const TTestOffice&) = delete;
    TTestOffice& operator=(const TTestOffice&) = delete;
    ~TTestOffice() { End(); }

    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

    void End()
    {
        if (pid_ <= 0)
            return;
        ::kill(-pid_, SIGTERM);
        for (int i = 0; i < 200 && ::waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

bool WaitUntil(const std::function<bool()>& condition, double seconds)
{
    const auto start = TClock::now();
    while (!condition()) {
        if (SecondsSince(start) > seconds)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Kills the process group of an office the test ended itself; whether it is gone in time.
bool KillGroup(int group)
{
    ::kill(-group, SIGKILL);
    return WaitUntil([&] { return !GroupAlive(group); }, 20);
}

// ---- A display of the tests' own ------------------------------------------------------------

// A virtual X server of the test's own (Xvfb), for an office with windows. It picks a
// free display number itself and is ended with the object. It must not reset when its
// last client goes: an office probes the display once before it connects for good, and
// a connection made during the reset is dropped, so that the office ends at once.
class TXServer {
public:
    TXServer()
    {
        int ready[2];
        if (::access(kXvfb, X_OK) != 0 || ::pipe(ready) != 0)
            return;
        ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);  // the server keeps only the end it writes
        std::string fd = std::to_string(ready[1]);
        std::vector<std::string> args = {kXvfb,         "-displayfd", fd,    "-screen", "0",
                                         "1280x900x24", "-nolisten",  "tcp", "-noreset"};
        pid_ = Spawn(args, false);
        ::close(ready[1]);
        // The server writes its display number once it accepts connections.
        std::string number;
        char c = 0;
        while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(ready[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;
    ~TXServer()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }

    // ":N"; empty when the server did not start.
    const std::string& Display() const { return display_; }

    // The names of the top-level windows shown now (one line each).
    std::string WindowNames() const { return CommandOutput("xwininfo -root -tree -display " + display_); }

    // Whether a top-level window whose name contains text is mapped and viewable.
    bool Viewable(const std::string& text) const
    {
        std::istringstream tree(WindowNames());
        for (std::string line; std::getline(tree, line);) {
            const std::size_t id = line.find("0x");
            if (id == std::string::npos || line.find(text) == std::string::npos)
                continue;
            const std::string window = line.substr(id, line.find(' ', id) - id);
            const std::string state = CommandOutput("xwininfo -id " + window + " -display " + display_);
            if (state.find("Map State: IsViewable") != std::string::npos)
                return true;
        }
        return false;
    }

private:
    static constexpr const char* kXvfb = "/usr/bin/Xvfb";
    pid_t pid_ = 0;
    std::string display_;
};

// The test's own X server as the display of the offices it starts, while it lives.
struct TTestDisplay {
    TTestDisplay()
    {
        if (!Server.Display().empty())
            Guard.emplace("DISPLAY", Server.Display());
    }
    bool Ready() const { return Guard.has_value(); }

    TXServer Server;
    std::optional<TEnvGuard> Guard;
};

struct TFormat {
    const char* Name;
    std::string TWorld::*File;
    bool HasFrame;
};

class WordLibreOfficeFormats : public ::testing::TestWithParam<TFormat> {};

// Each answer stands in its bookmark, with the text around it untouched: range and point
// bookmarks, a memo's manual line breaks, an empty answer, a table cell, header and
// footer, an updated cross-reference, Windows-1252 text. Read back from the saved file.
TEST_P(WordLibreOfficeFormats, FillsEveryBookmarkInPlace)
{
    REQUIRE_OFFICE();
    const TFormat& format = GetParam();
    std::string error;
    auto doc = g_world->Shared->AddDocument(g_world->*format.File, false, error);
    ASSERT_TRUE(doc) << error;
    EXPECT_FALSE(doc->Visible());

    std::vector<std::string> order = {"Kopf", "Name", "Punkt", "Memo", "Leer", "Zelle", "Fuss"};
    if (format.HasFrame)
        order.insert(order.begin() + 2, "Rahmen");
    EXPECT_EQ(doc->Bookmarks(), order) << "reading order, without the hidden \"_Toc1\"";

    const std::vector<std::pair<std::string, std::string>> answers = {
        {"Name", "Müller & Söhne"},
        {"Punkt", "P-Text"},
        {"Memo", "Zeile 1\vZeile 2\vZeile 3"},
        {"Leer", ""},
        {"Zelle", "Z\tB"},
        {"Kopf", "K"},
        {"Fuss", "F"},
        {"Rahmen", "R"},
    };
    for (const auto& [name, answer] : answers) {
        if (name != "Rahmen" || format.HasFrame) {
            EXPECT_EQ(doc->FillBookmark(name, answer).Text(), "") << name;
        }
    }
    // Word's names ignore case.
    EXPECT_EQ(doc->FillBookmark("punkt", "P-Text").Text(), "");
    const std::string missing = doc->FillBookmark("Fehlt", "x").Text();
    EXPECT_NE(missing.find("\"Fehlt\""), std::string::npos) << missing;
    EXPECT_EQ(doc->UpdateFields().Text(), "");
    EXPECT_EQ(doc->Bookmarks(), order) << "filling keeps every bookmark";

    const std::string file = g_world->Folder / (std::string("out/") + format.Name + ".odt");
    std::filesystem::create_directories(g_world->Folder / "out");
    ASSERT_EQ(doc->SaveAs(file, false).Text(), "");
    EXPECT_NE(doc->SaveAs(file, false).Text().find("exists already"), std::string::npos);
    doc->Close();
    EXPECT_EQ(doc->FillBookmark("Name", "x").Text(), "The document is closed.");

    const std::string content = ZipPart(file, "content.xml");
    const std::string styles = ZipPart(file, "styles.xml");
    const std::string name = "M\xC3\xBCller & S\xC3\xB6hne";
    EXPECT_EQ(OdtBookmarkText(content, "Name"), name);
    EXPECT_EQ(OdtBookmarkText(content, "Punkt"), "P-Text");
    EXPECT_EQ(OdtBookmarkText(content, "Memo"), "Zeile 1\nZeile 2\nZeile 3");
    EXPECT_EQ(OdtBookmarkText(content, "Leer"), "");
    EXPECT_EQ(OdtBookmarkText(content, "Zelle"), "Z\tB");
    EXPECT_EQ(OdtBookmarkText(styles, "Kopf"), "K");
    EXPECT_EQ(OdtBookmarkText(styles, "Fuss"), "F");
    if (format.HasFrame) {
        EXPECT_EQ(OdtBookmarkText(content, "Rahmen"), "R");
    }

    const std::vector<std::string> paragraphs = OdfParagraphs(content);
    EXPECT_TRUE(HasParagraph(paragraphs, "Sehr geehrte " + name + ","));
    EXPECT_TRUE(HasParagraph(paragraphs, "Punkt:P-Text!"));
    EXPECT_TRUE(HasParagraph(paragraphs, "Memo: Zeile 1\nZeile 2\nZeile 3")) << "one paragraph, two line breaks";
    EXPECT_TRUE(HasParagraph(paragraphs, "Leer<>"));
    EXPECT_TRUE(HasParagraph(paragraphs, "Verweis: " + name)) << "the cross-reference shows the new text";
    EXPECT_TRUE(HasParagraph(OdfParagraphs(styles), "Kopf: K"));
    for (const std::string& paragraph : paragraphs)
        EXPECT_EQ(paragraph.find('['), std::string::npos) << paragraph;
}

INSTANTIATE_TEST_SUITE_P(Templates, WordLibreOfficeFormats,
                         ::testing::Values(TFormat{"dot", &TWorld::Dot, false}, TFormat{"dotx", &TWorld::Dotx, false},
                                           TFormat{"ott", &TWorld::Ott, true}),
                         [](const ::testing::TestParamInfo<TFormat>& info) { return std::string(info.param.Name); });

// Bookmarks named in several scripts, in templates LibreOffice wrote (".dot", ".dotx",
// ".ott"), are listed and take answers in several scripts: the ".dot" through the office,
// the others through the embedded engine. Read back from the saved documents.
TEST(WordLibreOffice, BookmarksAndAnswersInEveryScript)
{
    REQUIRE_OFFICE();
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"Příjmení", "Antonín Dvořák"},    {"Firma", "Łódź Sp. z o.o."}, {"Όνομα", "Αθήνα 10558"},
        {"Адрес", "Москва, ул. Тверская"}, {"住所", "東京都千代田区"},   {"Name", "𠮷野家 😀"},
    };
    TDocxLayout layout;
    int id = 0;
    for (const auto& [name, answer] : fields)
        layout.Body += WPara(WRun(name + ": ") + WMark(++id, name, "[" + name + "]"));
    const std::string source = g_world->Folder / "scripts/source.docx";
    WriteBytes(source, MakeDocx(layout));
    const std::string command = "cd '" + g_world->Folder.Path() + "scripts' && timeout 120 '" + kProgram +
        "' -env:UserInstallation=file://" + g_world->Profile +
        " --headless --norestore --convert-to 'dot:MS Word 97 Vorlage' source.docx > convert.log 2>&1"
        " && timeout 120 '" +
        kProgram + "' -env:UserInstallation=file://" + g_world->Profile +
        " --headless --norestore --convert-to 'dotx:MS Word 2007 XML Template' source.docx >> convert.log 2>&1"
        " && timeout 120 '" +
        kProgram + "' -env:UserInstallation=file://" + g_world->Profile +
        " --headless --norestore --convert-to ott source.docx >> convert.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(g_world->Folder / "scripts/convert.log");
    std::vector<std::string> names;
    for (const auto& [name, answer] : fields)
        names.push_back(name);

    for (const char* extension : {".dot", ".dotx", ".ott"}) {
        SCOPED_TRACE(extension);
        const std::string file = g_world->Folder / (std::string("scripts/source") + extension);
        std::string error;
        std::unique_ptr<TWordDoc> doc;
        if (std::string(extension) == ".dot")
            doc = g_world->Shared->AddDocument(file, false, error);
        else
            doc = TWordEmbeddedDoc::Open(file, false, {}, error);
        ASSERT_TRUE(doc) << error;
        EXPECT_EQ(doc->Bookmarks(), names);
        for (const auto& [name, answer] : fields)
            EXPECT_EQ(doc->FillBookmark(name, answer).Text(), "") << name;
        if (std::string(extension) != ".ott") {  // Word's names ignore letter case, in any script
            EXPECT_EQ(doc->FillBookmark("АДРЕС", "Москва, ул. Тверская").Text(), "");
        }
        const std::string saved = g_world->Folder / (std::string("scripts/filled") + extension + ".odt");
        const std::string written = g_world->Folder / (std::string("scripts/filled") + extension + doc->Extension());
        ASSERT_EQ(doc->SaveAs(doc->Extension() == ".odt" ? saved : written, false).Text(), "");
        doc->Close();
        if (doc->Extension() != ".odt") {  // the office reads the document as its own format
            const std::string convert = "cd '" + g_world->Folder.Path() + "scripts' && timeout 120 '" + kProgram +
                "' -env:UserInstallation=file://" + g_world->Profile + " --headless --norestore --convert-to odt '" +
                written + "' > convert.log 2>&1";
            ASSERT_EQ(std::system(convert.c_str()), 0) << ReadBytes(g_world->Folder / "scripts/convert.log");
        }
        const std::string content = ZipPart(saved, "content.xml");
        for (const auto& [name, answer] : fields)
            EXPECT_EQ(OdtBookmarkText(content, name), answer) << name;
    }
}

// A ".dot" made by LibreOffice from an example's ".dotx" has the same bookmarks in the
// same order, one per field.
TEST(WordLibreOffice, ExampleDotHasTheBookmarksOfItsDotx)
{
    REQUIRE_OFFICE();
    std::string error;
    auto embedded = TWordEmbeddedDoc::Open(kExamples + "Invoice.dotx", false, {}, error);
    ASSERT_TRUE(embedded) << error;
    auto doc = g_world->Shared->AddDocument(kExamples + "Invoice.dot", false, error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->Extension(), ".doc");
    EXPECT_EQ(doc->Bookmarks(), embedded->Bookmarks());
    EXPECT_FALSE(doc->Bookmarks().empty());
}

TEST(WordLibreOffice, UserTemplateFolderIsTheProfilesWritableOne)
{
    REQUIRE_OFFICE();
    const std::string folder = g_world->Shared->UserTemplateFolder();
    EXPECT_EQ(std::filesystem::path(folder).lexically_normal(),
              std::filesystem::path(g_world->Folder / "profile1/user/template/").lexically_normal());
    EXPECT_EQ(folder.back(), '/');
}

TEST(WordLibreOffice, TemplateErrorsAreTexts)
{
    REQUIRE_OFFICE();
    const std::string notText = g_world->Folder / "fixtures/Tabelle.csv";
    WriteBytes(notText, "a,b\n1,2\n");
    const std::string broken = g_world->Folder / "fixtures/Kaputt.dotx";
    WriteBytes(broken, "PK\x03\x04 no zip at all");
    struct TCase {
        std::string File;
        std::string Expected;
    };
    for (const TCase& c : {TCase{g_world->Folder / "fixtures/Fehlt.dotx", "cannot be read"},
                           TCase{g_world->Folder.Path(), "is not a file"}, TCase{notText, "cannot be used"},
                           TCase{broken, "cannot be used"}}) {
        std::string error;
        EXPECT_FALSE(g_world->Shared->AddDocument(c.File, false, error)) << c.File;
        EXPECT_NE(error.find(c.Expected), std::string::npos) << c.File << ": " << error;
    }
    // The shared office is still fine.
    std::string error;
    EXPECT_TRUE(g_world->Shared->AddDocument(g_world->Dotx, false, error)) << error;
}

// The back end speaks the user's language, and shows a path as the name the user gave it.
TEST(WordLibreOffice, MessagesComeInTheUsersLanguage)
{
    TSprache sprache(TAVIX_DATA_SOURCE);
    sprache.Load("Deutsch.SPR");
    const TInstalliert<TSprache, SetSprache> installed(&sprache);
    TTestOrdner dir;
    TLibreOfficeOptions options;
    options.Program = dir / "kein-soffice";
    TWordLibreOfficeApp app(options);
    std::string error;
    const std::string missing = dir / "Brücke.dotx";
    EXPECT_FALSE(app.AddDocument(missing, false, error));
    EXPECT_EQ(error, "Die Vorlage \"" + missing + "\" lässt sich nicht lesen: " + std::strerror(ENOENT) + ".");
    const std::string dotx = dir / "Brief.dotx";
    WriteBytes(dotx, "PK");
    EXPECT_FALSE(app.AddDocument(dotx, false, error));
    EXPECT_EQ(error,
              "LibreOffice ist nicht installiert (\"" + options.Program +
                  "\" fehlt). Bitte installieren Sie LibreOffice Writer.");
}

// An office already listening on the pipe is used as it is, and Quit leaves it running.
TEST(WordLibreOffice, AttachesToAnOfficeListeningAndLeavesItRunning)
{
    REQUIRE_OFFICE();
    TLibreOfficeOptions options = g_world->OwnOffice();
    TTestOffice office(options.UserInstallation, options.Pipe);
    ASSERT_GT(office.Pid(), 0);
    // The app may not start one of its own: it has to find the one listening.
    options.Program = "/bin/false";
    TWordLibreOfficeApp app(options);
    bool attached = false;
    ASSERT_TRUE(WaitUntil([&] { return app.Connect(attached).Text().empty(); }, 60));
    EXPECT_TRUE(attached);
    EXPECT_EQ(app.StartedProcessGroup(), 0);
    EXPECT_FALSE(app.Visible()) << "an office started without any window stays so";
    std::string error;
    auto doc = app.AddDocument(g_world->Ott, false, error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->FillBookmark("Name", "x").Text(), "");
    doc->Close();
    app.Quit();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(office.Running());
    TWordLibreOfficeApp again(options);
    EXPECT_EQ(again.Connect(attached).Text(), "");
    EXPECT_TRUE(attached);
}

// A start while the user runs LibreOffice hands the request over: the program is then
// attached to the user's office and does not end it.
TEST(WordLibreOffice, StartHandedOverToTheUsersOfficeCountsAsAttached)
{
    REQUIRE_OFFICE();
    TLibreOfficeOptions options = g_world->OwnOffice();
    const std::string userPipe = options.Pipe + "_user";
    TTestOffice office(options.UserInstallation, userPipe);
    TLibreOfficeOptions probe = options;
    probe.Pipe = userPipe;
    probe.Program = "/bin/false";
    TWordLibreOfficeApp user(probe);
    bool attached = false;
    ASSERT_TRUE(WaitUntil([&] { return user.Connect(attached).Text().empty(); }, 60)) << "the user's office is up";

    TWordLibreOfficeApp app(options);
    ASSERT_EQ(app.Connect(attached).Text(), "");
    EXPECT_TRUE(attached);
    EXPECT_EQ(app.StartedProcessGroup(), 0);
    app.Quit();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(office.Running());
}

// Quit ends an office it started, but not while it holds a document someone else made
// there and has changed.
TEST(WordLibreOffice, QuitEndsOnlyWhatItStartedAndHoldsNoOnesWork)
{
    REQUIRE_OFFICE();
    const TLibreOfficeOptions options = g_world->OwnOffice();
    {
        TWordLibreOfficeApp app(options);
        bool attached = true;
        ASSERT_EQ(app.Connect(attached).Text(), "");
        EXPECT_FALSE(attached);
        const int group = app.StartedProcessGroup();
        ASSERT_GT(group, 0);
        TWordLibreOfficeApp other(options);
        ASSERT_EQ(other.Connect(attached).Text(), "");
        EXPECT_TRUE(attached);
        std::string error;
        auto work = other.AddDocument(g_world->Dotx, true, error);
        ASSERT_TRUE(work) << error;
        ASSERT_EQ(work->FillBookmark("Name", "ungesichert").Text(), "");

        app.Quit();
        EXPECT_TRUE(GroupAlive(group));
        EXPECT_EQ(work->FillBookmark("Name", "noch da").Text(), "") << "the office still serves the other document";
        work->Close();
        other.Quit();
        EXPECT_TRUE(GroupAlive(group)) << "the other one only attached";
        EXPECT_TRUE(KillGroup(group));  // started by this test's app, which left it
    }
    TWordLibreOfficeApp app(options);
    bool attached = true;
    ASSERT_EQ(app.Connect(attached).Text(), "");
    EXPECT_FALSE(attached);
    const int group = app.StartedProcessGroup();
    std::string error;
    auto doc = app.AddDocument(g_world->Dotx, false, error);
    ASSERT_TRUE(doc) << error;
    ASSERT_EQ(doc->FillBookmark("Name", "verworfen").Text(), "");
    app.Quit();
    EXPECT_FALSE(GroupAlive(group)) << "a document of its own, never shown, does not keep the office";
    EXPECT_EQ(app.StartedProcessGroup(), 0);
}

// Starts an office of the test's own through app and loads the letter into it, hidden.
::testing::AssertionResult StartWithLetter(TWordLibreOfficeApp& app, int& group, std::unique_ptr<TWordDoc>& doc)
{
    bool attached = true;
    if (const std::string error = app.Connect(attached).Text(); !error.empty())
        return ::testing::AssertionFailure() << error;
    group = app.StartedProcessGroup();
    if (attached || group <= 0)
        return ::testing::AssertionFailure() << "no office of its own was started";
    std::string error;
    doc = app.AddDocument(g_world->Dotx, false, error);
    if (!doc)
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// After the office of lostGroup is gone, the next connection starts a new office that
// serves, and Quit ends it.
void ExpectANewOfficeServes(TWordLibreOfficeApp& app, int lostGroup)
{
    int group = 0;
    std::unique_ptr<TWordDoc> doc;
    ASSERT_TRUE(StartWithLetter(app, group, doc));
    EXPECT_NE(group, lostGroup);
    EXPECT_EQ(doc->FillBookmark("Name", "x").Text(), "");
    doc->Close();
    app.Quit();
    EXPECT_FALSE(GroupAlive(group));
}

// A killed office is reported at the next call without waiting for a time-out, and the
// next connection starts a new one.
TEST(WordLibreOffice, KilledOfficeIsDetectedAndReplaced)
{
    REQUIRE_OFFICE();
    TLibreOfficeOptions options = g_world->OwnOffice();
    options.CallSeconds = 30;
    TWordLibreOfficeApp app(options);
    int group = 0;
    std::unique_ptr<TWordDoc> doc;
    ASSERT_TRUE(StartWithLetter(app, group, doc));

    ASSERT_TRUE(KillGroup(group));
    const auto start = TClock::now();
    const std::string lost = doc->FillBookmark("Name", "x").Text();
    EXPECT_LT(SecondsSince(start), 10.0);
    EXPECT_NE(lost.find("LibreOffice has ended"), std::string::npos) << lost;
    EXPECT_NE(doc->UpdateFields().Text(), "");
    ExpectANewOfficeServes(app, group);
}

// An office that stops answering costs one time-out, not a hang; the unseen office is
// ended and the next use starts a new one.
TEST(WordLibreOffice, HangingOfficeTimesOut)
{
    REQUIRE_OFFICE();
    TLibreOfficeOptions options = g_world->OwnOffice();
    options.CallSeconds = 2;
    TWordLibreOfficeApp app(options);
    int group = 0;
    std::unique_ptr<TWordDoc> doc;
    ASSERT_TRUE(StartWithLetter(app, group, doc));

    ::kill(-group, SIGSTOP);
    const auto start = TClock::now();
    const std::string hung = doc->FillBookmark("Name", "x").Text();
    const double waited = SecondsSince(start);
    EXPECT_GE(waited, 1.5);
    EXPECT_LT(waited, 15.0);
    EXPECT_NE(hung.find("did not answer within 2 seconds"), std::string::npos) << hung;
    EXPECT_TRUE(WaitUntil([&] { return !GroupAlive(group); }, 20)) << "the unseen office is ended";
    if (GroupAlive(group)) {
        ::kill(-group, SIGKILL);
        ::kill(-group, SIGCONT);
    }
    EXPECT_NE(doc->FillBookmark("Name", "x").Text(), "");
    ExpectANewOfficeServes(app, group);
}

// F5 on the example shipped with a ".dot": with a display the filled document stays
// open, unsaved, in a LibreOffice window, and the office is left to the user afterwards.
TEST(WordLibreOffice, GenerationFromTheDotExampleLeavesTheDocumentInAWindow)
{
    REQUIRE_OFFICE();
    TTestDisplay display;
    if (!display.Ready())
        GTEST_SKIP() << "no virtual X server (Debian: xvfb)";
    TKernUmgebung env;
    TDokument dokument;
    ASSERT_TRUE(dokument.LoadFile(kExamples + "Invoice.TXL"));
    const std::map<std::string, std::string> answers = {{"InvoiceNo", "2026-042"},
                                                        {"Customer",
                                                         "Muster GmbH\r\nHauptstraß"
                                                         "e 1"},
                                                        {"Description", "Beratung"}};
    for (int row = 0; row < dokument.RowCount(); ++row)
        if (answers.count(dokument.Field(row)->ID))
            dokument.Field(row)->Answer = answers.at(dokument.Field(row)->ID);

    TWordSitzung sitzung(dokument);
    std::vector<std::string> log;
    sitzung.SetLog([&](const std::string& line) { log.push_back(line); });
    std::vector<TWordBackend> made;
    TLibreOfficeOptions options = g_world->OwnOffice();
    options.Headless = false;
    sitzung.SetAppFactory([&](TWordBackend backend, std::string&) {
        made.push_back(backend);
        return std::make_unique<TWordLibreOfficeApp>(options);
    });

    const TErzeugung result = sitzung.GenerateDocument();

    EXPECT_TRUE(result.Complete()) << ::testing::PrintToString(log);
    EXPECT_TRUE(env.Meldungen.Meldungen.empty()) << env.Meldungen.Meldungen.front().Text;
    EXPECT_EQ(result.WrittenFile, "") << "nothing is saved";
    EXPECT_EQ(sitzung.ResolvedTemplate(), ExampleFolder() + "Invoice.dot");
    EXPECT_EQ(made, std::vector<TWordBackend>{TWordBackend::LibreOffice});
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(log);
    EXPECT_TRUE(WaitUntil([&] { return display.Server.Viewable("LibreOffice Writer"); }, 20))
        << display.Server.WindowNames();

    // The document in the window holds the answers (a copy is read back).
    ASSERT_NE(sitzung.WordDoc(), nullptr);
    const std::string copy = g_world->Folder / "Invoice-shown.odt";
    ASSERT_EQ(sitzung.WordDoc()->SaveAs(copy, false).Text(), "");
    const std::string content = ZipPart(copy, "content.xml");
    EXPECT_EQ(OdtBookmarkText(content, "InvoiceNo"), "2026-042");
    EXPECT_EQ(OdtBookmarkText(content, "Customer"),
              "Muster GmbH\nHauptstra\xC3\x9F"
              "e 1");
    EXPECT_EQ(OdtBookmarkText(content, "Description"), "Beratung");

    auto* first = dynamic_cast<TWordLibreOfficeApp*>(sitzung.WordApp());
    ASSERT_NE(first, nullptr);
    const int group = first->StartedProcessGroup();
    ASSERT_GT(group, 0);

    // F5 again: the next document joins the first in the same office, which the
    // replaced connection leaves running for the shown document.
    EXPECT_TRUE(sitzung.GenerateDocument().Complete()) << ::testing::PrintToString(log);
    EXPECT_EQ(made.size(), 2u);
    auto* second = dynamic_cast<TWordLibreOfficeApp*>(sitzung.WordApp());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->StartedProcessGroup(), 0) << "attached to the running office";
    EXPECT_TRUE(GroupAlive(group));
    EXPECT_TRUE(WaitUntil([&] { return display.Server.Viewable("Untitled 2"); }, 20)) << display.Server.WindowNames();
    EXPECT_TRUE(display.Server.Viewable("Untitled 1")) << display.Server.WindowNames();

    second->Quit();
    EXPECT_TRUE(GroupAlive(group)) << "the shown documents keep their office";
    EXPECT_TRUE(KillGroup(group));
}

// An office the program started for documents it showed stays while one of them is
// open, and ends with the program's last connection once the user has closed them.
TEST(WordLibreOffice, AnOfficeThatShowedDocumentsEndsWhenTheUserHasClosedThem)
{
    REQUIRE_OFFICE();
    TTestDisplay display;
    if (!display.Ready())
        GTEST_SKIP() << "no virtual X server (Debian: xvfb)";
    for (const bool userCloses : {false, true}) {
        SCOPED_TRACE(userCloses ? "closed by the user" : "left open");
        TLibreOfficeOptions options = g_world->OwnOffice();
        options.Headless = false;
        int group = 0;
        {
            auto starter = std::make_unique<TWordLibreOfficeApp>(options);
            bool attached = true;
            ASSERT_EQ(starter->Connect(attached).Text(), "");
            group = starter->StartedProcessGroup();
            ASSERT_GT(group, 0);
            // The window's next generation connects before the first connection goes.
            TWordLibreOfficeApp next(options);
            ASSERT_EQ(next.Connect(attached).Text(), "");
            EXPECT_TRUE(attached);
            std::string error;
            auto doc = starter->AddDocument(g_world->Dotx, true, error);
            ASSERT_TRUE(doc) << error;
            std::string written;
            ASSERT_EQ(doc->ShowDocument(g_world->Folder.Path(), "Brief", written).Text(), "");
            if (userCloses)
                doc->Close();
            doc.reset();
            starter.reset();
            EXPECT_TRUE(GroupAlive(group)) << "another connection is left";
        }
        if (userCloses) {
            EXPECT_TRUE(WaitUntil([&] { return !GroupAlive(group); }, 20)) << "nothing of the user's is left";
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_TRUE(GroupAlive(group)) << "the shown document keeps its office";
        }
        EXPECT_TRUE(KillGroup(group));
    }
}

// F5 while a windowless office of someone else's holds the pipe: while it is busy the
// user is told why the document cannot be shown; once it is idle it gives way to a
// visible office, which shows the document.
TEST(WordLibreOffice, AWindowlessOfficeOnThePipeGivesWayOrSaysWhy)
{
    REQUIRE_OFFICE();
    TTestDisplay display;
    if (!display.Ready())
        GTEST_SKIP() << "no virtual X server (Debian: xvfb)";
    TLibreOfficeOptions options = g_world->OwnOffice();
    TTestOffice windowless(options.UserInstallation, options.Pipe);
    ASSERT_GT(windowless.Pid(), 0);
    options.Headless = false;
    // The other program finds the office listening; it may not start one.
    TLibreOfficeOptions finder = options;
    finder.Program = "/bin/false";
    TWordLibreOfficeApp other(finder);
    bool attached = false;
    ASSERT_TRUE(WaitUntil([&] { return other.Connect(attached).Text().empty(); }, 60));
    EXPECT_FALSE(other.Visible());
    std::string error;
    auto hidden = other.AddDocument(g_world->Ott, false, error);
    ASSERT_TRUE(hidden) << error;

    TWordLibreOfficeApp app(options);
    ASSERT_EQ(app.Connect(attached).Text(), "");
    EXPECT_TRUE(attached);
    EXPECT_EQ(app.AddDocument(g_world->Dotx, true, error), nullptr);
    EXPECT_NE(error.find("without a window"), std::string::npos) << error;
    EXPECT_TRUE(windowless.Running()) << "a busy office is left to its work";

    hidden->Close();
    auto shown = app.AddDocument(g_world->Dotx, true, error);
    ASSERT_TRUE(shown) << error;
    EXPECT_TRUE(WaitUntil([&] { return !windowless.Running(); }, 20));
    std::string written;
    EXPECT_EQ(shown->ShowDocument(g_world->Folder.Path(), "Brief", written).Text(), "");
    EXPECT_TRUE(WaitUntil([&] { return display.Server.Viewable("LibreOffice Writer"); }, 20))
        << display.Server.WindowNames();
    const int group = app.StartedProcessGroup();
    ASSERT_GT(group, 0);
    shown.reset();
    EXPECT_TRUE(KillGroup(group));
}

// The user closes the shown document in the office (File > Close): the office this
// program started for it ends rather than leave an empty Start Center on the screen.
TEST(WordLibreOffice, ClosingTheShownDocumentLeavesNoStartCenter)
{
    REQUIRE_OFFICE();
    TTestDisplay display;
    if (!display.Ready())
        GTEST_SKIP() << "no virtual X server (Debian: xvfb)";
    if (std::system("/usr/bin/python3 -c 'import uno' 2>/dev/null") != 0)
        GTEST_SKIP() << "no Python bridge to play the user (Debian: python3-uno)";
    TLibreOfficeOptions options = g_world->OwnOffice();
    options.Headless = false;
    TWordLibreOfficeApp app(options);
    bool attached = true;
    ASSERT_EQ(app.Connect(attached).Text(), "");
    const int group = app.StartedProcessGroup();
    ASSERT_GT(group, 0);
    std::string error, written;
    auto doc = app.AddDocument(g_world->Dotx, true, error);
    ASSERT_TRUE(doc) << error;
    ASSERT_EQ(doc->ShowDocument(g_world->Folder.Path(), "Brief", written).Text(), "");
    ASSERT_TRUE(WaitUntil([&] { return display.Server.Viewable("LibreOffice Writer"); }, 20))
        << display.Server.WindowNames();

    const std::string user = g_world->Folder / "close-document.py";
    WriteBytes(user,
               "import os, sys, uno\n"
               "local = uno.getComponentContext()\n"
               "resolver = local.ServiceManager.createInstanceWithContext("
               "'com.sun.star.bridge.UnoUrlResolver', local)\n"
               "office = resolver.resolve('uno:pipe,name=' + sys.argv[1] + ';urp;StarOffice.ComponentContext')\n"
               "desktop = office.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', office)\n"
               "helper = office.ServiceManager.createInstanceWithContext("
               "'com.sun.star.frame.DispatchHelper', office)\n"
               "try:\n"
               "    helper.executeDispatch(desktop.getFrames().getByIndex(0), '.uno:CloseDoc', '', 0, ())\n"
               "except Exception:\n"
               "    pass  # the office may end before it answers\n"
               "os._exit(0)  # the bridge to an office that has ended may crash on the way out\n");
    EXPECT_EQ(std::system(("/usr/bin/python3 '" + user + "' '" + options.Pipe + "' > /dev/null 2>&1").c_str()), 0);
    EXPECT_TRUE(WaitUntil([&] { return !GroupAlive(group); }, 20)) << display.Server.WindowNames();
    if (GroupAlive(group)) {
        KillGroup(group);
    }
}

}  // namespace
