/*
 * Converts between Windows-1252 bytes and UTF-8 text and handles the encoding that the XML
 * declaration of the program's files names. Only 0x80..0x9F go through the table; every other byte
 * is the code point of the same number, so each of the 256 bytes has exactly one character.
 * DeclarationOf finds the declaration, WithDeclaredEncoding rewrites it, and DecodeFileText and
 * EncodeFileText choose the conversion by it. The file-name helpers use the same conversions to
 * store names that are no UTF-8 as text and to find them again.
 */
#include "env/UCodec.h"

#include <algorithm>
#include <sys/stat.h>

#include "env/UUnicode.h"
#include "env/VControl.h"

namespace {

// The characters of the bytes 0x80..0x9F; the undefined bytes keep their C1 control.
constexpr char32_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CharOf(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0x9F ? HighControls[byte - 0x80] : byte;
}

// The byte of a code point, or -1 when it has none.
int ByteOf(char32_t codePoint)
{
    // U+20AC is found in the table and gives 0x80, and U+0081 gives 0x81; U+0080 is neither its
    // own byte nor in the table, so it gives -1.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == codePoint)
            return 0x80 + i;
    return -1;
}

// The length of the run of ASCII bytes at the start: copied as they are, they make the
// conversions of files, which are mostly ASCII, a matter of a few copies.
std::size_t AsciiRun(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // Leaves room for some growth, since each byte from 0x80 upward takes two or three UTF-8
    // bytes.
    out.reserve(bytes.size() + bytes.size() / 8);
    while (!bytes.empty()) {
        // Each round copies one ASCII run and converts the single byte after it: "ab\x80" gives
        // "ab" and then U+20AC as three bytes.
        const std::size_t ascii = AsciiRun(bytes);
        out.append(bytes.substr(0, ascii));
        if (ascii < bytes.size())
            AppendUtf8(out, CharOf(static_cast<unsigned char>(bytes[ascii])));
        // Once the run reaches the end, ascii + 1 would pass it, hence the min.
        bytes.remove_prefix(std::min(ascii + 1, bytes.size()));
    }
    return out;
}

bool Utf8ToWindows1252(std::string_view utf8, std::string& bytes)
{
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::size_t ascii = AsciiRun(utf8);
        out.append(utf8.substr(0, ascii));
        utf8.remove_prefix(ascii);
        if (utf8.empty())
            break;
        char32_t codePoint = 0;
        std::size_t length = 1;
        // A sequence that is no UTF-8 and a character without a byte both end the conversion; out
        // is local, so bytes is not touched.
        const int byte = DecodeUtf8(utf8, 0, codePoint, length) ? ByteOf(codePoint) : -1;
        if (byte < 0)
            return false;
        out += static_cast<char>(byte);
        utf8.remove_prefix(length);
    }
    bytes = std::move(out);
    return true;
}

std::string PathForDisplay(const std::string& path)
{
    return CleanUtf8(path);
}

std::string FileNameAsText(const std::string& path)
{
    // Valid UTF-8 is stored as it is; any other name has each of its bytes stored as its
    // Windows-1252 character.
    return FirstInvalidUtf8(path) == std::string_view::npos ? path : Windows1252ToUtf8(path);
}

std::vector<std::string> FileNameCandidates(const std::string& text)
{
    std::vector<std::string> names{text};
    std::string bytes;
    // A second candidate only when every character has a byte and the result differs; a pure ASCII
    // name gives one entry.
    if (Utf8ToWindows1252(text, bytes) && bytes != text)
        names.push_back(std::move(bytes));
    return names;
}

std::string FileNameFromText(const std::string& text)
{
    for (const std::string& name : FileNameCandidates(text)) {
        // Any kind of entry counts, a folder as well as a file.
        struct stat info {};
        if (::stat(name.c_str(), &info) == 0)
            return name;
    }
    return text;
}

namespace {

struct TDeklaration {
    bool Present = false;    // the bytes start with an XML declaration
    std::size_t End = 0;     // the offset of its "?>"
    std::size_t NameAt = 0;  // where the encoding's name starts; 0 without one
    std::string_view Name;   // the encoding's name; empty without one
};

TDeklaration DeclarationOf(std::string_view bytes)
{
    TDeklaration result;
    // The declaration must start at the very first byte; a leading blank or byte order mark means
    // there is none.
    if (!bytes.starts_with("<?xml"))
        return result;
    result.End = bytes.find("?>");
    if (result.End == std::string_view::npos)
        return result;
    result.Present = true;
    const std::string_view declaration = bytes.substr(0, result.End);
    // After "encoding" come optional blanks, "=", optional blanks and a quote, and the name runs
    // to the same kind of quote: "encoding = 'UTF-8'" gives "UTF-8".
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return result;
    at = declaration.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string_view::npos || declaration[at] != '=')
        return result;
    at = declaration.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\''))
        return result;
    const std::size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos)
        return result;
    // NameAt is always past "<?xml", so it is never 0 when a name was found.
    result.NameAt = at + 1;
    result.Name = declaration.substr(at + 1, end - at - 1);
    return result;
}

// The text with its declaration naming the encoding; a text without a declaration
// gets one, since a file without one is read as Windows-1252.
std::string WithDeclaredEncoding(std::string text, std::string_view name)
{
    const TDeklaration declaration = DeclarationOf(text);
    if (declaration.NameAt > 0)
        return text.replace(declaration.NameAt, declaration.Name.size(), name);
    if (declaration.Present) {
        // Inserts before the blanks in front of "?>": "<?xml version="1.0" ?>" becomes "<?xml
        // version="1.0" encoding="UTF-8" ?>".
        const std::size_t at = text.find_last_not_of(" \t\r\n", declaration.End - 1) + 1;
        return text.insert(at, " encoding=\"" + std::string(name) + "\"");
    }
    // Without a declaration, a new one ending in CR LF goes in front of the text.
    return "<?xml version=\"1.0\" encoding=\"" + std::string(name) + "\" ?>\r\n" + text;
}

// "line L, column C" of a byte offset; columns count characters.
std::string PlaceOf(std::string_view text, std::size_t offset)
{
    const std::string_view before = text.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t begin = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    const std::size_t column = 1 + Utf8Length(before.substr(begin));
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

TDateiKodierung DeclaredEncoding(std::string_view bytes)
{
    // Only "utf-8" and "utf8", in any letter case, select UTF-8.
    const std::string name = LowerAscii(std::string(DeclarationOf(bytes).Name));
    return name == "utf-8" || name == "utf8" ? TDateiKodierung::Utf8 : TDateiKodierung::Windows1252;
}

TDateiText DecodeFileText(std::string bytes)
{
    if (DeclaredEncoding(bytes) != TDateiKodierung::Utf8)
        return {Windows1252ToUtf8(bytes), {}};
    const std::size_t invalid = FirstInvalidUtf8(bytes);
    if (invalid == std::string::npos)
        return {std::move(bytes), {}};
    // On error the text is left empty; nothing is handed back half converted.
    return {{}, PlaceOf(bytes, invalid) + ": the bytes are no UTF-8"};
}

std::string EncodeFileText(std::string text)
{
    std::string bytes;
    if (!Utf8ToWindows1252(text, bytes))
        return DeclaredEncoding(text) == TDateiKodierung::Utf8 ? text : WithDeclaredEncoding(std::move(text), "UTF-8");
    if (DeclaredEncoding(bytes) == TDateiKodierung::Utf8)
        bytes = WithDeclaredEncoding(std::move(bytes), "ISO-8859-1");
    return bytes;
}
