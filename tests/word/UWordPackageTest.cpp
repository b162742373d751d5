/*
 * Tests the package layer that the embedded engine uses to read and rewrite zip-based templates.
 * It covers the entry-name check, replacing, removing and adding parts, copying unchanged parts
 * without packing them again, clones that share an archive, and the engine refusing bad templates.
 * Archives are built with MakeZip or with MakeRawZip, whose third field states the unpacked size
 * so that it can differ from the data. The rejection tests open each template through
 * TWordEmbeddedApp and check the message text and that nothing is left on disk.
 */
#include "word/UWordPackage.h"

#include "support/TestOrdner.h"
#include "support/TestWord.h"
#include "word/embedded/UWordEmbedded.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

TEST(WordPackage, EntryNames)
{
    // Accepted names include a folder entry and ".." inside a single name part. Rejected names are
    // empty, absolute, use "..", ".", a drive letter or backslashes, or contain an empty part.
    for (const char* good : {"word/document.xml", "[Content_Types].xml", "Pictures/", "a..b/c.xml"})
        EXPECT_TRUE(IsSafeEntryName(good)) << good;
    for (const char* bad :
         {"", "/etc/passwd", "../evil.xml", "word/../../evil.xml", "a/./b", "C:/x.xml", "word\\..\\x.xml", "a//b"})
        EXPECT_FALSE(IsSafeEntryName(bad)) << bad;
}

