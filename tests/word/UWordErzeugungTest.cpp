/*
 * Tests the document-generation session TWordSitzung against a fake word processor that only
 * records what it is asked. TFakeWord holds the scripted behaviour and the call list, and both
 * TFakeApp and TFakeDoc write to it; the fixture's app factory makes a new TFakeApp over the same
 * TFakeWord each time the session asks for one. A test sets fields on word_, calls a session
 * method such as GenerateDocument, CheckWordTemplate, ListWordTemplates or ListBookmarks, and then
 * compares the recorded calls, the log lines and the result. A small language file is loaded
 * first, so messages come out as its German texts and can be compared literally. The last test
 * clears the factory so that a real document is written.
 */
#include "word/UWordErzeugung.h"

#include <gtest/gtest.h>

#include "config/UFolders.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "config/UMeldung.h"
#include "core/TestKern.h"
#include "env/UCodec.h"
#include "support/TestWord.h"
#include "core/UDokument.h"
#include "env/UDateien.h"
#include "env/UInstalliert.h"

namespace {

// ---- A word processor that only records what it is asked ----------------------------------

struct TFakeWord {
    // Each fake method appends one line naming the call and its arguments; tests compare the whole
    // list to check the order in which the session drives the word processor.
    std::vector<std::string> Calls;
    // Connect reports this value as "attached". Together with VisibleBefore it sets the starting
    // visibility of every TFakeApp made afterwards.
    bool Attached = false;
    bool VisibleBefore = false;
    // An empty text means success. A non-empty ConnectError or ShowError becomes the failing
    // TResult, and AddError becomes the error text of AddDocument.
    std::string ConnectError;
    // UserTemplateFolder returns this as it is; the fixture points it at "benutzer/".
    std::string UserFolder;
    std::string AddError;
    std::string ShowError;
    std::set<std::string> Missing;                // bookmarks that do not exist
    std::set<std::string> Broken;                 // bookmarks that exist but cannot be filled
    std::map<std::string, std::string> NoticeOf;  // what filling a bookmark notes for the log
    std::vector<std::string> Pending;             // notes not yet taken
    std::string Throwing;                         // a bookmark whose filling throws
    // BookmarkNames returns these unfiltered, so any filtering a test sees comes from the session.
    std::vector<std::string> Bookmarks;
};

// A document whose calls go to the shared TFakeWord. It holds a reference, so it must not outlive
// the fixture's word_.
class TFakeDoc : public TWordDoc {
public:
    explicit TFakeDoc(TFakeWord& word) : word_(word) {}
    // The call is recorded and the notice queued before any failure is decided, so a bookmark that
    // throws or fails still leaves its notice pending. The throw is checked first, so a name that
    // is both Throwing and Missing throws. A missing bookmark fails through MissingBookmarkError,
    // which lets the session tell it apart from other causes.
    TResult FillBookmark(const std::string& name, const std::string& text) override
    {
        word_.Calls.push_back("Fill " + name + "=" + text);
        if (word_.NoticeOf.count(name))
            word_.Pending.push_back(word_.NoticeOf.at(name));
        if (name == word_.Throwing)
            throw std::runtime_error("kaputt");
        if (word_.Missing.count(name))
            return TResult::Failure(MissingBookmarkError(name));
        if (word_.Broken.count(name))
            return TResult::Failure("The bookmark \"" + name + "\" cannot be filled: broken");
        return {};
    }
    TResult UpdateFields() override
    {
        word_.Calls.push_back("Update");
        return {};
    }
    std::vector<std::string> BookmarkNames() const override { return word_.Bookmarks; }
    // std::exchange empties Pending, so each note is handed over only once.
    std::vector<std::string> TakeNotices() override { return std::exchange(word_.Pending, {}); }
    std::string Extension() const override { return ".docx"; }
    // written is set even when ShowError makes the call fail, so the session still knows which
    // file was written.
    TResult ShowDocument(const std::string& folder, const std::string& baseName, std::string& written) override
    {
        word_.Calls.push_back("ShowDocument " + folder + "|" + baseName);
        written = folder + baseName + ".docx";
        return TResult::FromErrorText(word_.ShowError);
    }
    TResult SaveAs(const std::string& path, bool) override
    {
        word_.Calls.push_back("SaveAs " + path);
        return {};
    }
    void Close() override { word_.Calls.push_back("Close"); }
    bool Visible() const override { return true; }

private:
    TFakeWord& word_;
};

// The factory makes a new app on each connect. visible_ is copied from word_ when the app is made,
// so a change to Attached or VisibleBefore only affects apps made afterwards; an app that is not
// attached always starts hidden.
class TFakeApp : public TWordApp {
public:
    explicit TFakeApp(TFakeWord& word) : word_(word), visible_(word.Attached && word.VisibleBefore) {}
    TWordBackend Kind() const override { return TWordBackend::Embedded; }
    // attached is set before the error is returned, so it holds even when Connect fails.
    TResult Connect(bool& attached) override
    {
        word_.Calls.push_back("Connect");
        attached = word_.Attached;
        return TResult::FromErrorText(word_.ConnectError);
    }
    bool Visible() const override { return visible_; }
    // Show records the call and makes the app visible, so later Visible() calls return true.
    void Show() override
    {
        word_.Calls.push_back("Show");
        visible_ = true;
    }
    // On an AddError no document is made and the error is passed back. Otherwise the new TFakeDoc
    // shares word_, so its calls join the same list.
    std::unique_ptr<TWordDoc> AddDocument(const std::string& file, bool visible, std::string& error) override
    {
        word_.Calls.push_back("Add " + file + (visible ? " visible" : " hidden"));
        error = word_.AddError;
        if (!error.empty())
            return nullptr;
        return std::make_unique<TFakeDoc>(word_);
    }
    std::string UserTemplateFolder() override
    {
        word_.Calls.push_back("UserTemplateFolder");
        return word_.UserFolder;
    }
    void Quit() override { word_.Calls.push_back("Quit"); }

private:
    TFakeWord& word_;
    bool visible_;
};

// A language file in ISO-8859-1 with CRLF line ends. The session reads its texts by section and
// key, and the "%s" in a message is replaced by a path. DocDirName supplies the last folder name
// of the document-data folder that the first test expects.
const char* const kSprache =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n"
    "<Language>\r\n"
    "<Basics><New>Neu</New><Error>Fehler</Error></Basics>\r\n"
    "<Directories><DocDirName>Dokumentdaten</DocDirName><TemplateDirName>Vorlagen</TemplateDirName></Directories>\r\n"
    "<FMHaupt><TemplateNotFoundMsg>Nicht gefunden: %s</TemplateNotFoundMsg>"
    "<TextmarkeMsg>Textmarke %s fehlt</TextmarkeMsg><Document>Ausf\xFCllen</Document>"
    "<DocumentWrittenMsg>Geschrieben: %s</DocumentWrittenMsg></FMHaupt>\r\n"
    "</Language>\r\n";

class WordErzeugungTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the body runs after installed_ has installed
    // sprache_; loading the file then fills the installed language. The factory ignores the
    // requested back end and never sets an error; every app it returns shares word_. Log lines are
    // collected in log_ for comparison.
    WordErzeugungTest() : env_(false), sprache_(env_.Path("spr/"))
    {
        WriteBytes(env_.Path("spr/T.SPR"), kSprache);
        sprache_.Load("T.SPR");
        sitzung_.SetAppFactory([this](TWordBackend, std::string&) { return std::make_unique<TFakeApp>(word_); });
        sitzung_.SetLog([this](const std::string& line) { log_.push_back(line); });
        word_.UserFolder = env_.Path("benutzer/");
    }

