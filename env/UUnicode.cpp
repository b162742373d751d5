/*
 * Decodes, checks, measures, cleans and lower-cases UTF-8 text. DecodeUtf8 is the one decoder:
 * every other routine walks the text with it and advances by the length it reports, even for a
 * sequence that is not UTF-8, so bad bytes are passed over and never loop. MapCharacters rebuilds
 * a text through two callbacks. CleanUtf8 uses it to turn each bad sequence into U+FFFD, and
 * LowerCaseUtf8 uses it to keep bad sequences as they are. Case folding looks code points up in
 * kFaltung.
 */
#include "env/UUnicode.h"

#include <algorithm>
#include <iterator>

namespace {

struct TFaltung {
    char32_t Upper;
    char32_t Lower;
};

// LowerCase searches this with lower_bound on Upper, so the entries must stay sorted ascending by
// Upper.
constexpr TFaltung kFaltung[] = {
#include "env/UUnicodeFaltung.inc"
};

constexpr char32_t kReplacement = 0xFFFD;

// The text rebuilt character by character: valid(out, character) for each character,
// invalid(out, bytes) for each sequence that is no UTF-8.
template <typename TValid, typename TInvalid>
std::string MapCharacters(std::string_view text, TValid valid, TInvalid invalid)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        char32_t codePoint = 0;
        std::size_t length = 1;
        if (DecodeUtf8(text, offset, codePoint, length))
            valid(out, codePoint);
        else
            invalid(out, text.substr(offset, length));
        offset += length;
    }
    return out;
}

}  // namespace

// offset must be below text.size(), because the lead byte is read unchecked. For example, E2 82 AC
// builds 0x2 → 0x82 → 0x20AC, which is at least 0x800, so it is valid with length 3.
bool DecodeUtf8(std::string_view text, std::size_t offset, char32_t& codePoint, std::size_t& length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    length = 1;
    if (lead < 0x80) {
        codePoint = lead;
        return true;
    }
    std::size_t count = 0;
    char32_t minimum = 0;
    // Leads C0 and C1 could only give overlong forms, and leads from F5 up would exceed 0x10FFFF,
    // so they fail with length 1.
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return false;
    }
    for (std::size_t i = 1; i <= count; ++i) {
        // A truncated end or a non-continuation byte fails while length still covers the bytes
        // checked so far. For E2 82 41 the length is 2, so 41 is decoded next as its own
        // character.
        if (offset + i >= text.size() || (byte(offset + i) & 0xC0) != 0x80)
            return false;
        codePoint = (codePoint << 6) | (byte(offset + i) & 0x3F);
        length = i + 1;
    }
    // Overlong forms, UTF-16 surrogates and values beyond Unicode are not UTF-8.
    return codePoint >= minimum && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// Encodes without checking the range, so a value above 0x10FFFF or a surrogate is written as
// given.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t FirstInvalidUtf8(std::string_view text)
{
    for (std::size_t offset = 0; offset < text.size();) {
        // ASCII bytes skip the decoder.
        if (static_cast<unsigned char>(text[offset]) < 0x80) {  // most of a file
            ++offset;
            continue;
        }
        char32_t codePoint = 0;
        std::size_t length = 1;
        if (!DecodeUtf8(text, offset, codePoint, length))
            return offset;
        offset += length;
    }
    return std::string_view::npos;
}

std::size_t Utf8Length(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) {
        char32_t codePoint = 0;
        std::size_t length = 1;
        // The result is ignored, so each bad sequence counts as one character of the length the
        // decoder consumed.
        DecodeUtf8(text, offset, codePoint, length);
        offset += length;
    }
    return count;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t count)
{
    std::size_t offset = 0;
    // The cut falls only at character boundaries. A count beyond the number of characters gives
    // the whole text.
    for (; count > 0 && offset < text.size(); --count) {
        char32_t codePoint = 0;
        std::size_t length = 1;
        DecodeUtf8(text, offset, codePoint, length);
        offset += length;
    }
    return text.substr(0, offset);
}

std::string CleanUtf8(std::string_view text)
{
    return MapCharacters(
        text, [](std::string& out, char32_t c) { AppendUtf8(out, c); },
        [](std::string& out, std::string_view) { AppendUtf8(out, kReplacement); });
}

char32_t LowerCase(char32_t codePoint)
{
    const auto found = std::lower_bound(std::begin(kFaltung), std::end(kFaltung), codePoint,
                                        [](const TFaltung& entry, char32_t c) { return entry.Upper < c; });
    // Code points absent from the table come back unchanged.
    return found != std::end(kFaltung) && found->Upper == codePoint ? found->Lower : codePoint;
}

std::string LowerCaseUtf8(std::string_view text)
{
    return MapCharacters(
        text, [](std::string& out, char32_t c) { AppendUtf8(out, LowerCase(c)); },
        [](std::string& out, std::string_view bytes) { out.append(bytes); });
}

bool EqualIgnoringCaseUtf8(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        char32_t x = 0;
        char32_t y = 0;
        std::size_t lengthA = 1;
        std::size_t lengthB = 1;
        const bool validA = DecodeUtf8(a, i, x, lengthA);
        const bool validB = DecodeUtf8(b, j, y, lengthB);
        // A valid character never matches bad bytes.
        if (validA != validB)
            return false;
        // Bad sequences must match byte for byte.
        if (validA ? LowerCase(x) != LowerCase(y) : a.substr(i, lengthA) != b.substr(j, lengthB))
            return false;
        i += lengthA;
        j += lengthB;
    }
    // Both texts must end together, so a text that only starts like the other does not match it.
    return i == a.size() && j == b.size();
}
