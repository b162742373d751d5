/*
 * Loads an XML part of the package into a pugixml tree parsed inside the part's own buffer, and
 * writes it back so that unedited bytes stay as they were: the BOM, the line end after the
 * declaration, and the encoding name set to UTF-8. Document-order helpers compare and walk nodes
 * through their chains of ancestors. ClearRange removes the content between two marker nodes:
 * NodesBetween picks the subtrees, RemoveKeepingMarkers moves the markers of ranges that reach out
 * to the edges and reports the rest through the callback. TBookmarkIndex keeps occurrences in a
 * vector, with maps by name, lower-case name and marker node into it; its Forgetter is that
 * callback, so a removal marks occurrences dead with the cause set beforehand. TRangePairing feeds
 * the index while a story is read, an Open before its Close.
 */
#include "word/embedded/UWordXml.h"

#include "env/UCodec.h"
#include "env/UUnicode.h"
#include "env/VControl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace {

// Everything the part holds is kept: declaration, processing instructions, comments,
// CDATA, whitespace-only text. Line ends stay as they are, so an unchanged text node is
// written back with the same bytes.
constexpr unsigned kParseFlags = pugi::parse_declaration | pugi::parse_doctype | pugi::parse_pi | pugi::parse_comments |
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_ws_pcdata;

// pugixml writer that appends each chunk to the referenced string, which must outlive the writer.
struct TStringWriter final : pugi::xml_writer {
    explicit TStringWriter(std::string& out) : Out(out) {}
    void write(const void* data, std::size_t size) override { Out.append(static_cast<const char*>(data), size); }
    std::string& Out;
};

bool StartsWithBom(const std::string& data)
{
    // The UTF-8 byte order mark is the three bytes EF BB BF.
    return data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

// ASCII case-insensitive comparison; the loop stops at the first terminator, so the final test
// fails for "utf-8" against "UTF-8X", where one pointer still points at a character.
bool EqualsNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (LowerAscii(*a) != LowerAscii(*b))
            return false;
    return *a == *b;
}

// Collected from the node upward and then reversed, so entry 0 is the document node and the last
// entry is the node itself; empty for a null node.
std::vector<pugi::xml_node> AncestorsFromRoot(pugi::xml_node node)
{
    std::vector<pugi::xml_node> chain;
    for (; node; node = node.parent())
        chain.push_back(node);
    return {chain.rbegin(), chain.rend()};
}

// The last index where both chains agree is the deepest shared node, which is a or b itself when
// one contains the other; null when either is null or they lie in different documents.
pugi::xml_node CommonAncestor(pugi::xml_node a, pugi::xml_node b)
{
    const auto chainA = AncestorsFromRoot(a);
    const auto chainB = AncestorsFromRoot(b);
    pugi::xml_node common;
    for (std::size_t i = 0; i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i]; ++i)
        common = chainA[i];
    return common;
}

// The nodes strictly between start and end, each as the largest subtree that lies
// wholly between them, in document order. keep tells which of them stay.
std::vector<pugi::xml_node> NodesBetween(pugi::xml_node start, pugi::xml_node end,
                                         const std::function<bool(pugi::xml_node)>& keep)
{
    // Example: start inside paragraph P1, end inside P3, common the body. Climbing from start
    // collects the rest of P1 after start; climbing from end collects, nearest first, the
    // beginning of P3 before end; the middle loop adds P2; the reversed tail restores document
    // order. The nodes keep returns true for are dropped from the list, so they stay in the
    // document.
    const pugi::xml_node common = CommonAncestor(start, end);
    std::vector<pugi::xml_node> nodes;
    pugi::xml_node left = start;
    for (; left && left.parent() != common; left = left.parent())
        for (pugi::xml_node sibling = left.next_sibling(); sibling; sibling = sibling.next_sibling())
            nodes.push_back(sibling);
    std::vector<pugi::xml_node> tail;
    pugi::xml_node right = end;
    for (; right && right.parent() != common; right = right.parent())
        for (pugi::xml_node sibling = right.previous_sibling(); sibling; sibling = sibling.previous_sibling())
            tail.push_back(sibling);
    // When start or end contains the other, or is null, one climb passes common and ends at null,
    // and nothing lies between.
    if (!left || !right)
        return {};
    for (pugi::xml_node sibling = left.next_sibling(); sibling && sibling != right; sibling = sibling.next_sibling())
        nodes.push_back(sibling);
    nodes.insert(nodes.end(), tail.rbegin(), tail.rend());
    std::erase_if(nodes, keep);
    return nodes;
}

