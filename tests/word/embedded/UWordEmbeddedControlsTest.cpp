// The fill-in parts of a template: Word's form fields, which keep their field and take
// the answer as their value, and content controls of every kind.
#include "word/embedded/UWordEmbedded.h"

#include "word/embedded/TestEmbedded.h"
#include "support/TestWord.h"
#include "word/embedded/UWordSteuerelemente.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- Form fields -----------------------------------------------------------------------

// Form fields keep their field and take the answer as their value; a bookmark that cuts
// a field is widened to the whole field. No fill leaves a field without its characters.
TEST(WordEmbeddedDocx, FormFieldsTakeTheAnswerAndNoFieldIsCut)
{
    struct TFormCase {
        const char* Label;
        std::string Name, Answer;
        std::vector<std::string> Paragraphs;  // UTF-8, after the fill
        const char* Expect;                   // an XPath that must find a node afterwards
    };
    const std::string blank = "\xE2\x80\x82\xE2\x80\x82\xE2\x80\x82";
    const std::vector<std::string> untouched = {"Name: " + blank + " (bitte vollst\xC3\xA4ndig)",
                                                "Einverstanden: ", "Farbe: Rot", "Stand: vom 01.01.2026 Ende"};
    const auto with = [&](std::size_t row, const std::string& text) {
        std::vector<std::string> paragraphs = untouched;
        paragraphs[row] = text;
        return paragraphs;
    };
    const std::vector<TFormCase> cases = {
        {"text form field", "Name", "Müller", with(0, "Name: M\xC3\xBCller (bitte vollst\xC3\xA4ndig)"),
         "//w:instrText[contains(., 'FORMTEXT')]"},
        {"text form field, formatting of its result", "Name", "x", with(0, "Name: x (bitte vollst\xC3\xA4ndig)"),
         "//w:r[w:t='x']/w:rPr/w:b"},
        {"check box, yes", "Zustimmung", "Ja", untouched, "//w:checkBox/w:checked[@w:val='1']"},
        {"check box, any case", "Zustimmung", " TRUE ", untouched, "//w:checkBox/w:checked[@w:val='1']"},
        {"check box, no", "Zustimmung", "nein", untouched, "//w:checkBox/w:checked[@w:val='0']"},
        {"drop-down, an entry", "Farbe", "blau", with(2, "Farbe: Blau"), "//w:ddList/w:result[@w:val='1']"},
        {"drop-down, another text", "Farbe", "Grün", with(2, "Farbe: Gr\xC3\xBCn"),
         "//w:instrText[contains(., 'FORMDROPDOWN')]"},
        {"bookmark ending inside a field's result", "Stand", "heute", with(3, "Stand: heute Ende"),
         "//w:bookmarkStart[@w:name='Stand']"},
    };
    for (const TFormCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string xml = FilledBody(FormBody(), c.Name, c.Answer);
        EXPECT_EQ(FieldProblems(xml), "");
        EXPECT_EQ(DocxParagraphs(xml), c.Paragraphs);
        EXPECT_EQ(Count(xml, c.Expect), 1u) << xml;
        EXPECT_EQ(Count(xml, "//w:fldChar[@w:fldCharType='begin']"), c.Name == "Stand" ? 3u : 4u);
    }
    // A bookmark from before a text form field into its result, with text after the field:
    // the bookmark is the form field's, which keeps its field.
    const std::string intoResult =
        P(R("Name: ") + BS(5, "Kurz") +
          "<w:r><w:fldChar w:fldCharType=\"begin\"><w:ffData><w:name w:val=\"Text9\"/>"
          "<w:textInput/></w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMTEXT </w:instrText></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
          R("al") + BE(5) + R("t") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + R(" Ende")) +
        P(R("Noch ein Absatz"));
    const std::string filled = FilledBody(intoResult, "Kurz", "Anna");
    EXPECT_EQ(FieldProblems(filled), "");
    EXPECT_EQ(DocxParagraphs(filled), (std::vector<std::string>{"Name: Anna Ende", "Noch ein Absatz"}));
    EXPECT_EQ(Count(filled, "//w:instrText[contains(., 'FORMTEXT')]"), 1u);

    // The date field went with the range that cut it; the form fields all stayed.
    const std::string stand = FilledBody(FormBody(), "Stand", "heute");
    EXPECT_EQ(Count(stand, "//w:instrText[contains(., 'DATE')]"), 0u);
    EXPECT_EQ(DocxBookmarkText(stand, "Stand"), "heute");
}