TEST(WordPackage, ReplacedRemovedAndStoredFirstEntries)
{
    std::string error;
    // The archive has two files and a folder entry "c/".
    auto package = TWordPackage::Open(MakeZip({{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c/", ""}}), error);
    ASSERT_TRUE(package) << error;
    package->Put("b.txt", "BETA");
    package->Put("new.txt", "new");
    package->Remove("a.txt");
    package->PutFirstStored("mimetype", "type");
    // In the written package, the part stored first comes first, a replaced part keeps its place,
    // the removed part is gone, and the new part is appended: mimetype, b.txt, c/, new.txt.
    const TPackageBytes written = package->Write();
    ASSERT_TRUE(written) << written.Error;
    auto result = TWordPackage::Open(written.Bytes, error);
    ASSERT_TRUE(result) << error;
    EXPECT_EQ(result->Names(), (std::vector<std::string>{"mimetype", "b.txt", "c/", "new.txt"}));
    const TPackageBytes b = result->Read("b.txt");
    EXPECT_TRUE(b && b.Bytes == "BETA") << b.Error;
    const TPackageBytes type = result->Read("mimetype");
    EXPECT_TRUE(type && type.Bytes == "type") << type.Error;
    const TPackageBytes removed = result->Read("a.txt");
    EXPECT_FALSE(removed);
    // Reading a name the package lacks fails with this exact text.
    EXPECT_EQ(removed.Error, "The package has no part \"a.txt\".");
}

// An unchanged part is copied as it is packed, not packed again; a damaged one is reported.
TEST(WordPackage, UnchangedPartsAreCopiedAndChecked)
{
    const std::string picture(5000, 'x');  // MakeRawZip packs it in a stored deflate block
    std::string error;
    // Each raw entry states its unpacked size: 4 for "<a/>" and 5000 for the picture.
    auto package = TWordPackage::Open(MakeRawZip({{"a.xml", "<a/>", 4}, {"logo.bin", picture, 5000}}), error);
    ASSERT_TRUE(package) << error;
    package->Put("a.xml", "<b/>");
    const TPackageBytes written = package->Write();
    ASSERT_TRUE(written) << written.Error;
    // The written bytes still contain the packed prefix MakeRawZip wrote, directly followed by the
    // picture. This shows the part was copied as packed, not packed again.
    EXPECT_NE(written.Bytes.find("\x01\x88\x13\x77\xEC" + picture), std::string::npos);
    auto again = TWordPackage::Open(written.Bytes, error);
    ASSERT_TRUE(again) << error;
    const TPackageBytes logo = again->Read("logo.bin");
    EXPECT_TRUE(logo && logo.Bytes == picture) << logo.Error;

    // logo.bin claims 100 bytes but holds 5000. It opens, but writing fails when the copy is
    // checked.
    auto damaged = TWordPackage::Open(MakeRawZip({{"a.xml", "<a/>", 4}, {"logo.bin", picture, 100}}), error);
    ASSERT_TRUE(damaged) << error;
    damaged->Put("a.xml", "<b/>");
    const TPackageBytes refused = damaged->Write();
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Error, "The document cannot be written: The part \"logo.bin\" is larger than its entry says.");
}

// Copies of one package share what was unpacked and packed, but each keeps its own
// parts; a damaged part is reported by every copy that writes it, and names in any script
// survive a write.
TEST(WordPackage, CopiesShareTheArchiveButNotTheirParts)
{
    std::string error;
    // The second part's folder name is not ASCII, to show that names survive a rewrite.
    auto original = TWordPackage::Open(MakeZip({{"a.xml", "<a/>"}, {"Grüße/b.xml", "<b/>"}}), error);
    ASSERT_TRUE(original) << error;
    std::vector<std::unique_ptr<TWordPackage>> copies;
    // Three clones put their own a.xml, and two put the same text. Each write must give back only
    // its own text.
    for (const char* text : {"<eins/>", "<zwei/>", "<eins/>"}) {
        copies.push_back(original->Clone());
        copies.back()->Put("a.xml", text);
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const TPackageBytes written = copies[i]->Write();
        ASSERT_TRUE(written) << written.Error;
        auto back = TWordPackage::Open(written.Bytes, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->Names(), (std::vector<std::string>{"a.xml", "Grüße/b.xml"}));
        EXPECT_EQ(back->Read("a.xml").Bytes, i == 1 ? "<zwei/>" : "<eins/>") << i;
        EXPECT_EQ(back->Read("Grüße/b.xml").Bytes, "<b/>");
    }
    // No clone's change reaches the original.
    EXPECT_EQ(original->Read("a.xml").Bytes, "<a/>");

    const std::string picture(5000, 'x');
    // Both clones of the damaged package report the oversized part, not just the first to write.
    auto damaged = TWordPackage::Open(MakeRawZip({{"a.xml", "<a/>", 4}, {"logo.bin", picture, 100}}), error);
    ASSERT_TRUE(damaged) << error;
    for (int i = 0; i < 2; ++i) {
        auto copy = damaged->Clone();
        copy->Put("a.xml", "<b/>");
        const TPackageBytes refused = copy->Write();
        EXPECT_NE(refused.Error.find("\"logo.bin\" is larger than its entry says"), std::string::npos) << refused.Error;
    }
}

// The engine starts each document from the template's bytes as they are now: a template
// changed in place between two documents is read anew.
TEST(WordPackage, ATemplateChangedInPlaceIsReadAnew)
{
    TTestOrdner folder;
    const std::string file = folder / "Brief.dotx";
    // The opener always succeeds; this test only adds documents and never shows one.
    TWordEmbeddedApp app([](const std::string&) { return TResult(); });
    // One app is reused while the file is rewritten with a new bookmark name. Each AddDocument
    // must see the name written just before it.
    for (const char* name : {"Alt", "Neu", "Neu"}) {
        TDocxLayout layout;
        layout.Body =
            "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"" + std::string(name) + "\"/><w:bookmarkEnd w:id=\"1\"/></w:p>";
        WriteBytes(file, MakeDocx(layout));
        std::string error;
        auto doc = app.AddDocument(file, false, error);
        ASSERT_TRUE(doc) << error;
        EXPECT_EQ(doc->Bookmarks(), std::vector<std::string>{name});
    }
}

// One template that must be refused. Message is a piece that the error text must contain.
struct TBadCase {
    const char* Label;
    std::string Bytes;
    const char* Message;  // a part of the error text
};

// A template whose stories claim the given unpacked sizes (what a hostile file may claim).
std::string ClaimingSizes(const std::vector<std::pair<std::string, std::uint32_t>>& claims)
{
    // The document has a body, a header and a footer. Each named entry gets the claimed unpacked
    // size; all others keep their real size.
    TDocxLayout layout;
    layout.Body = "<w:p/>";
    layout.Header = "<w:p/>";
    layout.Footer = "<w:p/>";
    std::vector<TRawEntry> raw;
    for (const TTestEntry& entry : DocxEntries(layout)) {
        std::uint32_t size = static_cast<std::uint32_t>(entry.Data.size());
        for (const auto& [name, claimed] : claims)
            if (name == entry.Name)
                size = claimed;
        raw.push_back({entry.Name, entry.Data, size});
    }
    return MakeRawZip(raw);
}

std::string WithEntry(const std::string& name, const std::string& data)
{
    TDocxLayout layout;
    layout.Body = "<w:p/>";
    auto entries = DocxEntries(layout);
    bool replaced = false;
    for (TTestEntry& entry : entries)
        if (entry.Name == name) {
            entry.Data = data;
            replaced = true;
        }
    if (!replaced)
        entries.push_back({name, data});
    return MakeZip(entries);
}

std::string WithoutEntry(const std::string& name)
{
    // A header is included so that "word/header1.xml" exists and can be removed.
    TDocxLayout layout;
    layout.Header = "<w:p/>";
    auto entries = DocxEntries(layout);
    std::erase_if(entries, [&](const TTestEntry& e) { return e.Name == name; });
    return MakeZip(entries);
}

// Every bad template is refused with a clear message; nothing is written anywhere.
TEST(WordPackage, BadTemplatesAreRefusedCleanly)
{
    // Used for the size caps in the cases below.
    const std::uint32_t mib = 1024 * 1024;
    // Index 1 of the OpenDocument entries is taken to be the content part, which gets an unclosed
    // element.
    std::vector<TTestEntry> ottWithBadContent = OttEntries({});
    ottWithBadContent[1].Data = "<office:document-content><unclosed>";
    std::vector<TTestEntry> encryptedOtt = OttEntries({});
    // The manifest entry is rewritten to carry encryption data, which marks the package as
    // encrypted.
    for (TTestEntry& entry : encryptedOtt)
        if (entry.Name == "META-INF/manifest.xml")
            entry.Data.replace(entry.Data.find("media-type=\"text/xml\"/>"),
                               std::string("media-type=\"text/xml\"/>").size(),
                               "media-type=\"text/xml\"><manifest:encryption-data manifest:checksum-type=\"SHA1/1K\""
                               " manifest:checksum=\"x\"/></manifest:file-entry>");
    // The cases cover data that is not a zip, compound files, zips that hold no document,
    // encryption, missing parts, malformed XML, the wrong document kind, unsafe names, duplicates
    // and size caps. Two of them pass each single limit but fail the sum: 200 + 200 MiB is over
    // the 256 MiB cap, and three 30 MiB stories exceed the 64 MiB sum although each is under 32
    // MiB.
    const std::vector<TBadCase> cases = {
        {"not a zip", "Dear Sir or Madam, this is plain text.", "not a zip package"},
        {"empty file", "", "not a zip package"},
        {"truncated zip", MakeDocx({}).substr(0, 200), "not a zip package"},
        {"binary Word template", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'),
         "binary Word template"},
        {"zip of something else", MakeZip({{"readme.txt", "hello"}}), "neither"},
        {"encrypted Office Open XML", MakeCompoundFile({{"EncryptionInfo", "i"}, {"EncryptedPackage", "p"}}),
         "protected with a password"},
        {"password-protected binary Word", MakeCompoundFile({{"WordDocument", WordDocumentStream(true)}}),
         "protected with a password"},
        {"encrypted OpenDocument", MakeZip(encryptedOtt), "protected with a password"},
        {"main part missing", WithoutEntry("word/document.xml"), "no part \"word/document.xml\""},
        {"header missing", WithoutEntry("word/header1.xml"), "no part \"word/header1.xml\""},
        {"no main document named", WithEntry("_rels/.rels", "<Relationships/>"), "names no main document"},
        {"malformed body", WithEntry("word/document.xml", "<w:document><w:body></w:document>"), "not well-formed"},
        {"malformed content types", WithEntry("[Content_Types].xml", "<Types"), "not well-formed"},
        {"malformed settings", WithEntry("word/settings.xml", "<w:settings><w:zoom></w:settings>"), "not well-formed"},
        {"spreadsheet",
         WithEntry("[Content_Types].xml",
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
                   "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"),
         "not a word-processing document"},
        {"OpenDocument drawing", MakeOtt({"", "", "application/vnd.oasis.opendocument.graphics"}),
         "not an OpenDocument text"},
        {"OpenDocument with malformed content", MakeZip(ottWithBadContent), "not well-formed"},
        {"parent folder in a name", WithEntry("../evil.xml", "x"), "unsafe name"},
        {"parent folder inside a name", WithEntry("word/../../evil.xml", "x"), "unsafe name"},
        {"absolute name", WithEntry("/tmp/evil.xml", "x"), "unsafe name"},
        {"drive letter", WithEntry("C:/evil.xml", "x"), "unsafe name"},
        {"one entry over the cap", MakeRawZip({{"[Content_Types].xml", "<Types/>", 300 * mib}}), "256 MiB"},
        {"entries over the cap together", MakeRawZip({{"a.xml", "<a/>", 200 * mib}, {"b.xml", "<b/>", 200 * mib}}),
         "256 MiB"},
        {"entry larger than it says", MakeRawZip({{"[Content_Types].xml", std::string(5000, ' ') + "<Types/>", 10}}),
         "[Content_Types].xml"},
        {"same name twice", MakeRawZip({{"a.xml", "<a/>", 4}, {"a.xml", "<a/>", 4}}), "an entry twice"},
        // No real document needs this much XML; parsed, it would take gigabytes.
        {"story over the XML cap", ClaimingSizes({{"word/document.xml", 40 * mib}}),
         "\"word/document.xml\" holds more XML than any document needs (32 MiB)"},
        {"stories over the XML cap together",
         ClaimingSizes(
             {{"word/document.xml", 30 * mib}, {"word/header1.xml", 30 * mib}, {"word/footer1.xml", 30 * mib}}),
         "more XML than any document needs (64 MiB with the parts before it)"},
    };
    // Each case overwrites the same file and uses a new app, so nothing is kept from the previous
    // case.
    TTestOrdner folder;
    for (const TBadCase& c : cases) {
        SCOPED_TRACE(c.Label);
        WriteBytes(folder / "in/Vorlage.dotx", c.Bytes);
        TWordEmbeddedApp app([](const std::string&) { return TResult(); });
        std::string error;
        const auto doc = app.AddDocument(folder / "in/Vorlage.dotx", true, error);
        EXPECT_FALSE(doc);
        // Every error names the template's path along with its specific cause.
        EXPECT_NE(error.find("The template \"" + folder / "in/Vorlage.dotx\" cannot be used"), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.Message), std::string::npos) << error;
    }
    // Once the input folder is removed, the test folder must be empty; no case left a file behind.
    std::filesystem::remove_all(folder / "in");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(WordPackage, MissingTemplateFileIsAnError)
{
    TTestOrdner folder;
    // A path that does not exist and a path that is a folder are both refused, and each message
    // says why.
    TWordEmbeddedApp app;
    std::string error;
    EXPECT_FALSE(app.AddDocument(folder / "none", false, error));
    EXPECT_NE(error.find(folder / "none"), std::string::npos) << error;
    EXPECT_FALSE(app.AddDocument(folder.Path(), false, error));
    EXPECT_NE(error.find("not a file"), std::string::npos) << error;
}

}  // namespace
