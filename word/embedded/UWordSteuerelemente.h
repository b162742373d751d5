// Word's content controls (w:sdt, "Developer > Controls") in the stories of an Office
// Open XML document: found with what a questionnaire needs to know of them, and filled
// with an answer so that Word shows it and the control stays a control.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "word/UWordAdapter.h"
#include "word/embedded/UWordXml.h"

// What a control holds. Only text, check boxes, lists and dates take an answer.
enum class TSteuerelementSorte { Fillable, Picture, RepeatingSection, Gallery, Other };

struct TSteuerelement {
    pugi::xml_node Sdt;
    std::size_t Story = 0;
    TInhaltssteuerelement Info;  // Info.Name is empty when the control has neither tag nor title
    TSteuerelementSorte Sorte = TSteuerelementSorte::Fillable;
};

// The controls below root in document order, nested ones after the one that holds
// them. w is the story's prefix of the main namespace ("w:").
std::vector<TSteuerelement> FindContentControls(pugi::xml_node root, const std::string& w, std::size_t story);

// Whether another named control lies inside this one: then that one is filled, and the
// outer one is left as it is.
bool HoldsNamedControl(const TSteuerelement& control, const std::vector<TSteuerelement>& all);

// Fills a fillable control with the answer's pieces (as SplitAnswer makes them): plain
// text in the format of the content's first run, rich text as paragraphs in the style of
// the first one, a check box checked for the yes-like answers, a list entry (added to the
// list when it is none of its entries), a date (with its value when the answer reads as
// one). The placeholder state and any binding to a data part go, so Word shows the
// answer. Markers of ranges in the replaced content are kept as ClearRange keeps them.
void FillContentControl(const TSteuerelement& control, const std::string& w, const std::vector<TTextPiece>& pieces,
                        const TStoryRules& rules, const TMarkerRemoved& removed);

// A run with the pieces, inserted into parent after the node (at its start when null), in
// a copy of the run format (a w:rPr or null) without revision marks and without Word's
// placeholder style.
pugi::xml_node InsertAnswerRun(pugi::xml_node parent, pugi::xml_node after, pugi::xml_node format, const std::string& w,
                               const std::vector<TTextPiece>& pieces);

// Word's date format ("dd.MM.yyyy", "dddd, d. MMMM yyyy", "HH:mm") in the date engine's
// patterns ("dd.mm.yyyy", "dddd, d. mmmm yyyy", "hh:nn").
std::string PatternOfWordDateFormat(const std::string& format);
