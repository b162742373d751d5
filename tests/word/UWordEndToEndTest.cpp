// The example templates as the program ships them, and their documents read back by a
// real word processor (LibreOffice, headless, with a private profile).
#include "word/embedded/UWordEmbedded.h"

#include "support/TestOrdner.h"
#include "support/TestWord.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace {

// TAVIX_TEST_DATA is fixed at build time. The examples are read two levels above it in the source
// tree, so the tests see the templates as shipped.
const std::string kExamples = std::string(TAVIX_TEST_DATA) + "/../../data/Examples/";

std::string Trim(const std::string& text)
{
    // If the text is all whitespace, first is npos and the empty string is returned. For "  ab\n",
    // first is 2 and last is 3, so substr(2, 2) gives "ab".
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The texts of the elements <tag>...</tag> of a questionnaire file, trimmed.
std::vector<std::string> ElementTexts(const std::string& xml, const std::string& tag)
{
    std::vector<std::string> texts;
    const std::string open = "<" + tag + ">";
    const std::string close = "</" + tag + ">";
    // Only the exact form <tag>, without attributes, is found, and nesting is not handled. The
    // search resumes one past the last opening, and an element without its closing tag ends the
    // scan with what was found so far.
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const std::size_t end = xml.find(close, at);
        if (end == std::string::npos)
            break;
        texts.push_back(Trim(xml.substr(at + open.size(), end - at - open.size())));
    }
    return texts;
}

// Questionnaire is the file name alone, WordTemplate a full path, and Ids the field ids in file
// order.
struct TExample {
    std::string Questionnaire;
    std::string WordTemplate;  // without extension
    std::vector<std::string> Ids;
};

std::vector<TExample> Examples()
{
    std::vector<TExample> examples;
    for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
        // The comparison is exact, so only the upper-case .TXL extension is taken. Questionnaires
        // without a WTemplate element are skipped.
        if (entry.path().extension() != ".TXL")
            continue;
        const std::string xml = ReadBytes(entry.path().string());
        const std::vector<std::string> names = ElementTexts(xml, "WTemplate");
        if (names.empty())
            continue;
        std::string name = names.front();
        // The stored template name is a Windows path, and only what follows the last backslash is
        // kept, so "a\\b\\Brief" gives "Brief". A name with no backslash is kept whole because
        // npos + 1 wraps to 0.
        name = name.substr(name.find_last_of('\\') + 1);
        examples.push_back({entry.path().filename().string(), kExamples + name, ElementTexts(xml, "ID")});
    }
    // directory_iterator gives no fixed order, so sorting makes the order of the examples, and of
    // their traces, repeatable.
    std::sort(examples.begin(), examples.end(),
              [](const TExample& a, const TExample& b) { return a.Questionnaire < b.Questionnaire; });
    return examples;
}

// Each example questionnaire has both word-processor templates, with one bookmark per
// field and no other.
TEST(WordExamples, EveryFieldHasItsBookmarkInBothFormats)
{
    const std::vector<TExample> examples = Examples();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(examples.empty());
    for (const TExample& example : examples) {
        for (const char* extension : {".dotx", ".ott"}) {
            SCOPED_TRACE(example.WordTemplate + extension);
            std::string error;
            auto doc = TWordEmbeddedDoc::Open(example.WordTemplate + extension, false, {}, error);
            // An ASSERT inside the loop ends the whole test at the first template that fails to
            // open.
            ASSERT_TRUE(doc) << error;
            std::vector<std::string> bookmarks = doc->Bookmarks();
            std::vector<std::string> ids = example.Ids;
            // Sorting both sides makes the order free, but a duplicated bookmark or id still
            // breaks the equality.
            std::sort(bookmarks.begin(), bookmarks.end());
            std::sort(ids.begin(), ids.end());
            EXPECT_EQ(bookmarks, ids);
        }
    }
}

// Looks up a program along PATH, falling back to /usr/bin:/bin when PATH is unset. Empty entries
// are skipped, and the first executable match wins; if there is none, an empty string is returned.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
            return folder + "/" + name;
    return {};
}

