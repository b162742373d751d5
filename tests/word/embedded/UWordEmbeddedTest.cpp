// The embedded engine filling bookmarks: in every story of an Office Open XML template
// and of an OpenDocument one, with the references to them updated, and the document
// written as a package that keeps what was not filled.
#include "word/embedded/UWordEmbedded.h"

#include "word/embedded/TestEmbedded.h"
#include "support/TestOrdner.h"
#include "config/USprache.h"
#include "env/UInstalliert.h"
#include "support/TestWord.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One row of a table-driven fill: the story's XML with the bookmark, the name passed to
// FillBookmark, the answer, the paragraph texts expected afterwards, and the text expected between
// the bookmark's marks. The OpenDocument loop below never reads BookmarkText, so its rows leave it
// empty.
struct TFillCase {
    const char* Label;
    std::string Body;
    std::string Name;
    std::string Answer;
    std::vector<std::string> Paragraphs;  // UTF-8
    std::string BookmarkText;             // UTF-8
};

// Each row: a story, the bookmark filled, and the paragraphs and bookmark text after it.
TEST(WordEmbeddedDocx, FillReplacesTheBookmarkContent)
{
    // The same bookmark (id 20, "Box") stands twice: once in the wps Choice and once in the VML
    // Fallback of one mc:AlternateContent. The row expects "In the box" in both copies, so each
    // copy is filled with the one answer.
    const std::string textBox =
        "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:txbx><w:txbxContent>" +
        P(BS(20, "Box") + R("old") + BE(20)) +
        "</w:txbxContent></wps:txbx></w:drawing></mc:Choice><mc:Fallback><w:pict><v:textbox><w:txbxContent>" +
        P(BS(20, "Box") + R("old") + BE(20)) +
        "</w:txbxContent></v:textbox></w:pict></mc:Fallback>"
        "</mc:AlternateContent></w:r>";
    // The rows trace these cases. A range over a bold and a plain run becomes one run and keeps
    // the comma after it. A point bookmark takes the answer between its marks. Three spanned
    // paragraphs merge into "A X B", joining the text before the start to the text after the end.
    // Each "\v", "\r\n", "\r" and "\n" becomes one break (shown as "\n"), a tab is kept and "\x01"
    // is dropped. An empty answer lets "a" and "b" meet. Paragraphs wholly inside collapse into
    // one paragraph.
    const std::vector<TFillCase> cases = {
        {"run-split bookmark",
         P(R("Dear ") + BS(1, "Name") + R("Na", "<w:b/>") + R("me") + BE(1) + R(",")),
         "Name",
         "Müller",
         {"Dear M\xC3\xBCller,"},
         "M\xC3\xBCller"},
        {"point bookmark",
         P(R("Date: ") + BS(2, "Date") + BE(2) + R(".")),
         "Date",
         "15.03.2024",
         {"Date: 15.03.2024."},
         "15.03.2024"},
        {"table cell",
         "<w:tbl><w:tr><w:tc>" + P(R("Name")) + "</w:tc><w:tc>" + P(BS(3, "Cell") + R("x") + BE(3)) +
             "</w:tc></w:tr></w:tbl>" + P(""),
         "Cell",
         "Answer",
         {"Name", "Answer", ""},
         "Answer"},
        {"spanning paragraphs",
         P(R("A ") + BS(4, "Span") + R("one")) + P(R("two")) + P(R("three") + BE(4) + R(" B")) + P(R("next")),
         "Span",
         "X",
         {"A X B", "next"},
         "X"},
        {"memo with vertical tabs",
         P(BS(5, "Memo") + R("old") + BE(5)),
         "Memo",
         "Line 1\vLine 2\vLine 3",
         {"Line 1\nLine 2\nLine 3"},
         "Line 1\nLine 2\nLine 3"},
        {"other line ends and a tab",
         P(BS(5, "Memo") + R("old") + BE(5)),
         "Memo",
         "a\r\nb\rc\nd\te\x01",
         {"a\nb\nc\nd\te"},
         "a\nb\nc\nd\te"},
        {"empty answer", P(R("a") + BS(6, "Empty") + R("old") + BE(6) + R("b")), "Empty", "", {"ab"}, ""},
        {"bookmark around whole paragraphs",
         BS(7, "Block") + P(R("one")) + P(R("two")) + BE(7) + P(R("after")),
         "Block",
         "X",
         {"X", "after"},
         "X"},
        {"name in other case", P(BS(1, "Name") + R("old") + BE(1)), "NAME", "X", {"X"}, "X"},
        {"text box, both copies",
         P(R("see ") + textBox),
         "Box",
         "In the box",
         {"see ", "In the box", "In the box"},
         "In the box"},
    };
    for (const TFillCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string xml = FilledBody(c.Body, c.Name, c.Answer);
        EXPECT_EQ(DocxParagraphs(xml), c.Paragraphs);
        // The case-insensitive row fills "NAME", but the template spells the bookmark "Name", so
        // the text is looked up under that spelling; the fill keeps the bookmark's own name.
        EXPECT_EQ(DocxBookmarkText(xml, c.Name == "NAME" ? "Name" : c.Name), c.BookmarkText);
    }
}

