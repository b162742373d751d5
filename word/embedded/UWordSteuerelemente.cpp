#include "word/embedded/UWordSteuerelemente.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "datetime/UDatumzeit.h"
#include "env/UUnicode.h"
#include "env/VControl.h"

namespace {

bool IsNamed(pugi::xml_node node, const char* localName)
{
    return node.type() == pugi::node_element && std::strcmp(LocalName(node), localName) == 0;
}

std::string ValueOf(pugi::xml_node node)
{
    return AttributeByLocalName(node, "val").value();
}

// The kind of a control by the type element of its properties; none is rich text.
void ReadKind(pugi::xml_node properties, TSteuerelement& control)
{
    TInhaltssteuerelement& info = control.Info;
    info.Art = TInhaltssteuerelement::RichText;
    for (pugi::xml_node child : properties.children()) {
        const std::string_view kind = LocalName(child);
        if (kind == "text") {
            info.Art = TInhaltssteuerelement::PlainText;
        } else if (kind == "checkbox") {
            info.Art = TInhaltssteuerelement::CheckBox;
        } else if (kind == "dropDownList" || kind == "comboBox") {
            info.Art = kind == "comboBox" ? TInhaltssteuerelement::ComboBox : TInhaltssteuerelement::DropDown;
            for (pugi::xml_node item : child.children()) {
                if (!IsNamed(item, "listItem"))
                    continue;
                const char* shown = AttributeByLocalName(item, "displayText").value();
                info.Items.push_back(*shown ? shown : AttributeByLocalName(item, "value").value());
            }
        } else if (kind == "date") {
            info.Art = TInhaltssteuerelement::Date;
            info.DateFormat = PatternOfWordDateFormat(ValueOf(ChildByLocalName(child, "dateFormat")));
        } else if (kind == "picture") {
            control.Sorte = TSteuerelementSorte::Picture;
        } else if (kind == "repeatingSection" || kind == "repeatingSectionItem") {
            control.Sorte = TSteuerelementSorte::RepeatingSection;
        } else if (kind == "docPartObj" || kind == "docPartList") {
            control.Sorte = TSteuerelementSorte::Gallery;
        } else if (kind == "group" || kind == "citation" || kind == "bibliography" || kind == "equation") {
            control.Sorte = TSteuerelementSorte::Other;
        }
    }
}

// The text the content shows: its text runs, a line break as CR LF.
std::string ShownText(pugi::xml_node content)
{
    std::string text;
    for (pugi::xml_node node = content.first_child(); node && IsAncestorOf(content, node); node = NextInOrder(node)) {
        if (IsNamed(node, "t"))
            text += node.text().get();
        else if (IsNamed(node, "br") || (IsNamed(node, "p") && !text.empty()))
            text += "\r\n";
        else if (IsNamed(node, "tab"))
            text += '\t';
    }
    return text;
}

// Whether the content is made of paragraphs, table rows or cells (a block-level control).
bool HoldsBlocks(pugi::xml_node content)
{
    for (pugi::xml_node child : content.children())
        if (IsNamed(child, "p") || IsNamed(child, "tbl") || IsNamed(child, "tr") || IsNamed(child, "tc"))
            return true;
    return false;
}

// The first element of that local name inside content, in document order.
pugi::xml_node FirstDescendant(pugi::xml_node content, const char* localName)
{
    for (pugi::xml_node node = content.first_child(); node && IsAncestorOf(content, node); node = NextInOrder(node))
        if (IsNamed(node, localName))
            return node;
    return {};
}

// The format new text takes: the control's own run format, else the first run's.
pugi::xml_node RunFormat(pugi::xml_node properties, pugi::xml_node content)
{
    if (pugi::xml_node own = ChildByLocalName(properties, "rPr"))
        return own;
    return ChildByLocalName(FirstDescendant(content, "r"), "rPr");
}

// The character a check box shows in one state: its own, else Word's ballot boxes.
std::string CheckBoxGlyph(pugi::xml_node box, bool checked)
{
    const pugi::xml_node state = ChildByLocalName(box, checked ? "checkedState" : "uncheckedState");
    const char* hex = AttributeByLocalName(state, "val").value();
    char* end = nullptr;
    unsigned long code = std::strtoul(hex, &end, 16);
    if (!*hex || *end || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = checked ? 0x2612 : 0x2610;
    std::string glyph;
    AppendUtf8(glyph, static_cast<char32_t>(code));
    return glyph;
}

// Sets the attribute of that (prefixed) name, adding it when the element has none.
void SetValue(pugi::xml_node node, const std::string& name, const std::string& value)
{
    pugi::xml_attribute attribute = node.attribute(name.c_str());
    if (!attribute)
        attribute = node.append_attribute(name.c_str());
    attribute.set_value(value.c_str());
}

// The prefix with colon of an element's name ("w14:"), "" without one.
std::string PrefixOf(pugi::xml_node node)
{
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

std::string CheckTheBox(pugi::xml_node box, bool yes)
{
    const std::string prefix = PrefixOf(box);
    pugi::xml_node checked = ChildByLocalName(box, "checked");
    if (!checked)
        checked = box.prepend_child((prefix + "checked").c_str());
    SetValue(checked, prefix + "val", yes ? "1" : "0");
    return CheckBoxGlyph(box, yes);
}

// The entry the answer names, as the list shows it; a new entry when it names none.
std::string ChooseEntry(pugi::xml_node list, const std::string& w, const std::string& answer)
{
    std::string shown = answer;
    std::string value = answer;
    const auto entry = std::find_if(list.begin(), list.end(), [&](pugi::xml_node item) {
        return IsNamed(item, "listItem") &&
            (EqualIgnoringCaseUtf8(AttributeByLocalName(item, "displayText").value(), answer) ||
             EqualIgnoringCaseUtf8(AttributeByLocalName(item, "value").value(), answer));
    });
    if (entry != list.end()) {
        value = AttributeByLocalName(*entry, "value").value();
        shown = AttributeByLocalName(*entry, "displayText").value();
        if (shown.empty())
            shown = value;
    } else {
        pugi::xml_node item = list.append_child((w + "listItem").c_str());
        SetValue(item, w + "displayText", answer);
        SetValue(item, w + "value", answer);
    }
    if (list.attribute((w + "lastValue").c_str()))
        SetValue(list, w + "lastValue", value);
    return shown;
}

// A date picker keeps the date it shows: read from the answer by the picker's format (as
// a pattern) or the regional ones, or dropped when the answer is no date.
void SetFullDate(pugi::xml_node date, const std::string& w, const std::string& answer, const std::string& own)
{
    for (const std::string& pattern : {own, std::string("ddddd"), std::string("dddddd")}) {
        if (pattern.empty())
            continue;
        if (const std::optional<double> value = DTTryStrToDateTime(answer, pattern)) {
            SetValue(date, w + "fullDate", DTFormatDateTime("yyyy-mm-dd", *value) + "T00:00:00Z");
            return;
        }
    }
    if (pugi::xml_attribute full = AttributeByLocalName(date, "fullDate"))
        date.remove_attribute(full);
}

// The pieces of each line of the answer.
std::vector<std::vector<TTextPiece>> Lines(const std::vector<TTextPiece>& pieces)
{
    std::vector<std::vector<TTextPiece>> lines(1);
    for (const TTextPiece& piece : pieces) {
        if (piece.Kind == TTextPiece::Break)
            lines.emplace_back();
        else
            lines.back().push_back(piece);
    }
    return lines;
}

// Everything of parent but the kept nodes, in order.
std::vector<pugi::xml_node> ChildrenExcept(pugi::xml_node parent, const std::vector<pugi::xml_node>& kept)
{
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node child : parent.children())
        if (std::find(kept.begin(), kept.end(), child) == kept.end())
            nodes.push_back(child);
    return nodes;
}

// Inline content, or one paragraph of block content: the answer as one run, the rest
// removed with the markers kept at its edges.
void ReplaceRuns(pugi::xml_node parent, pugi::xml_node format, const std::string& w,
                 const std::vector<TTextPiece>& pieces, const TStoryRules& rules, const TMarkerRemoved& removed)
{
    const pugi::xml_node properties = ChildByLocalName(parent, "pPr");
    const std::vector<pugi::xml_node> old = ChildrenExcept(parent, {properties});
    // A run is there even for an empty answer: the markers need a place to stay.
    std::vector<TTextPiece> shown = pieces.empty() ? std::vector<TTextPiece>{{TTextPiece::Text, {}}} : pieces;
    const pugi::xml_node run = InsertAnswerRun(parent, properties, format, w, shown);
    if (!old.empty())
        RemoveKeepingMarkers(old, run, run, rules, removed);
}

// Rich text in block content: a paragraph per line in the first paragraph's style.
void ReplaceParagraphs(pugi::xml_node content, pugi::xml_node model, pugi::xml_node format, const std::string& w,
                       const std::vector<TTextPiece>& pieces, const TStoryRules& rules, const TMarkerRemoved& removed)
{
    const pugi::xml_node style = ChildByLocalName(model, "pPr");
    const std::vector<pugi::xml_node> old = ChildrenExcept(content, {});
    pugi::xml_node first, last;
    for (const std::vector<TTextPiece>& line : Lines(pieces)) {
        pugi::xml_node paragraph =
            last ? content.insert_child_after((w + "p").c_str(), last) : content.prepend_child((w + "p").c_str());
        pugi::xml_node properties;
        if (style) {
            properties = paragraph.append_copy(style);
            // The paragraph mark's own revisions and section do not belong to new lines.
            for (const char* name : {"sectPr", "pPrChange", "rPr"})
                if (pugi::xml_node child = ChildByLocalName(properties, name))
                    properties.remove_child(child);
        }
        if (!line.empty())
            InsertAnswerRun(paragraph, properties, format, w, line);
        first = first ? first : paragraph;
        last = paragraph;
    }
    RemoveKeepingMarkers(old, first, last, rules, removed);
}

}  // namespace

std::vector<TSteuerelement> FindContentControls(pugi::xml_node root, const std::string& w, std::size_t story)
{
    std::vector<TSteuerelement> controls;
    const std::string sdt = w + "sdt";
    for (pugi::xml_node node = root; node; node = NextInOrder(node)) {
        if (sdt != node.name())
            continue;
        TSteuerelement control{.Sdt = node, .Story = story};
        const pugi::xml_node properties = ChildByLocalName(node, "sdtPr");
        ReadKind(properties, control);
        control.Info.Title = ValueOf(ChildByLocalName(properties, "alias"));
        const std::string tag = ValueOf(ChildByLocalName(properties, "tag"));
        control.Info.Name = tag.empty() ? control.Info.Title : tag;
        if (ChildByLocalName(properties, "showingPlcHdr"))
            control.Info.Placeholder = ShownText(ChildByLocalName(node, "sdtContent"));
        controls.push_back(std::move(control));
    }
    return controls;
}

bool HoldsNamedControl(const TSteuerelement& control, const std::vector<TSteuerelement>& all)
{
    for (const TSteuerelement& other : all)
        if (other.Sdt != control.Sdt && !other.Info.Name.empty() && IsAncestorOf(control.Sdt, other.Sdt))
            return true;
    return false;
}

void FillContentControl(const TSteuerelement& control, const std::string& w, const std::vector<TTextPiece>& pieces,
                        const TStoryRules& rules, const TMarkerRemoved& removed)
{
    pugi::xml_node sdt = control.Sdt;
    pugi::xml_node properties = ChildByLocalName(sdt, "sdtPr");
    if (!properties)
        properties = sdt.prepend_child((w + "sdtPr").c_str());
    pugi::xml_node content = ChildByLocalName(sdt, "sdtContent");
    if (!content)
        content = sdt.append_child((w + "sdtContent").c_str());
    // Word shows a bound control's data and a placeholder's own text, not the content;
    // the binding may come twice (w:dataBinding, w15:dataBinding).
    for (const char* name : {"showingPlcHdr", "dataBinding"})
        while (pugi::xml_node child = ChildByLocalName(properties, name))
            properties.remove_child(child);

    const std::string answer = PiecesAsLine(pieces);
    std::vector<TTextPiece> shown = pieces;
    switch (control.Info.Art) {
    case TInhaltssteuerelement::CheckBox:
        shown = {{TTextPiece::Text, CheckTheBox(ChildByLocalName(properties, "checkbox"), IsYesLike(answer))}};
        break;
    case TInhaltssteuerelement::DropDown:
    case TInhaltssteuerelement::ComboBox: {
        const pugi::xml_node list = ChildByLocalName(
            properties, control.Info.Art == TInhaltssteuerelement::ComboBox ? "comboBox" : "dropDownList");
        shown = {{TTextPiece::Text, ChooseEntry(list, w, answer)}};
        break;
    }
    case TInhaltssteuerelement::Date:
        SetFullDate(ChildByLocalName(properties, "date"), w, answer, control.Info.DateFormat);
        shown = {{TTextPiece::Text, answer}};
        break;
    default: break;
    }

    const pugi::xml_node format = RunFormat(properties, content);
    const pugi::xml_node paragraph = FirstDescendant(content, "p");
    if (!HoldsBlocks(content)) {
        ReplaceRuns(content, format, w, shown, rules, removed);
    } else if (control.Info.Art == TInhaltssteuerelement::RichText && paragraph.parent() == content) {
        ReplaceParagraphs(content, paragraph, format, w, shown, rules, removed);
    } else if (paragraph) {
        // Plain text in a paragraph of its own, or a control around rows or cells: the
        // answer takes the first paragraph; the others of the content go unless they are
        // parts of a table.
        ReplaceRuns(paragraph, format, w, shown, rules, removed);
        if (paragraph.parent() == content) {
            const std::vector<pugi::xml_node> others = ChildrenExcept(content, {paragraph});
            if (!others.empty())
                RemoveKeepingMarkers(others, paragraph, paragraph, rules, removed);
        }
    }
}

pugi::xml_node InsertAnswerRun(pugi::xml_node parent, pugi::xml_node after, pugi::xml_node format, const std::string& w,
                               const std::vector<TTextPiece>& pieces)
{
    pugi::xml_node run =
        after ? parent.insert_child_after((w + "r").c_str(), after) : parent.prepend_child((w + "r").c_str());
    if (format) {
        pugi::xml_node props = run.append_copy(format);
        props.set_name((w + "rPr").c_str());
        // Revision marks of the paragraph mark or of a format change do not belong to new
        // text, nor does the grey of Word's placeholder text.
        for (const char* name : {"ins", "del", "moveFrom", "moveTo", "rPrChange"})
            while (pugi::xml_node child = ChildByLocalName(props, name))
                props.remove_child(child);
        if (pugi::xml_node style = ChildByLocalName(props, "rStyle"); style && ValueOf(style) == "PlaceholderText")
            props.remove_child(style);
        if (!props.first_child())
            run.remove_child(props);
    }
    for (const TTextPiece& piece : pieces) {
        if (piece.Kind == TTextPiece::Break) {
            run.append_child((w + "br").c_str());
        } else if (piece.Kind == TTextPiece::Tab) {
            run.append_child((w + "tab").c_str());
        } else {
            pugi::xml_node text = run.append_child((w + "t").c_str());
            text.append_attribute("xml:space") = "preserve";
            text.text().set(piece.Utf8.c_str());
        }
    }
    return run;
}

std::string PatternOfWordDateFormat(const std::string& format)
{
    std::string pattern;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\'') {  // quoted text
            const std::size_t end = format.find('\'', i + 1);
            const std::string text = format.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            pattern += text.empty() ? "'" : "\"" + text + "\"";
            i = end == std::string::npos ? format.size() : end;
        } else if (StartsWithNoCase(format, i, "am/pm")) {
            pattern += "am/pm";
            i += 4;
        } else if (c == 'M') {
            pattern += 'm';
        } else if (c == 'm') {
            pattern += 'n';  // minutes
        } else if (c == 'H') {
            pattern += 'h';
        } else if (c == 'd' || c == 'y' || c == 'h' || c == 's') {
            pattern += c;
        } else if (IsAsciiAlnum(c) && !(c >= '0' && c <= '9')) {
            pattern += std::string("\"") + c + "\"";  // a letter Word takes as text
        } else {
            pattern += c;
        }
    }
    return pattern;
}