    // Appends the field at the end (index -1) with the question "Frage " plus its ID. Failure log
    // lines repeat ID, question and answer, for example "FEHLER : B,Frage B,2".
    void AddField(const std::string& id, int type, const std::string& answer)
    {
        auto field = std::make_unique<TTAFeld>();
        field->ID = id;
        field->Question = "Frage " + id;
        field->Type = type;
        field->Answer = answer;
        dokument_.InsertField(-1, std::move(field));
    }

    // Reads the setting under which the session caches the word processor's user-template folder.
    std::string Cached() { return env_.Konfiguration().GetDefault("VerzeichnisWordBenutzer"); }
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : env_.Meldungen.Meldungen)
            texts.push_back(m.Text);
        return texts;
    }
    // Checks only that the call happened, not where it falls in the order.
    bool Called(const std::string& call) const
    {
        return std::find(word_.Calls.begin(), word_.Calls.end(), call) != word_.Calls.end();
    }

    // Declaration order matters: sprache_ must exist before installed_ takes its address, and
    // dokument_ must exist before sitzung_ is built on it.
    TKernUmgebung env_;
    TSprache sprache_;
    TInstalliert<TSprache, SetSprache> installed_{&sprache_};
    TFakeWord word_;
    TDokument dokument_;
    TWordSitzung sitzung_{dokument_};
    std::vector<std::string> log_;
};

// ---- The command ---------------------------------------------------------------------