// Files of other programs may name two bookmarks alike: the first is the bookmark, as in
// Word, and the note says the others were left. Copies in a drawing's alternative forms
// are the same bookmark and are filled with it.
TEST(WordEmbeddedDocx, OfBookmarksNamedAlikeTheFirstIsFilledAndTheOthersNoted)
{
    // Ids 1 and 3 are both "Name" and id 2 differs only in case. The expected paragraphs show that
    // only the first in document order takes the answer, while "zwei" and "drei" keep their text.
    TDocxLayout layout;
    layout.Body = P(BS(1, "Name") + R("eins") + BE(1)) + P(BS(2, "name") + R("zwei") + BE(2)) +
        P(BS(3, "Name") + R("drei") + BE(3)) + P(BS(4, "Ort") + R("x") + BE(4));
    auto doc = Load(MakeDocx(layout));
    EXPECT_EQ(doc->FillBookmark("Name", "Anna").Text(), "");
    EXPECT_EQ(doc->TakeNotices(),
              (std::vector<std::string>{"The template has 2 bookmarks named \"Name\"; only the "
                                        "first was filled, the others were left as they are."}));
    // TakeNotices hands out the pending notes and clears them, so a second call right after is
    // empty. Filling a bookmark with a unique name adds no note.
    EXPECT_TRUE(doc->TakeNotices().empty()) << "a note is handed out once";
    EXPECT_EQ(doc->FillBookmark("Ort", "Berlin").Text(), "");
    EXPECT_TRUE(doc->TakeNotices().empty());
    EXPECT_EQ(DocxParagraphs(PartOf(Bytes(*doc), "word/document.xml")),
              (std::vector<std::string>{"Anna", "zwei", "drei", "Berlin"}));
}

// The engine speaks the user's language, and names from the file system or the package
// (UTF-8) reach the message as the program's own text.
TEST(WordEmbeddedDocx, MessagesComeInTheUsersLanguage)
{
    // German language data is loaded and installed through SetSprache, so every message checked
    // below comes in German.
    TSprache sprache(TAVIX_DATA_SOURCE);
    sprache.Load("Deutsch.SPR");
    const TInstalliert<TSprache, SetSprache> installed(&sprache);
    TTestOrdner dir;
    // The path holds a non-ASCII letter, to see a file-system name reach the translated message
    // unchanged. The file's bytes are plain text, so it is no zip package.
    const std::string broken = dir / "Brücke.dotx";
    WriteBytes(broken, "Sehr geehrte Damen und Herren");
    TWordEmbeddedApp app;
    std::string error;
    EXPECT_FALSE(app.AddDocument(broken, false, error));
    // Only the start up to "(" is compared, because what follows the parenthesis is the zip
    // reader's own detail.
    EXPECT_TRUE(
        error.starts_with("Die Vorlage \"" + broken + "\" lässt sich nicht verwenden: Die Datei ist kein Zip-Paket ("))
        << error;

    TDocxLayout layout;
    // Two bookmarks share a non-ASCII name taken from the package. The note must repeat that name
    // byte for byte inside the German sentence.
    layout.Body = P(BS(1, "Größe") + R("1") + BE(1)) + P(BS(2, "Größe") + R("2") + BE(2));
    auto doc = Load(MakeDocx(layout));
    EXPECT_EQ(doc->FillBookmark("Größe", "XL").Text(), "");
    EXPECT_EQ(doc->TakeNotices(),
              (std::vector<std::string>{"Die Vorlage hat 2 Textmarken namens \"Größe\"; nur "
                                        "die erste wurde gefüllt, die anderen blieben unverändert."}));
    // An unknown name is reported as an error text rather than a notice, and in the installed
    // language too.
    EXPECT_EQ(doc->FillBookmark("Fehlt", "x").Text(), "Die Textmarke \"Fehlt\" gibt es nicht.");
}