// A damaged file may put a field's begin mark deeper than its end mark, inside the very
// run that holds the end: the field's end then comes before its begin in document order.
// Such a field is no form field to fill (its result would land before its begin), and a
// bookmark around it is filled as a plain range, the field with it.
TEST(WordEmbeddedDocx, FieldWhoseEndHoldsItsBeginIsReplacedWithTheRange)
{
    const std::string field = "<w:r><w:x><w:fldChar w:fldCharType=\"begin\"/>"
                              "<w:instrText> FORMTEXT </w:instrText></w:x><w:fldChar w:fldCharType=\"end\"/></w:r>";
    for (const std::string& body : {P(BS(1, "Feld") + field + BE(1)), P(BS(1, "Feld") + field + R("danach") + BE(1)),
                                    P(BS(1, "Feld") + R("davor") + field + R("danach") + BE(1))}) {
        const std::string xml = FilledBody(body, "Feld", "Anna");
        EXPECT_EQ(DocxBookmarkText(xml, "Feld"), "Anna");
        EXPECT_EQ(Count(xml, "//w:fldChar"), 0u) << xml;
    }
}

}  // namespace

// ---- Content controls ------------------------------------------------------------------

namespace {

const std::string kW14 = " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"";

// A content control: its properties (tag and title added) around its content.
std::string Sdt(const std::string& tag, const std::string& properties, const std::string& content,
                const std::string& title = {})
{
    return "<w:sdt><w:sdtPr>" + (title.empty() ? std::string() : "<w:alias w:val=\"" + title + "\"/>") +
        (tag.empty() ? std::string() : "<w:tag w:val=\"" + tag + "\"/>") + properties + "</w:sdtPr><w:sdtContent>" +
        content + "</w:sdtContent></w:sdt>";
}

const std::string kPlaceholderRun =
    "<w:r><w:rPr><w:rStyle w:val=\"PlaceholderText\"/><w:b/></w:rPr><w:t>Click here to enter text.</w:t></w:r>";

std::string CheckBox(bool checked)
{
    return "<w14:checkbox" + kW14 + "><w14:checked w14:val=\"" + (checked ? "1" : "0") +
        "\"/><w14:checkedState w14:val=\"2612\" w14:font=\"MS Gothic\"/><w14:uncheckedState w14:val=\"2610\" "
        "w14:font=\"MS Gothic\"/></w14:checkbox>";
}

const std::string kColours = "<w:dropDownList><w:listItem w:displayText=\"Rot\" w:value=\"R\"/>"
                             "<w:listItem w:displayText=\"Grün\" w:value=\"G\"/></w:dropDownList>";
const std::string kDate = "<w:date w:fullDate=\"2020-01-01T00:00:00Z\"><w:dateFormat w:val=\"dd.MM.yyyy\"/>"
                          "<w:lid w:val=\"de-DE\"/><w:calendar w:val=\"gregorian\"/></w:date>";

// The text a control of the tag shows: breaks as "\n", paragraphs apart by "|".
std::string ControlText(const std::string& xml, const std::string& tag)
{
    auto doc = ParseXml(xml);
    const pugi::xml_node sdt =
        doc->select_node(("//w:sdt[w:sdtPr/w:tag/@w:val='" + tag + "']/w:sdtContent").c_str()).node();
    if (!sdt)
        return "<no control>";
    std::string text;
    pugi::xpath_node_set nodes = sdt.select_nodes(".//w:t | .//w:br | .//w:p");
    nodes.sort();
    for (const pugi::xpath_node& node : nodes) {
        const std::string name = node.node().name();
        text += name == "w:t" ? node.node().text().get() : name == "w:br" ? "\n" : text.empty() ? "" : "|";
    }
    return text;
}

}  // namespace

