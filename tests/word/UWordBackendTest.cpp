// Which template file and which back end serve a word-processor template name.
#include "word/UWordBackend.h"

#include "support/TestOrdner.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

// Content written for each file named .dot or .DOT in the cases below. The length 8 is passed so
// that exactly those leading bytes are taken. The last test shows that this content alone, under a
// .dotx name, makes LibreOffice necessary.
const std::string kBinaryWord = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest of a Word 97 file";

struct TChoiceCase {
    const char* Name;
    std::vector<std::string> Files;  // in the folder, beside each other
    std::string Asked;               // the name asked for, relative to the folder
    std::string Setting;             // "WordBackend"
    bool LibreOffice;                // can be used here
    std::string File;                // expected, relative; empty: none
    // The expected back end is compared only when File is not empty.
    TWordBackend Backend;
    // Whether a non-empty error message is expected. NothingThere shows that finding no template
    // at all is not an error.
    bool Error;
};

// Google Test calls this to print a case in failure output, so only its name is shown instead of
// the raw bytes of the struct.
void PrintTo(const TChoiceCase& c, std::ostream* out)
{
    *out << c.Name;
}

class WordTemplateChoice : public ::testing::TestWithParam<TChoiceCase> {};

TEST_P(WordTemplateChoice, PicksFileAndBackend)
{
    const TChoiceCase& c = GetParam();
    TTestOrdner folder;
    for (const std::string& file : c.Files) {
        // Each file name needs a dot, or rfind returns npos and substr throws out_of_range. Only
        // the exact spellings .dot and .DOT get the Word 97 content; every other extension gets a
        // short zip header.
        const std::string extension = file.substr(file.rfind('.'));
        WriteBytes(folder / file,
                   extension == ".dot" || extension == ".DOT" ? kBinaryWord : std::string("PK\x03\x04 zip"));
    }
    const TWordTemplateChoice choice = ChooseWordTemplate(folder / c.Asked, c.Setting, c.LibreOffice);
    // An empty expected File means that no file is chosen at all, not the folder path.
    EXPECT_EQ(choice.File, c.File.empty() ? std::string() : folder / c.File);
    if (!c.File.empty()) {
        EXPECT_EQ(choice.Backend, c.Backend);
    }
    // The error is a message string, so its emptiness is the result; it is streamed so that a
    // failure shows the text.
    EXPECT_EQ(!choice.Error.empty(), c.Error) << choice.Error;
}

using B = TWordBackend;
// Read the cases as a table. With .dot and .dotx side by side, .dot wins only while LibreOffice is
// usable; otherwise .dotx takes over with the embedded back end. A lone .dot without LibreOffice
// fails, and so does an explicitly asked .dot, which never falls back. The setting is matched
// without regard to case, and "Word" is ignored. "Embedded" only lets .dot give way, so a lone
// .dot is still read by LibreOffice. The name generator needs each Name to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WordTemplateChoice,
    ::testing::Values(
        TChoiceCase{
            "DotWithLibreOffice", {"Brief.dot", "Brief.dotx"}, "Brief", "", true, "Brief.dot", B::LibreOffice, false},
        TChoiceCase{"DotWithoutLibreOfficeGivesWay",
                    {"Brief.dot", "Brief.dotx"},
                    "Brief",
                    "",
                    false,
                    "Brief.dotx",
                    B::Embedded,
                    false},
        TChoiceCase{"DotAloneWithoutLibreOffice", {"Brief.dot"}, "Brief", "", false, "", B::Embedded, true},
        TChoiceCase{"DotxIsEmbedded", {"Brief.dotx"}, "Brief", "", true, "Brief.dotx", B::Embedded, false},
        TChoiceCase{"OttIsEmbedded", {"Brief.ott"}, "Brief", "", true, "Brief.ott", B::Embedded, false},
        TChoiceCase{"SettingMakesLibreOfficeTheBackend",
                    {"Brief.ott"},
                    "Brief",
                    "libreoffice",
                    true,
                    "Brief.ott",
                    B::LibreOffice,
                    false},
        TChoiceCase{"SettingWithoutLibreOffice",
                    {"Brief.dotx"},
                    "Brief",
                    "LibreOffice",
                    false,
                    "Brief.dotx",
                    B::Embedded,
                    false},
        TChoiceCase{"SettingEmbeddedLetsDotGiveWay",
                    {"Brief.dot", "Brief.dotx"},
                    "Brief",
                    "Embedded",
                    true,
                    "Brief.dotx",
                    B::Embedded,
                    false},
        TChoiceCase{"SettingEmbeddedDotAloneStillReadByLibreOffice",
                    {"Brief.dot"},
                    "Brief",
                    "embedded",
                    true,
                    "Brief.dot",
                    B::LibreOffice,
                    false},
        TChoiceCase{"OtherSettingIsIgnored", {"Brief.dotx"}, "Brief", "Word", true, "Brief.dotx", B::Embedded, false},
        TChoiceCase{
            "ExplicitDot", {"Brief.dot", "Brief.dotx"}, "Brief.dot", "", true, "Brief.dot", B::LibreOffice, false},
        TChoiceCase{"ExplicitDotWithoutLibreOffice",
                    {"Brief.dot", "Brief.dotx"},
                    "Brief.dot",
                    "",
                    false,
                    "",
                    B::Embedded,
                    true},
        TChoiceCase{"ExplicitUpperCaseDot", {"BRIEF.DOT"}, "BRIEF.DOT", "", true, "BRIEF.DOT", B::LibreOffice, false},
        TChoiceCase{"NothingThere", {}, "Brief", "", true, "", B::Embedded, false}),
    [](const ::testing::TestParamInfo<TChoiceCase>& info) { return std::string(info.param.Name); });