TEST_F(WordErzeugungTest, GenerationCallsTheWordProcessorInOrderAndLogsTheWrittenFile)
{
    // The template exists only in the user-template folder, and only as ".dotx", so the bare name
    // "Brief" must be found there.
    WriteBytes(env_.Path("benutzer/Brief.dotx"), "x");
    dokument_.SetWordTemplate("Brief");
    dokument_.SetFileName(env_.Path("daten/Kunde.DXL"));
    AddField("Name", ftString, "Anna\r\nB");  // only a memo's breaks are converted
    // In a memo, "\r\n", "\r" and "\n" each become one "\v". A CRLF counts as one break, so the
    // three breaks give "Weg 1\vOrt\vKreis\vLand".
    AddField("Adresse", ftMemo, "Weg 1\r\nOrt\rKreis\nLand");
    AddField("Leer", ftString, "");
    // Cleared so that the later check shows generation itself does not mark the document as
    // changed.
    dokument_.SetChanged(false);

    const TErzeugung result = sitzung_.GenerateDocument();

    const std::string folder = FolderSetting(TFolder::DocumentData);
    EXPECT_EQ(folder, env_.Path("home/Dokumente/Tavix/Dokumentdaten/"));
    // The first Connect/UserTemplateFolder/Quit is a separate, short session that only learns the
    // folder; the app is not attached, so it is quit. The second Connect opens the document. Show
    // is called because a new app starts hidden, and nothing quits the app at the end.
    const std::vector<std::string> expected = {
        // The bare name is looked up in the user-template folder, asked once and cached.
        "Connect",
        "UserTemplateFolder",
        "Quit",
        "Connect",
        "Show",
        "Add " + env_.Path("benutzer/Brief.dotx") + " visible",
        "Fill Name=Anna\r\nB",
        "Fill Adresse=Weg 1\vOrt\vKreis\vLand",
        "Fill Leer=",
        "Update",
        "ShowDocument " + folder + "|Kunde"};
    EXPECT_EQ(word_.Calls, expected);
    EXPECT_TRUE(result.Complete());
    // The written name is the document folder, the data file's base name without ".DXL", and the
    // document's extension: "Kunde" plus ".docx".
    EXPECT_EQ(result.WrittenFile, folder + "Kunde.docx");
    EXPECT_EQ(log_, (std::vector<std::string>{"Geschrieben: " + folder + "Kunde.docx"}));
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << "the document folder is made for the document";
    EXPECT_EQ(Cached(), env_.Path("benutzer/"));
    EXPECT_TRUE(env_.Meldungen.Meldungen.empty());
    EXPECT_FALSE(dokument_.Changed());
    ASSERT_TRUE(sitzung_.WordApp() && sitzung_.WordDoc()) << "the window keeps both references";

    // A second run must reuse the cached user-template folder and must not quit the open word
    // processor.
    word_.Calls.clear();
    sitzung_.GenerateDocument();
    EXPECT_FALSE(Called("UserTemplateFolder")) << "the cached folder is used";
    EXPECT_FALSE(Called("Quit")) << "the generated document stays open";
}

TEST_F(WordErzeugungTest, OnlyAHiddenWordProcessorIsMadeVisible)
{
    // The template is an ".ott" and is given by full path, so no user-template folder is asked
    // for.
    WriteBytes(env_.Path("t/Brief.ott"), "x");
    dokument_.SetWordTemplate(env_.Path("t/Brief"));
    struct Case {
        bool Attached;
        bool VisibleBefore;
        bool Shown;
    };
    // Only an attached app that is already visible skips Show. {false,false} starts hidden,
    // {true,false} is attached but hidden, and {true,true} is visible, so only the last case has
    // no "Show".
    for (const Case c : {Case{false, false, true}, Case{true, false, true}, Case{true, true, false}}) {
        word_.Calls.clear();
        word_.Attached = c.Attached;
        word_.VisibleBefore = c.VisibleBefore;
        EXPECT_TRUE(sitzung_.GenerateDocument().Complete());
        EXPECT_EQ(Called("Show"), c.Shown) << c.Attached << c.VisibleBefore;
        EXPECT_FALSE(Called("Quit")) << "generation never quits the word processor";
        // Whether or not Show was called, the session's app ends up visible.
        EXPECT_TRUE(sitzung_.WordApp()->Visible());
    }
}

TEST_F(WordErzeugungTest, AFailedBookmarkIsLoggedAndTheNextFieldFilled)
{
    WriteBytes(env_.Path("t/Brief.dotx"), "x");
    dokument_.SetWordTemplate(env_.Path("t/Brief"));
    AddField("A", ftString, "eins");
    AddField("B", ftInteger, "2");
    AddField("C", ftString, "drei");
    AddField("D", ftString, "vier");
    AddField("E", ftString, "fünf");
    // A fills normally, B is missing, C throws, D fails for another reason, and E fills but leaves
    // a notice.
    word_.Missing = {"B"};
    word_.Throwing = "C";
    word_.Broken = {"D"};
    word_.NoticeOf = {{"E", "E twice"}};

    const TErzeugung result = sitzung_.GenerateDocument();

    EXPECT_TRUE(Called("Fill E=fünf"));
    EXPECT_TRUE(Called("Update"));
    // B, C and D count as failures; E's notice does not. The document is still generated, but the
    // result is not Complete.
    EXPECT_EQ(result.FailedFields, 3);
    EXPECT_TRUE(result.Generated);
    EXPECT_FALSE(result.Complete());
    // A missing bookmark gets the language's advice, any other failure its real cause.
    EXPECT_EQ(log_,
              (std::vector<std::string>{"FEHLER : B,Frage B,2", "Textmarke B fehlt", "FEHLER : Ausfüllen", "kaputt",
                                        "FEHLER : D,Frage D,vier", "The bookmark \"D\" cannot be filled: broken",
                                        "E twice", log_.empty() ? "" : log_.back()}));
    EXPECT_EQ(log_.back().rfind("Geschrieben: ", 0), 0u);
    EXPECT_TRUE(env_.Meldungen.Meldungen.empty()) << "bookmark failures go to the log only";
}