// Each kind of control takes its answer where it stands: in a paragraph, a table cell, a
// header and a text box. The control stays a control, shows no placeholder any more and
// keeps the format of its content without the placeholder's grey.
TEST(WordEmbeddedControls, EveryKindIsFilledInEveryPlace)
{
    struct TCase {
        const char* Label;
        std::string Control;  // tag "F"
        const char* Answer;
        const char* Shown;
        const char* Check;  // an XPath that must find one node afterwards, or nullptr
    };
    const TCase cases[] = {
        {"plain text", Sdt("F", "<w:showingPlcHdr/><w:text w:multiLine=\"1\"/>", kPlaceholderRun), "Ada\r\nLovelace",
         "Ada\nLovelace", "//w:sdtContent/w:r/w:rPr[w:b and not(w:rStyle)]"},
        {"rich text, inline", Sdt("F", "<w:showingPlcHdr/>", kPlaceholderRun), "Łódź 😀", "Łódź 😀", nullptr},
        {"check box, yes", Sdt("F", CheckBox(false), "<w:r><w:t>☐</w:t></w:r>"), "Ja", "☒",
         "//w14:checked[@w14:val='1']"},
        {"check box, no", Sdt("F", CheckBox(true), "<w:r><w:t>☒</w:t></w:r>"), "nein", "☐",
         "//w14:checked[@w14:val='0']"},
        {"drop-down, an entry in another case", Sdt("F", kColours, "<w:r><w:t>Rot</w:t></w:r>"), "grün", "Grün",
         nullptr},
        {"drop-down, a new entry", Sdt("F", kColours, "<w:r><w:t>Rot</w:t></w:r>"), "Lila", "Lila",
         "//w:listItem[@w:displayText='Lila' and @w:value='Lila']"},
        {"date", Sdt("F", kDate, "<w:r><w:t>01.01.2020</w:t></w:r>"), "24.12.2026", "24.12.2026",
         "//w:date[@w:fullDate='2026-12-24T00:00:00Z']"},
        {"date, no date", Sdt("F", kDate, "<w:r><w:t>01.01.2020</w:t></w:r>"), "bald", "bald",
         "//w:date[not(@w:fullDate)]"},
        {"bound to a data part",
         Sdt("F", "<w:dataBinding w:xpath=\"/root/name\" w:storeItemID=\"{1}\"/><w:text/>", kPlaceholderRun), "Bound",
         "Bound", "//w:sdtPr[not(w:dataBinding)]"},
    };
    const TPlace places[] = {
        {"paragraph", &TDocxLayout::Body, [](const std::string& c) { return P(R("Name: ") + c); }, "word/document.xml"},
        {"table cell", &TDocxLayout::Body,
         [](const std::string& c) {
             return "<w:tbl><w:tblGrid/><w:tr><w:tc>" + P(c) + "</w:tc></w:tr></w:tbl>" + P("");
         },
         "word/document.xml"},
        {"header", &TDocxLayout::Header, [](const std::string& c) { return P(c); }, "word/header1.xml"},
        {"text box", &TDocxLayout::Body, [](const std::string& c) { return InTextBox(P(c)); }, "word/document.xml"},
    };
    for (const TPlace& place : places) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(place.Label) + ", " + c.Label);
            auto doc = Load(MakeDocx(LayoutAt(place, c.Control)));
            EXPECT_EQ(doc->Bookmarks(), std::vector<std::string>{"F"});
            EXPECT_EQ(doc->FillBookmark("F", c.Answer).Text(), "");
            const std::string xml = PartOf(Bytes(*doc), place.Part);
            EXPECT_EQ(ControlText(xml, "F"), c.Shown) << xml;
            EXPECT_EQ(Count(xml, "//w:sdt"), 1u) << "it stays a control";
            EXPECT_EQ(Count(xml, "//w:showingPlcHdr"), 0u);
            EXPECT_EQ(Count(xml, "//w:rStyle[@w:val='PlaceholderText']"), 0u);
            if (c.Check) {
                EXPECT_EQ(Count(xml, c.Check), 1u) << c.Check << "\n" << xml;
            }
        }
    }
}