// Bookmarks named in any script are listed and filled; only the hidden ones are left out.
TEST(WordEmbeddedDocx, BookmarksNamedInAnyScriptAreListedAndFilled)
{
    // "_Toc1" begins with an underscore and is left out of the listing. The others are listed in
    // document order whatever their script.
    TDocxLayout layout;
    layout.Body = P(BS(1, "Имя") + R("a") + BE(1)) + P(BS(2, "Straße") + R("b") + BE(2)) + P(BS(3, "_Toc1") + BE(3)) +
        P(BS(4, "住所") + R("c") + BE(4));
    auto doc = Load(MakeDocx(layout));
    EXPECT_EQ(doc->Bookmarks(), (std::vector<std::string>{"Имя", "Straße", "住所"}));
    // Word compares bookmark names ignoring letter case, in every script.
    EXPECT_EQ(doc->FillBookmark("ИМЯ", "Ада Лавлейс").Text(), "");
    // The answer holds a character outside the Basic Multilingual Plane. The checks below search
    // the raw XML, so the text must be written as literal UTF-8 and not as character references.
    EXPECT_EQ(doc->FillBookmark("住所", "東京都 😀").Text(), "");
    const std::string xml = PartOf(Bytes(*doc), "word/document.xml");
    EXPECT_NE(xml.find(">Ада Лавлейс</w:t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(">東京都 😀</w:t>"), std::string::npos) << xml;
}

TEST(WordEmbeddedDocx, NewTextTakesTheFormattingOfTheRunItReplaces)
{
    // First replaced run is bold: the answer is bold, not the plain run after it.
    std::string xml = FilledBody(P(BS(1, "A") + R("x", "<w:b/>") + R("y") + BE(1)), "A", "new");
    // The range starts with a bold run and ends with a plain one. The single answer run copies the
    // properties of the first.
    EXPECT_EQ(Count(xml, "//w:r[w:t='new']/w:rPr/w:b"), 1u);
    // A point bookmark takes the run before it (italic), not the one after (bold).
    xml = FilledBody(P(R("before", "<w:i/>") + BS(1, "A") + BE(1) + R("after", "<w:b/>")), "A", "new");
    // A point bookmark has no run of its own, so the answer copies the run before the marks. This
    // holds even when a differently formatted run follows.
    EXPECT_EQ(Count(xml, "//w:r[w:t='new']/w:rPr/w:i"), 1u);
    EXPECT_EQ(Count(xml, "//w:r[w:t='new']/w:rPr/w:b"), 0u);
    // A tracked format change of the old run is not carried over.
    xml = FilledBody(
        P(BS(1, "A") + R("x", "<w:u w:val=\"single\"/><w:rPrChange w:id=\"9\"><w:rPr/></w:rPrChange>") + BE(1)), "A",
        "new");
    // The underline of the replaced run is carried over, but the w:rPrChange inside its properties
    // is dropped. This way the answer is not shown as a tracked format change.
    EXPECT_EQ(Count(xml, "//w:r[w:t='new']/w:rPr/w:u"), 1u);
    EXPECT_EQ(Count(xml, "//w:rPrChange"), 0u);
}

TEST(WordEmbeddedDocx, BookmarkStaysAroundTheNewText)
{
    // A point bookmark between "a" and "b" is filled. Afterwards the start, the new run and the
    // end must be direct siblings in that order, and the end must keep id 1.
    const std::string xml = FilledBody(P(R("a") + BS(1, "A") + BE(1) + R("b")), "A", "new");
    const auto doc = ParseXml(xml);
    const pugi::xml_node start = doc->select_node("//w:bookmarkStart[@w:name='A']").node();
    ASSERT_TRUE(start);
    EXPECT_STREQ(start.next_sibling().child("w:t").text().get(), "new");
    EXPECT_STREQ(start.next_sibling().next_sibling().name(), "w:bookmarkEnd");
    EXPECT_STREQ(start.next_sibling().next_sibling().attribute("w:id").value(), "1");
}

TEST(WordEmbeddedDocx, OtherBookmarksReachingIntoTheRangeSurvive)
{
    TDocxLayout layout;
    // Outer ends inside Target; Inner lies wholly inside Whole.
    layout.Body = P(BS(8, "Outer") + R("a") + BS(9, "Target") + R("b") + BE(8) + R("c") + BE(9) + R("d")) +
        P(BS(10, "Whole") + R("e") + BS(11, "Inner") + R("f") + BE(11) + BE(10));
    auto doc = Load(MakeDocx(layout));
    EXPECT_EQ(doc->FillBookmark("Target", "X").Text(), "");
    EXPECT_EQ(doc->FillBookmark("Whole", "Y").Text(), "");
    // Inner is gone from the listing because filling Whole removed its marks, while Outer survives
    // though its end lay inside Target.
    EXPECT_EQ(doc->Bookmarks(), (std::vector<std::string>{"Outer", "Target", "Whole"}));
    // The bookmark that went with another's content says so.
    EXPECT_EQ(doc->FillBookmark("Inner", "Z").Text(),
              "The bookmark \"Inner\" no longer exists: it lay inside the "
              "bookmark \"Whole\", which was filled before it.");
    const std::string xml = PartOf(Bytes(*doc), "word/document.xml");
    // "b" and "c" went with Target's range, giving "aXd". Outer's end now stands before the
    // answer, so Outer covers only "a".
    EXPECT_EQ(DocxParagraphs(xml), (std::vector<std::string>{"aXd", "Y"}));
    EXPECT_EQ(DocxBookmarkText(xml, "Outer"), "a");
    EXPECT_EQ(DocxBookmarkText(xml, "Target"), "X");
    // Filling again replaces the first answer.
    EXPECT_EQ(doc->FillBookmark("Target", "again").Text(), "");
    // A second fill of Target replaces "X" with "again" and leaves the "a" and "d" around it.
    EXPECT_EQ(DocxParagraphs(PartOf(Bytes(*doc), "word/document.xml"))[0], "aagaind");
}

TEST(WordEmbeddedDocx, SpanningParagraphsKeepsTheLastSectionBreak)
{
    // The range ends in a paragraph that carries a w:sectPr. After the merge, the first, surviving
    // paragraph must carry that section break, checked through its w:pgSz.
    const std::string xml =
        FilledBody(P(BS(1, "A") + R("one")) + "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"100\"/></w:sectPr></w:pPr>" +
                       R("two") + BE(1) + "</w:p>" + P(R("next section")),
                   "A", "X");
    EXPECT_EQ(DocxParagraphs(xml), (std::vector<std::string>{"X", "next section"}));
    EXPECT_EQ(Count(xml, "//w:p[1]/w:pPr/w:sectPr/w:pgSz"), 1u);
}

// A bookmark across cells, rows or a whole table is filled as a word processor replaces
// such a range: the answer in the first cell, rows wholly inside removed, cells wholly
// inside emptied, and the table still a table.
TEST(WordEmbeddedDocx, BookmarksAcrossCellsRowsAndTablesLeaveValidTables)
{
    // The cell, table and row builders give every cell a w:tcPr, every table a w:tblPr and
    // w:tblGrid, and every row a w:trPr. This lets the checks below tell whether properties
    // survive the fill.
    const auto cell = [](const std::string& inner) {
        return "<w:tc><w:tcPr><w:tcW w:w=\"2000\"/></w:tcPr>" + P(inner) + "</w:tc>";
    };
    const auto table = [](const std::string& rows) {
        return "<w:tbl><w:tblPr><w:tblW w:w=\"0\"/></w:tblPr><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>" + rows +
            "</w:tbl>";
    };
    const auto row = [](const std::string& cells) { return "<w:tr><w:trPr/>" + cells + "</w:tr>"; };
    // Across a row, the first cell keeps "a" before the answer and the second keeps "b" after the
    // end. Across three rows, the middle row goes, giving {"X", "", "", "!"}. Around a whole
    // table, both rows stay with the answer in the first cell and the other three cells emptied.
    // From a paragraph into a table, the first row goes and the paragraph reads "vor X".
    const std::vector<TFillCase> cases = {
        {"across the cells of a row",
         table(row(cell(R("a") + BS(1, "A") + R("x")) + cell(R("y") + BE(1) + R("b")))) + P(R("nach")),
         "A",
         "X",
         {"aX", "b", "nach"},
         "X|"},
        {"across rows",
         table(row(cell(BS(1, "A") + R("1")) + cell(R("2"))) + row(cell(R("3")) + cell(R("4"))) +
               row(cell(R("5")) + cell(R("6") + BE(1) + R("!")))) +
             P(""),
         "A",
         "X",
         {"X", "", "", "!", ""},
         "X|||"},
        {"around a whole table",
         P(R("vor")) + BS(1, "A") + table(row(cell(R("1")) + cell(R("2"))) + row(cell(R("3")) + cell(R("4")))) + BE(1) +
             P(R("nach")),
         "A",
         "X",
         {"vor", "X", "", "", "", "nach"},
         "X|||"},
        {"from a paragraph into a table",
         P(R("vor ") + BS(1, "A") + R("weg")) +
             table(row(cell(R("1")) + cell(R("2"))) + row(cell(R("3")) + cell(R("4") + BE(1) + R("!")))),
         "A",
         "X",
         {"vor X", "", "!"},
         "X||"},
    };
    for (const TFillCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string xml = FilledBody(c.Body, c.Name, c.Answer);
        EXPECT_EQ(DocxParagraphs(xml), c.Paragraphs);
        EXPECT_EQ(DocxBookmarkText(xml, c.Name), c.BookmarkText);
        // Each structural rule is checked on every row, so a fill that leaves a cell without a
        // paragraph, a row without cells or a table without its grid fails here.
        EXPECT_EQ(Count(xml, "//w:tc[not(w:p)]"), 0u) << "every cell holds a paragraph";
        EXPECT_EQ(Count(xml, "//w:tr[not(w:tc)]"), 0u) << "no row without cells";
        EXPECT_EQ(Count(xml, "//w:tbl[not(w:tr)]"), 0u) << "no table without rows";
        EXPECT_EQ(Count(xml, "//w:tbl[not(w:tblGrid)]"), 0u) << "every table keeps its grid";
        EXPECT_EQ(Count(xml, "//w:tc[not(w:tcPr)]"), 0u) << "cells keep their properties";
    }
    // A range that leaves a text box stays an error and changes nothing.
    const std::string box = "<w:r><w:drawing><wps:txbx><w:txbxContent>" + P(BS(1, "A") + R("x")) +
        "</w:txbxContent></wps:txbx></w:drawing></w:r>";
    TDocxLayout layout;
    // The start lies in a text box's story and the end in a body paragraph, so the range leaves
    // that story. FillBookmark must return an error text naming the text box.
    layout.Body = P(box) + P(R("y") + BE(1));
    auto doc = Load(MakeDocx(layout));
    const std::string error = doc->FillBookmark("A", "X").Text();
    EXPECT_NE(error.find("text box"), std::string::npos) << error;
}

// A bookmark whose end follows its paragraph's end inside a table cell, as Word writes it
// for a whole cell, is filled wherever the table stands: in the body, in a footer, and in
// a text box of a header, whose content is a story of its own inside the paragraph that
// anchors the box. So is one whose start stands before the paragraph there.
TEST(WordEmbeddedDocx, ABookmarkAroundACellsParagraphIsFilledInEveryStory)
{
    // Bookmark 7's end follows the end of the cell's paragraph, the way Word marks a whole cell.
    // Bookmark 8's start stands before the paragraph inside its cell and its end after it.
    const std::string cell = "<w:tbl><w:tblGrid/><w:tr><w:tc>" + P(R("Name")) + "</w:tc><w:tc>" +
        P(BS(7, "Cell") + R("x")) + BE(7) + "</w:tc></w:tr></w:tbl>";
    const std::string startOutside =
        "<w:tbl><w:tblGrid/><w:tr><w:tc>" + BS(8, "Before") + P(R("y")) + BE(8) + "</w:tc></w:tr></w:tbl>";
    // An empty paragraph is added after the content, so the story inside the text box does not end
    // with the table, just as the body and footer places add one.
    const auto inTextBox = [](const std::string& content) { return InTextBox(content + P("")); };
    const TPlace places[] = {
        {"body", &TDocxLayout::Body, [](const std::string& c) { return c + P(""); }, "word/document.xml"},
        {"footer", &TDocxLayout::Footer, [](const std::string& c) { return c + P(""); }, "word/footer1.xml"},
        {"text box in a header", &TDocxLayout::Header, inTextBox, "word/header1.xml"},
        {"text box in the body", &TDocxLayout::Body, inTextBox, "word/document.xml"},
    };
    for (const TPlace& place : places) {
        SCOPED_TRACE(place.Label);
        // LayoutAt puts both tables at the place and, for a header or footer, gives the body an
        // empty paragraph of its own.
        auto doc = Load(MakeDocx(LayoutAt(place, cell + startOutside)));
        EXPECT_EQ(doc->FillBookmark("Cell", "Answer").Text(), "");
        EXPECT_EQ(doc->FillBookmark("Before", "Other").Text(), "");
        const std::string xml = PartOf(Bytes(*doc), place.Part);
        EXPECT_EQ(DocxBookmarkText(xml, "Cell"), "Answer");
        EXPECT_EQ(DocxBookmarkText(xml, "Before"), "Other");
        // After both fills, each cell still holds a paragraph, even where the answer replaced the
        // cell's only paragraph.
        EXPECT_EQ(Count(xml, "//w:tc[not(w:p)]"), 0u) << "every cell holds a paragraph";
    }
}

TEST(WordEmbeddedDocx, HeadersFootersAndFootnotesAreFilled)
{
    TDocxLayout layout;
    layout.Header = P(R("From: ") + BS(1, "Sender") + BE(1));
    layout.Footer = P(BS(2, "Footer") + R("f") + BE(2));
    layout.Footnotes = "<w:footnote w:id=\"1\">" + P(BS(3, "Note") + R("n") + BE(3)) + "</w:footnote>";
    // "_GoBack" sits beside "Body" in the same paragraph and is hidden because of its leading
    // underscore.
    layout.Body = P(BS(4, "Body") + BE(4) + BS(5, "_GoBack") + BE(5));
    auto doc = Load(MakeDocx(layout));
    // Reading order: header, body, notes, footer; hidden names are not offered.
    EXPECT_EQ(doc->Bookmarks(), (std::vector<std::string>{"Sender", "Body", "Note", "Footer"}));
    // Bookmarks are filled in an order other than the listing's. Each answer holds "<" and "&",
    // which must be escaped in the written XML and read back as plain text.
    for (const char* name : {"Sender", "Footer", "Note", "Body"})
        EXPECT_EQ(doc->FillBookmark(name, std::string("<") + name + " & co>").Text(), "");
    const std::string bytes = Bytes(*doc);
    EXPECT_EQ(DocxParagraphs(PartOf(bytes, "word/header1.xml")), (std::vector<std::string>{"From: <Sender & co>"}));
    EXPECT_EQ(DocxParagraphs(PartOf(bytes, "word/footer1.xml")), (std::vector<std::string>{"<Footer & co>"}));
    EXPECT_EQ(DocxParagraphs(PartOf(bytes, "word/footnotes.xml")), (std::vector<std::string>{"<Note & co>"}));
}

TEST(WordEmbeddedDocx, MissingBookmarkIsAnErrorTextAndTheOthersAreFilled)
{
    TDocxLayout layout;
    layout.Body = P(BS(1, "Straße") + BE(1));
    auto doc = Load(MakeDocx(layout));
    // A name with a non-ASCII letter is listed and found. The error text for the missing name
    // leaves the other bookmark fillable.
    EXPECT_EQ(doc->Bookmarks(), (std::vector<std::string>{"Straße"}));
    EXPECT_EQ(doc->FillBookmark("Ort", "x").Text(), "The bookmark \"Ort\" does not exist.");
    EXPECT_EQ(doc->FillBookmark("Straße", "Hauptstraße 1").Text(), "");
    EXPECT_EQ(DocxParagraphs(PartOf(Bytes(*doc), "word/document.xml")), (std::vector<std::string>{"Hauptstraße 1"}));
}

TEST(WordEmbeddedDocx, UpdateFieldsShowsFilledBookmarksInReferences)
{
    TDocxLayout layout;
    // The complex field's instruction is split over two w:instrText runs (" REF Name" and " \h "),
    // and its result is an italic "old" between the separate and end marks.
    const std::string complex = [](const std::string& instruction, const std::string& result) {
        return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText xml:space=\"preserve\">" +
            instruction +
            "</w:instrText></w:r><w:r><w:instrText> \\h </w:instrText></w:r>"
            "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
            R(result, "<w:i/>") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    }(" REF Name", "old");
    // The rows are a simple REF with switches and a bold result, the complex REF, a REF with "\n",
    // a REF to a bookmark never filled, and a PAGE field. The expected results show that only the
    // first two, the complex one and the header's REF take the answer.
    layout.Body = P(BS(1, "Name") + R("n") + BE(1)) +
        P("<w:fldSimple w:instr=\" REF Name \\h \\* MERGEFORMAT \">" + R("old", "<w:b/>") + "</w:fldSimple>") +
        P(complex) + P("<w:fldSimple w:instr=\" REF Name \\n \">" + R("old") + "</w:fldSimple>") +
        P("<w:fldSimple w:instr=\" REF Other \">" + R("old") + "</w:fldSimple>") +
        P("<w:fldSimple w:instr=\" PAGE \">" + R("1") + "</w:fldSimple>");
    // The header's REF names the bookmark in lower case and without a leading blank, and is still
    // updated.
    layout.Header = P("<w:fldSimple w:instr=\"REF name\">" + R("old") + "</w:fldSimple>");
    auto doc = Load(MakeDocx(layout));
    EXPECT_EQ(doc->FillBookmark("Name", "Anna\vBerg").Text(), "");
    EXPECT_EQ(doc->UpdateFields().Text(), "");
    const std::string bytes = Bytes(*doc);
    const std::string xml = PartOf(bytes, "word/document.xml");
    // The "\v" of the answer becomes a break in each updated result as in the bookmark itself. The
    // "\n" REF, the REF to "Other" and PAGE keep their old results.
    EXPECT_EQ(DocxParagraphs(xml),
              (std::vector<std::string>{"Anna\nBerg", "Anna\nBerg", "Anna\nBerg", "old", "old", "1"}));
    EXPECT_EQ(DocxParagraphs(PartOf(bytes, "word/header1.xml")), (std::vector<std::string>{"Anna\nBerg"}));
    // The results keep their formatting and the fields stay fields.
    EXPECT_EQ(Count(xml, "//w:fldSimple[1]/w:r/w:rPr/w:b"), 1u);
    EXPECT_EQ(Count(xml, "//w:p[3]/w:r[w:t='Anna']/w:rPr/w:i"), 1u);
    // The three w:fldChar and two w:instrText elements are exactly those of the complex field,
    // which stays a complex field around its new result.
    EXPECT_EQ(Count(xml, "//w:fldChar"), 3u);
    EXPECT_EQ(Count(xml, "//w:instrText"), 2u);
    // The word processor is told to update the rest; the element sits before w:compat.
    const auto settings = ParseXml(PartOf(bytes, "word/settings.xml"));
    const pugi::xml_node update = settings->select_node("/w:settings/w:updateFields").node();
    ASSERT_TRUE(update);
    EXPECT_STREQ(update.attribute("w:val").value(), "true");
    // w:updateFields must be inserted as the direct sibling before w:compat in w:settings.
    EXPECT_STREQ(update.next_sibling().name(), "w:compat");
}

// Fields inside the result of another field: only the innermost is replaced, and the
// bookmark in a replaced result survives.
TEST(WordEmbeddedDocx, NestedFieldsAndBookmarksInResultsAreSafe)
{
    TDocxLayout layout;
    // The second paragraph nests a REF inside another REF's result, and the third holds a bookmark
    // start inside a REF's result while its end follows the field.
    layout.Body = P(BS(1, "Name") + BE(1)) +
        P("<w:fldSimple w:instr=\" REF Name \">" + R("a") + "<w:fldSimple w:instr=\" REF Name \">" + R("b") +
          "</w:fldSimple></w:fldSimple>") +
        P("<w:fldSimple w:instr=\" REF Name \">" + BS(2, "Inside") + R("c") + "</w:fldSimple>" + BE(2));
    auto doc = Load(MakeDocx(layout));
    EXPECT_EQ(doc->FillBookmark("Name", "X").Text(), "");
    EXPECT_EQ(doc->UpdateFields().Text(), "");
    EXPECT_EQ(doc->Bookmarks(), (std::vector<std::string>{"Name", "Inside"}));
    EXPECT_EQ(doc->FillBookmark("Inside", "Y").Text(), "");
    const std::string xml = PartOf(Bytes(*doc), "word/document.xml");
    // The outer field keeps "a" and only the inner result becomes "X". The "Inside" bookmark
    // survived the update of the field holding its start, and its later fill puts "Y" after that
    // field's "X".
    EXPECT_EQ(DocxParagraphs(xml), (std::vector<std::string>{"X", "aX", "XY"}));
}

TEST(WordEmbeddedDocx, UpdateFieldsCreatesMissingSettings)
{
    TDocxLayout layout;
    // The template has no settings part, so UpdateFields must create word/settings.xml. It must
    // also add the document's relationship to it and the part's content type.
    layout.HasSettings = false;
    layout.Body = P("");
    auto doc = Load(MakeDocx(layout));
    EXPECT_EQ(doc->UpdateFields().Text(), "");
    const std::string bytes = Bytes(*doc);
    EXPECT_EQ(Count(PartOf(bytes, "word/settings.xml"), "/w:settings/w:updateFields[@w:val='true']"), 1u);
    EXPECT_NE(PartOf(bytes, "word/_rels/document.xml.rels").find("Target=\"settings.xml\""), std::string::npos);
    EXPECT_NE(PartOf(bytes, "[Content_Types].xml").find("/word/settings.xml"), std::string::npos);
}

// Settings that bind the word namespace to a prefix no element can carry ("1"): the
// update flag is written with a prefix that reads again, so the document opens again.
TEST(WordEmbeddedDocx, UpdateFieldsWritesNoUnreadablePrefix)
{
    TDocxLayout layout;
    layout.Body = P("");
    std::string error;
    const auto package = TWordPackage::Open(MakeDocx(layout), error);
    ASSERT_TRUE(package) << error;
    // The settings part declares the word namespace under prefix "1". The second pass also binds
    // "w", and both must yield an update flag that loads again.
    for (const std::string& extra : {std::string(), " xmlns:w=\"" + std::string(kW) + "\""}) {
        package->Put("word/settings.xml",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                     "<w:settings xmlns:1=\"" +
                         std::string(kW) + "\"" + extra + "><w:compat/></w:settings>");
        // Put replaces the settings part, and Write makes new template bytes from the package so
        // Load reads the altered part.
        const TPackageBytes template_ = package->Write();
        ASSERT_TRUE(template_) << template_.Error;
        auto doc = Load(template_.Bytes);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->UpdateFields().Text(), "");
        const std::string bytes = Bytes(*doc);
        EXPECT_EQ(Count(PartOf(bytes, "word/settings.xml"), "/w:settings/w:updateFields[@w:val='true']"), 1u) << extra;
        // The written document must load again, which it could not if the flag were written with
        // the prefix "1".
        EXPECT_TRUE(Load(bytes)) << extra;
    }
}

TEST(WordEmbeddedDocx, TemplateBecomesDocumentAndUntouchedPartsKeepTheirBytes)
{
    TDocxLayout layout;
    layout.Body = P(BS(1, "A") + BE(1));
    // The entries are built directly so the written package can be compared with them name by name
    // and byte by byte.
    const auto entries = DocxEntries(layout);
    auto doc = Load(MakeZip(entries));
    EXPECT_EQ(doc->Extension(), ".docx");
    EXPECT_EQ(doc->FillBookmark("A", "x").Text(), "");
    const std::string bytes = Bytes(*doc);
    std::string error;
    const auto result = TWordPackage::Open(bytes, error);
    ASSERT_TRUE(result) << error;
    std::vector<std::string> names;
    for (const TTestEntry& entry : entries)
        names.push_back(entry.Name);
    // The written package lists the same parts in the same order as the template.
    EXPECT_EQ(result->Names(), names);
    for (const TTestEntry& entry : entries) {
        const TPackageBytes read = result->Read(entry.Name);
        EXPECT_EQ(read.Error, "");
        const std::string& data = read.Bytes;
        // Only the main part and the content types may change: the fill edits the first, and the
        // switch from template to document type edits the second.
        if (entry.Name != "word/document.xml" && entry.Name != "[Content_Types].xml") {
            EXPECT_EQ(data, entry.Data) << entry.Name;
        }
    }
    const std::string types = PartOf(bytes, "[Content_Types].xml");
    EXPECT_NE(types.find(kDocumentMainType), std::string::npos);
    EXPECT_EQ(types.find(kTemplateMainType), std::string::npos);
}

TEST(WordEmbeddedDocx, EditedPartKeepsEveryByteOutsideTheBookmark)
{
    // The head holds an XML declaration, CRLF line ends, a comment, an entity and blanks between
    // elements. The tail holds a processing instruction and a CDATA section.
    const std::string head = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                         "<!-- kept --><w:document xmlns:w=\"") +
        kW + "\"><w:body>\r\n  " + "<w:p><w:r><w:t xml:space=\"preserve\"> a  &amp; b </w:t></w:r>" + BS(1, "A");
    const std::string tail = BE(1) +
        "</w:p>\r\n  <?app data?><w:p><w:r><w:t><![CDATA[x<y]]></w:t></w:r></w:p>\r\n"
        "</w:body></w:document>";
    TDocxLayout layout;
    auto entries = DocxEntries(layout);
    // Entry 2 is overwritten with the hand-made document. The check below reads it back as
    // word/document.xml.
    entries[2].Data = head + R("old") + tail;
    auto doc = Load(MakeZip(entries));
    EXPECT_EQ(doc->FillBookmark("A", "new").Text(), "");
    // Byte-for-byte equality means only the run between the marks was rewritten; the parser did
    // not reformat the rest of the part.
    EXPECT_EQ(PartOf(Bytes(*doc), "word/document.xml"), head + R("new") + tail);
}