// A Word 97 file is recognised by its content too, whatever its name says.
TEST(WordTemplateChoice, BinaryContentUnderAnotherNameNeedsLibreOffice)
{
    TTestOrdner folder;
    // The name says .dotx but the bytes are the Word 97 ones, so the back end follows the content.
    WriteBytes(folder / "Alt.dotx", kBinaryWord);
    const TWordTemplateChoice with = ChooseWordTemplate(folder / "Alt", "", true);
    EXPECT_EQ(with.File, folder / "Alt.dotx");
    EXPECT_EQ(with.Backend, TWordBackend::LibreOffice);
    const TWordTemplateChoice without = ChooseWordTemplate(folder / "Alt", "", false);
    // No other template sits beside it, so without LibreOffice nothing is chosen and an error is
    // set instead.
    EXPECT_EQ(without.File, "");
    // The message names the file and both ways out.
    EXPECT_NE(without.Error.find(folder / "Alt.dotx"), std::string::npos) << without.Error;
    EXPECT_NE(without.Error.find("LibreOffice Writer"), std::string::npos) << without.Error;
    EXPECT_NE(without.Error.find(".dotx"), std::string::npos) << without.Error;
}

}  // namespace

TEST(WordAdapter, FactoryConnectionAndTemplateLookup)
{
    std::string error;
    // An empty Text() of a returned status means success.
    auto app = MakeWordApp(TWordBackend::Embedded, error);
    ASSERT_TRUE(app) << error;
    // attached starts true, so the expectation below proves that Connect writes false.
    bool attached = true;
    EXPECT_EQ(app->Connect(attached).Text(), "");
    EXPECT_FALSE(attached);
    EXPECT_FALSE(app->Visible());
    app->Show();
    EXPECT_TRUE(app->Visible());
#ifndef TAVIX_HAVE_LIBREOFFICE
    // A build without LibreOffice must refuse that back end with a null result and a message.
    EXPECT_FALSE(MakeWordApp(TWordBackend::LibreOffice, error));
    EXPECT_NE(error, "");
#endif

    // kind starts as the other value, so a pass proves it was written. After the rejected "word",
    // kind is not checked.
    TWordBackend kind = TWordBackend::LibreOffice;
    EXPECT_TRUE(WordBackendFromName("Embedded", kind));
    EXPECT_EQ(kind, TWordBackend::Embedded);
    EXPECT_FALSE(WordBackendFromName("word", kind));

    // The contents "x" are neither zip nor Word 97, so these picks rest on the extension alone:
    // .dotx is preferred over .ott, and .dot over both once it appears.
    TTestOrdner folder;
    EXPECT_EQ(FindWordTemplateFile(folder / "Brief"), "");
    WriteBytes(folder / "Brief.ott", "x");
    WriteBytes(folder / "Brief.dotx", "x");
    EXPECT_EQ(FindWordTemplateFile(folder / "Brief"), folder / "Brief.dotx");
    WriteBytes(folder / "Brief.dot", "x");
    EXPECT_EQ(FindWordTemplateFile(folder / "Brief"), folder / "Brief.dot");
}