TEST_F(WordErzeugungTest, FailuresBeforeFillingStopWithOneErrorMessage)
{
    WriteBytes(env_.Path("t/Brief.dotx"), "x");
    dokument_.SetWordTemplate(env_.Path("t/Brief"));
    AddField("A", ftString, "eins");
    struct Case {
        std::string ConnectError;
        std::string AddError;
        std::string ShowError;
        std::string Message;
        bool Written;
    };
    // Connecting fails, adding the document fails, or showing the written document fails. Only the
    // last comes after filling and after the file exists, so only it fills A and logs a written
    // file.
    for (const Case& c : {Case{"no word", "", "", "no word", false}, Case{"", "bad zip", "", "bad zip", false},
                          Case{"", "", "no desktop", "no desktop", true}}) {
        // Every scripted error is reset so that the previous case does not carry over. The factory
        // still reaches this word_ through the fixture.
        word_ = TFakeWord{};
        word_.ConnectError = c.ConnectError;
        word_.AddError = c.AddError;
        word_.ShowError = c.ShowError;
        env_.Meldungen.Meldungen.clear();
        log_.clear();
        std::vector<bool> busy;
        // Set again for each case so that busy holds only this run; it must switch on and off
        // exactly once even when generation fails.
        sitzung_.SetBusy([&](bool on) { busy.push_back(on); });
        const TErzeugung result = sitzung_.GenerateDocument();
        EXPECT_EQ(busy, (std::vector<bool>{true, false}));
        EXPECT_FALSE(result.Generated) << c.Message;
        // The error goes into the result only, not into the message list that the command shows.
        EXPECT_EQ(result.Errors, (std::vector<std::string>{c.Message}));
        EXPECT_TRUE(MessageTexts().empty()) << "the command shows what went wrong, not the session";
        EXPECT_EQ(Called("Fill A=eins"), c.ShowError.size() > 0) << "nothing is filled without a document";
        EXPECT_EQ(log_.size(), c.Written ? 1u : 0u) << "a written file is named even when it cannot be opened";
    }
}

// ---- Finding the template -------------------------------------------------------------