// A marker node with what MarkerOf read from it.
struct TFoundMarker {
    pugi::xml_node Node;
    TRangeMarker Marker;
};

// Pre-order walk of top's subtree, top included, without recursion; climbing stops at top, so
// top's own siblings are never visited.
void CollectMarkers(pugi::xml_node top, const TStoryRules& rules, std::vector<TFoundMarker>& found)
{
    TRangeMarker marker;
    if (rules.MarkerOf(top, marker))
        found.push_back({top, marker});
    pugi::xml_node node = top.first_child();
    while (node) {
        if (rules.MarkerOf(node, marker))
            found.push_back({node, marker});
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != top && !node.next_sibling())
            node = node.parent();
        if (!node || node == top)
            break;
        node = node.next_sibling();
    }
}

}  // namespace

// Per key, the first pass records whether the removed content holds the range's start and its end.
// A range with both inside (a point marker has both) dies with the content and is reported.
// Otherwise its marker is moved out before the removal: an end goes just before start, a start
// after end.
void RemoveKeepingMarkers(const std::vector<pugi::xml_node>& nodes, pugi::xml_node start, pugi::xml_node end,
                          const TStoryRules& rules, const TMarkerRemoved& removed)
{
    std::vector<TFoundMarker> found;
    for (pugi::xml_node node : nodes)
        CollectMarkers(node, rules, found);
    // Key to (start seen, end seen) over all markers found in the nodes.
    std::map<std::string, std::pair<bool, bool>> ends;
    for (const TFoundMarker& f : found) {
        ends[f.Marker.Key].first |= f.Marker.Start;
        ends[f.Marker.Key].second |= f.Marker.End;
    }
    // Each moved start is inserted after the one moved before it, so starts keep their order: A
    // then B gives end, A, B.
    pugi::xml_node lastStart = end;
    std::set<pugi::xml_node> moved;
    for (const TFoundMarker& f : found) {
        const auto& [hasStart, hasEnd] = ends[f.Marker.Key];
        if (hasStart && hasEnd) {
            if (removed)
                removed(f.Node);
            continue;
        }
        if (f.Marker.End)
            start.parent().insert_move_before(f.Node, start);
        else
            lastStart = end.parent().insert_move_after(f.Node, lastStart);
        moved.insert(f.Node);
    }
    // A listed node that is itself a moved marker was moved, not removed.
    for (pugi::xml_node node : nodes)
        if (!moved.count(node))
            node.parent().remove_child(node);
}

