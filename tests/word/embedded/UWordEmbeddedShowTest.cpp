// Showing a filled document (written beside the others, never over one, and opened) and
// saving it, and the user's template folder as the engine finds it.
#include "word/embedded/UWordEmbedded.h"

#include "word/embedded/TestEmbedded.h"
#include "support/TestOrdner.h"
#include "support/TestWord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Showing and saving -----------------------------------------------------------------

TEST(WordEmbeddedShow, WritesNumberedFilesNeverOverwritingAndOpensThem)
{
    TTestOrdner folder;
    WriteBytes(folder / "Brief (2).docx", "keep me");
    TDocxLayout layout;
    layout.Body = P(BS(1, "A") + BE(1));
    WriteBytes(folder / "Vorlagen/Brief.dotx", MakeDocx(layout));
    std::vector<std::string> opened;
    TWordEmbeddedApp app([&](const std::string& path) {
        opened.push_back(path);
        return TResult();
    });
    std::vector<std::string> written;
    for (int i = 0; i < 3; ++i) {
        std::string error;
        auto doc = app.AddDocument(folder / "Vorlagen/Brief", true, error);  // extension found
        ASSERT_TRUE(doc) << error;
        EXPECT_TRUE(doc->Visible());
        EXPECT_EQ(doc->FillBookmark("A", "Nr. " + std::to_string(i)).Text(), "");
        std::string file;
        EXPECT_EQ(doc->ShowDocument(folder.Path(), "Brief", file).Text(), "");
        written.push_back(file);
    }
    EXPECT_EQ(written,
              (std::vector<std::string>{folder / "Brief.docx", folder / "Brief (3).docx", folder / "Brief (4).docx"}));
    EXPECT_EQ(opened, written);
    EXPECT_EQ(ReadBytes(folder / "Brief (2).docx"), "keep me");
    EXPECT_EQ(DocxParagraphs(PartOf(ReadBytes(folder / "Brief (3).docx"), "word/document.xml")),
              (std::vector<std::string>{"Nr. 1"}));
}

TEST(WordEmbeddedShow, StaysInsideTheFolderAndReportsFailures)
{
    TTestOrdner folder;
    TDocxLayout layout;
    layout.Body = P("");
    std::filesystem::create_directories(folder / "out");
    std::string error;
    auto doc = TWordEmbeddedDoc::FromBytes(
        MakeDocx(layout), "/x/Vorlage.dotx", true, [](const std::string&) { return TResult::Failure("no desktop"); },
        error);
    ASSERT_TRUE(doc) << error;
    std::string file;
    // A base name with folders keeps only its last part; the opener's failure is told,
    // and the document stays written.
    error = doc->ShowDocument(folder / "out", "../../escape", file).Text();
    EXPECT_EQ(file, folder / "out/escape.docx");
    EXPECT_NE(error.find("no desktop"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(folder / "escape.docx"));
    // Without a base name the template's name is used.
    EXPECT_NE(doc->ShowDocument(folder / "out", "", file).Text(), "");
    EXPECT_EQ(file, folder / "out/Vorlage.docx");
    // A missing folder: an error, nothing written.
    error = doc->ShowDocument(folder / "missing", "Brief", file).Text();
    EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
    EXPECT_EQ(file, "");
    // SaveAs refuses to replace unless told to.
    WriteBytes(folder / "out/x.docx", "old");
    EXPECT_NE(doc->SaveAs(folder / "out/x.docx", false).Text().find("exists already"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder / "out/x.docx"), "old");
    EXPECT_EQ(doc->SaveAs(folder / "out/x.docx", true).Text(), "");
    EXPECT_EQ(ReadBytes(folder / "out/x.docx").compare(0, 2, "PK"), 0);
    // A closed document does nothing.
    doc->Close();
    EXPECT_EQ(doc->FillBookmark("A", "x").Text(), "The document is closed.");
    EXPECT_TRUE(doc->Bookmarks().empty());
}

// The adapter around the engine ------------------------------------------------------

TEST(WordAdapter, UserTemplateFolderIsTheDesktopTemplatesFolder)
{
    TTestOrdner home;
    TEnvGuard homeGuard("HOME", home.Path() + "user");
    TEnvGuard configGuard("XDG_CONFIG_HOME", home / "config");
    TWordEmbeddedApp app;
    EXPECT_EQ(app.UserTemplateFolder(), home / "user/Templates/");
    WriteBytes(home / "config/user-dirs.dirs", "# comment\nXDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    EXPECT_EQ(app.UserTemplateFolder(), home / "user/Vorlagen/");
    WriteBytes(home / "config/user-dirs.dirs", "XDG_TEMPLATES_DIR=\"$HOME/\"\n");  // switched off
    EXPECT_EQ(app.UserTemplateFolder(), home / "user/Templates/");
}

}  // namespace
