#include "env/UCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(UCodec, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string utf8 = Windows1252ToUtf8(all);
    std::string back = "untouched";
    ASSERT_TRUE(Utf8ToWindows1252(utf8, back));
    EXPECT_EQ(back, all);
}

TEST(UCodec, KnownCharacters)
{
    const struct {
        const char* Single;
        const char* Utf8;
    } cases[] = {
        {"Unvollst\xE4ndig", "Unvollständig"},
        {"\x80", "€"},
        {"\x93z\x94", "“z”"},
        {"\x9F\xFF", "Ÿÿ"},
        {"\x81", "\xC2\x81"},  // an undefined byte keeps its control character
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252ToUtf8(c.Single), c.Utf8);
        std::string back;
        ASSERT_TRUE(Utf8ToWindows1252(c.Utf8, back)) << c.Utf8;
        EXPECT_EQ(back, c.Single);
    }
}

TEST(UCodec, TextWithoutWindows1252BytesIsRefusedUntouched)
{
    for (const std::string utf8 : {"Łódź", "中", "😀", "\xC2\x80", "ab\xC3", "\xFF", "\xED\xA0\x80"}) {
        std::string bytes = "untouched";
        EXPECT_FALSE(Utf8ToWindows1252(utf8, bytes)) << utf8;
        EXPECT_EQ(bytes, "untouched");
    }
}

TEST(UCodec, FileNamesShowAsTheyAreWithBrokenBytesMarked)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/home/jürgen/Angebot.TXL", "/home/jürgen/Angebot.TXL"},
        {"/Жук/x", "/Жук/x"},
        {"/raw\xFF"
         "byte",
         "/raw\uFFFDbyte"},  // no UTF-8 at all
    };
    for (const auto& [path, shown] : cases)
        EXPECT_EQ(PathForDisplay(path), shown) << path;
}

// A file name is stored as text and found again: a name that is no UTF-8 keeps its
// bytes through the Windows-1252 characters, and the UTF-8 bytes that earlier versions
// stored in their Windows-1252 files are found as they were.
TEST(UCodec, FileNamesStoredAsTextFindTheirBytesAgain)
{
    const struct {
        std::string Path;
        std::string Text;
    } cases[] = {
        {"/home/Dvořák/a.TXL", "/home/Dvořák/a.TXL"}, {"/home/j\xFCrgen", "/home/jürgen"},  // a Latin-1 name: no UTF-8
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameAsText(c.Path), c.Text);
        const std::vector<std::string> candidates = FileNameCandidates(c.Text);
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), c.Path), candidates.end()) << c.Path;
        EXPECT_EQ(candidates.front(), c.Text);
    }
    // An earlier version's file held "/home/jürgen" in UTF-8 bytes; read as Windows-1252
    // they are "/home/jÃ¼rgen".
    EXPECT_EQ(FileNameCandidates(Windows1252ToUtf8("/home/j\xC3\xBCrgen")).back(), "/home/jürgen");
    EXPECT_EQ(FileNameCandidates("/plain").size(), 1u);
}

// Files are read by their declaration: only "UTF-8" is UTF-8; every other name, and no
// declaration, is the Windows-1252 of all files of earlier versions.
TEST(UCodec, FilesAreReadByTheirDeclaration)
{
    const struct {
        std::string Bytes;
        std::string Text;   // as the program holds it
        std::string Error;  // empty: read
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<a>M\xFCller</a>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<a>Müller</a>", ""},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80</a>",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>€</a>", ""},
        {"<a>M\xFCller</a>", "<a>Müller</a>", ""},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\xFC</a>",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>ü</a>", ""},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>Łódź €</a>", "", ""},
        {"<?xml version='1.0' encoding = 'utf-8'?><a>Жук</a>", "", ""},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a>\xC3\xA4\xC3\xA4 \xFC</a>", "",
         "line 2, column 7: the bytes are no UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        const TDateiText read = DecodeFileText(c.Bytes);
        EXPECT_EQ(read.Error, c.Error);
        if (c.Error.empty()) {
            EXPECT_EQ(read.Text, c.Text.empty() ? c.Bytes : c.Text);
        }
    }
}

// A file is written in Windows-1252 as before whenever every character fits, and in
// UTF-8, declared so, only when one does not.
TEST(UCodec, FilesAreWrittenInWindows1252WheneverTheyFit)
{
    const std::string declared = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n";
    const std::string utf8Declared = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
    const struct {
        std::string Text;
        std::string Bytes;
    } cases[] = {
        {declared + "<a>Müller €</a>", declared + "<a>M\xFCller \x80</a>"},
        {declared + "<a>Dvořák</a>", utf8Declared + "<a>Dvořák</a>"},
        {utf8Declared + "<a>Müller</a>", declared + "<a>M\xFCller</a>"},  // fits again
        {utf8Declared + "<a>Жук</a>", utf8Declared + "<a>Жук</a>"},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>ü</a>",
         "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xFC</a>"},
        {"<?xml version=\"1.0\"?><a>日本</a>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>日本</a>"},
        {"<a>日本</a>", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<a>日本</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const std::string bytes = EncodeFileText(c.Text);
        EXPECT_EQ(bytes, c.Bytes);
        const TDateiText read = DecodeFileText(bytes);
        ASSERT_TRUE(read) << read.Error;
        EXPECT_EQ(EncodeFileText(read.Text), bytes) << "read and written again unchanged";
    }
}

}  // namespace
