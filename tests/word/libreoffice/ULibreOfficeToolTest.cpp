// What comes out of the tool and the office, read back: the command-line tool filling
// and listing templates and writing PDFs, forms filled by either engine, and every
// template filled with random answers and opened in the office.
#include "word/libreoffice/UWordLibreOffice.h"

#include "word/libreoffice/TestLibreOffice.h"
#include "support/TestOrdner.h"
#include "support/TestWord.h"
#include "word/embedded/UWordEmbedded.h"
#include "env/UDateien.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

// ---- The command-line tool ---------------------------------------------------------------

struct TToolRun {
    int Exit = -1;
    std::string Out;
    std::string Err;
};

// tavix-fill with the tests' private home (whose LibreOffice profile is the prepared one)
// and without a display.
TToolRun RunTool(const std::string& arguments)
{
    const std::string out = g_world->Folder / "tool.out";
    const std::string err = g_world->Folder / "tool.err";
    const std::string command = "cd '" + g_world->Folder.Path() + "' && env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C '" +
        std::string(TAVIX_FILL) + "' " + arguments + " > '" + out + "' 2> '" + err + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}

// Each bookmark's text of a finished document, read through the shared office.
std::map<std::string, std::string> BookmarkTexts(const std::string& document, const std::vector<std::string>& names)
{
    std::string error;
    auto doc = g_world->Shared->AddDocument(document, false, error);
    EXPECT_TRUE(doc) << document << ": " << error;
    std::map<std::string, std::string> texts;
    if (!doc)
        return texts;
    const std::string copy = document + ".odt";
    EXPECT_EQ(doc->SaveAs(copy, true).Text(), "");
    doc->Close();
    const std::string content = ZipPart(copy, "content.xml");
    for (const std::string& name : names)
        texts[name] = OdtBookmarkText(content, name);
    return texts;
}

// The tool reads a ".dot" through LibreOffice by default: its bookmarks in reading order,
// and a document with the same answers as the embedded engine writes from the ".dotx";
// the office it started is gone when it ends.
TEST(WordLibreOffice, TheToolFillsAndListsTheDotExample)
{
    REQUIRE_OFFICE();
    // The user's own profile of the private home: the prepared one.
    const std::string userProfile = g_world->Folder / "home/.config/libreoffice/4";
    std::filesystem::create_directories(userProfile);
    std::filesystem::copy(g_world->Profile, userProfile,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    std::string error;
    auto dotx = TWordEmbeddedDoc::Open(kExamples + "Invoice.dotx", false, {}, error);
    ASSERT_TRUE(dotx) << error;
    const std::vector<std::string> bookmarks = dotx->Bookmarks();

    const TToolRun list = RunTool("--list-bookmarks '" + kExamples + "Invoice.dot'");
    EXPECT_EQ(list.Exit, 0) << list.Err;
    EXPECT_EQ(OutputLines(list.Out), bookmarks);

    // The invoice number's default is its answer.
    std::string questionnaire = ReadBytes(kExamples + "Invoice.TXL");
    const std::size_t noDefault = questionnaire.find("<Default/>");
    ASSERT_NE(noDefault, std::string::npos);
    questionnaire.replace(noDefault, 10, "<Default>2026-042</Default>");
    WriteBytes(g_world->Folder / "Rechnung.TXL", questionnaire);
    for (const char* folder : {"dot", "dotx", "office"})
        std::filesystem::create_directories(g_world->Folder / folder);
    const TToolRun viaDot = RunTool("Rechnung.TXL -o dot");
    EXPECT_EQ(viaDot.Exit, 0) << viaDot.Err;
    EXPECT_EQ(viaDot.Out, "dot/Rechnung.doc\n");
    const TToolRun viaDotx = RunTool("--backend embedded Rechnung.TXL -o dotx");
    EXPECT_EQ(viaDotx.Exit, 0) << viaDotx.Err;
    EXPECT_EQ(viaDotx.Out, "dotx/Rechnung.docx\n");
    const TToolRun viaOffice = RunTool("--backend libreoffice Rechnung.TXL -o office");
    EXPECT_EQ(viaOffice.Exit, 0) << viaOffice.Err;
    EXPECT_EQ(viaOffice.Out, "office/Rechnung.doc\n");

    const auto expected = BookmarkTexts(g_world->Folder / "dotx/Rechnung.docx", bookmarks);
    EXPECT_EQ(expected.at("InvoiceNo"), "2026-042");
    EXPECT_EQ(BookmarkTexts(g_world->Folder / "dot/Rechnung.doc", bookmarks), expected);
    EXPECT_EQ(BookmarkTexts(g_world->Folder / "office/Rechnung.doc", bookmarks), expected);

    // Rows of a table share one office, each document with its own answers.
    WriteBytes(g_world->Folder / "rows.csv", "InvoiceNo\r\nA-1\r\nA-2\r\nA-3\r\n");
    const TToolRun rows = RunTool("--csv rows.csv Rechnung.TXL -o csv");
    EXPECT_EQ(rows.Exit, 0) << rows.Err;
    EXPECT_EQ(OutputLines(rows.Out),
              (std::vector<std::string>{"csv/Rechnung 1.doc", "csv/Rechnung 2.doc", "csv/Rechnung 3.doc"}));
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(BookmarkTexts(g_world->Folder / ("csv/Rechnung " + std::to_string(row) + ".doc"), bookmarks)
                      .at("InvoiceNo"),
                  "A-" + std::to_string(row));
    EXPECT_EQ(ProcessesMentioning("name=" + LibreOfficePipeName() + ";"), std::vector<pid_t>{})
        << "the tool's office has ended";
}

}  // namespace