TEST_F(WordErzeugungTest, ExtensionsAreTriedInOrderAndTheMessageNamesTheDotFile)
{
    struct Case {
        std::vector<std::string> Files;
        std::string Found;  // empty: not found
    };
    // Each case lists the files present and the one that must be chosen. ".dotx" wins over ".ott",
    // and ".dotm" wins over ".ott". Whether ".dot" beats ".dotx" depends on the build. ".docx",
    // ".odt" and a file without extension are never templates.
    const Case cases[] = {
        {{"Brief.ott", "Brief.dotx"}, "Brief.dotx"},
        {{"Brief.ott", "Brief.dotm"}, "Brief.dotm"},
#ifdef TAVIX_HAVE_LIBREOFFICE
        {{"Brief.dotx", "Brief.dot"}, "Brief.dot"},
#else
        // Without LibreOffice a binary ".dot" gives way to a format this build can read.
        {{"Brief.dotx", "Brief.dot"}, "Brief.dotx"},
#endif
        {{"Brief.ott"}, "Brief.ott"},
        {{"Brief.docx", "Brief.odt", "Brief"}, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own folder, "fall1/", "fall2/" and so on, so files from earlier cases
        // cannot be found.
        const std::string folder = env_.Path("fall" + std::to_string(++n) + "/");
        for (const std::string& file : c.Files)
            WriteBytes(folder + file, "x");
        dokument_.SetWordTemplate(folder + "Brief");
        const TResult found = sitzung_.CheckWordTemplate();
        EXPECT_EQ(static_cast<bool>(found), !c.Found.empty()) << n;
        EXPECT_EQ(sitzung_.ResolvedTemplate(), c.Found.empty() ? "" : folder + c.Found);
        // The not-found message always names the ".dot" form, whichever extensions were tried.
        EXPECT_EQ(found.Text(), c.Found.empty() ? "Nicht gefunden: " + folder + "Brief.dot" : "");
    }
}

// A template stores its word template as text. A name that an older version stored in
// the file system's bytes in its single-byte file is found as well, and a bare name is
// looked up in a user-template folder "j\u00FCrgen".
TEST_F(WordErzeugungTest, TemplateNamesAreTextAndFoldersTheFileSystemsBytes)
{
    // The cases are: the full path; the same path converted as Windows-1252 bytes to UTF-8; the
    // bare name, resolved in UserFolder; and a missing file given by path and by bare name. Both
    // missing forms name the folder in their message.
    const std::string folder = env_.Path("jürgen/");
    WriteBytes(folder + "Grüße.dotx", "x");
    word_.UserFolder = folder;
    const struct {
        std::string Stored;
        std::string Shown;  // the message when the file is missing
    } cases[] = {
        {folder + "Grüße", ""},
        {Windows1252ToUtf8(folder + "Grüße"), ""},
        {"Grüße", ""},
        {folder + "Fehlt", "Nicht gefunden: " + folder + "Fehlt.dot"},
        {"Fehlt", "Nicht gefunden: " + folder + "Fehlt.dot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        dokument_.SetWordTemplate(c.Stored);
        const TResult found = sitzung_.CheckWordTemplate();
        EXPECT_EQ(static_cast<bool>(found), c.Shown.empty());
        EXPECT_EQ(sitzung_.ResolvedTemplate(), c.Shown.empty() ? folder + "Grüße.dotx" : "");
        EXPECT_EQ(found.Text(), c.Shown);
    }
}

// The user's "WordBackend" setting and a back end set for the session (a tool's option)
// look for a template among the formats the back end reads; the factory is asked for it.
TEST_F(WordErzeugungTest, AChosenBackEndLooksAmongTheFormatsItReads)
{
    // "beide/" holds ".dot" and ".dotx", while "dot/" holds only ".dot". This shows which formats
    // a back end accepts.
    WriteBytes(env_.Path("beide/Brief.dot"), "x");
    WriteBytes(env_.Path("beide/Brief.dotx"), "x");
    WriteBytes(env_.Path("dot/Brief.dot"), "x");
    std::vector<TWordBackend> made;
    sitzung_.SetAppFactory([&](TWordBackend backend, std::string&) {
        made.push_back(backend);
        return std::make_unique<TFakeApp>(word_);
    });

    // The back end comes from the user's setting, and the factory is asked for exactly that back
    // end.
    env_.Konfiguration().SetDefault(kWordBackendKey, "Embedded");
    dokument_.SetWordTemplate(env_.Path("beide/Brief"));
    ASSERT_TRUE(sitzung_.CheckWordTemplate());
    EXPECT_EQ(sitzung_.ResolvedTemplate(), env_.Path("beide/Brief.dotx"));
    bool attached = false;
    std::string error;
    EXPECT_TRUE(sitzung_.ConnectWord(false, attached, error)) << error;
    EXPECT_EQ(made, std::vector<TWordBackend>{TWordBackend::Embedded});

    // With the setting cleared, a back end set on the session gives the same choice.
    env_.Konfiguration().SetDefault(kWordBackendKey, "");
    sitzung_.SetBackend(TWordBackend::Embedded);
    ASSERT_TRUE(sitzung_.CheckWordTemplate());
    EXPECT_EQ(sitzung_.ResolvedTemplate(), env_.Path("beide/Brief.dotx"));
    // The embedded engine cannot read a ".dot": the message says what helps.
    dokument_.SetWordTemplate(env_.Path("dot/Brief"));
    const TResult dot = sitzung_.CheckWordTemplate();
    EXPECT_FALSE(dot);
    EXPECT_NE(dot.Text().find("LibreOffice Writer"), std::string::npos) << dot.Text();
}

TEST_F(WordErzeugungTest, ABareNameMissingFromTheCachedFolderAsksTheWordProcessorAgain)
{
    // The cached folder "alt/" lacks the file, so the session asks the word processor again and
    // gets "benutzer/". The file is missing there too, so the error names the new folder and the
    // cache is replaced.
    env_.Konfiguration().SetDefault("VerzeichnisWordBenutzer", env_.Path("alt/"));
    dokument_.SetWordTemplate("Normal");
    AddField("A", ftString, "eins");

    const TErzeugung made = sitzung_.GenerateDocument();
    EXPECT_FALSE(made.Generated);
    EXPECT_EQ(word_.Calls, (std::vector<std::string>{"Connect", "UserTemplateFolder", "Quit"}));
    EXPECT_EQ(made.Errors, (std::vector<std::string>{"Nicht gefunden: " + env_.Path("benutzer/") + "Normal.dot"}));
    EXPECT_EQ(Cached(), env_.Path("benutzer/")) << "the newly asked folder is cached";

    // Once the file is there it is found without asking again.
    WriteBytes(env_.Path("benutzer/Normal.ott"), "x");
    word_.Calls.clear();
    EXPECT_TRUE(sitzung_.CheckWordTemplate());
    EXPECT_EQ(sitzung_.ResolvedTemplate(), env_.Path("benutzer/Normal.ott"));
    EXPECT_TRUE(word_.Calls.empty());
}

TEST_F(WordErzeugungTest, WithoutAUserTemplateFolderABareNameIsNotLookedUpInTheWorkingFolder)
{
    // There is no user-template folder, and the working folder is switched to one that holds
    // "Normal.dotx". This shows the bare name is not resolved against the working folder.
    word_.UserFolder.clear();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::create_directories(env_.Path("cwd"));
    std::filesystem::current_path(env_.Path("cwd"));
    WriteBytes(env_.Path("cwd/Normal.dotx"), "x");
    dokument_.SetWordTemplate("Normal");
    const TResult found = sitzung_.CheckWordTemplate();
    // The working folder is restored before any expectation, so later tests run where they
    // started.
    std::filesystem::current_path(previous);
    EXPECT_FALSE(found);
    // With no folder known, the message names only the bare name plus ".dot".
    EXPECT_EQ(found.Text(), "Nicht gefunden: Normal.dot");
    EXPECT_EQ(Cached(), "") << "an unknown folder is not cached, and never as \"/\"";
}

TEST_F(WordErzeugungTest, TheExamplesMarkerBecomesTheExampleFolder)
{
    // This needs the examples to be present; every later check depends on it.
    ASSERT_FALSE(FindWordTemplateFile(ExampleFolder() + "Angebot").empty())
        << "the build copies the examples to " << ExampleFolder();
    // The marker is accepted with a backslash or a slash. It is replaced by the example folder in
    // the stored template name, without marking the document as changed.
    for (const char* marker : {"COMMON_APPDATA_TAVIX_EXAMPLES\\", "COMMON_APPDATA_TAVIX_EXAMPLES/"}) {
        dokument_.SetWordTemplate(std::string(marker) + "Angebot");
        dokument_.SetChanged(false);
        EXPECT_TRUE(sitzung_.CheckWordTemplate()) << marker;
        EXPECT_EQ(dokument_.WordTemplate(), ExampleFolder() + "Angebot");
        EXPECT_EQ(sitzung_.ResolvedTemplate(), ExampleFolder() + "Angebot.dotx");
        EXPECT_FALSE(dokument_.Changed());
    }
    // The full path is what a later save stores.
    EXPECT_NE(dokument_.FileText().find(ExampleFolder() + "Angebot"), std::string::npos);

    // Even when the file is missing, the marker is still replaced, so the message names the real
    // path.
    dokument_.SetWordTemplate("COMMON_APPDATA_TAVIX_EXAMPLES\\Fehlt");
    const TResult missing = sitzung_.CheckWordTemplate();
    EXPECT_FALSE(missing);
    EXPECT_EQ(dokument_.WordTemplate(), ExampleFolder() + "Fehlt");
    EXPECT_EQ(missing.Text(), "Nicht gefunden: " + ExampleFolder() + "Fehlt.dot");

    // Only the marker itself is a folder part that stands for the examples.
    dokument_.SetWordTemplate("COMMON_APPDATA_TAVIX_EXAMPLES\\sub\\Angebot");
    EXPECT_FALSE(sitzung_.CheckWordTemplate());
    EXPECT_EQ(dokument_.WordTemplate(), "COMMON_APPDATA_TAVIX_EXAMPLES\\sub\\Angebot");
    // Calls stays empty for the whole test: finding a template never connects.
    EXPECT_TRUE(word_.Calls.empty()) << "no word processor is needed to find a template";
}

// ---- Queries --------------------------------------------------------------------------

TEST_F(WordErzeugungTest, TheUserTemplateFolderIsAskedOnceAndCached)
{
    std::vector<bool> busy;
    sitzung_.SetBusy([&](bool on) { busy.push_back(on); });
    // The folder is given without a trailing slash and returned with one.
    word_.UserFolder = "/opt/vorlagen";
    EXPECT_EQ(sitzung_.WordUserTemplateFolder(), "/opt/vorlagen/");
    EXPECT_EQ(word_.Calls, (std::vector<std::string>{"Connect", "UserTemplateFolder", "Quit"}));
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_EQ(Cached(), "/opt/vorlagen/");
    // The second query is served from the cache, so the call count stays at three.
    EXPECT_EQ(sitzung_.WordUserTemplateFolder(), "/opt/vorlagen/");
    EXPECT_EQ(word_.Calls.size(), 3u);
    // It is the default of the word-processor template folder.
    EXPECT_EQ(sitzung_.WordTemplateFolder(), "/opt/vorlagen/");

    // A word processor the user runs is left running.
    env_.Konfiguration().SetDefault("VerzeichnisWordBenutzer", "");
    word_.Calls.clear();
    word_.Attached = true;
    EXPECT_EQ(sitzung_.WordUserTemplateFolder(), "/opt/vorlagen/");
    EXPECT_EQ(word_.Calls, (std::vector<std::string>{"Connect", "UserTemplateFolder"}));

    // One that cannot be reached gives no folder, and nothing is cached.
    env_.Konfiguration().SetDefault("VerzeichnisWordBenutzer", "");
    word_.ConnectError = "none";
    busy.clear();
    EXPECT_EQ(sitzung_.WordUserTemplateFolder(), "");
    EXPECT_EQ(Cached(), "");
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    EXPECT_TRUE(env_.Meldungen.Meldungen.empty());
}

TEST_F(WordErzeugungTest, TemplatesOfAllFormatsAreListedOnceWithoutLockFiles)
{
    const std::string folder = env_.Path("wv/");
    // Brief exists in two formats but is listed once. Files starting with "~$" are skipped, and so
    // are ".txt", ".docx" and ".dotx" with an empty name, leaving Alt, Brief, Plan and Rechnung.
    // The list is sorted first because the test does not fix its order.
    for (const char* file : {"Brief.dotx", "Brief.ott", "Alt.dot", "~$Brief.dotx", "~$Neu.ott", "Notiz.txt",
                             "Rechnung.dotm", "Plan.ott", "Bericht.docx", ".dotx"})
        WriteBytes(folder + file, "x");
    // The setting has no trailing slash; the listed folder comes back with one.
    env_.Konfiguration().SetDefault("VerzeichnisWord", env_.Path("wv"));
    std::string listed;
    std::vector<std::string> names = sitzung_.ListWordTemplates(listed);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alt", "Brief", "Plan", "Rechnung"}));
    EXPECT_EQ(listed, folder);
    // The app is connected and quit even though the folder comes from the setting.
    EXPECT_EQ(word_.Calls, (std::vector<std::string>{"Connect", "Quit"}));

    // Without a setting the user-template folder is listed; a word processor that cannot
    // be reached does not keep the files from being listed.
    env_.Konfiguration().SetDefault("VerzeichnisWord", "");
    env_.Konfiguration().SetDefault("VerzeichnisWordBenutzer", folder);
    word_.ConnectError = "none";
    EXPECT_EQ(sitzung_.ListWordTemplates(listed).size(), 4u);
    EXPECT_EQ(listed, folder);
}

// A new template asks for each name in its order: a bookmark as a line of text, a content
// control as its kind implies, with its title as the question and its placeholder as help.
TEST_F(WordErzeugungTest, ContentControlsBecomeQuestionsOfTheirKind)
{
    TWordSitzung::TBookmarkListe listed;
    // Anrede has no content control, so it becomes a text field asking its own name. Each control
    // maps by kind: plain text to text, rich text to memo, and drop-down, combo box and check box
    // to a choice. A check box's choices are the language's Yes and No; a date becomes a date
    // field with its format. A title replaces the question.
    listed.Names = {"Anrede", "Name", "Notiz", "Farbe", "Sorte", "Einverstanden", "Datum"};
    listed.Controls = {
        {.Name = "Name",
         .Art = TInhaltssteuerelement::PlainText,
         .Title = "Ihr Name",
         .Placeholder = "Vor- und Nachname"},
        {.Name = "Notiz", .Art = TInhaltssteuerelement::RichText},
        {.Name = "Farbe", .Art = TInhaltssteuerelement::DropDown, .Items = {"Rot", "Grün"}},
        {.Name = "Sorte", .Art = TInhaltssteuerelement::ComboBox, .Items = {"A", "B"}},
        {.Name = "Einverstanden", .Art = TInhaltssteuerelement::CheckBox},
        {.Name = "Datum", .Art = TInhaltssteuerelement::Date, .Title = "Lieferdatum", .DateFormat = "dd.mm.yyyy"},
    };
    const std::vector<std::unique_ptr<TTAFeld>> fields = FieldsOfWordTemplate(listed);
    ASSERT_EQ(fields.size(), 7u);
    const struct {
        int Type;
        const char* Question;
        const char* Help;
    } expected[] = {
        {ftString, "Anrede", ""},     {ftString, "Ihr Name", "Vor- und Nachname"},
        {ftMemo, "Notiz", ""},        {ftAuswahl, "Farbe", ""},
        {ftAuswahl, "Sorte", ""},     {ftAuswahl, "Einverstanden", ""},
        {ftDatum, "Lieferdatum", ""},
    };
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(listed.Names[i]);
        EXPECT_EQ(fields[i]->ID, listed.Names[i]);
        EXPECT_EQ(fields[i]->Type, expected[i].Type);
        EXPECT_EQ(fields[i]->Question, expected[i].Question);
        EXPECT_EQ(fields[i]->Help, expected[i].Help);
    }
    EXPECT_EQ(fields[3]->VList, (std::vector<std::string>{"Rot", "Grün"}));
    EXPECT_EQ(fields[5]->VList, (std::vector<std::string>{GetText("Basics", "Yes"), GetText("Basics", "No")}));
    EXPECT_EQ(fields[6]->Format, "dd.mm.yyyy");
}

TEST_F(WordErzeugungTest, BookmarksAreReadFromAHiddenDocumentThatIsClosedAgain)
{
    // "_Toc1" starts with an underscore and is dropped; the name in another script is kept. The
    // template is opened hidden, then closed, and the app quit.
    word_.Bookmarks = {"Name", "_Toc1", "Имя", "Ort"};
    const TWordSitzung::TBookmarkListe listed = sitzung_.ListBookmarks("/t/Brief");
    EXPECT_TRUE(listed.Outcome);
    EXPECT_EQ(listed.Names, (std::vector<std::string>{"Name", "Имя", "Ort"}));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(word_.Calls, (std::vector<std::string>{"Connect", "Add /t/Brief hidden", "Close", "Quit"}));

    // A bare name is a name in the user-template folder.
    word_.Calls.clear();
    word_.Attached = true;
    sitzung_.ListBookmarks("Brief");
    EXPECT_TRUE(Called("Add " + env_.Path("benutzer/Brief") + " hidden"));
    EXPECT_FALSE(Called("Quit"));

    // A template that cannot be opened, or a word processor that cannot start: the error
    // is the outcome, no names.
    word_.AddError = "bad zip";
    EXPECT_EQ(sitzung_.ListBookmarks("/t/Brief").Outcome.Text(), "bad zip");
    word_.ConnectError = "no office";
    const TWordSitzung::TBookmarkListe none = sitzung_.ListBookmarks("/t/Brief");
    EXPECT_EQ(none.Outcome.Text(), "no office");
    EXPECT_TRUE(none.Names.empty());
    EXPECT_TRUE(MessageTexts().empty());
}

// ---- With the embedded engine ---------------------------------------------------------

std::string Bookmark(int id, const std::string& name, const std::string& text)
{
    // Builds one paragraph whose text run lies between a bookmarkStart and a bookmarkEnd with the
    // same id.
    return "<w:p><w:bookmarkStart w:id=\"" + std::to_string(id) + "\" w:name=\"" + name + "\"/><w:r><w:t>" + text +
        "</w:t></w:r><w:bookmarkEnd w:id=\"" + std::to_string(id) + "\"/></w:p>";
}

TEST_F(WordErzeugungTest, TheEmbeddedEngineWritesTheDocumentBesideTheDataAndOpensIt)
{
    TDocxLayout layout;
    // The template holds bookmarks for Name and Adresse, each with a placeholder text; the field
    // Fehlt has no bookmark.
    layout.Body = Bookmark(1, "Name", "[Name]") + Bookmark(2, "Adresse", "[Adresse]");
    WriteBytes(env_.Path("t/Brief.dotx"), MakeDocx(layout));
    dokument_.SetWordTemplate(env_.Path("t/Brief"));
    dokument_.SetFileName(env_.Path("irgendwo/Kunde.DXL"));
    AddField("Name", ftString, "Jürgen");
    AddField("Adresse", ftMemo, "Weg 1\r\nOrt");
    AddField("Fehlt", ftString, "x");
    std::vector<std::string> opened;
    // With no factory, the session uses its embedded engine. It writes a real file and passes it
    // to the opener instead of to a word processor.
    sitzung_.SetAppFactory({});
    sitzung_.SetOpener([&](const std::string& path) {
        opened.push_back(path);
        return TResult();
    });

    const TErzeugung first = sitzung_.GenerateDocument();
    const TErzeugung second = sitzung_.GenerateDocument();

    const std::string folder = FolderSetting(TFolder::DocumentData);
    // The second run does not overwrite the first file; it writes "Kunde (2).docx".
    EXPECT_EQ(opened, (std::vector<std::string>{folder + "Kunde.docx", folder + "Kunde (2).docx"}));
    EXPECT_EQ(first.WrittenFile, opened[0]);
    EXPECT_EQ(second.WrittenFile, opened[1]);
    EXPECT_EQ(first.FailedFields, 1);
    const std::string xml = PartOf(ReadBytes(opened[0]), "word/document.xml");
    // The filled text is stored as UTF-8, and the memo's CRLF reads back as a single "\n".
    EXPECT_EQ(DocxBookmarkText(xml, "Name"), "J\xC3\xBCrgen");
    EXPECT_EQ(DocxBookmarkText(xml, "Adresse"), "Weg 1\nOrt");
    // Entry 0 is Fehlt's failure line and entry 2 is the written file; entry 1 is not checked.
    EXPECT_EQ(log_[0], "FEHLER : Fehlt,Frage Fehlt,x");
    EXPECT_EQ(log_[2], "Geschrieben: " + folder + "Kunde.docx");
}

}  // namespace
