/*
 * Tests how a document of question fields is read from and written to its XML files, how saving
 * chooses names and refuses to damage files, and how row changes are reported. Each fixture test
 * runs inside TKernUmgebung, with a fake save dialog that records every request and either answers
 * a preset name or cancels. Single field elements go through FieldToTree and FieldFromElement;
 * whole files through SaveFile, Save and LoadFile, comparing bytes and field values. Failed saves
 * are forced with folders, pipes, a full device, a file size limit and control characters, and
 * each one must leave the old file and the folder listing unchanged.
 */
#include "core/UDokument.h"

#include <gtest/gtest.h>

#include "config/UFolders.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "config/UMeldung.h"
#include "core/TestKern.h"
#include "env/UCodec.h"
#include "env/UDateien.h"
#include "xml/UXBaum.h"
#include "xml/UXParser.h"

namespace fs = std::filesystem;

namespace {

// The same declaration FieldToTree writes, so expected serializations can start with it.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n";

// A file of the given body, as a template holds it.
std::string Vorlage(const std::string& body)
{
    return kDecl + "<Dialog>\r\n" + body + "</Dialog>\r\n";
}

std::unique_ptr<TTAFeld> Feld(const std::string& id, int type, const std::string& answer = "")
{
    auto field = std::make_unique<TTAFeld>();
    field->ID = id;
    // QuestionText relies on this pattern later, for example "Frage Text" for the memo field.
    field->Question = "Frage " + id;
    field->Type = type;
    field->Answer = answer;
    return field;
}

// Reads one "Field" element from its text.
std::unique_ptr<TTAFeld> FeldAus(const std::string& xml)
{
    std::string error;
    int pos = 0;
    // The line ends are turned into CR LF before parsing, matching how files look on disk.
    const std::unique_ptr<TXBaum> tree = TXParser::Parse(ToCrLfLines(kDecl + xml), error, pos);
    EXPECT_TRUE(tree) << error;
    // On a parse failure the expectation above reports it, and a default field is returned so the
    // caller's checks fail instead of dereferencing null.
    if (!tree)
        return std::make_unique<TTAFeld>();
    return TDokument::FieldFromElement(*tree->DocEl());
}

std::string FeldText(const TTAFeld& field)
{
    // The result begins with the declaration and uses a tab for each level of indentation.
    return TDokument::FieldToTree(field)->Serialize("\t", true);
}

// Records what the document tells its window.
class TProtokoll : public TDokumentBeobachter {
public:
    void RowsReset() override { log += "reset;"; }
    void RowInserted(int row) override { log += "insert " + std::to_string(row) + ";"; }
    void RowRemoved(int row) override { log += "remove " + std::to_string(row) + ";"; }
    void RowChanged(int row) override { log += "change " + std::to_string(row) + ";"; }
    void TitleChanged() override { log += "title;"; }
    // Left out of the log, so the log shows only row and title events.
    void StateChanged() override {}
    std::string log;
};

class TFakeSpeicherDialog : public TSpeicherDialog {
public:
    bool Execute(const TSpeicherAnfrage& request, std::string& fileName) override
    {
        requests.push_back(request);
        // An empty answer plays the user pressing Cancel; the request is recorded either way.
        if (answer.empty())
            return false;
        fileName = answer;
        return true;
    }
    std::string answer;  // empty: the user cancels
    std::vector<TSpeicherAnfrage> requests;
};

class DokumentTest : public ::testing::Test {
protected:
    // umgebung is declared before doc, so the language and settings are installed before the
    // document applies the language, and removed only after it is destroyed.
    DokumentTest()
    {
        doc.SetSpeicherDialog(&dialog);
        doc.ApplyLanguage();
    }

    // The documents folder from the fixture's user-dirs file, plus the program's own subfolder.
    std::string Docs() const { return umgebung.Path("home/Dokumente/Tavix/"); }
    const std::vector<TTestMeldungen::TMeldung>& Meldungen() const { return umgebung.Meldungen.Meldungen; }

    // Fills the document with one field of every kind worth keeping.
    void FillAllKinds()
    {
        // Markup characters in the title test that saving escapes them.
        doc.SetTitle("Angebot <Nr. 1> & \"mehr\"");
        doc.SetWordTemplate("COMMON_APPDATA_TAVIX_EXAMPLES\\Angebot");
        auto text = Feld("Anrede", ftString, "Sehr geehrte Frau");
        // The duplicate entry has to survive a round trip, so value lists keep duplicates.
        text->VList = {"Sehr geehrte Frau", "Sehr geehrter Herr", "Sehr geehrte Frau"};
        text->MaxChar = 40;
        text->Help = "Die Anrede des Briefes";
        doc.InsertField(-1, std::move(text));
        // Leading and trailing spaces and a CR LF test that memo answers are kept verbatim.
        auto memo = Feld("Text", ftMemo, "  Zwei Zeilen,\r\n  mit Leerraum & <Zeichen>  \r\n");
        memo->MaxRow = 6;
        memo->MaxChar = 2000;
        doc.InsertField(-1, std::move(memo));
        auto count = Feld("Anzahl", ftInteger, "3");
        count->Format = "%0.0f";
        count->Maximum = 999;
        count->VList = {"1", "10"};
        doc.InsertField(-1, std::move(count));
        auto real = Feld("Preis", ftReal, "12,50");
        real->Format = "0.2";
        real->Minimum = -0.5;
        // A tiny exponent checks that limits are written and read back without losing digits.
        real->Maximum = 1.25e-7;
        doc.InsertField(-1, std::move(real));
        auto date = Feld("Datum", ftDatum, "15.03.2024");
        date->Format = "dd.mm.yyyy";
        date->Minimum = 36526;
        doc.InsertField(-1, std::move(date));
        auto time = Feld("Beginn", ftZeit, "14:30");
        time->Format = "hh:nn";
        time->Minimum = 0.25;
        time->Maximum = 0.75;
        doc.InsertField(-1, std::move(time));
        auto choice = Feld("Zahlung", ftAuswahl, "Rechnung");
        choice->VList = {"Rechnung", "Vorkasse"};
        choice->Help = "/usr/share/doc/hilfe.txt";
        doc.InsertField(-1, std::move(choice));
    }