namespace {

// A finished document as LibreOffice reads it: saved by the office as OpenDocument text.
std::string ContentAsLibreOfficeReadsIt(const std::string& document)
{
    std::string error;
    auto doc = g_world->Shared->AddDocument(document, false, error);
    EXPECT_TRUE(doc) << document << ": " << error;
    if (!doc)
        return {};
    const std::string copy = document + ".odt";
    EXPECT_EQ(doc->SaveAs(copy, true).Text(), "");
    doc->Close();
    return ZipPart(copy, "content.xml");
}

}  // namespace

namespace {

// Labels, answers and form fields of the filled form, as the office reads the document.
void ExpectFilledForm(const std::string& content)
{
    const std::vector<std::string> paragraphs = OdfParagraphs(content);
    EXPECT_TRUE(HasParagraph(paragraphs, "Name: M\xC3\xBCller (bitte vollst\xC3\xA4ndig)")) << content;
    EXPECT_TRUE(std::any_of(paragraphs.begin(), paragraphs.end(), [](const std::string& p) {
        return p.starts_with("Stand: heute");
    })) << content;
    auto xml = ParseXml(content);
    EXPECT_TRUE(xml->select_node("//field:fieldmark-start[@field:type='vnd.oasis.opendocument.field.FORMTEXT']"))
        << content;
    EXPECT_TRUE(xml->select_node("//field:fieldmark[@field:type='vnd.oasis.opendocument.field.FORMCHECKBOX']"
                                 "/field:param[@field:name='Checkbox_Checked'][@field:value='true']"))
        << content;
}

const std::pair<const char*, const char*> kFormAnswers[] = {{"Name",
                                                             "Mü"
                                                             "ller"},
                                                            {"Zustimmung", "Ja"},
                                                            {"Farbe", "Blau"},
                                                            {"Stand", "heute"}};

}  // namespace

// A form filled by the embedded engine stays a form in the office: labels, answers and
// the form fields with their values.
TEST(WordLibreOffice, AFilledFormReadsBackWithItsFieldsAndLabels)
{
    REQUIRE_OFFICE();
    TDocxLayout layout;
    layout.Body = FormBody();
    std::string error;
    auto doc = TWordEmbeddedDoc::FromBytes(MakeDocx(layout), "Formular.dotx", false, {}, error);
    ASSERT_TRUE(doc) << error;
    for (const auto& [name, answer] : kFormAnswers)
        EXPECT_EQ(doc->FillBookmark(name, answer).Text(), "") << name;
    const std::string written = g_world->Folder / "Formular.docx";
    ASSERT_EQ(doc->SaveAs(written, true).Text(), "");
    EXPECT_EQ(FieldProblems(PartOf(ReadBytes(written), "word/document.xml")), "");

    const std::string content = ContentAsLibreOfficeReadsIt(written);
    ExpectFilledForm(content);
    // The date field the bookmark ended in went with the bookmark's text.
    EXPECT_TRUE(HasParagraph(OdfParagraphs(content), "Stand: heute Ende")) << content;
    EXPECT_TRUE(
        ParseXml(content)->select_node("//field:fieldmark[@field:type='vnd.oasis.opendocument.field.FORMDROPDOWN']"
                                       "/field:param[@field:name='Dropdown_Selected'][@field:value='1']"))
        << content;
}