TEST(WordEmbeddedDocx, MacroTemplateGivesDocumentWithoutMacros)
{
    TDocxLayout layout;
    // A macro-enabled template type and the macro parts are requested. The checks below expect a
    // plain document with every trace of the macros removed.
    layout.MainType = "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
    layout.Macros = true;
    layout.Body = P(BS(1, "A") + BE(1));
    auto doc = Load(MakeDocx(layout), "Makro.dotm");
    EXPECT_EQ(doc->FillBookmark("A", "x").Text(), "");
    const std::string bytes = Bytes(*doc);
    std::string error;
    const auto result = TWordPackage::Open(bytes, error);
    ASSERT_TRUE(result) << error;
    // Three things must be gone: the macro project, its data part and the project's relationships.
    // The content types and the document's relationships must also name none of them.
    for (const char* gone : {"word/vbaProject.bin", "word/vbaData.xml", "word/_rels/vbaProject.bin.rels"})
        EXPECT_FALSE(result->Contains(gone)) << gone;
    const std::string types = PartOf(bytes, "[Content_Types].xml");
    EXPECT_NE(types.find(kDocumentMainType), std::string::npos);
    EXPECT_EQ(types.find("macroEnabled"), std::string::npos);
    EXPECT_EQ(types.find("vbaData"), std::string::npos);
    EXPECT_EQ(PartOf(bytes, "word/_rels/document.xml.rels").find("vbaProject"), std::string::npos);
}