    TKernUmgebung umgebung;
    TFakeSpeicherDialog dialog;
    TDokument doc;
};

// Compares only what the type makes meaningful: MaxRow for types with rows, limits for types with
// limits, and Format for formatted types and integers; Function is never compared because it is
// never written.
void ExpectSameFields(const TDokument& a, const TDokument& b)
{
    ASSERT_EQ(a.RowCount(), b.RowCount());
    for (int i = 0; i < a.RowCount(); ++i) {
        const TTAFeld& x = *a.Field(i);
        const TTAFeld& y = *b.Field(i);
        SCOPED_TRACE(x.ID);
        EXPECT_EQ(x.ID, y.ID);
        EXPECT_EQ(x.Question, y.Question);
        EXPECT_EQ(x.Answer, y.Answer);
        EXPECT_EQ(x.MaxChar, y.MaxChar);
        EXPECT_EQ(x.Type, y.Type);
        if (TTAFeld::HasRows(x.Type)) {
            EXPECT_EQ(x.MaxRow, y.MaxRow);
        }
        if (TTAFeld::HasLimits(x.Type)) {
            EXPECT_EQ(x.Minimum, y.Minimum);
            EXPECT_EQ(x.Maximum, y.Maximum);
        }
        if (TTAFeld::HasFormat(x.Type) || x.Type == ftInteger) {
            EXPECT_EQ(x.Format, y.Format);
        }
        EXPECT_EQ(x.VList, y.VList);
        EXPECT_EQ(x.Help, y.Help);
    }
}

// ---- The "Field" element -----------------------------------------------------------

TEST_F(DokumentTest, FieldElementLayoutAndWhatIsWrittenWhen)
{
    TTAFeld memo;
    memo.ID = "Text";
    memo.Question = "Ihr Text";
    memo.Answer = " a\r\nb ";
    memo.Type = ftMemo;
    memo.MaxRow = 5;
    // Set on purpose: memos take neither limits nor a format, so neither may appear in the
    // expected text.
    memo.Minimum = 1;         // no limits for memos
    memo.Format = "0.2";      // nor a format
    memo.Function = "Summe";  // never written
    memo.Help = "Hilfe";
    // Each simple element puts its value on a line of its own, indented one level deeper; only the
    // preserved Default stays inline.
    EXPECT_EQ(FeldText(memo),
              kDecl +
                  "<Field>\r\n"
                  "\t<ID>\r\n\tText\r\n\t</ID>\r\n"
                  "\t<Question>\r\n\tIhr Text\r\n\t</Question>\r\n"
                  "\t<Default xml:space=\"preserve\"> a\r\nb </Default>\r\n"
                  "\t<MaxChar>\r\n\t80\r\n\t</MaxChar>\r\n"
                  "\t<MaxRow>\r\n\t5\r\n\t</MaxRow>\r\n"
                  "\t<Checks>\r\n"
                  "\t\t<Type>\r\n\t\tMemo\r\n\t\t</Type>\r\n"
                  "\t</Checks>\r\n"
                  "\t<Help>\r\n\tHilfe\r\n\t</Help>\r\n"
                  "</Field>\r\n");

    const struct {
        int Type;
        double Minimum, Maximum;
        const char* Format;
        std::vector<std::string> Values;
        std::vector<std::string> Present, Absent;
    } cases[] = {
        {ftString, 1, 2, "0.2", {}, {}, {"<Minimum", "<Maximum", "<Format", "<VList", "<MaxRow", "xml:space"}},
        {ftInteger,
         -1e100,
         10,
         "%0.0f",
         {"1", "2"},
         {"<Maximum>\r\n\t\t10\r\n", "<V>\r\n\t\t\t1\r\n"},
         {"<Minimum", "<Format"}},
        {ftReal, -2.5, 1e100, "", {}, {"<Minimum>\r\n\t\t-2,5\r\n"}, {"<Maximum", "<Format", "<VList"}},
        {ftDatum, 36526, 1e100 * (1 + 4e-17), "dd.mm.yyyy", {}, {"\t\t36526\r\n", "dd.mm.yyyy"}, {"<Maximum"}},
        {ftZeit, 0, 0.75, "hh:nn", {}, {"<Minimum>\r\n\t\t0\r\n", "<Maximum>\r\n\t\t0,75\r\n", "<Format"}, {}},
        {ftAuswahl, 1, 2, "x", {"a"}, {"<Type>\r\n\t\tAuswahl\r\n", "<VList>"}, {"<Minimum", "<Format"}},
    };
    for (const auto& c : cases) {
        TTAFeld field;
        field.Type = c.Type;
        field.Minimum = c.Minimum;
        field.Maximum = c.Maximum;
        field.Format = c.Format;
        field.VList = c.Values;
        // Every case sets a function, and the check after the loop requires that none is written.
        field.Function = "f";
        const std::string text = FeldText(field);
        for (const std::string& part : c.Present)
            EXPECT_NE(text.find(part), std::string::npos) << c.Type << ": " << part << "\n" << text;
        for (const std::string& part : c.Absent)
            EXPECT_EQ(text.find(part), std::string::npos) << c.Type << ": " << part << "\n" << text;
        EXPECT_EQ(text.find("<Function"), std::string::npos);
    }
}

TEST_F(DokumentTest, FieldElementDefaultsAndFallbacks)
{
    // Nothing at all: the defaults of a new field.
    auto empty = FeldAus("<Field/>");
    EXPECT_EQ(empty->ID, "");
    EXPECT_EQ(empty->Question, "");
    EXPECT_EQ(empty->MaxChar, 80);
    EXPECT_EQ(empty->Type, ftString);
    EXPECT_EQ(empty->Minimum, NoLowerLimit);

    // Unreadable numbers fall back, an empty question takes the ID, duplicates after the
    // first are ignored, and "Help" counts only as a child of "Field".
    auto odd = FeldAus("<Field><ID>A</ID><ID>B</ID><Question></Question><MaxChar>viele</MaxChar>"
                       "<MaxRow>2.5</MaxRow><Checks><Type>Integer</Type><Minimum>klein</Minimum>"
                       "<Maximum>1e3</Maximum><Help>innen</Help><VList></VList></Checks></Field>");
    EXPECT_EQ(odd->ID, "A");
    EXPECT_EQ(odd->Question, "A");
    EXPECT_EQ(odd->MaxChar, 80);
    // "2.5" is no whole number, so MaxRow keeps its default of 4.
    EXPECT_EQ(odd->MaxRow, 4);
    EXPECT_EQ(odd->Type, ftInteger);
    // Integer fields get "%0.0f" when no format is given.
    EXPECT_EQ(odd->Format, "%0.0f");
    EXPECT_EQ(odd->Minimum, NoLowerLimit);
    // An exponent is accepted, so "1e3" is read as 1000.
    EXPECT_EQ(odd->Maximum, 1000.0);
    EXPECT_TRUE(odd->VList.empty());
    EXPECT_EQ(odd->Help, "");

    // "Format" is read after "Type" whatever the file's order; "Function" is kept.
    auto ordered = FeldAus("<Field><Checks><Function>Summe</Function><Format>%5.0f</Format>"
                           "<Type>Integer</Type><VList><V>b</V><x>no</x><V>a</V><V>b</V></VList></Checks></Field>");
    EXPECT_EQ(ordered->Format, "%5.0f");
    EXPECT_EQ(ordered->Function, "Summe");
    // Only "V" children count; the stray "x" is skipped, while order and duplicates stay.
    EXPECT_EQ(ordered->VList, (std::vector<std::string>{"b", "a", "b"}));

    // Type names are case-sensitive; prefixes on element names are ignored.
    auto lower = FeldAus("<t:Field xmlns:t=\"x\"><t:ID>P</t:ID><t:Checks><t:Type>real</t:Type></t:Checks></t:Field>");
    EXPECT_EQ(lower->ID, "P");
    // "real" does not match "Real", so the type stays string.
    EXPECT_EQ(lower->Type, ftString);
}

TEST_F(DokumentTest, LimitsWrittenWithTheOtherDecimalSeparatorAreNotLost)
{
    auto field = FeldAus("<Field><Checks><Type>Zeit</Type><Minimum>0.25</Minimum><Maximum>0,75</Maximum>"
                         "</Checks></Field>");
    // Read with a point although the fixture's settings use a decimal comma.
    EXPECT_DOUBLE_EQ(field->Minimum, 0.25);
    EXPECT_DOUBLE_EQ(field->Maximum, 0.75);
    // Thousands-like or mixed texts are still no numbers.
    auto bad = FeldAus("<Field><Checks><Type>Real</Type><Minimum>1.000,5</Minimum><Maximum>1.2.3</Maximum>"
                       "</Checks></Field>");
    EXPECT_EQ(bad->Minimum, NoLowerLimit);
    EXPECT_EQ(bad->Maximum, NoUpperLimit);
}

TEST_F(DokumentTest, KeywordsAreAppliedWhenAFieldIsRead)
{
    auto today = FeldAus("<Field><Default>Heute</Default><Checks><Type>Datum</Type><Format>yyyy-mm-dd</Format>"
                         "</Checks></Field>");
    // The German keyword becomes the pinned date in the field's own format.
    EXPECT_EQ(today->Answer, "2024-03-15");
    auto other = FeldAus("<Field><Default>Today</Default><Checks><Type>Datum</Type></Checks></Field>");
    // "Today" is not the active language's keyword, so it stays as written.
    EXPECT_EQ(other->Answer, "Today");
}

// ---- Whole files ---------------------------------------------------------------------

TEST_F(DokumentTest, EverythingSurvivesASaveAndALoad)
{
    FillAllKinds();
    const std::string path = umgebung.Path("Angebot.DXL");
    doc.SetFileName(path);
    // With a file name already set, Save writes straight away and never asks the dialog.
    ASSERT_EQ(doc.Save().Kind(), TResultKind::Ok);
    EXPECT_FALSE(doc.Changed());
    EXPECT_TRUE(dialog.requests.empty());
    const std::string bytes = ReadBytes(path);
    // FileText gives exactly the bytes that Save writes, so it can stand in for reading the file.
    EXPECT_EQ(bytes, doc.FileText());
    // The first LF comes directly after the first CR, that is, the lines end in CR LF.
    EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1);  // CR LF lines
    // "<Title>\r\n\tAngebot " is 7 + 2 + 1 + 8 = 18 bytes long, so the escaped rest of the title
    // follows it directly.
    EXPECT_EQ(bytes.find("&lt;Nr. 1&gt; &amp; &quot;mehr&quot;"), bytes.find("<Title>\r\n\tAngebot ") + 18);

