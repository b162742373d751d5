// The file layer's encodings: the program holds every text in UTF-8; its XML files
// (templates, document data, KONFIGURATION.XML, language files) are Windows-1252 (they
// declare "ISO-8859-1") unless a character does not fit, and then UTF-8.
//
// Every one of the 256 bytes has a character: the five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the
// same number, so a Windows-1252 file survives a round trip through the text unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

std::string Windows1252ToUtf8(std::string_view bytes);
// The Windows-1252 bytes of UTF-8 text; false (bytes untouched) when a character has no
// byte or the text is no UTF-8.
bool Utf8ToWindows1252(std::string_view utf8, std::string& bytes);

// A file name (the file system's bytes) shown in a message or the log: a byte that is
// no UTF-8 shows as U+FFFD, so a name never breaks the text it is shown in.
std::string PathForDisplay(const std::string& path);

// A file name (the file system's bytes) to be stored as text in a template, document
// data or the settings. Nothing is lost: a name that is no UTF-8 is stored as the
// Windows-1252 characters of its bytes, which FileNameCandidates finds again.
std::string FileNameAsText(const std::string& path);

// The file-system names a file name stored as text may stand for, to be tried in this
// order: the text's own bytes, then its characters as Windows-1252 bytes (a name
// FileNameAsText kept, or the UTF-8 bytes that earlier versions stored in their
// Windows-1252 files). One entry when both are the same.
std::vector<std::string> FileNameCandidates(const std::string& text);
// The first of FileNameCandidates that exists; the text itself when none does.
std::string FileNameFromText(const std::string& text);

// The encodings a file of the program's XML formats may be in.
enum class TDateiKodierung { Windows1252, Utf8 };

// The encoding the XML declaration at the start of the bytes names: "UTF-8" (any letter
// case) is UTF-8; "ISO-8859-1", "windows-1252", any other name or no declaration at all
// is read as Windows-1252, as every file of earlier versions was.
TDateiKodierung DeclaredEncoding(std::string_view bytes);

struct [[nodiscard]] TDateiText {
    std::string Text;
    std::string Error;  // empty on success; else where in the file and why
    explicit operator bool() const { return Error.empty(); }
};

// A file's bytes as text: a Windows-1252 file converted, a UTF-8 file as it is. A byte
// sequence that is no UTF-8 is an error that names its line and column (in
// characters); nothing is replaced.
TDateiText DecodeFileText(std::string bytes);
// The bytes to write for a serialized file: Windows-1252 with the declaration
// "ISO-8859-1" whenever every character fits, else UTF-8 declared "UTF-8". A text
// whose declaration names another single-byte encoding keeps it.
std::string EncodeFileText(std::string text);