// The office fills the same form as a form: the text field gets its result, the box
// under its bookmark is checked, not replaced. Its import keeps no name for a drop-down
// field: that one is reported missing, with the reason.
TEST(WordLibreOffice, TheOfficeFillsAFormAsAForm)
{
    REQUIRE_OFFICE();
    TDocxLayout layout;
    layout.Body = FormBody();
    const std::string form = g_world->Folder / "Formular.dotx";
    WriteBytes(form, MakeDocx(layout));
    std::string error;
    auto doc = g_world->Shared->AddDocument(form, false, error);
    ASSERT_TRUE(doc) << error;
    const std::vector<std::string> names = doc->BookmarkNames();
    for (const char* name : {"Name", "Zustimmung", "Stand"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    for (const auto& [name, answer] : kFormAnswers) {
        const std::string error = doc->FillBookmark(name, answer).Text();
        if (name == std::string("Farbe"))
            EXPECT_TRUE(error.starts_with(MissingBookmarkError(name)) && error.find("form fields") != std::string::npos)
                << error;
        else
            EXPECT_EQ(error, "") << name;
    }
    const std::string written = g_world->Folder / "Formular-office.docx";
    ASSERT_EQ(doc->SaveAs(written, true).Text(), "");
    EXPECT_EQ(FieldProblems(PartOf(ReadBytes(written), "word/document.xml")), "");
    ExpectFilledForm(ContentAsLibreOfficeReadsIt(written));

    // The same form as a binary template, written by the office.
    const std::string binary = g_world->Folder / "Formular.doc";
    ASSERT_EQ(doc->SaveAs(binary, true).Text(), "");
    doc->Close();
    auto fromBinary = g_world->Shared->AddDocument(binary, false, error);
    ASSERT_TRUE(fromBinary) << error;
    EXPECT_EQ(fromBinary->FillBookmark("name", "Anna").Text(), "");
    const std::string again = g_world->Folder / "Formular-doc.odt";
    ASSERT_EQ(fromBinary->SaveAs(again, true).Text(), "");
    const std::string content = ZipPart(again, "content.xml");
    EXPECT_TRUE(HasParagraph(OdfParagraphs(content), "Name: Anna (bitte vollst\xC3\xA4ndig)")) << content;
    EXPECT_TRUE(ParseXml(content)->select_node(
        "//field:fieldmark-start[@text:name='Name'][@field:type='vnd.oasis.opendocument.field.FORMTEXT']"))
        << content;
}

// Form fields take their answers, under a bookmark around them or by their own name: a
// drop-down selects the entry (an answer that is none becomes one), a check box follows
// yes or no, a text field's result takes the answer with its line break.
TEST(WordLibreOffice, FormFieldsTakeTheirAnswers)
{
    REQUIRE_OFFICE();
    const auto marked = [](const char* name, const char* type, const std::string& params) {
        return std::string("<text:bookmark-start text:name=\"") + name + "\"/>" +
            "<field:fieldmark field:type=\"vnd.oasis.opendocument.field." + type + "\">" + params +
            "</field:fieldmark><text:bookmark-end text:name=\"" + name + "\"/>";
    };
    const auto param = [](const char* name, const char* value) {
        return std::string("<field:param field:name=\"") + name + "\" field:value=\"" + value + "\"/>";
    };
    const std::string entries = param("Dropdown_ListEntry", "Rot") + param("Dropdown_ListEntry", "Blau");
    TOttLayout layout;
    layout.Body = "<text:p xmlns:field=\"urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0\">"
                  "Farbe=" +
        marked("Farbe", "FORMDROPDOWN", entries) + "/Sorte=" + marked("Sorte", "FORMDROPDOWN", entries) +
        "/Ein=" + marked("Ein", "FORMCHECKBOX", "") +
        "/Aus=" + marked("Aus", "FORMCHECKBOX", param("Checkbox_Checked", "true")) +
        "/Text=<field:fieldmark-start text:name=\"Vorname\" field:type=\"vnd.oasis.opendocument.field.FORMTEXT\"/>"
        "<field:fieldmark-separator/>xx<field:fieldmark-end/>!</text:p>";
    const std::string form = g_world->Folder / "Felder.ott";
    WriteBytes(form, MakeOtt(layout));
    std::string error;
    auto doc = g_world->Shared->AddDocument(form, false, error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->BookmarkNames(), (std::vector<std::string>{"Farbe", "Sorte", "Ein", "Aus", "Vorname"}));
    for (const auto& [name, answer] : {std::pair<const char*, const char*>{"Farbe", "blau"},
                                       {"Sorte", "Grün"},
                                       {"Ein", " X "},
                                       {"Aus", "Nein"},
                                       {"Vorname", "Anna\nB"}})
        EXPECT_EQ(doc->FillBookmark(name, answer).Text(), "") << name;
    const std::string written = g_world->Folder / "Felder.odt";
    ASSERT_EQ(doc->SaveAs(written, true).Text(), "");
    const std::string content = ZipPart(written, "content.xml");
    auto xml = ParseXml(content);
    const auto params = [&](const char* name) {
        std::vector<std::string> found;
        for (const pugi::xpath_node& p : xml->select_nodes((std::string("//text:bookmark-start[@text:name='") + name +
                                                            "']/following-sibling::field:fieldmark[1]/field:param")
                                                               .c_str()))
            found.push_back(std::string(p.node().attribute("field:name").value()) + "=" +
                            p.node().attribute("field:value").value());
        return found;
    };
    using TParams = std::vector<std::string>;
    EXPECT_EQ(params("Farbe"), (TParams{"Dropdown_ListEntry=Rot", "Dropdown_ListEntry=Blau", "Dropdown_Selected=1"}));
    EXPECT_EQ(params("Sorte"),
              (TParams{"Dropdown_ListEntry=Rot", "Dropdown_ListEntry=Blau", "Dropdown_ListEntry=Gr\xC3\xBCn",
                       "Dropdown_Selected=2"}));
    EXPECT_EQ(params("Ein"), (TParams{"Checkbox_Checked=true"}));
    EXPECT_EQ(params("Aus"), (TParams{"Checkbox_Checked=false"}));
    EXPECT_TRUE(HasParagraph(OdfParagraphs(content), "Farbe=/Sorte=/Ein=/Aus=/Text=Anna\nB!")) << content;
}

// A file LibreOffice can read only as plain text is no template: listing its bookmarks
// fails with the office's reason instead of listing none.
TEST(WordLibreOffice, ListingAFileThatIsNoTemplateFails)
{
    REQUIRE_OFFICE();
    const struct {
        std::string Bytes;
        const char* Reason;
    } cases[] = {
        {"Dear Sir,\nthis is a letter, not a template.\n", "only as plain text"},
        {std::string("\xD0\xCF\x11\xE0 not really a Word file", 28), "cannot open it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reason);
        WriteBytes(g_world->Folder / "Kaputt.dot", c.Bytes);
        const TToolRun run = RunTool("--backend libreoffice --list-bookmarks Kaputt.dot");
        EXPECT_EQ(run.Exit, 1) << run.Err;
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find(c.Reason), std::string::npos) << run.Err;
    }
}

namespace {

// The text of a PDF, as poppler's pdftotext reads it.
std::string PdfText(const std::string& pdf)
{
    return CommandOutput("pdftotext -layout '" + pdf + "' - 2>&1");
}

}  // namespace

// PDFs come out of the tool through the office: beside each document, or alone, for
// single files and for every row of a table, with the answers in them.
TEST(WordLibreOffice, TheToolWritesPdfsBesideTheDocumentsOrAlone)
{
    REQUIRE_OFFICE();
    ASSERT_EQ(std::system("command -v pdftotext > /dev/null"), 0) << "pdftotext (poppler-utils) is missing";
    std::string questionnaire = ReadBytes(kExamples + "Invoice.TXL");
    const std::size_t noDefault = questionnaire.find("<Default/>");
    ASSERT_NE(noDefault, std::string::npos);
    questionnaire.replace(noDefault, 10, "<Default>2026-077</Default>");
    WriteBytes(g_world->Folder / "Pdf.TXL", questionnaire);

    const TToolRun both = RunTool("--backend embedded --pdf Pdf.TXL -o pdf-both/");
    EXPECT_EQ(both.Exit, 0) << both.Err;
    EXPECT_EQ(OutputLines(both.Out), (std::vector<std::string>{"pdf-both/Pdf.docx", "pdf-both/Pdf.pdf"}));
    EXPECT_NE(PdfText(g_world->Folder / "pdf-both/Pdf.pdf").find("2026-077"), std::string::npos);

    // Only the PDF: no document is left anywhere, and an existing PDF is never replaced.
    const TToolRun only = RunTool("--pdf-only Pdf.TXL -o pdf-both/");
    EXPECT_EQ(only.Exit, 0) << only.Err;
    EXPECT_EQ(only.Out, "pdf-both/Pdf (2).pdf\n");
    EXPECT_NE(PdfText(g_world->Folder / "pdf-both/Pdf (2).pdf").find("2026-077"), std::string::npos);
    const TToolRun toFile = RunTool("--pdf-only Pdf.TXL -o Rechnung.pdf");
    EXPECT_EQ(toFile.Exit, 0) << toFile.Err;
    EXPECT_EQ(toFile.Out, "Rechnung.pdf\n");
    EXPECT_FALSE(std::filesystem::exists(g_world->Folder / "Rechnung.doc"));
    const TToolRun fileAndPdf = RunTool("--backend embedded --pdf Pdf.TXL -o Beides.docx");
    EXPECT_EQ(fileAndPdf.Exit, 0) << fileAndPdf.Err;
    EXPECT_EQ(OutputLines(fileAndPdf.Out), (std::vector<std::string>{"Beides.docx", "Beides.pdf"}));

    WriteBytes(g_world->Folder / "pdf-rows.csv", "InvoiceNo\r\nP-1\r\nP-2\r\n");
    const TToolRun rows = RunTool("--backend embedded --pdf-only --csv pdf-rows.csv Pdf.TXL -o pdf-rows");
    EXPECT_EQ(rows.Exit, 0) << rows.Err;
    EXPECT_EQ(OutputLines(rows.Out), (std::vector<std::string>{"pdf-rows/Pdf 1.pdf", "pdf-rows/Pdf 2.pdf"}));
    for (int row = 1; row <= 2; ++row)
        EXPECT_NE(PdfText(g_world->Folder / ("pdf-rows/Pdf " + std::to_string(row) + ".pdf"))
                      .find("P-" + std::to_string(row)),
                  std::string::npos);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(g_world->Folder / "pdf-rows"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Pdf 1.pdf", "Pdf 2.pdf"}));
}

namespace {

// The text of a story that no bookmark and no field holds: what filling bookmarks must
// leave as it was (a field cut by a bookmark goes with it; a form field's value changes).
std::string TextOutsideBookmarks(const std::string& xml)
{
    auto doc = ParseXml(xml);
    std::set<std::string> openBookmarks;
    int fieldDepth = 0;
    std::string text;
    const auto isOdfField = [](const std::string& tag) {
        static const std::set<std::string> plain = {"text:p",
                                                    "text:h",
                                                    "text:span",
                                                    "text:a",
                                                    "text:s",
                                                    "text:tab",
                                                    "text:line-break",
                                                    "text:soft-page-break",
                                                    "text:list",
                                                    "text:list-item",
                                                    "text:section",
                                                    "text:bookmark",
                                                    "text:bookmark-start",
                                                    "text:bookmark-end"};
        return tag.rfind("text:", 0) == 0 && !plain.count(tag);
    };
    std::function<void(pugi::xml_node, bool)> walk = [&](pugi::xml_node node, bool inField) {
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            const std::string tag = child.name();
            if (tag == "w:bookmarkStart")
                openBookmarks.insert(child.attribute("w:id").value());
            else if (tag == "w:bookmarkEnd")
                openBookmarks.erase(child.attribute("w:id").value());
            else if (tag == "text:bookmark-start")
                openBookmarks.insert(child.attribute("text:name").value());
            else if (tag == "text:bookmark-end")
                openBookmarks.erase(child.attribute("text:name").value());
            else if (tag == "w:fldChar") {
                const std::string type = child.attribute("w:fldCharType").value();
                fieldDepth += type == "begin" ? 1 : type == "end" ? -1 : 0;
            }
            const bool field = inField || tag == "w:fldSimple" || isOdfField(tag);
            if (child.type() == pugi::node_pcdata && openBookmarks.empty() && fieldDepth == 0 && !field &&
                (node.name() == std::string("w:t") || std::string(node.name()).rfind("text:", 0) == 0))
                text += child.value();
            if (tag == "w:p" || tag == "text:p" || tag == "text:h")
                text += "|";
            walk(child, field);
        }
    };
    walk(*doc, false);
    return text;
}

}  // namespace

// Every bookmark of every fixture and example template filled with random answers: the
// document opens in LibreOffice, its fields stay whole and the text outside the
// bookmarks stays as it was.
TEST(WordLibreOffice, RandomAnswersInEveryBookmarkKeepEveryDocumentSound)
{
    REQUIRE_OFFICE();
    std::vector<std::pair<std::string, std::string>> templates;  // name, bytes
    TDocxLayout form;
    form.Body = FormBody();
    templates.emplace_back("Formular.dotx", MakeDocx(form));
    templates.emplace_back("Brief.dotx", LetterDocx());
    templates.emplace_back("Brief.ott", LetterOtt());
    TDocxLayout tables;
    tables.Body = TableBodyDocx();
    templates.emplace_back("Tabellen.dotx", MakeDocx(tables));
    TOttLayout odfTables;
    odfTables.Body = TableBodyOdf();
    templates.emplace_back("Tabellen.ott", MakeOtt(odfTables));
    for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".dotx" || extension == ".ott")
            templates.emplace_back(entry.path().filename().string(), ReadBytes(entry.path().string()));
    }
    const unsigned seed = static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count());
    std::mt19937 random(seed);
    const std::vector<std::string> pieces = {"Anna",  " ",  "Müller", "&", "<b>", "\v", "\t",           "\"x\"",
                                             "12,50", "Ja", "Blau",   "",  "été", "1",  "Zeile\r\nzwei"};
    for (const auto& [name, bytes] : templates) {
        SCOPED_TRACE(name + ", seed " + std::to_string(seed));
        std::string error;
        auto doc = TWordEmbeddedDoc::FromBytes(bytes, name, false, {}, error);
        ASSERT_TRUE(doc) << error;
        for (const std::string& bookmark : doc->Bookmarks()) {
            std::string answer;
            for (int n = std::uniform_int_distribution<int>(0, 4)(random); n > 0; --n)
                answer += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
            EXPECT_EQ(doc->FillBookmark(bookmark, answer).Text(), "") << bookmark;
        }
        EXPECT_EQ(doc->UpdateFields().Text(), "");
        const std::string written = g_world->Folder / ("zufall-" + name);
        ASSERT_EQ(doc->SaveAs(written + doc->Extension(), true).Text(), "");
        const std::string output = ReadBytes(written + doc->Extension());
        const bool docx = doc->Extension() == ".docx";
        for (const char* story : {"word/document.xml", "word/header1.xml", "content.xml", "styles.xml"}) {
            const TPackageBytes original = TWordPackage::Open(bytes, error)->Read(story);
            if (!original)
                continue;
            std::string before = original.Bytes;
            std::string after = PartOf(output, story);
            if (docx) {
                EXPECT_EQ(FieldProblems(after), "") << story;
            }
            EXPECT_EQ(TextOutsideBookmarks(after), TextOutsideBookmarks(before)) << story;
        }
        EXPECT_FALSE(ContentAsLibreOfficeReadsIt(written + doc->Extension()).empty()) << "LibreOffice opens it";
    }
}