    TDokument loaded;
    ASSERT_TRUE(loaded.LoadFile(path));
    EXPECT_TRUE(Meldungen().empty());
    EXPECT_EQ(loaded.Title(), doc.Title());
    EXPECT_EQ(loaded.WordTemplate(), doc.WordTemplate());
    EXPECT_EQ(loaded.FileName(), path);
    EXPECT_FALSE(loaded.Changed());
    ExpectSameFields(loaded, doc);
    EXPECT_EQ(loaded.Field(1)->Answer, "  Zwei Zeilen,\r\n  mit Leerraum & <Zeichen>  \r\n");
    EXPECT_EQ(loaded.QuestionText(1), "Frage Text");
    // Only the first line of a memo is shown, with "..." marking that more follows.
    EXPECT_EQ(loaded.AnswerText(1), "  Zwei Zeilen,...");
    EXPECT_EQ(loaded.FileText(), bytes);

    // Line breaks of any kind are written as the file's CR LF line ends, and every text
    // that reading would normalize is kept as it is, whatever the field's type.
    doc.Field(1)->Answer = "eins\nzwei\rdrei\n";
    doc.Field(0)->Question = "Frage\nmit Umbruch";
    doc.Field(0)->Answer = "Text mit Leerzeilen\r\n\r\n";
    doc.Field(0)->VList = {"zwei  Leerzeichen", " vorn"};
    doc.Field(0)->Help = "\tEingerü"
                         "ckt";
    // No dialog and no template: the file is written under its current name.
    ASSERT_EQ(doc.SaveFile(false, false).Kind(), TResultKind::Ok);
    const std::string again = ReadBytes(path);
    // Converting the line ends changes nothing, so every line already ends in CR LF.
    EXPECT_EQ(again, ToCrLfLines(again));
    ASSERT_TRUE(loaded.LoadFile(path));
    // A lone LF and a lone CR both come back as CR LF.
    EXPECT_EQ(loaded.Field(1)->Answer, "eins\r\nzwei\r\ndrei\r\n");
    EXPECT_EQ(loaded.Field(0)->Question, "Frage\r\nmit Umbruch");
    EXPECT_EQ(loaded.Field(0)->Answer, "Text mit Leerzeilen\r\n\r\n");
    EXPECT_EQ(loaded.Field(0)->VList, doc.Field(0)->VList);
    EXPECT_EQ(loaded.Field(0)->Help,
              "\tEingerü"
              "ckt");
    EXPECT_EQ(loaded.FileText(), again);
    // Texts that need nothing kept carry no mark.
    EXPECT_EQ(again.find("<Title xml:space"), std::string::npos);
    EXPECT_NE(again.find("<Question xml:space=\"preserve\">"), std::string::npos);
}

