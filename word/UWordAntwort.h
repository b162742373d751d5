// How an answer is written into a word-processor document, the same in every back end:
// its pieces (text, manual line breaks, tabs) and the answers that check a check box.
#pragma once

#include <string>
#include <vector>

// The answer as the pieces a story is built from: text (UTF-8), manual line breaks
// (vertical tab, CR LF, CR, LF) and tabs. Other control characters cannot stand in XML
// and are dropped.
struct TTextPiece {
    enum TKind { Text, Break, Tab };
    TKind Kind = Text;
    std::string Utf8;
};
std::vector<TTextPiece> SplitAnswer(const std::string& answer);
// The pieces as one line: breaks and tabs become blanks.
std::string PiecesAsLine(const std::vector<TTextPiece>& pieces);
// Word's legacy form fields: a text field, a check box, a drop-down.
enum class TFormKind { None, Text, CheckBox, DropDown };
// Answers that check a check box (a form field's), in either language of the program.
bool IsYesLike(const std::string& utf8);