// The part alone is checked against kMaxXmlPart first; ChargeXml is only called when that passes,
// and the message names whichever limit failed.
std::unique_ptr<TXmlPart> LoadXmlPart(const TWordPackage& package, const std::string& name, std::string& error)
{
    const std::uint64_t size = package.Size(name);
    if (size > TWordPackage::kMaxXmlPart || !package.ChargeXml(size)) {
        error = size > TWordPackage::kMaxXmlPart
            ? WordText("XmlTooLargeMsg",
                       "The part \"%s\" holds more XML than any document needs (%s MiB); it is not read.",
                       {PathForDisplay(name), std::to_string(TWordPackage::kMaxXmlPart >> 20)})
            : WordText("XmlTooLargeTotalMsg",
                       "The part \"%s\" holds more XML than any document needs (%s MiB with the parts before it); "
                       "it is not read.",
                       {PathForDisplay(name), std::to_string(TWordPackage::kMaxXmlTotal >> 20)});
        return nullptr;
    }
    auto part = std::make_unique<TXmlPart>();
    TPackageBytes read = package.Read(name);
    if (!read) {
        error = std::move(read.Error);
        return nullptr;
    }
    part->Buffer = std::move(read.Bytes);
    std::string& data = part->Buffer;
    part->Name = name;
    part->Bom = StartsWithBom(data);
    // The whitespace right after "?>" is stored, e.g. "\r\n" from "<?xml ...?>\r\n<w:document",
    // because the parser drops it.
    const std::size_t begin = part->Bom ? 3 : 0;
    if (data.compare(begin, 5, "<?xml") == 0)
        if (const std::size_t close = data.find("?>", begin); close != std::string::npos) {
            const std::size_t after = close + 2;
            part->AfterDeclaration = data.substr(after, data.find_first_not_of(" \t\r\n", after) - after);
        }
    // Parsed where it lies, so that a part is not held twice while it is read.
    const pugi::xml_parse_result result =
        part->Doc.load_buffer_inplace(data.data(), data.size(), kParseFlags, pugi::encoding_auto);
    // The tree points into Buffer from here on, so Buffer must not be changed or reallocated while
    // Doc is used.
    if (!result) {
        error = WordText("NotWellFormedMsg", "The part \"%s\" is not well-formed XML (%s at byte %s).",
                         {PathForDisplay(name), result.description(), std::to_string(result.offset)});
        return nullptr;
    }
    // A part holding only a declaration or comments parses without error but has no element.
    if (!part->Doc.document_element()) {
        error = WordText("NoRootMsg", "The part \"%s\" has no root element.", {PathForDisplay(name)});
        return nullptr;
    }
    // The part is written back as UTF-8; a declaration naming another encoding would lie.
    for (pugi::xml_node node : part->Doc.children())
        if (node.type() == pugi::node_declaration)
            if (pugi::xml_attribute encoding = node.attribute("encoding");
                encoding && !EqualsNoCase(encoding.value(), "UTF-8"))
                encoding.set_value("UTF-8");
    return part;
}

// format_raw adds no indentation and format_no_declaration adds no declaration the part did not
// have; a parsed declaration is written as an ordinary node.
std::string SerializeXmlPart(const TXmlPart& part)
{
    std::string out;
    TStringWriter writer(out);
    unsigned flags = pugi::format_raw | pugi::format_no_declaration;
    if (part.Bom)
        flags |= pugi::format_write_bom;
    part.Doc.save(writer, "", flags, pugi::encoding_utf8);
    // The declaration is the first child, so the first "?>" in the output closes it and the stored
    // line end goes right after it.
    if (!part.AfterDeclaration.empty() && part.Doc.first_child().type() == pugi::node_declaration)
        if (const std::size_t close = out.find("?>"); close != std::string::npos)
            out.insert(close + 2, part.AfterDeclaration);
    return out;
}

void StoreXmlPart(TWordPackage& package, const TXmlPart& part)
{
    package.Put(part.Name, SerializeXmlPart(part));
}

namespace {

// Whether a prefix can start an element's name: a declaration such as xmlns:1="..." reads,
// but elements written with its prefix would make the part unreadable.
bool IsUsablePrefix(std::string_view prefix)
{
    // ASCII letters, '_' and any byte from 0x80 may start the prefix, digits, '-' and '.' only
    // follow: "w14" passes, "1" fails. Bytes from 0x80 are accepted without checking the character
    // they belong to.
    const auto nameStart = [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
    };
    const auto nameChar = [&](unsigned char c) {
        return nameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    };
    return !prefix.empty() && nameStart(static_cast<unsigned char>(prefix.front())) &&
        std::all_of(prefix.begin(), prefix.end(), [&](char c) { return nameChar(static_cast<unsigned char>(c)); });
}

}  // namespace