TEST_F(DokumentTest, LoadingReadsTitleTemplateAndFields)
{
    const std::string path = umgebung.Path("v.TXL");
    WriteBytes(path,
               kDecl +
                   "<Vorlage>\n<WTemplate>Brief</WTemplate><Title>Brief</Title><Title>Zweiter</Title>"
                   "<Other><Field><ID>versteckt</ID></Field></Other>"
                   "<Field><ID>a</ID></Field><Field><ID>b</ID><Question>Zwei\nZeilen</Question></Field>"
                   "</Vorlage>");
    // Set beforehand, so the check below shows that a successful load clears it.
    doc.SetChanged(true);
    TProtokoll protokoll;
    doc.SetBeobachter(&protokoll);
    ASSERT_TRUE(doc.LoadFile(path));
    EXPECT_EQ(doc.Title(), "Brief");
    EXPECT_EQ(doc.WordTemplate(), "Brief");
    ASSERT_EQ(doc.RowCount(), 2);
    EXPECT_EQ(doc.QuestionText(0), "a");
    // Without the preserve mark the line break collapses to a single space.
    EXPECT_EQ(doc.Field(1)->Question, "Zwei Zeilen");  // not space-preserved
    EXPECT_EQ(doc.FileName(), path);
    EXPECT_FALSE(doc.Changed());
    // Nothing changes before the whole file is read: one notification of each kind.
    EXPECT_EQ(protokoll.log, "title;reset;");

    // Without "Title" the title stays; without "WTemplate" the word template is "Normal".
    WriteBytes(path, Vorlage("<Field><ID>c</ID></Field>"));
    ASSERT_TRUE(doc.LoadFile(path));
    EXPECT_EQ(doc.Title(), "Brief");
    EXPECT_EQ(doc.WordTemplate(), "Normal");
    EXPECT_EQ(doc.RowCount(), 1);
}

TEST_F(DokumentTest, FailedLoadsLeaveTheDocumentAsItWas)
{
    const std::string good = umgebung.Path("gut.TXL");
    WriteBytes(good, Vorlage("<Title>Alt</Title><WTemplate>W</WTemplate><Field><ID>a</ID></Field>"));
    const std::string broken = umgebung.Path("kaputt.TXL");
    // Cut to 80 bytes, so the file ends in the middle of an element.
    WriteBytes(broken, Vorlage("<Field><ID>a</ID></Field").substr(0, 80));
    const std::string utf16 = umgebung.Path("utf16.TXL");
    // Twelve bytes of UTF-16 text, a byte order mark and then NULs between the characters.
    WriteBytes(utf16, std::string("\xFF\xFE<\0?\0x\0m\0l\0", 12));
    const std::string control = umgebung.Path("steuer.TXL");
    // A control character inside an element makes the file count as no text file.
    WriteBytes(control, Vorlage("<Field><ID>a\x01</ID></Field>"));
    const std::string folder = umgebung.Path("ordner.TXL/");
    fs::create_directories(folder);
    const std::string fifo = umgebung.Path("pipe.TXL");
    // Opening a pipe for reading would wait for a writer, so the load has to refuse it by its kind
    // before reading.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const struct {
        std::string Path;
        std::string Message;  // the part of the message that names the file
    } cases[] = {
        {umgebung.Path("fehlt.TXL"), "Nicht gefunden: " + umgebung.Path("fehlt.TXL")},
        {folder, "Nicht gefunden: " + folder},
        {broken, "\"" + broken + "\" is not a readable template: Unvollständig"},
        {utf16, "\"" + utf16 + "\" is not a text file"},
        {control, "\"" + control + "\" is not a text file"},
        {fifo, "\"" + fifo + "\" is not a text file"},
        // A folder name shows as it is; bytes that are no UTF-8 show marked.
        {umgebung.Path("Jürgen/fehlt.TXL"), "Nicht gefunden: " + umgebung.Path("Jürgen/fehlt.TXL")},
        {umgebung.Path("J\xFCrgen/fehlt.TXL"), "Nicht gefunden: " + umgebung.Path("J\uFFFDrgen/fehlt.TXL")},
    };
    for (const auto& c : cases) {
        // Each case starts from the same loaded, changed document.
        ASSERT_TRUE(doc.LoadFile(good));
        doc.SetChanged(true);
        const TResult loaded = doc.LoadFile(c.Path);
        EXPECT_TRUE(loaded.Failed()) << c.Path;
        // A save after the failed open must not write an empty list over the good file.
        ASSERT_EQ(doc.RowCount(), 1) << c.Path;
        EXPECT_EQ(doc.Field(0)->ID, "a");
        EXPECT_EQ(doc.FileName(), good) << c.Path;
        EXPECT_TRUE(doc.Changed()) << c.Path;
        EXPECT_EQ(doc.Title(), "Alt");
        EXPECT_EQ(doc.WordTemplate(), "W");
        // The missing-file cases use the language's FileNotFound pattern with the path put in for
        // its %s.
        EXPECT_NE(loaded.Text().find(c.Message), std::string::npos) << loaded.Text();
        EXPECT_TRUE(Meldungen().empty()) << "the command shows the failure";
    }
}

TEST_F(DokumentTest, FilesTooLargeForATemplateAreRefusedUnread)
{
    const std::string path = umgebung.Path("riesig.TXL");
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        // Sparse: takes no disk space, and it must not be read anyway.
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxTemplateBytes) + 1), 0);
        ::close(fd);
    }
    const TResult loaded = doc.LoadFile(path);
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.Text().find("\"" + path + "\" is larger than 256 MB"), std::string::npos) << loaded.Text();
    // The document was empty before, and the refused file added nothing.
    EXPECT_EQ(doc.RowCount(), 0);
}

// ---- Saving --------------------------------------------------------------------------