// Every example is filled with answers of two lines, written as a document, and read
// back as plain text by LibreOffice: each answer stands there with its line break, and
// no placeholder of the template is left (cross-references included).
TEST(WordExamples, LibreOfficeReadsEveryAnswerBack)
{
    const std::string soffice = FindProgram("soffice");
    if (soffice.empty())
        GTEST_SKIP() << "soffice is not installed (Debian: libreoffice-writer-nogui)";
    TTestOrdner folder;
    std::filesystem::create_directories(folder / "docs");
    std::vector<std::pair<std::string, std::vector<std::string>>> written;
    for (const TExample& example : Examples()) {
        for (const char* extension : {".dotx", ".ott"}) {
            std::string error;
            auto doc = TWordEmbeddedDoc::Open(example.WordTemplate + extension, false, {}, error);
            ASSERT_TRUE(doc) << error;
            for (const std::string& id : doc->Bookmarks())
                EXPECT_EQ(doc->FillBookmark(id, "Ä" + id + "\v2-" + id).Text(), "");
            // Fields are updated only after all bookmarks are filled, so fields that refer to them
            // pick up the new text.
            EXPECT_EQ(doc->UpdateFields().Text(), "");
            // The two documents from one template get -x (from .dotx, where extension[1] is 'd')
            // and -o (from .ott), so their names cannot collide. Extension() gives the suffix that
            // the saved document takes.
            const std::string base =
                std::filesystem::path(example.WordTemplate).filename().string() + (extension[1] == 'd' ? "-x" : "-o");
            const std::string file = folder / ("docs/" + base + doc->Extension());
            ASSERT_EQ(doc->SaveAs(file, false).Text(), "");
            // Remembers where the converter will put each text and which ids to look for in it.
            written.emplace_back(folder / ("text/" + base + ".txt"), doc->Bookmarks());
        }
    }
    // One soffice run converts every document. HOME and UserInstallation point into the temporary
    // folder so that no user profile is read or written, and timeout 100 stops a hung converter;
    // its log is shown on failure. Path() is expected to end with a separator, since "profile" and
    // "text" are appended directly and the texts are read from folder / "text/...".
    const std::string command = "cd '" + folder.Path() + "' && HOME='" + folder.Path() + "' timeout 100 '" + soffice +
        "' -env:UserInstallation=file://" + folder.Path() +
        "profile --headless --norestore"
        " --convert-to 'txt:Text (encoded):UTF8' --outdir '" +
        folder.Path() + "text' docs/* > soffice.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(folder / "soffice.log");
    for (const auto& [textFile, ids] : written) {
        SCOPED_TRACE(textFile);
        std::string text = ReadBytes(textFile);
        ASSERT_FALSE(text.empty()) << ReadBytes(folder / "soffice.log");
        // Carriage returns are dropped so that lines compare with \n whatever line ends the
        // converter writes.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        for (const std::string& id : ids)
            EXPECT_NE(text.find("\xC3\x84" + id + "\n2-" + id), std::string::npos) << id << "\n" << text;
        // Any '[' counts as a leftover placeholder, so neither the answers nor the templates'
        // fixed text may contain one.
        EXPECT_EQ(text.find('['), std::string::npos) << text;
    }
}