// OpenDocument ---------------------------------------------------------------------

std::string BStart(const std::string& name)
{
    return "<text:bookmark-start text:name=\"" + name + "\"/>";
}
std::string BEnd(const std::string& name)
{
    return "<text:bookmark-end text:name=\"" + name + "\"/>";
}
std::string TP(const std::string& inner)
{
    return "<text:p text:style-name=\"Standard\">" + inner + "</text:p>";
}

// This mirrors FilledBody for OpenDocument: an .ott template with the body, one fill, and
// content.xml of the written document.
std::string FilledOdfBody(const std::string& body, const std::string& name, const std::string& answer)
{
    TOttLayout layout;
    layout.Body = body;
    auto doc = Load(MakeOtt(layout), "Brief.ott");
    EXPECT_EQ(doc->FillBookmark(name, answer).Text(), "");
    return PartOf(Bytes(*doc), "content.xml");
}

TEST(WordEmbeddedOdt, FillReplacesTheBookmarkContent)
{
    // A point bookmark here is a single text:bookmark element. Spanning paragraphs merge into "A X
    // B". Blanks and tabs of the answer survive as written, and a bookmark in a text frame is
    // filled in the frame's own paragraph.
    const std::vector<TFillCase> cases = {
        {"span-split bookmark",
         TP("Dear " + BStart("Name") + "<text:span text:style-name=\"T1\">Na</text:span>me" + BEnd("Name") + ","),
         "Name",
         "Müller",
         {"Dear M\xC3\xBCller,"},
         ""},
        {"point bookmark",
         TP("Date: <text:bookmark text:name=\"Date\"/>."),
         "Date",
         "15.03.2024",
         {"Date: 15.03.2024."},
         ""},
        {"table cell",
         "<table:table><table:table-row><table:table-cell>" + TP("Name") + "</table:table-cell><table:table-cell>" +
             TP(BStart("Cell") + "x" + BEnd("Cell")) + "</table:table-cell></table:table-row></table:table>",
         "Cell",
         "Answer",
         {"Name", "Answer"},
         ""},
        {"spanning paragraphs",
         TP("A " + BStart("Span") + "one") + TP("two") + TP("three" + BEnd("Span") + " B"),
         "Span",
         "X",
         {"A X B"},
         ""},
        {"memo",
         TP(BStart("Memo") + "old" + BEnd("Memo")),
         "Memo",
         "Line 1\vLine 2\vLine 3",
         {"Line 1\nLine 2\nLine 3"},
         ""},
        {"blanks and tabs kept", TP("[" + BStart("B") + BEnd("B") + "]"), "B", "  a  b\tc ", {"[  a  b\tc ]"}, ""},
        {"empty answer", TP("a" + BStart("Empty") + "old" + BEnd("Empty") + "b"), "Empty", "", {"ab"}, ""},
        {"text frame",
         TP("<draw:frame><draw:text-box>" + TP(BStart("Box") + "old" + BEnd("Box")) + "</draw:text-box></draw:frame>"),
         "Box",
         "In the box",
         {"", "In the box"},
         ""},
    };
    for (const TFillCase& c : cases) {
        SCOPED_TRACE(c.Label);
        const std::string xml = FilledOdfBody(c.Body, c.Name, c.Answer);
        EXPECT_EQ(OdfParagraphs(xml), c.Paragraphs);
        // The bookmark is a range around the new text.
        const auto doc = ParseXml(xml);
        // After any fill, the bookmark must be exactly one start and one end around the new text.
        // A point text:bookmark must have become such a pair.
        const std::string start = "//text:bookmark-start[@text:name='" + c.Name + "']";
        EXPECT_EQ(doc->select_nodes(start.c_str()).size(), 1u);
        EXPECT_EQ(doc->select_nodes(("//text:bookmark-end[@text:name='" + c.Name + "']").c_str()).size(), 1u);
        EXPECT_EQ(doc->select_nodes(("//text:bookmark[@text:name='" + c.Name + "']").c_str()).size(), 0u);
    }
}