TEST_F(DokumentTest, SaveDialogSettings)
{
    const std::string docs = Docs() + "Dokumentdaten/";
    const std::string templates = Docs() + "Vorlagen/";
    const struct {
        std::string FileName;
        bool AsTemplate;
        std::string Folder, Name, Ext;
        int Index;
    } cases[] = {
        {"", false, docs, "NEU.DXL", "DXL", 1},
        {"/a/b/Brief.TXL", false, "/a/b/", "Brief.DXL", "DXL", 1},
        {"Brief.TXL", false, docs, "Brief.DXL", "DXL", 1},
        {"/a/b/Brief.DXL", true, templates, "Brief.TXL", "TXL", 2},  // not beside document data
        {"/a/b/Brief.dxl", true, "/a/b/", "Brief.TXL", "TXL", 2},    // the test is case-sensitive
        {"/a/b/Brief.TXL", true, "/a/b/", "Brief.TXL", "TXL", 2},
        {"", true, templates, "NEU.TXL", "TXL", 2},
    };
    // Each case ends Cancelled because the dialog's answer is empty, so nothing is written and
    // only the request is checked.
    for (const auto& c : cases) {
        doc.SetFileName(c.FileName);
        dialog.requests.clear();
        EXPECT_EQ(doc.SaveFile(true, c.AsTemplate).Kind(), TResultKind::Cancelled);
        ASSERT_EQ(dialog.requests.size(), 1u);
        const TSpeicherAnfrage& r = dialog.requests[0];
        EXPECT_EQ(r.InitialDir, c.Folder) << c.FileName;
        EXPECT_EQ(r.FileName, c.Name) << c.FileName;
        EXPECT_EQ(r.DefaultExt, c.Ext);
        // The filter index is 1 for document data and 2 for templates, matching the order of the
        // filter's pairs.
        EXPECT_EQ(r.FilterIndex, c.Index);
        // Title and filter come from the language's FMHaupt entries.
        EXPECT_EQ(r.Title, "Speichern");
        EXPECT_EQ(r.Filter, "Daten|*.DXL|Vorlagen|*.TXL");
        // An empty name becomes "NEU" and stays so after cancelling.
        EXPECT_EQ(doc.FileName(), c.FileName.empty() ? "NEU" : c.FileName);
    }
    EXPECT_TRUE(Meldungen().empty());
}

TEST_F(DokumentTest, WhenSavingAsksForAName)
{
    FillAllKinds();
    ASSERT_TRUE(doc.Changed());
    // No name yet: the dialog; cancelling saves nothing and keeps Changed.
    EXPECT_EQ(doc.Save().Kind(), TResultKind::Cancelled);
    EXPECT_EQ(dialog.requests.size(), 1u);
    EXPECT_TRUE(doc.Changed());
    // The placeholder "NEU" was never chosen: the next save asks again instead of writing
    // a file "NEU" into the working folder.
    EXPECT_EQ(doc.FileName(), "NEU");
    const std::string cwd = fs::current_path().string();
    // The working folder is moved into the temporary folder so that a stray "NEU" would show up
    // where the next checks look, and it is moved back straight after.
    fs::current_path(umgebung.Ordner().Path());
    EXPECT_EQ(doc.Save().Kind(), TResultKind::Cancelled);
    fs::current_path(cwd);
    EXPECT_EQ(dialog.requests.size(), 2u);
    EXPECT_FALSE(fs::exists(umgebung.Path("NEU")));
    // So does a proposed name of the language's new name once the language changed.
    doc.SetProvisionalFileName("New.TXL");
    EXPECT_EQ(doc.Save().Kind(), TResultKind::Cancelled);
    EXPECT_EQ(dialog.requests.size(), 3u);
    // The proposed name takes the data extension in place of the one given.
    EXPECT_EQ(dialog.requests.back().FileName, "New.DXL");
    // Drops the later requests so that the count below continues from one.
    dialog.requests.resize(1);
    // A file named like the language's new name is not yet really named: dialog.
    doc.SetFileName(umgebung.Path("Neu.DXL"));
    dialog.answer = umgebung.Path("Gewaehlt.DXL");
    EXPECT_EQ(doc.Save().Kind(), TResultKind::Ok);
    EXPECT_EQ(dialog.requests.size(), 2u);
    EXPECT_EQ(doc.FileName(), dialog.answer);
    EXPECT_TRUE(fs::exists(dialog.answer));
    // Asked for explicitly, the dialog comes whatever the name.
    dialog.answer = umgebung.Path("Vorlage.TXL");
    EXPECT_EQ(doc.SaveFile(true, true).Kind(), TResultKind::Ok);
    // Saved as a template, the file holds the same bytes as the data file, so the extension chosen
    // does not change the text.
    EXPECT_EQ(ReadBytes(dialog.answer), ReadBytes(umgebung.Path("Gewaehlt.DXL")));
    EXPECT_TRUE(Meldungen().empty());
}

// Saves over an existing file and expects the save to fail with a message, the old file
// untouched, Changed kept, and no temporary file left behind.
class SaveFailureTest : public DokumentTest {
protected:
    void ExpectFailedSave(const std::string& target, const std::string& messagePart)
    {
        // Taken before the save and compared after, so any file left over by the save shows up.
        const auto before = Listing();
        doc.SetFileName(target);
        doc.SetChanged(true);
        const TResult saved = doc.Save();
        EXPECT_EQ(saved.Kind(), TResultKind::Failed) << target;
        EXPECT_TRUE(doc.Changed());
        EXPECT_EQ(doc.FileName(), target);
        EXPECT_NE(saved.Text().find(messagePart), std::string::npos) << saved.Text();
        lastMessage_ = saved.Text();
        EXPECT_EQ(Listing(), before) << "a temporary file was left behind";
        EXPECT_EQ(ReadBytes(old), oldBytes);
    }

    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        // Recursive and sorted, so the comparison does not depend on the order in which entries
        // are listed.
        for (const auto& entry : fs::recursive_directory_iterator(umgebung.Ordner().Path()))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    void SetUp() override
    {
        // A file with known bytes, checked unchanged after each failed save.
        old = umgebung.Path("alt.DXL");
        oldBytes = Vorlage("<Title>Alt</Title>");
        WriteBytes(old, oldBytes);
        // Runs after the base constructor, so the language is already applied.
        FillAllKinds();
    }

    std::string old;
    std::string oldBytes;
    std::string lastMessage_;  // what the last failed save said
};

TEST_F(SaveFailureTest, TargetsThatCannotBeReplaced)
{
    const std::string folder = umgebung.Path("ordner.DXL");
    fs::create_directories(folder + "/inhalt");
    ExpectFailedSave(folder, "Is a directory");
    // The folder's contents must be untouched as well.
    EXPECT_TRUE(fs::is_directory(folder + "/inhalt"));

    const std::string fifo = umgebung.Path("pipe.DXL");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ExpectFailedSave(fifo, "not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // The temporary file cannot be made: no such folder, or a file where a folder should be.
    ExpectFailedSave(umgebung.Path("fehlt/neu.DXL"), umgebung.Path("fehlt/neu.DXL"));
    // A regular file stands where a folder should be, so making the temporary file fails.
    ExpectFailedSave(old + "/neu.DXL", "Not a directory");
}

TEST_F(SaveFailureTest, AFullDeviceIsNotReplaced)
{
    struct stat info {};
    // The test is skipped where the full device does not exist.
    if (::stat("/dev/full", &info) != 0 || !S_ISCHR(info.st_mode))
        GTEST_SKIP() << "no /dev/full here";
    ExpectFailedSave("/dev/full", "/dev/full");
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    // The device must not be turned into a regular file by the save.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// Limits the size of files this process may write, so that writing the document fails
// half-way exactly as on a full disk (the kernel refuses the write); root is bound too.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
        // process.
        previousHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        // Active only when the new limit was set; otherwise the test cannot force the failure and
        // stops.
        active_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
    ~TFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previousHandler_);
    }
    bool Active() const { return active_; }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
    bool active_ = false;
};