// A form as Word writes it with "Developer > Controls": a block control around a table
// whose cells hold inline controls of every kind that takes an answer (with Word's
// placeholders, appearance and end-of-control properties), a control in the header, and
// one bound to a data part. Filled and read back by LibreOffice: every answer is there,
// no placeholder is left.
TEST(WordExamples, LibreOfficeReadsAFilledContentControlFormBack)
{
    const std::string soffice = FindProgram("soffice");
    if (soffice.empty())
        GTEST_SKIP() << "soffice is not installed (Debian: libreoffice-writer-nogui)";
    const std::string w14 = " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"";
    const std::string w15 = " xmlns:w15=\"http://schemas.microsoft.com/office/word/2012/wordml\"";
    // Builds an inline control as Word saves it while it still shows its placeholder. The id comes
    // from the tag length: "Name" gives 4 * 7919 = 31676, and tags of equal length, such as
    // "Firma" and "Datum", share an id. An empty kind gives a control with no type element.
    const auto control = [&](const std::string& tag, const std::string& title, const std::string& kind,
                             const std::string& shown) {
        return "<w:sdt><w:sdtPr><w:rPr><w:rStyle w:val=\"PlaceholderText\"/></w:rPr><w:alias w:val=\"" + title +
            "\"/><w:tag w:val=\"" + tag + "\"/><w:id w:val=\"" + std::to_string(tag.size() * 7919) +
            "\"/><w:placeholder><w:docPart "
            "w:val=\"DefaultPlaceholder_-1854013440\"/></w:placeholder><w:showingPlcHdr/>" +
            "<w15:appearance" + w15 + " w15:val=\"hidden\"/>" + kind +
            "</w:sdtPr><w:sdtEndPr/><w:sdtContent><w:r><w:rPr><w:rStyle w:val=\"PlaceholderText\"/></w:rPr><w:t>" +
            shown + "</w:t></w:r></w:sdtContent></w:sdt>";
    };
    // A two-cell row with the label 3000 twips wide and the control 5000 twips wide, matching the
    // grid columns below.
    const auto row = [&](const std::string& label, const std::string& cell) {
        return "<w:tr><w:tc><w:tcPr><w:tcW w:w=\"3000\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>" + label +
            "</w:t></w:r></w:p></w:tc><w:tc><w:tcPr><w:tcW w:w=\"5000\" w:type=\"dxa\"/></w:tcPr><w:p>" + cell +
            "</w:p></w:tc></w:tr>";
    };
    const std::string table =
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3000\"/>"
        "<w:gridCol w:w=\"5000\"/></w:tblGrid>" +
        row("Name:", control("Name", "Name", "<w:text/>", "Klicken oder tippen Sie hier, um Text einzugeben.")) +
        row("Datum:",
            control("Datum", "Datum",
                    "<w:date><w:dateFormat w:val=\"dd.MM.yyyy\"/><w:lid w:val=\"de-DE\"/>"
                    "<w:storeMappedDataAs w:val=\"dateTime\"/><w:calendar w:val=\"gregorian\"/></w:date>",
                    "Klicken oder tippen Sie, um ein Datum einzugeben.")) +
        row("Farbe:",
            control("Farbe", "Farbe",
                    "<w:dropDownList><w:listItem w:value=\"Wählen Sie ein Element aus.\"/>"
                    "<w:listItem w:displayText=\"Rot\" w:value=\"Rot\"/>"
                    "<w:listItem w:displayText=\"Grün\" w:value=\"Grün\"/></w:dropDownList>",
                    "Wählen Sie ein Element aus.")) +
        row("Einverstanden:",
            control("Ok", "Einverstanden",
                    "<w14:checkbox" + w14 +
                        "><w14:checked w14:val=\"0\"/><w14:checkedState w14:val=\"2612\" w14:font=\"MS Gothic\"/>"
                        "<w14:uncheckedState w14:val=\"2610\" w14:font=\"MS Gothic\"/></w14:checkbox>",
                    "☐")) +
        row("Bemerkung:", control("Notiz", "Bemerkung", "", "Klicken oder tippen Sie hier, um Text einzugeben.")) +
        "</w:tbl>";
    TDocxLayout layout;
    // The header holds a control too, so filling has to reach beyond the body.
    layout.Header = "<w:p>" + control("Firma", "Firma", "<w:text/>", "Firma") + "</w:p>";
    // The outer Formular block has no placeholder properties and wraps the whole table. The bound
    // control after it shows "alt", which the final check expects to be gone.
    layout.Body = "<w:sdt><w:sdtPr><w:alias w:val=\"Formular\"/><w:tag w:val=\"Formular\"/></w:sdtPr><w:sdtContent>" +
        table + "</w:sdtContent></w:sdt><w:p>" +
        control("Gebunden", "Gebunden",
                "<w:dataBinding w:prefixMappings=\"\" w:xpath=\"/root[1]/name[1]\" w:storeItemID=\"{0A1B}\"/><w:text/>",
                "alt") +
        "</w:p>";
    TTestOrdner folder;
    // SaveAs and the converter both need the docs folder to exist.
    std::filesystem::create_directories(folder / "docs");
    std::string error;
    auto doc = TWordEmbeddedDoc::FromBytes(MakeDocx(layout), "Formular.dotx", false, {}, error);
    ASSERT_TRUE(doc) << error;
    // Bookmarks are named by the controls' tags, not their aliases ("Ok", not "Einverstanden").
    // They are listed header first and then in body order, and the outer Formular block is not
    // among them.
    EXPECT_EQ(doc->Bookmarks(),
              (std::vector<std::string>{"Firma", "Name", "Datum", "Farbe", "Ok", "Notiz", "Gebunden"}));
    // Several answers differ from what is shown: the list answer "grün" must come back as the item
    // "Grün", the check box answer "Ja" as a checked box, and the vertical tab as two lines.
    const std::vector<std::pair<std::string, std::string>> answers = {
        {"Firma", "Dvořák s.r.o."},    {"Name", "Jiří Novák"}, {"Datum", "24.12.2026"}, {"Farbe", "grün"}, {"Ok", "Ja"},
        {"Notiz", "Zeile 1\vZeile 2"}, {"Gebunden", "Neu"}};
    for (const auto& [name, answer] : answers)
        EXPECT_EQ(doc->FillBookmark(name, answer).Text(), "") << name;
    ASSERT_EQ(doc->SaveAs(folder / "docs/Formular.docx", false).Text(), "");
    const std::string command = "cd '" + folder.Path() + "' && HOME='" + folder.Path() + "' timeout 100 '" + soffice +
        "' -env:UserInstallation=file://" + folder.Path() +
        "profile --headless --norestore --convert-to 'txt:Text (encoded):UTF8' --outdir '" + folder.Path() +
        "text' docs/Formular.docx > soffice.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadBytes(folder / "soffice.log");
    std::string text = ReadBytes(folder / "text/Formular.txt");
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    // The two lines of the note are looked for apart, since a line break lies between them.
    for (const char* shown : {"Jiří Novák", "24.12.2026", "Grün", "☒", "Zeile 1", "Zeile 2", "Neu"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // "Wählen Sie" is both the placeholder and the first list item, so it must appear neither way.
    // "alt" is the bound control's former text.
    for (const char* placeholder : {"Klicken", "Wählen Sie", "alt"})
        EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder << "\n" << text;
}

}  // namespace
