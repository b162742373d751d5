#include "env/UCodec.h"

#include <algorithm>
#include <cstdio>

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
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == codePoint)
            return 0x80 + i;
    return -1;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        AppendUtf8(out, CharOf(static_cast<unsigned char>(c)));
    return out;
}

bool IsRepresentable(char32_t codePoint)
{
    return ByteOf(codePoint) >= 0;
}

std::vector<TCodecProblem> FindUnrepresentable(std::string_view utf8)
{
    std::vector<TCodecProblem> problems;
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        char32_t codePoint = 0;
        std::size_t length = 1;
        if (!DecodeUtf8(utf8, offset, codePoint, length))
            problems.push_back(TCodecProblem{offset, length, 0, true});
        else if (!IsRepresentable(codePoint))
            problems.push_back(TCodecProblem{offset, length, codePoint, false});
        offset += length;
    }
    return problems;
}

bool Utf8ToWindows1252(std::string_view utf8, std::string& text, std::vector<TCodecProblem>* problems)
{
    std::string out;
    out.reserve(utf8.size());
    bool ok = true;
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        char32_t codePoint = 0;
        std::size_t length = 1;
        const int byte = DecodeUtf8(utf8, offset, codePoint, length) ? ByteOf(codePoint) : -1;
        if (byte < 0) {
            ok = false;
            break;
        }
        out += static_cast<char>(byte);
        offset += length;
    }
    if (!ok) {
        if (problems != nullptr)
            *problems = FindUnrepresentable(utf8);
        return false;
    }
    text = std::move(out);
    return true;
}

std::string FileNameAsText(const std::string& path)
{
    std::string text;
    return Utf8ToWindows1252(path, text) ? text : path;
}

std::vector<std::string> FileNameCandidates(const std::string& text)
{
    std::vector<std::string> names{Windows1252ToUtf8(text)};
    if (names.front() != text)
        names.push_back(text);
    return names;
}

std::string SettingPathOnDisk(const std::string& stored)
{
    const std::vector<TCodecProblem> problems = FindUnrepresentable(stored);
    const bool utf8 =
        std::none_of(problems.begin(), problems.end(), [](const TCodecProblem& p) { return p.Malformed; });
    return utf8 ? stored : Windows1252ToUtf8(stored);
}

std::string PathForDisplay(const std::string& path)
{
    std::string text;
    if (Utf8ToWindows1252(path, text))
        return text;
    std::string cleaned;
    std::size_t at = 0;
    for (const TCodecProblem& problem : FindUnrepresentable(path)) {
        cleaned.append(path, at, problem.Offset - at);
        cleaned += '?';
        at = problem.Offset + problem.Length;
    }
    cleaned.append(path, at, std::string::npos);
    return Utf8ToWindows1252(cleaned, text) ? text : cleaned;
}

namespace {

// The value of the declaration's encoding pseudo-attribute; empty without one.
std::string_view DeclaredEncodingName(std::string_view bytes)
{
    if (!bytes.starts_with("<?xml"))
        return {};
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    at = declaration.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string_view::npos || declaration[at] != '=')
        return {};
    at = declaration.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\''))
        return {};
    const std::size_t end = declaration.find(declaration[at], at + 1);
    return end == std::string_view::npos ? std::string_view() : declaration.substr(at + 1, end - at - 1);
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
    const std::string name = LowerAscii(std::string(DeclaredEncodingName(bytes)));
    return name == "utf-8" || name == "utf8" ? TDateiKodierung::Utf8 : TDateiKodierung::Windows1252;
}

TDateiText DecodeFileText(std::string bytes)
{
    if (DeclaredEncoding(bytes) != TDateiKodierung::Utf8)
        return {std::move(bytes), {}};
    std::vector<TCodecProblem> problems;
    std::string text;
    if (Utf8ToWindows1252(bytes, text, &problems))
        return {std::move(text), {}};
    const TCodecProblem& first = problems.front();
    char character[16];
    std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(first.CodePoint));
    return {{},
            PlaceOf(bytes, first.Offset) +
                (first.Malformed ? ": the bytes are no UTF-8"
                                 : std::string(": the character ") + character + " cannot be held")};
}

std::string EncodeFileText(std::string text)
{
    return DeclaredEncoding(text) == TDateiKodierung::Utf8 ? Windows1252ToUtf8(text) : std::move(text);
}