TEST_F(SaveFailureTest, AWriteFailingHalfWayLeavesTheOldFile)
{
    // The document text is well over the 512-byte limit, so writing is cut off part-way.
    ASSERT_GT(doc.FileText().size(), 600u);
    TFileSizeLimit limit(512);
    ASSERT_TRUE(limit.Active());
    ExpectFailedSave(old, "File too large");
}

TEST_F(SaveFailureTest, TextsTheFileCannotHoldAreRefused)
{
    // A NUL in the middle of the Anzahl answer, which the file cannot hold.
    doc.Field(2)->Answer = std::string("1\0"
                                       "2",
                                       3);
    ExpectFailedSave(old, "\"Default\" of the field \"Anzahl\"");
    // The message also names the target file in quotes.
    EXPECT_NE(lastMessage_.find("\"" + old + "\""), std::string::npos);
    doc.Field(2)->Answer = "12";
    // A vertical tab in Zahlung's value list is refused the same way.
    doc.Field(6)->VList.push_back("\x0B");
    ExpectFailedSave(old, "\"VList\" of the field \"Zahlung\"");
    doc.Field(6)->VList.pop_back();
    doc.SetTitle("Titel\x1B");
    ExpectFailedSave(old, "\"Title\" holds a control character");
    doc.SetTitle("Titel\tä€ÿ");  // tabs and every character from 0x20 up are fine
    // Once every text is storable, the save succeeds and the document counts as saved.
    EXPECT_EQ(doc.Save().Kind(), TResultKind::Ok);
    EXPECT_FALSE(doc.Changed());
}

// ---- Folders and names -----------------------------------------------------------------

TEST_F(DokumentTest, FolderSettingsAndTheirDefaults)
{
    // Without a setting, the defaults are the language's folder names under the documents folder.
    EXPECT_EQ(FolderSetting(TFolder::Templates), Docs() + "Vorlagen/");
    EXPECT_EQ(FolderSetting(TFolder::DocumentData), Docs() + "Dokumentdaten/");
    // Word templates have no default unless the caller passes one.
    EXPECT_EQ(FolderSetting(TFolder::WordTemplates), "");
    EXPECT_EQ(FolderSetting(TFolder::WordTemplates, [] { return std::string("/opt/word/vorlagen"); }),
              "/opt/word/vorlagen/");

    umgebung.Konfiguration().SetDefault("VerzeichnisVorlagen", " \t ");  // blank: the default
    umgebung.Konfiguration().SetDefault("VerzeichnisDokumente", "/daten");
    umgebung.Konfiguration().SetDefault("VerzeichnisWord", "/w/");
    EXPECT_EQ(FolderSetting(TFolder::Templates), Docs() + "Vorlagen/");
    EXPECT_EQ(FolderSetting(TFolder::DocumentData), "/daten/");
    EXPECT_EQ(FolderSetting(TFolder::WordTemplates), "/w/");
    // Folders are stored as text; one that an earlier version stored in the file
    // system's bytes in its single-byte file is found again where it exists.
    const std::string juergen = umgebung.Path("jürgen/Vorlagen");
    std::filesystem::create_directories(juergen);
    // The second form reads the path's UTF-8 bytes as Windows-1252 characters, giving a different
    // text; both must lead to the existing folder.
    for (const std::string& stored : {juergen, Windows1252ToUtf8(juergen)}) {
        umgebung.Konfiguration().SetDefault("VerzeichnisWord", stored);
        EXPECT_EQ(FolderSetting(TFolder::WordTemplates), juergen + "/") << stored;
    }

    // Only the last extension is replaced; inner dots stay in the name.
    EXPECT_EQ(doc.DocumentDataName("/x/y/Brief.v1.TXL"), "/daten/Brief.v1.DXL");
    // Backslashes also separate folders when the base name is taken.
    EXPECT_EQ(doc.DocumentDataName("C:\\Vorlagen\\Brief.TXL"), "/daten/Brief.DXL");
    // An empty name, or one that is only an extension, gives the language's word for new.
    EXPECT_EQ(doc.DocumentDataName(""), "/daten/Neu.DXL");
    EXPECT_EQ(doc.DocumentDataName("/x/.TXL"), "/daten/Neu.DXL");
}

// ---- Rows ----------------------------------------------------------------------------

TEST_F(DokumentTest, RowsAreInsertedDeletedAndEditedAtTheirPosition)
{
    TProtokoll protokoll;
    doc.SetBeobachter(&protokoll);
    for (const char* id : {"a", "b", "c", "d", "e"})
        doc.InsertField(-1, Feld(id, ftString));
    doc.SetChanged(false);
    // The new field goes before index 2, and its index is returned.
    EXPECT_EQ(doc.NewField(2), 2);  // before the third row
    EXPECT_EQ(doc.Field(2)->ID, "Neu");
    EXPECT_EQ(doc.Field(2)->Question, "Neu");
    EXPECT_EQ(doc.Field(3)->ID, "c");
    EXPECT_TRUE(doc.Changed());
    // Six rows after that insert, so appending gives index 6.
    EXPECT_EQ(doc.NewField(-1), 6);  // no position: appended
    // An index beyond the end appends as well, at 7.
    EXPECT_EQ(doc.NewField(99), 7);

    doc.SetChanged(false);
    EXPECT_TRUE(doc.DeleteField(0));
    // After deleting row 0, seven rows remain, indexes 0 to 6, so 7 is out of range.
    EXPECT_FALSE(doc.DeleteField(7));
    EXPECT_FALSE(doc.DeleteField(-1));
    EXPECT_TRUE(doc.Changed());
    EXPECT_EQ(doc.RowCount(), 7);
    EXPECT_EQ(doc.Field(0)->ID, "b");

    doc.Field(0)->Question = "";
    EXPECT_EQ(doc.QuestionText(0), "b");  // an empty question shows the ID
    // Out of range, the question text is empty and the field pointer null.
    EXPECT_EQ(doc.QuestionText(7), "");
    EXPECT_EQ(doc.Field(7), nullptr);

    EXPECT_THROW(doc.EditRow(0, false, {0, 0}, 100), std::logic_error);  // no dialogs installed
    // Five appends at 0 to 4, then inserts at 2, 6 and 7, then the removal at 0.
    EXPECT_EQ(protokoll.log, "insert 0;insert 1;insert 2;insert 3;insert 4;insert 2;insert 6;insert 7;remove 0;");
    doc.SetChanged(false);
    doc.FieldEdited(3);
    EXPECT_TRUE(doc.Changed());
    doc.ClearFields();
    EXPECT_EQ(doc.RowCount(), 0);
    // The last 15 characters are "change 3;" (9) and "reset;" (6): an edit reports its row,
    // clearing reports a reset.
    EXPECT_EQ(protokoll.log.substr(protokoll.log.size() - 15), "change 3;reset;");
}