TEST(WordEmbeddedOdt, NewTextTakesTheSpanStyleOfTheTextItReplaces)
{
    std::string xml = FilledOdfBody(
        TP(BStart("A") + "<text:span text:style-name=\"T1\">old</text:span>" + BEnd("A") + " plain"), "A", "new");
    auto doc = ParseXml(xml);
    // The answer takes the span style "T1" of the text it replaces, while the plain text after the
    // bookmark stays outside the span.
    EXPECT_STREQ(doc->select_node("//text:span[@text:style-name='T1']").node().text().get(), "new");
    // Inside the span already: no second span.
    xml = FilledOdfBody(TP("<text:span text:style-name=\"T1\">a" + BStart("A") + "old" + BEnd("A") + "</text:span>"),
                        "A", "new");
    // The bookmark already lies inside a T1 span, so the answer goes into that span, and the text
    // reads "anew" with one span in all.
    EXPECT_EQ(Count(xml, "//text:span"), 1u);
    EXPECT_EQ(OdfParagraphs(xml), (std::vector<std::string>{"anew"}));
}

TEST(WordEmbeddedOdt, HeaderBookmarksReferencesAndListing)
{
    TOttLayout layout;
    // The master page in styles.xml holds a header with a point bookmark and a footer with an
    // empty range. The two are listed before and after the body's bookmark.
    layout.MasterPage = "<style:header>" + TP("From: <text:bookmark text:name=\"Sender\"/>") +
        "</style:header><style:footer>" + TP(BStart("Foot") + BEnd("Foot")) + "</style:footer>";
    layout.Body = TP(BStart("Name") + "n" + BEnd("Name")) +
        TP("See <text:bookmark-ref text:reference-format=\"text\" text:ref-name=\"Name\">old</text:bookmark-ref>") +
        TP("Page <text:bookmark-ref text:reference-format=\"page\" text:ref-name=\"Name\">1</text:bookmark-ref>");
    auto doc = Load(MakeOtt(layout), "Brief.ott");
    EXPECT_EQ(doc->Extension(), ".odt");
    EXPECT_EQ(doc->Bookmarks(), (std::vector<std::string>{"Sender", "Name", "Foot"}));
    EXPECT_EQ(doc->FillBookmark("Sender", "Firma").Text(), "");
    EXPECT_EQ(doc->FillBookmark("Name", "Anna\vBerg").Text(), "");
    EXPECT_EQ(doc->FillBookmark("Missing", "x").Text(), "The bookmark \"Missing\" does not exist.");
    EXPECT_EQ(doc->UpdateFields().Text(), "");
    const std::string bytes = Bytes(*doc);
    EXPECT_EQ(OdfParagraphs(PartOf(bytes, "styles.xml")), (std::vector<std::string>{"From: Firma", ""}));
    // In the text-format reference, the break of "Anna\vBerg" reads as a blank, while the bookmark
    // itself keeps a line break. The unfilled footer stays an empty paragraph.
    EXPECT_EQ(OdfParagraphs(PartOf(bytes, "content.xml")),
              (std::vector<std::string>{"Anna\nBerg", "See Anna Berg", "Page 1"}));
}

