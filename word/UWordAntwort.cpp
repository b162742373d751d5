/*
 * Turns an answer into the text, break and tab pieces every back end writes, flattens pieces back
 * into one line, and decides whether an answer checks a check box.
 */
#include "word/UWordAntwort.h"

#include "env/UUnicode.h"
#include "env/VControl.h"

std::vector<TTextPiece> SplitAnswer(const std::string& answer)
{
    std::vector<TTextPiece> pieces;
    std::string text;
    // Text is emitted only when non-empty, so two breaks in a row give no empty text piece between
    // them.
    const auto flush = [&] {
        if (!text.empty())
            pieces.push_back({TTextPiece::Text, CleanUtf8(text)});
        text.clear();
    };
    for (std::size_t i = 0; i < answer.size(); ++i) {
        const char c = answer[i];
        if (c == '\v' || c == '\n' || c == '\r') {
            flush();
            pieces.push_back({TTextPiece::Break, {}});
            // CR LF is one break: "a\r\nb" gives Text "a", Break, Text "b", while "a\n\rb" gives
            // two breaks.
            if (c == '\r' && i + 1 < answer.size() && answer[i + 1] == '\n')
                ++i;
        } else if (c == '\t') {
            flush();
            pieces.push_back({TTextPiece::Tab, {}});
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            text += c;
        }
    }
    flush();
    return pieces;
}

std::string PiecesAsLine(const std::vector<TTextPiece>& pieces)
{
    std::string line;
    for (const TTextPiece& piece : pieces)
        line += piece.Kind == TTextPiece::Text ? piece.Utf8 : std::string(" ");
    return line;
}

bool IsYesLike(const std::string& utf8)
{
    std::string answer = LowerAscii(utf8);
    const std::size_t first = answer.find_first_not_of(" \t");
    const std::size_t last = answer.find_last_not_of(" \t");
    // Only blanks and tabs are trimmed: " Yes\t" becomes "yes" and matches, while an all-blank
    // answer becomes empty and matches nothing.
    answer = first == std::string::npos ? std::string() : answer.substr(first, last - first + 1);
    for (const char* yes : {"1", "x", "ja", "yes", "true"})
        if (answer == yes)
            return true;
    return false;
}