// ---- The shipped examples -------------------------------------------------------------

std::vector<std::string> Examples()
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(std::string(TAVIX_TEST_DATA) + "/../../data/Examples"))
        if (entry.path().extension() == ".TXL")
            paths.push_back(entry.path().string());
    // Sorted so the tests take the examples in a stable order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(ExamplesTest, EveryExampleLoadsAndSavesBackByteForByte)
{
    const std::vector<std::string> paths = Examples();
    // At least three examples must be found, so a wrong data path cannot pass unnoticed.
    ASSERT_GE(paths.size(), 3u);
    std::set<int> types;
    std::set<std::string> kinds;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::string original = ReadBytes(path);
        // Written on a machine with a decimal comma or one with a point; under the other
        // the values must come out the same.
        std::vector<std::string> texts;
        std::unique_ptr<TDokument> first;
        for (const TLocaleSettings& settings : {GermanSettings(), UsSettings()}) {
            // No language table: "Today" and "Now" stay as written, so the bytes can match.
            TKernUmgebung umgebung(false);
            // Declared after umgebung, so these settings override its German ones for this load
            // and are removed first.
            TScopedLocaleSettings locale(settings);
            auto doc = std::make_unique<TDokument>();
            ASSERT_TRUE(doc->LoadFile(path));
            EXPECT_TRUE(umgebung.Meldungen.Meldungen.empty());
            EXPECT_GE(doc->RowCount(), 5);
            EXPECT_EQ(doc->WordTemplate().rfind("COMMON_APPDATA_TAVIX_EXAMPLES\\", 0), 0u);
            // An empty text means every text of the example can be written back.
            EXPECT_EQ(doc->CheckStorable(), "");
            texts.push_back(doc->FileText());
            // The first load is kept as the reference, and the second is compared field by field
            // against it.
            if (first)
                ExpectSameFields(*doc, *first);
            else
                first = std::move(doc);
        }
        // One of the two texts has to match the original bytes, whichever settings the example was
        // written under.
        EXPECT_TRUE(texts[0] == original || texts[1] == original);
        // Collects which types and features the examples use, so the checks below show the
        // examples cover every one.
        for (int i = 0; i < first->RowCount(); ++i) {
            const TTAFeld& f = *first->Field(i);
            types.insert(f.Type);
            if (TTAFeld::HasLimits(f.Type) && !IsNoLowerLimit(f.Minimum))
                kinds.insert("min " + f.GetTypeName());
            if (TTAFeld::HasLimits(f.Type) && !IsNoUpperLimit(f.Maximum))
                kinds.insert("max " + f.GetTypeName());
            if (TTAFeld::HasFormat(f.Type) && !f.Format.empty())
                kinds.insert("format " + f.GetTypeName());
            if (!f.VList.empty())
                kinds.insert("values");
            if (f.Answer == "Today" || f.Answer == "Heute")
                kinds.insert("today");
            if (f.Answer == "Now" || f.Answer == "Jetzt")
                kinds.insert("now");
            if (!f.Help.empty())
                kinds.insert(fs::exists(fs::path(path).parent_path() / f.Help) ? "help file" : "help text");
        }
    }
    // All seven type numbers, 0 to 6, appear in the examples.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    for (const char* kind :
         {"min Integer", "max Integer", "min Real", "max Real", "min Datum", "max Datum", "min Zeit", "max Zeit",
          "format Real", "format Datum", "format Zeit", "values", "today", "now", "help file", "help text"})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
}

TEST(ExamplesTest, KeywordsOfTheActiveLanguageBecomeTodayAndNow)
{
    TKernUmgebung umgebung;  // German words, clock at 15.03.2024 14:30
    for (const std::string& path : Examples()) {
        TDokument doc;
        ASSERT_TRUE(doc.LoadFile(path));
        for (int i = 0; i < doc.RowCount(); ++i) {
            // With the German table installed, every keyword answer has been replaced on reading.
            EXPECT_NE(doc.Field(i)->Answer, "Heute") << path;
            EXPECT_NE(doc.Field(i)->Answer, "Jetzt") << path;
        }
    }
}

// Which files a save may replace without asking: the one the rows came from, the one
// the user chose, the one last saved to; never another that happens to have the name.
TEST_F(DokumentTest, ASaveReplacesOnlyTheDocumentsOwnFiles)
{
    const std::string own = umgebung.Path("eigen.DXL");
    FillAllKinds();
    dialog.answer = own;
    ASSERT_EQ(doc.SaveFile(true, false).Kind(), TResultKind::Ok);  // "Save As" to a new name
    dialog.requests.clear();
    doc.FieldEdited(0);
    // After Save As the chosen file is the document's own, so a later Save writes it without
    // asking.
    EXPECT_EQ(doc.Save().Kind(), TResultKind::Ok) << "then \"Save\" writes it again";
    EXPECT_TRUE(dialog.requests.empty());

    // Reloaded, its answers go to the document-data folder, where another file waits.
    ASSERT_TRUE(doc.LoadFile(own));
    // A file the rows were loaded from may be replaced.
    EXPECT_TRUE(doc.MayReplace(own));
    // This switches the name to the document-data folder, where a file of the same name is not the
    // document's own.
    doc.UseDocumentDataName();
    const std::string other = doc.FileName();
    WriteBytes(other, "fremd");
    // The first numbered name is taken too, so the proposal has to skip it.
    WriteBytes(other.substr(0, other.rfind('/') + 1) + "eigen (2).DXL", "auch fremd");
    EXPECT_FALSE(doc.MayReplace(other));
    doc.FieldEdited(0);
    dialog.answer.clear();
    EXPECT_EQ(doc.Save().Kind(), TResultKind::Cancelled);
    ASSERT_EQ(dialog.requests.size(), 1u);
    EXPECT_EQ(dialog.requests[0].FileName, "eigen (3).DXL") << "the first free number";
    // The dialog was cancelled, so the foreign file keeps its bytes.
    EXPECT_EQ(ReadBytes(other), "fremd");
}

