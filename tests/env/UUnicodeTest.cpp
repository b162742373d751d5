/*
 * Tests the UTF-8 helpers on raw byte strings. Valid texts in several scripts must count, cut and
 * validate by whole characters. Malformed byte runs count as single characters and turn into
 * replacement sequences when cleaned. Letter case must fold the same way for comparison and for
 * lowering, without any locale.
 */
#include "env/UUnicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Texts in several scripts, with their number of characters.
const struct {
    const char* Script;
    const char* Text;
    // The count Utf8Length must give, which differs from the byte count for every entry but the
    // line-break one.
    std::size_t Characters;
} kTexts[] = {
    {"Czech", "Anton\xC3\xADn Dvo\xC5\x99\xC3\xA1k", 14},
    {"Polish",
     "\xC5\x81\xC3\xB3"
     "d\xC5\xBA Sp. z o.o.",
     15},
    {"Greek", "\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", 5},
    {"Cyrillic", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", 6},
    {"Japanese", "\xE6\x9D\xB1\xE4\xBA\xAC", 2},
    {"beyond the Basic Multilingual Plane",
     "a\xF0\x9F\x98\x80"
     "b",
     3},
    {"line break", "a\r\nb", 4},
};

TEST(UUnicode, CountsAndCutsCharactersNotBytes)
{
    for (const auto& t : kTexts) {
        SCOPED_TRACE(t.Script);
        const std::string_view text = t.Text;
        EXPECT_EQ(FirstInvalidUtf8(text), std::string_view::npos);
        EXPECT_EQ(Utf8Length(text), t.Characters);
        // A valid text is returned by CleanUtf8 unchanged.
        EXPECT_EQ(CleanUtf8(text), text);
        // n runs one past the character count, so a request longer than the text is covered too:
        // for "Japanese", n goes 0 to 3 and the expected lengths are 0, 1, 2, 2.
        for (std::size_t n = 0; n <= t.Characters + 1; ++n) {
            const std::string_view prefix = Utf8Prefix(text, n);
            EXPECT_EQ(Utf8Length(prefix), std::min(n, t.Characters));
            // A prefix may never end inside a multibyte sequence; a cut there would show up as an
            // invalid tail.
            EXPECT_EQ(FirstInvalidUtf8(prefix), std::string_view::npos) << "cut in half at " << n;
        }
    }
}

TEST(UUnicode, BytesThatAreNoUtf8CountAsOneAndAreReplacedWhenCleaned)
{
    const struct {
        std::string Text;
        // Byte offset of the first bad byte, as FirstInvalidUtf8 reports it.
        std::size_t FirstInvalid;
        // The overlong case counts 2 while the surrogate counts 1, so a rejected run is not always
        // one unit per byte.
        std::size_t Characters;
        std::string Clean;
    } cases[] = {
        {"J\xFCrgen", 1, 6, "J\xEF\xBF\xBDrgen"},        // a Windows-1252 letter
        {"ab\xC3", 2, 3, "ab\xEF\xBF\xBD"},              // cut at the end
        {"\xC0\xAF", 0, 2, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
        {"\xED\xA0\x80x", 0, 2, "\xEF\xBF\xBDx"},        // a surrogate, one whole sequence
        {"\xF4\x90\x80\x80", 0, 1, "\xEF\xBF\xBD"},      // beyond Unicode, likewise
        {"\xE6\x9D"
         "a",
         0, 2,
         "\xEF\xBF\xBD"
         "a"},  // a lead without its bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(FirstInvalidUtf8(c.Text), c.FirstInvalid);
        EXPECT_EQ(Utf8Length(c.Text), c.Characters);
        EXPECT_EQ(CleanUtf8(c.Text), c.Clean);
        // Cleaning must leave nothing invalid behind, whatever the input.
        EXPECT_EQ(FirstInvalidUtf8(CleanUtf8(c.Text)), std::string_view::npos);
    }
    std::string roundTrip;
    // One code point of each encoded length, 1 to 4 bytes, so the expected result is 1+2+3+4 = 10
    // bytes.
    for (const char32_t c : {U'A', U'\u00E4', U'\u20AC', U'\U0001F600'})
        AppendUtf8(roundTrip, c);
    EXPECT_EQ(roundTrip, "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(UUnicode, LetterCaseIsMatchedForAnyLetterWithoutTheLocale)
{
    const std::pair<const char*, const char*> equal[] = {
        {"\xC4\x8C"
         "ERVEN",
         "\xC4\x8D"
         "erven"},                         // ČERVEN, červen
        {"\xC3\x84PFEL", "\xC3\xA4pfel"},  // ÄPFEL, äpfel
        {"\xC5\x81\xC3\x93"
         "D\xC5\xB9",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA"},                                                                             // ŁÓDŹ, łódź
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x8A\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1"},  // ΣΟΦΊΑ
        {"\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90", "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},  // no case at all
        {"J\xFC"
         "rgen",
         "j\xFC"
         "rgen"},  // bytes that are no UTF-8 stay bytes
    };
    for (const auto& [a, b] : equal) {
        EXPECT_TRUE(EqualIgnoringCaseUtf8(a, b)) << a << " " << b;
        // Comparison and lowering must agree: two texts equal ignoring case lower to the same
        // bytes.
        EXPECT_EQ(LowerCaseUtf8(a), LowerCaseUtf8(b));
    }
    const std::pair<const char*, const char*> different[] = {
        {"\xC4\x8A", "\xC4\x9A"},  // Ċ and Ě share a lead byte, not a letter
        {"abc", "abcd"},
        {"J\xFC", "J\xC3\xBC"},  // a byte that is no UTF-8 is not the letter
        {"", "a"},
    };
    // These pairs cover a shared lead byte, a longer text, an invalid byte against a real letter,
    // and the empty text.
    for (const auto& [a, b] : different)
        EXPECT_FALSE(EqualIgnoringCaseUtf8(a, b)) << a << " " << b;
    // A capital whose lower case is not a single code point is returned unchanged.
    EXPECT_EQ(LowerCase(U'\u0130'), U'\u0130') << "no single lower case: left as it is";
    EXPECT_EQ(LowerCase(U'\U00010400'), U'\U00010428') << "beyond the Basic Multilingual Plane";
    // Digits, the hyphen and the trailing two-byte sequence pass through; only the ASCII capitals
    // change.
    EXPECT_EQ(LowerCaseUtf8("ABC-1\xC3\x9F"), "abc-1\xC3\x9F");
}

}  // namespace