// A control around paragraphs: plain text takes the first paragraph, rich text makes a
// paragraph of each line in the first paragraph's style. Markers of bookmarks inside are
// kept.
TEST(WordEmbeddedControls, BlockControlsTakeLinesAsTheirKindWants)
{
    const std::string quote = "<w:p><w:pPr><w:pStyle w:val=\"Quote\"/></w:pPr>";
    TDocxLayout layout;
    layout.Body = Sdt("Rich", "", quote + R("old") + "</w:p>" + P(R("second"))) +
        Sdt("Plain", "<w:text/>", quote + BS(1, "Inside") + R("old") + BE(1) + "</w:p>" + P(R("second"))) + P("");
    auto doc = Load(MakeDocx(layout));
    EXPECT_EQ(doc->FillBookmark("Rich", "eins\vzwei").Text(), "");
    EXPECT_EQ(doc->FillBookmark("Plain", "drei\vvier").Text(), "");
    const std::string xml = PartOf(Bytes(*doc), "word/document.xml");
    EXPECT_EQ(ControlText(xml, "Rich"), "eins|zwei");
    EXPECT_EQ(Count(xml, "//w:sdt[w:sdtPr/w:tag/@w:val='Rich']/w:sdtContent/w:p[w:pPr/w:pStyle/@w:val='Quote']"), 2u);
    EXPECT_EQ(ControlText(xml, "Plain"), "drei\nvier");
    EXPECT_EQ(Count(xml, "//w:sdt[w:sdtPr/w:tag/@w:val='Plain']/w:sdtContent/w:p"), 1u);
    EXPECT_EQ(Count(xml, "//w:bookmarkStart[@w:name='Inside']"), 0u) << "a bookmark wholly replaced goes";
    EXPECT_EQ(doc->FillBookmark("Inside", "x").Text(),
              "The bookmark \"Inside\" no longer exists: it lay inside the bookmark "
              "\"Plain\", which was filled before it.");
}

// Named by tag, else by title; a name repeated fills every control; the innermost named
// control is filled and the outer one left; pictures and galleries take no answer.
TEST(WordEmbeddedControls, NamesRepeatsNestingAndKindsWithoutText)
{
    TDocxLayout layout;
    layout.Body = P(Sdt("Name", "<w:text/>", R("a")) + R(" / ") + Sdt("name", "<w:text/>", R("b"))) +
        P(Sdt("", "<w:text/>", R("c"), "Ort")) +
        Sdt("Block", "", P(R("Adresse: ") + Sdt("Strasse", "<w:text/>", R("d")))) +
        P(Sdt("Logo", "<w:picture/>", R("picture"))) + P(Sdt("", "<w:text/>", R("no name")));
    auto doc = Load(MakeDocx(layout));
    EXPECT_EQ(doc->Bookmarks(), (std::vector<std::string>{"Name", "Ort", "Strasse"}));
    EXPECT_EQ(doc->FillBookmark("NAME", "Jiří").Text(), "");
    EXPECT_EQ(doc->FillBookmark("Ort", "Brno").Text(), "");
    EXPECT_EQ(doc->FillBookmark("Strasse", "Husova 5").Text(), "");
    EXPECT_EQ(doc->FillBookmark("Block", "x").Text(), "");
    EXPECT_EQ(doc->TakeNotices(),
              (std::vector<std::string>{"The content control \"Block\" holds other named "
                                        "controls; they are filled, it is left as it is."}));
    EXPECT_EQ(doc->FillBookmark("Logo", "x").Text(),
              "The bookmark \"Logo\" cannot be filled: the content control is a picture, which takes no answer.");
    const std::vector<std::string> paragraphs = DocxParagraphs(PartOf(Bytes(*doc), "word/document.xml"));
    EXPECT_EQ(paragraphs, (std::vector<std::string>{"Jiří / Jiří", "Brno", "Adresse: Husova 5", "picture", "no name"}));
}

TEST(WordEmbeddedControls, WordDateFormatsBecomePatterns)
{
    const std::pair<const char*, const char*> cases[] = {
        {"dd.MM.yyyy", "dd.mm.yyyy"},
        {"dddd, d. MMMM yyyy", "dddd, d. mmmm yyyy"},
        {"M/d/yy", "m/d/yy"},
        {"HH:mm", "hh:nn"},
        {"h:mm AM/PM", "h:nn am/pm"},
        {"d 'de' MMMM", "d \"de\" mmmm"},
        {"yyyy-MM-ddTHH:mm", "yyyy-mm-dd\"T\"hh:nn"},
    };
    for (const auto& [word, pattern] : cases)
        EXPECT_EQ(PatternOfWordDateFormat(word), pattern) << word;
}