TEST_F(DokumentTest, ARecoveryRestoresTheAnswersWhereTheyBelong)
{
    FillAllKinds();
    const std::string own = umgebung.Path("eigen.DXL");
    dialog.answer = own;
    ASSERT_EQ(doc.SaveFile(true, false).Kind(), TResultKind::Ok);
    doc.Field(0)->Answer = "ungespeichert";
    doc.FieldEdited(0);
    const std::string recovery = umgebung.Path("recovery.DXL");
    WriteBytes(recovery, doc.RecoveryText(true));
    // The recovery's name is the quoted title followed by the file it belongs to.
    EXPECT_EQ(TDokument::RecoveryName(recovery), "\"" + doc.Title() + "\", " + own);

    TDokument restored;
    restored.ApplyLanguage();
    bool editing = false;
    ASSERT_TRUE(restored.LoadRecovery(recovery, editing));
    EXPECT_TRUE(editing);
    EXPECT_TRUE(restored.Changed());
    EXPECT_EQ(restored.FileName(), own);
    EXPECT_TRUE(restored.HasFileName());
    EXPECT_TRUE(restored.MayReplace(own)) << "it was saved there before the crash";
    // The recovered document writes the same text as the original, so the recovery's own details
    // stay out of the file.
    EXPECT_EQ(restored.FileText(), doc.FileText()) << "nothing of the recovery goes into the file";

    // A new template keeps the name its first save proposes.
    doc.StartNewTemplate("Brief", "Brief");
    doc.NewField(-1);
    // The new template's recovery replaces the one written before.
    WriteBytes(recovery, doc.RecoveryText(true));
    ASSERT_TRUE(restored.LoadRecovery(recovery, editing));
    EXPECT_FALSE(restored.HasFileName());
    EXPECT_FALSE(restored.MayReplace(own)) << "a new template owns no file";
    // The name proposed on the first save survives the recovery.
    EXPECT_EQ(restored.SaveRequest(true).FileName, "Brief.TXL");
}

// Texts in any script are saved and read back, in a folder named in another script too.
// The file changes its encoding only while it must: Windows-1252 data that gains a Czech
// answer is written in UTF-8, and in Windows-1252 again, byte for byte, once it is gone.
TEST_F(DokumentTest, TextInAnyScriptIsSavedAndTheFileIsUtf8OnlyWhileItMustBe)
{
    FillAllKinds();
    // Both the folder and the file name use letters outside Windows-1252.
    const std::string path = umgebung.Path("Dvořák/Žádost.DXL");
    fs::create_directories(fs::path(path).parent_path());
    doc.SetFileName(path);
    ASSERT_EQ(doc.Save().Kind(), TResultKind::Ok);
    const std::string windows1252 = ReadBytes(path);
    // Texts that fit Windows-1252 are saved with this declaration.
    EXPECT_EQ(windows1252.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n", 0), 0u);

    const std::string id = doc.Field(0)->ID;
    const std::string answer = doc.Field(0)->Answer;
    const std::string help = doc.Field(0)->Help;
    const std::string title = doc.Title();
    // Includes characters outside the Basic Multilingual Plane, which take four bytes in UTF-8.
    for (const char* text : {"Antonín Dvořák", "Łódź Sp. z o.o.", "Αθήνα", "Москва", "東京都千代田区", "𠮷野家 😀"}) {
        SCOPED_TRACE(text);
        doc.Field(0)->ID = "Имя";
        doc.Field(0)->Answer = text;
        doc.Field(0)->Help = std::string("Hilfe: ") + text;
        doc.SetTitle(std::string("Žádost ") + text);
        doc.FieldEdited(0);
        ASSERT_EQ(doc.Save().Kind(), TResultKind::Ok);
        const std::string bytes = ReadBytes(path);
        // Any text outside Windows-1252 switches the whole file to UTF-8.
        EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n", 0), 0u);
        TDokument loaded;
        ASSERT_TRUE(loaded.LoadFile(path));
        EXPECT_EQ(loaded.Field(0)->Answer, text);
        EXPECT_EQ(loaded.Title(), doc.Title());
        ExpectSameFields(loaded, doc);
        // Reading and writing again gives the same bytes, so the UTF-8 file round-trips exactly.
        EXPECT_EQ(loaded.FileText(), bytes);
    }
    // The original texts are put back, so the next save can fit Windows-1252 again.
    doc.Field(0)->ID = id;
    doc.Field(0)->Answer = answer;
    doc.Field(0)->Help = help;
    doc.SetTitle(title);
    doc.FieldEdited(0);
    ASSERT_EQ(doc.Save().Kind(), TResultKind::Ok);
    // Byte for byte the first save again, declaration included.
    EXPECT_TRUE(ReadBytes(path) == windows1252);
    EXPECT_TRUE(Meldungen().empty());
}

// A template written in UTF-8 by another program reads by its declaration; one whose
// bytes are no UTF-8 is refused with the place, and the document stays as it was.
TEST_F(DokumentTest, AUtf8TemplateIsReadByItsDeclaration)
{
    const std::string path = umgebung.Path("utf8.TXL");
    WriteBytes(path,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Dialog><Title>Gr\xC3\xBC\xC3\x9F"
               "e</Title><Field><ID>Name</ID><Default>M\xC3\xBCller</Default></Field></Dialog>\r\n");
    ASSERT_TRUE(doc.LoadFile(path));
    EXPECT_EQ(doc.Title(),
              "Grüß"
              "e");
    EXPECT_EQ(doc.Field(0)->Answer, "Müller");
    const std::string broken = umgebung.Path("kaputt-utf8.TXL");
    // A lone 0xFC byte is not valid UTF-8.
    WriteBytes(broken, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Dialog><Title>M\xFCller</Title></Dialog>");
    const TResult loaded = doc.LoadFile(broken);
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.Text().find("line 2, column 17: the bytes are no UTF-8"), std::string::npos) << loaded.Text();
    // The failed load leaves the answer read from the earlier file.
    EXPECT_EQ(doc.Field(0)->Answer, "Müller");
}

}  // namespace
