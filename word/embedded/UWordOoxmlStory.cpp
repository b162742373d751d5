/*
 * Reads the complex fields of an Office Open XML story, whose characters may lie in separate runs
 * and nest. FieldFrom walks forward in document order from a begin character and pairs it with its
 * own separate and end by counting nested begins. BeginOf walks backward in the same way.
 * FieldsInRange uses both to sort the fields a range touches into whole and cut. The rest splits
 * instructions into words to recognise plain REF fields and legacy form fields, and checks a range
 * for text beside a field; every element name comes from the story's TWNames.
 */
#include "word/embedded/UWordOoxmlStory.h"

#include <algorithm>

#include "env/VControl.h"

namespace ooxml {

namespace {

// Whether node b comes after node a and lies outside it, as the next run of a field does.
bool FollowsApart(pugi::xml_node a, pugi::xml_node b)
{
    return Precedes(a, b) && !IsAncestorOf(a, b);
}

}  // namespace

std::string FieldCharType(pugi::xml_node node, const TWNames& w)
{
    return Is(node, w.FldChar) ? node.attribute(w.FldCharType.c_str()).value() : std::string();
}

bool FieldFrom(pugi::xml_node begin, const TWNames& w, TComplexField& field)
{
    // Resetting keeps nothing from an earlier field when the same object is reused.
    field = {};
    field.Begin = begin.parent();
    field.FormData = begin.child(w.FfData.c_str());
    // Only characters at depth 0 belong to this field: for begin, begin, end, end the inner end
    // takes depth from 1 to 0 and the outer end then closes this field.
    int depth = 0;
    for (pugi::xml_node node = NextInOrder(begin); node; node = NextInOrder(node)) {
        const std::string type = FieldCharType(node, w);
        if (type == "begin") {
            ++depth;
        } else if (type == "separate" && depth == 0 && !field.Separate) {
            field.Separate = node.parent();
        } else if (type == "end") {
            // The post-decrement tests the depth before lowering it, so an end at depth 0 closes
            // this field.
            if (depth-- == 0) {
                field.End = node.parent();
                return FollowsApart(field.Begin, field.End) &&
                    (!field.Separate ||
                     (FollowsApart(field.Begin, field.Separate) && FollowsApart(field.Separate, field.End)));
            }
        } else if (Is(node, w.InstrText) && depth == 0 && !field.Separate) {
            field.Instruction += node.text().get();
        }
    }
    // The story ran out before a matching end.
    return false;
}

pugi::xml_node BeginOf(pugi::xml_node character, const TWNames& w)
{
    int depth = 0;
    // Mirrors FieldFrom: an end met while walking backward opens a nested field, and a begin at
    // depth 0 is the one sought.
    for (pugi::xml_node node = PreviousInOrder(character); node; node = PreviousInOrder(node)) {
        const std::string type = FieldCharType(node, w);
        if (type == "end")
            ++depth;
        else if (type == "begin" && depth-- == 0)
            return node;
    }
    return {};
}

TFieldsInRange FieldsInRange(pugi::xml_node start, pugi::xml_node end, const TWNames& w)
{
    TFieldsInRange fields;
    // Begins seen inside the range whose end has not been reached yet, innermost last.
    std::vector<pugi::xml_node> open;
    const auto cut = [&fields](pugi::xml_node begin) {
        if (begin && std::find(fields.Cut.begin(), fields.Cut.end(), begin) == fields.Cut.end())
            fields.Cut.push_back(begin);
    };
    for (pugi::xml_node node = NextInOrder(start); node && node != end; node = NextInOrder(node)) {
        const std::string type = FieldCharType(node, w);
        if (type == "begin") {
            open.push_back(node);
        } else if (type == "separate" && open.empty()) {
            // A separate or end with no open begin belongs to a field begun before the range.
            // BeginOf may find nothing, and cut ignores a null begin and a begin already listed,
            // so a field whose separate and end both fall in the range is listed once.
            cut(BeginOf(node, w));
        } else if (type == "end") {
            if (open.empty()) {
                cut(BeginOf(node, w));
            } else {
                fields.Whole.push_back(open.back());
                open.pop_back();
            }
        }
    }
    // Fields still open here end at or after the range's end, so the range cuts them too.
    for (pugi::xml_node begin : open)
        cut(begin);
    return fields;
}

std::vector<std::string> InstructionWords(const std::string& instruction)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < instruction.size()) {
        while (i < instruction.size() && IsAsciiSpace(instruction[i]))
            ++i;
        if (i >= instruction.size())
            break;
        std::string word;
        // A quoted word runs to the next quote, and an unclosed quote takes the rest of the text:
        // REF "my mark" \h gives REF, my mark and \h.
        if (instruction[i] == '"') {
            const std::size_t close = instruction.find('"', i + 1);
            word = instruction.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
            i = close == std::string::npos ? instruction.size() : close + 1;
        } else {
            while (i < instruction.size() && !IsAsciiSpace(instruction[i]))
                word += instruction[i++];
        }
        words.push_back(word);
    }
    return words;
}

bool RefTarget(const std::string& instruction, std::string& bookmark)
{
    const std::vector<std::string> words = InstructionWords(instruction);
    if (words.size() < 2 || LowerAscii(words[0]) != "ref")
        return false;
    bookmark = words[1];
    // Switches are compared case-insensitively; any switch or word not accepted here rejects the
    // field.
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string word = LowerAscii(words[i]);
        if (word == "\\h" || word == "\\f" || word == "\\t")
            continue;
        if (word == "\\*mergeformat" || word == "\\*charformat")
            continue;
        // The split form takes two words, as in \* MERGEFORMAT.
        if (word == "\\*" && i + 1 < words.size() &&
            (LowerAscii(words[i + 1]) == "mergeformat" || LowerAscii(words[i + 1]) == "charformat")) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

TFormKind FormKindOf(const TComplexField& field)
{
    const std::vector<std::string> words = InstructionWords(field.Instruction);
    const std::string first = words.empty() ? std::string() : LowerAscii(words[0]);
    if (first == "formtext")
        return TFormKind::Text;
    if (first == "formcheckbox")
        return TFormKind::CheckBox;
    if (first == "formdropdown")
        return TFormKind::DropDown;
    return TFormKind::None;
}

bool HasTextOutside(pugi::xml_node start, pugi::xml_node end, const TComplexField& field, const TWNames& w)
{
    for (pugi::xml_node node = NextInOrder(start); node && node != end; node = NextInOrder(node)) {
        if (node == field.Begin) {
            // The range stops inside the field, so nothing of the range comes after it.
            if (!Precedes(field.End, end))
                return false;  // the field runs on past the range: nothing of the range follows it
            node = field.End;
            continue;
        }
        // Only a non-empty w:t counts as text; tabs and breaks do not.
        if (Is(node, w.T) && *node.text().get())
            return true;
    }
    return false;
}

}  // namespace ooxml
