// The stories of an Office Open XML document as the embedded engine edits them: the
// element names of a story (built with the prefix its part binds), the rules by which
// ranges in it are cleared and joined, and the complex fields (begin, separate and end
// characters) that run through it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "word/UWordAntwort.h"
#include "word/embedded/UWordOoxml.h"
#include "word/embedded/UWordXml.h"

namespace ooxml {

// The element and attribute names of one story, built with the prefix the part uses.
struct TWNames {
    explicit TWNames(const std::string& w)
        : P(w + "p")
        , R(w + "r")
        , RPr(w + "rPr")
        , PPr(w + "pPr")
        , T(w + "t")
        , Br(w + "br")
        , Tab(w + "tab")
        , BookmarkStart(w + "bookmarkStart")
        , BookmarkEnd(w + "bookmarkEnd")
        , CommentStart(w + "commentRangeStart")
        , CommentEnd(w + "commentRangeEnd")
        , PermStart(w + "permStart")
        , PermEnd(w + "permEnd")
        , FldSimple(w + "fldSimple")
        , FldChar(w + "fldChar")
        , InstrText(w + "instrText")
        , FldData(w + "fldData")
        , SectPr(w + "sectPr")
        , PPrChange(w + "pPrChange")
        , Ins(w + "ins")
        , Del(w + "del")
        , MoveFrom(w + "moveFrom")
        , MoveTo(w + "moveTo")
        , RPrChange(w + "rPrChange")
        , UpdateFields(w + "updateFields")
        , Name(w + "name")
        , Id(w + "id")
        , Instr(w + "instr")
        , FldCharType(w + "fldCharType")
        , ColFirst(w + "colFirst")
        , ColLast(w + "colLast")
        , Val(w + "val")
        , FfData(w + "ffData")
        , CheckBox(w + "checkBox")
        , Checked(w + "checked")
        , DdList(w + "ddList")
        , Result(w + "result")
        , ListEntry(w + "listEntry")
        , Tbl(w + "tbl")
        , Tr(w + "tr")
        , Tc(w + "tc")
        , TblPr(w + "tblPr")
        , TblGrid(w + "tblGrid")
        , TrPr(w + "trPr")
        , TblPrEx(w + "tblPrEx")
        , TcPr(w + "tcPr")
        , TxbxContent(w + "txbxContent")
    {
    }
    std::string P, R, RPr, PPr, T, Br, Tab, BookmarkStart, BookmarkEnd, CommentStart, CommentEnd, PermStart, PermEnd,
        FldSimple, FldChar, InstrText, FldData, SectPr, PPrChange, Ins, Del, MoveFrom, MoveTo, RPrChange, UpdateFields,
        Name, Id, Instr, FldCharType, ColFirst, ColLast, Val, FfData, CheckBox, Checked, DdList, Result, ListEntry, Tbl,
        Tr, Tc, TblPr, TblGrid, TrPr, TblPrEx, TcPr, TxbxContent;
};

// Whether the node is an element of this name.
inline bool Is(pugi::xml_node node, const std::string& name)
{
    return node.type() == pugi::node_element && name == node.name();
}

class TOoxmlRules final : public TStoryRules {
public:
    explicit TOoxmlRules(const TWNames& w) : W(w) {}
    bool IsParagraph(pugi::xml_node node) const override { return Is(node, W.P); }
    bool IsParagraphProperties(pugi::xml_node node) const override { return Is(node, W.PPr); }
    bool MarkerOf(pugi::xml_node node, TRangeMarker& marker) const override
    {
        if (node.type() != pugi::node_element)
            return false;
        const char* kind = nullptr;
        bool start = false;
        if (W.BookmarkStart == node.name() || W.BookmarkEnd == node.name()) {
            kind = "b";
            start = W.BookmarkStart == node.name();
        } else if (W.CommentStart == node.name() || W.CommentEnd == node.name()) {
            kind = "c";
            start = W.CommentStart == node.name();
        } else if (W.PermStart == node.name() || W.PermEnd == node.name()) {
            kind = "p";
            start = W.PermStart == node.name();
        } else {
            return false;
        }
        marker.Key = std::string(kind) + node.attribute(W.Id.c_str()).value();
        marker.Start = start;
        marker.End = !start;
        return true;
    }
    // The joined paragraph ends with the second one's mark, so it carries its section.
    void MergeParagraphProperties(pugi::xml_node first, pugi::xml_node second) const override
    {
        pugi::xml_node firstProps = first.child(W.PPr.c_str());
        if (firstProps)
            firstProps.remove_child(W.SectPr.c_str());
        pugi::xml_node section = second.child(W.PPr.c_str()).child(W.SectPr.c_str());
        if (!section)
            return;
        if (!firstProps)
            firstProps = first.prepend_child(W.PPr.c_str());
        if (pugi::xml_node change = firstProps.child(W.PPrChange.c_str()))
            firstProps.insert_move_before(section, change);
        else
            firstProps.append_move(section);
    }

