// UTF-8 text read character by character: counting, cutting, cleaning and comparing
// texts in any script, the same on every machine whatever the process locale.
//
// Every routine takes any bytes: a byte that is no part of a UTF-8 character counts as
// one character of its own and is never taken apart further.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Decodes the character at offset; length receives the bytes it spans. False for bytes
// that are no UTF-8 (a cut sequence, an overlong form, a UTF-16 surrogate, a value
// beyond Unicode): length then covers the lead byte and the continuation bytes that
// were still acceptable.
bool DecodeUtf8(std::string_view text, std::size_t offset, char32_t& codePoint, std::size_t& length);
// Appends the character in UTF-8 (one to four bytes).
void AppendUtf8(std::string& out, char32_t codePoint);

// The offset of the first byte that is no UTF-8; npos when the whole text is UTF-8.
std::size_t FirstInvalidUtf8(std::string_view text);
// The number of characters.
std::size_t Utf8Length(std::string_view text);
// The first count characters; a character is never cut in half.
std::string_view Utf8Prefix(std::string_view text, std::size_t count);
// The text with every byte sequence that is no UTF-8 replaced by U+FFFD.
std::string CleanUtf8(std::string_view text);

// The lower case of a character where it has one of its own (the simple mapping of
// the Unicode data), else the character.
char32_t LowerCase(char32_t codePoint);
// The text with every character in lower case; bytes that are no UTF-8 stay as they are.
std::string LowerCaseUtf8(std::string_view text);
// Whether the texts differ in letter case only ("ČERVEN" and "červen").
bool EqualIgnoringCaseUtf8(std::string_view a, std::string_view b);