namespace {

// A qualified name without its prefix.
const char* WithoutPrefix(const char* name)
{
    // The last colon splits the name; a name without a colon is returned whole.
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

}  // namespace

const char* LocalName(pugi::xml_node node)
{
    return WithoutPrefix(node.name());
}

pugi::xml_attribute AttributeByLocalName(pugi::xml_node node, const char* name)
{
    for (pugi::xml_attribute attribute : node.attributes())
        if (std::strcmp(WithoutPrefix(attribute.name()), name) == 0)
            return attribute;
    return {};
}

// Non-element children have an empty name and so match only an empty local name.
pugi::xml_node ChildByLocalName(pugi::xml_node node, const char* name)
{
    for (pugi::xml_node child : node.children())
        if (std::strcmp(LocalName(child), name) == 0)
            return child;
    return {};
}

// The first usable declaration of uri on the root decides, in attribute order: xmlns:w="uri" gives
// "w:", xmlns="uri" gives "". An unusable prefix is skipped, so a later declaration of the same
// uri can still be taken.
std::string PrefixFor(pugi::xml_node root, const char* uri, const std::string& fallback)
{
    for (pugi::xml_attribute attribute : root.attributes()) {
        if (std::strcmp(attribute.value(), uri) != 0)
            continue;
        const char* name = attribute.name();
        if (std::strcmp(name, "xmlns") == 0)
            return {};
        if (std::strncmp(name, "xmlns:", 6) == 0 && IsUsablePrefix(name + 6))
            return std::string(name + 6) + ":";
    }
    return fallback;
}

// Without children, the next sibling of the node or of its nearest ancestor that has one; the
// climb ends at the document node, which has no sibling.
pugi::xml_node NextInOrder(pugi::xml_node node)
{
    if (node.first_child())
        return node.first_child();
    for (; node; node = node.parent())
        if (node.next_sibling())
            return node.next_sibling();
    return {};
}

// The deepest last descendant of the previous sibling; without one, the parent, except the
// document node, so the root element has nothing before it.
pugi::xml_node PreviousInOrder(pugi::xml_node node)
{
    pugi::xml_node previous = node.previous_sibling();
    if (!previous)
        return node.parent().type() == pugi::node_document ? pugi::xml_node() : node.parent();
    while (previous.last_child())
        previous = previous.last_child();
    return previous;
}

// Strict: a node is not its own ancestor.
bool IsAncestorOf(pugi::xml_node ancestor, pugi::xml_node node)
{
    for (node = node.parent(); node; node = node.parent())
        if (node == ancestor)
            return true;
    return false;
}

// i is the length of the shared chain prefix. Otherwise a precedes b exactly when a's branch below
// their deepest common ancestor comes earlier among that ancestor's children. Nodes in different
// documents differ at entry 0, whose document node has no siblings, so the result is false.
bool Precedes(pugi::xml_node a, pugi::xml_node b)
{
    if (a == b)
        return false;
    const auto chainA = AncestorsFromRoot(a);
    const auto chainB = AncestorsFromRoot(b);
    std::size_t i = 0;
    while (i < chainA.size() && i < chainB.size() && chainA[i] == chainB[i])
        ++i;
    if (i == chainA.size())
        return true;  // a contains b
    if (i == chainB.size())
        return false;
    for (pugi::xml_node sibling = chainA[i].next_sibling(); sibling; sibling = sibling.next_sibling())
        if (sibling == chainB[i])
            return true;
    return false;
}

// The node itself is tested first; the climb stops at the first text frame.
pugi::xml_node ParagraphOf(pugi::xml_node node, const TStoryRules& rules)
{
    // A marker between the paragraphs of a text box belongs to none of them, and not to
    // the paragraph that anchors the box either.
    for (; node && !rules.IsTextFrame(node); node = node.parent())
        if (rules.IsParagraph(node))
            return node;
    return {};
}

// Starts at the parent, so a frame's content node is not reported as lying in itself.
pugi::xml_node TextFrameOf(pugi::xml_node node, const TStoryRules& rules)
{
    for (node = node.parent(); node; node = node.parent())
        if (rules.IsTextFrame(node))
            return node;
    return {};
}

namespace {

// Whether the way from the paragraph up to the ancestor leads through tables only.
bool OnlyTablesBetween(pugi::xml_node paragraph, pugi::xml_node ancestor, const TStoryRules& rules)
{
    for (pugi::xml_node node = paragraph.parent(); node && node != ancestor; node = node.parent())
        if (!rules.IsTablePart(node))
            return false;
    return true;
}

// Used when first and last are distinct paragraphs with different parents, such as two cells. Each
// paragraph must reach their common ancestor through table parts only, or the range crosses a text
// box, frame or control.
std::string ClearAcrossTables(pugi::xml_node start, pugi::xml_node end, pugi::xml_node first, pugi::xml_node last,
                              const TStoryRules& rules, const TMarkerRemoved& removed)
{
    const pugi::xml_node common = CommonAncestor(first, last);
    if (!OnlyTablesBetween(first, common, rules) || !OnlyTablesBetween(last, common, rules))
        return WordText("AcrossBorderMsg", "The bookmark crosses the border of a text box, frame or content control.");
    // Table, row and cell properties stay, and so does last's own paragraph properties, since last
    // is not removed here.
    const auto keep = [&](pugi::xml_node node) {
        return rules.IsTableProperties(node) || (node.parent() == last && rules.IsParagraphProperties(node));
    };
    std::vector<pugi::xml_node> removedWhole, emptied;
    // Rows and tables wholly inside are removed; cells wholly inside are emptied instead, so their
    // rows keep the number of cells the grid describes.
    for (pugi::xml_node node : NodesBetween(start, end, keep))
        (rules.IsCell(node) ? emptied : removedWhole).push_back(node);
    RemoveKeepingMarkers(removedWhole, start, end, rules, removed);
    for (pugi::xml_node cell : emptied) {
        std::vector<pugi::xml_node> content;
        for (pugi::xml_node child : cell.children())
            if (!rules.IsTableProperties(child))
                content.push_back(child);
        RemoveKeepingMarkers(content, start, end, rules, removed);
        // After its content goes, each emptied cell gets the paragraph every cell needs.
        rules.AddEmptyParagraph(cell);
    }
    return {};
}

}  // namespace

// Order of checks: both markers must lie in paragraphs, and neither may contain the other, because
// NodesBetween finds nothing then.
std::string ClearRange(pugi::xml_node start, pugi::xml_node end, const TStoryRules& rules,
                       const TMarkerRemoved& removed)
{
    pugi::xml_node first = ParagraphOf(start, rules);
    pugi::xml_node last = ParagraphOf(end, rules);
    if (!first || !last)
        return WordText("OutsideParagraphMsg", "The bookmark lies outside a paragraph.");
    if (IsAncestorOf(start, end) || IsAncestorOf(end, start))
        return WordText("MalformedBookmarkMsg", "The bookmark is malformed.");
    if (first != last && first.parent() != last.parent())
        return ClearAcrossTables(start, end, first, last, rules, removed);

    // In one paragraph nothing is kept; across sibling paragraphs last's properties stay until the
    // merge below.
    const auto keep = [&](pugi::xml_node node) {
        return first != last && node.parent() == last && rules.IsParagraphProperties(node);
    };
    // Example: start in P1, end in P3 under the same body: P2 goes whole, with the rest of P1
    // after start and the beginning of P3 before end.
    RemoveKeepingMarkers(NodesBetween(start, end, keep), start, end, rules, removed);
    if (first == last)
        return {};

    // What is left of the last paragraph joins the first one.
    rules.MergeParagraphProperties(first, last);
    // next is taken before the move, because append_move changes child's next sibling.
    for (pugi::xml_node child = last.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (!rules.IsParagraphProperties(child))
            first.append_move(child);
        child = next;
    }
    // The markers still in last, within its properties or last itself, die with it and are
    // reported.
    std::vector<TFoundMarker> rest;
    CollectMarkers(last, rules, rest);
    if (removed)
        for (const TFoundMarker& f : rest)
            removed(f.Node);
    last.parent().remove_child(last);
    return {};
}

// An occurrence's index is its place in occurrences_; byMarker_ is keyed by pugixml's internal
// node pointer, which identifies a node as long as it exists.
std::size_t TBookmarkIndex::Add(TBookmarkOccurrence occurrence)
{
    const std::size_t index = occurrences_.size();
    byName_[occurrence.Name].push_back(index);
    byLowerName_[LowerCaseUtf8(occurrence.Name)].push_back(index);
    byMarker_[occurrence.Start.internal_object()] = index;
    occurrences_.push_back(std::move(occurrence));
    return index;
}

// index must come from Add; it is not checked.
void TBookmarkIndex::SetEnd(std::size_t index, pugi::xml_node end)
{
    occurrences_[index].End = end;
    byMarker_[end.internal_object()] = index;
}

std::vector<std::size_t> TBookmarkIndex::Live(const std::vector<std::size_t>& indices) const
{
    std::vector<std::size_t> live;
    for (std::size_t index : indices)
        if (!occurrences_[index].Dead)
            live.push_back(index);
    return live;
}

std::vector<std::size_t> TBookmarkIndex::Find(const std::string& name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? std::vector<std::size_t>() : Live(it->second);
}

// An exact match wins even when all its occurrences are dead: the result is then empty and the
// lower-case map is not consulted.
std::vector<std::size_t> TBookmarkIndex::FindIgnoringCase(const std::string& name) const
{
    if (auto it = byName_.find(name); it != byName_.end())
        return Live(it->second);
    auto lower = byLowerName_.find(LowerCaseUtf8(name));
    return lower == byLowerName_.end() ? std::vector<std::size_t>() : Live(lower->second);
}

// Dead is read at each turn, because filling an earlier occurrence may Forget a later one through
// the Forgetter.
std::string TBookmarkIndex::FillEach(const std::vector<std::size_t>& found,
                                     const std::function<std::string(std::size_t index)>& fill)
{
    for (std::size_t index : found) {
        if (occurrences_[index].Dead)
            continue;
        const std::string error = fill(index);
        if (!error.empty())
            return error;
    }
    return {};
}

std::vector<std::string> TBookmarkIndex::Names() const
{
    std::vector<const TBookmarkOccurrence*> ordered;
    for (const TBookmarkOccurrence& occurrence : occurrences_)
        if (!occurrence.Dead)
            ordered.push_back(&occurrence);
    // stable_sort keeps the order added within a group; seen keeps the first occurrence of each
    // exact name.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TBookmarkOccurrence* a, const TBookmarkOccurrence* b) { return a->Group < b->Group; });
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const TBookmarkOccurrence* occurrence : ordered)
        if (seen.insert(occurrence->Name).second)
            names.push_back(occurrence->Name);
    return names;
}