    bool IsTablePart(pugi::xml_node node) const override { return Is(node, W.Tbl) || Is(node, W.Tr) || Is(node, W.Tc); }
    bool IsCell(pugi::xml_node node) const override { return Is(node, W.Tc); }
    bool IsTableProperties(pugi::xml_node node) const override
    {
        return Is(node, W.TblPr) || Is(node, W.TblGrid) || Is(node, W.TrPr) || Is(node, W.TblPrEx) || Is(node, W.TcPr);
    }
    void AddEmptyParagraph(pugi::xml_node cell) const override { cell.append_child(W.P.c_str()); }
    bool IsTextFrame(pugi::xml_node node) const override { return Is(node, W.TxbxContent); }

private:
    const TWNames& W;
};

// Reading order of the stories: headers, body, notes, footers.
enum TStoryGroup { GroupHeader, GroupBody, GroupFootnotes, GroupEndnotes, GroupFooter };

struct TStory {
    TStory(std::unique_ptr<TXmlPart> part, int group)
        : Part(std::move(part))
        , Prefix(WordPrefix(Part->Doc.document_element()))
        , W(Prefix)
        , Rules(W)
        , Group(group)
    {
    }
    std::unique_ptr<TXmlPart> Part;
    std::string Prefix;  // of the main namespace, "w:" in files Word writes
    TWNames W;
    TOoxmlRules Rules;
    int Group;
};

// A field of begin, separate (optional) and end characters; the nodes are their runs.
struct TComplexField {
    pugi::xml_node Begin, Separate, End;
    pugi::xml_node FormData;  // the begin character's form-field data (w:ffData), if any
    std::string Instruction;
    bool Nested = false;
};

// The fields a range touches: those it holds whole and those it cuts (holding only some
// of their characters), each by its begin character, in document order.
struct TFieldsInRange {
    std::vector<pugi::xml_node> Whole, Cut;
};

// The field character type ("begin", "separate", "end") of a w:fldChar; empty for others.
std::string FieldCharType(pugi::xml_node node, const TWNames& w);
// The whole field whose begin character this is; false when its end is missing or when its
// characters do not sit in runs one after the other (a damaged file may nest the begin
// inside the run of the end): such a field cannot be filled or moved as a whole.
bool FieldFrom(pugi::xml_node begin, const TWNames& w, TComplexField& field);
// The begin character of the field a separate or end character belongs to.
pugi::xml_node BeginOf(pugi::xml_node character, const TWNames& w);
TFieldsInRange FieldsInRange(pugi::xml_node start, pugi::xml_node end, const TWNames& w);
// Splits a field instruction into words; quoted words lose their quotes.
std::vector<std::string> InstructionWords(const std::string& instruction);
// The bookmark of a REF field whose result is the bookmark's text. Fields that show a
// paragraph number, a position or a formatted variant are left to the word processor.
bool RefTarget(const std::string& instruction, std::string& bookmark);
// The legacy form-field kind by its instruction.
TFormKind FormKindOf(const TComplexField& field);
// Whether the range holds text outside the field.
bool HasTextOutside(pugi::xml_node start, pugi::xml_node end, const TComplexField& field, const TWNames& w);

}  // namespace ooxml