TEST(WordEmbeddedOdt, TemplateBecomesTextDocumentWithMimetypeFirstAndStored)
{
    TOttLayout layout;
    layout.Body = TP(BStart("A") + BEnd("A"));
    auto doc = Load(MakeOtt(layout), "Brief.ott");
    const std::string bytes = Bytes(*doc);
    // Local header: signature, then 26 bytes of fields; method at 8, name length at 26,
    // extra length at 28; the name and the uncompressed type follow.
    ASSERT_GT(bytes.size(), 100u);
    // The package must start with a local file header, with compression method 0 (stored) in bytes
    // 8–9 and an extra field length of 0 in bytes 28–29. The name therefore starts at byte 30 (4
    // for the signature plus 26 for the fields).
    EXPECT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    EXPECT_EQ(bytes[8], 0);
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(bytes[28], 0);
    EXPECT_EQ(bytes[29], 0);
    // "mimetype" is 8 bytes and the media type 39, so the stored type follows the name directly
    // from byte 38 up to byte 77.
    EXPECT_EQ(bytes.substr(30, 8 + 39), "mimetypeapplication/vnd.oasis.opendocument.text");
    EXPECT_EQ(PartOf(bytes, "mimetype"), "application/vnd.oasis.opendocument.text");
    const auto manifest = ParseXml(PartOf(bytes, "META-INF/manifest.xml"));
    EXPECT_STREQ(manifest->select_node("//manifest:file-entry[@manifest:full-path='/']")
                     .node()
                     .attribute("manifest:media-type")
                     .value(),
                 "application/vnd.oasis.opendocument.text");
}

}  // namespace