// Markers not in the index are ignored. Erasing the entry makes a second report of the same marker
// do nothing; the occurrence's other marker stays indexed.
void TBookmarkIndex::Forget(pugi::xml_node marker)
{
    auto it = byMarker_.find(marker.internal_object());
    if (it == byMarker_.end())
        return;
    occurrences_[it->second].Dead = true;
    occurrences_[it->second].RemovedBy = cause_;
    byMarker_.erase(it);
}

std::string FilledBeforeCause(const std::string& utf8Name)
{
    return WordText("FilledBeforeCause", "it lay inside the bookmark \"%s\", which was filled before it",
                    {PathForDisplay(utf8Name)});
}

std::string UpdatedFieldCause()
{
    return WordText("UpdatedFieldCause", "it lay inside a field whose result was updated");
}

// Same lookup order as FindIgnoringCase; the first dead occurrence in the order added gives the
// cause, with a generic text when none was recorded.
std::string TBookmarkIndex::RemovalCause(const std::string& name) const
{
    const std::vector<std::size_t>* indices = nullptr;
    if (auto exact = byName_.find(name); exact != byName_.end())
        indices = &exact->second;
    else if (auto other = byLowerName_.find(LowerCaseUtf8(name)); other != byLowerName_.end())
        indices = &other->second;
    if (indices)
        for (std::size_t index : *indices)
            if (occurrences_[index].Dead)
                return occurrences_[index].RemovedBy.empty() ? WordText("RemovedCause", "it was removed")
                                                             : occurrences_[index].RemovedBy;
    return {};
}

void TRangePairing::Open(const TBookmarkOccurrence& occurrence, const std::string& key)
{
    open_[key].push_back(index_.Add(occurrence));
}

// open_ holds a stack per key, so nested ranges under one key close innermost first; an end with
// no open range under its key is dropped.
void TRangePairing::Close(pugi::xml_node end, const std::string& key)
{
    auto it = open_.find(key);
    if (it == open_.end() || it->second.empty())
        return;
    index_.SetEnd(it->second.back(), end);
    it->second.pop_back();
}
