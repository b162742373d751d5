/*
 * Makes a WordprocessingML package (document, template or macro-enabled form) into a plain
 * document and fills it. Load reads the content types and root relationships to find the main
 * part, gives it the document type, drops macro parts, then loads the main part, headers, footers,
 * footnotes and endnotes as stories and indexes their bookmarks by id. Fill fills the first
 * bookmark of a name, widening its range over fields or setting a legacy form field, then fills
 * every content control of that name, and remembers the pieces by lower-case name. UpdateFields
 * rewrites reference field results from those pieces and sets updateFields in the settings. Store
 * writes only the parts marked changed.
 */
#include "word/embedded/UWordOoxml.h"

#include "env/UCodec.h"
#include "env/UUnicode.h"
#include "env/VControl.h"
#include "word/embedded/UWordOoxmlStory.h"
#include "word/embedded/UWordSteuerelemente.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

using namespace ooxml;

namespace {

// The transitional and strict namespaces; WordPrefix accepts either.
constexpr const char* kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kWordNamespaceStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr const char* kRelationshipsNamespace = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kOfficeRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kContentTypesPart = "[Content_Types].xml";

// Main-part types that Load accepts; a main part of any of these types other than kDocumentMain
// gets an override to kDocumentMain.
constexpr const char* kDocumentMain =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr const char* kTemplateMain =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr const char* kMacroDocumentMain = "application/vnd.ms-word.document.macroEnabled.main+xml";
constexpr const char* kMacroTemplateMain = "application/vnd.ms-word.template.macroEnabledTemplate.main+xml";
// Used for the override when UpdateSettings has to create a settings part.
constexpr const char* kSettingsType = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";

// Parts that only a macro-enabled file may hold.
const std::set<std::string>& MacroContentTypes()
{
    // Checked for the main part's relationship targets and, recursively, for the parts a dropped
    // part points to.
    static const std::set<std::string> types = {
        "application/vnd.ms-office.vbaProject", "application/vnd.ms-word.vbaData+xml",
        "application/vnd.ms-word.keyMapCustomizations+xml", "application/vnd.ms-word.attachedToolbars"};
    return types;
}

// Settings that follow "updateFields" in the element order settings.xml must keep.
const std::set<std::string>& SettingsAfterUpdateFields()
{
    // UpdateSettings inserts updateFields before the first child with one of these local names, or
    // appends it when none is present.
    static const std::set<std::string> names = {"hdrShapeDefaults",
                                                "footnotePr",
                                                "endnotePr",
                                                "compat",
                                                "docVars",
                                                "rsids",
                                                "mathPr",
                                                "attachedSchema",
                                                "themeFontLang",
                                                "clrSchemeMapping",
                                                "doNotIncludeSubdocsInStats",
                                                "doNotAutoCompressPictures",
                                                "forceUpgrade",
                                                "captions",
                                                "readModeInkLockDown",
                                                "smartTagType",
                                                "schemaLibrary",
                                                "shapeDefaults",
                                                "doNotEmbedSmartTags",
                                                "decimalSymbol",
                                                "listSeparator"};
    return names;
}

// The last segment of a relationship type: "header", "officeDocument", "vbaProject".
std::string TypeName(const char* type)
{
    // With no slash the whole type is returned.
    const char* slash = std::strrchr(type, '/');
    return slash ? slash + 1 : type;
}

std::string FolderOfPart(const std::string& part)
{
    // Keeps the trailing slash: "word/document.xml" gives "word/", and a part at the package root
    // gives "".
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

std::string RelsPartOf(const std::string& part)
{
    // "word/document.xml" gives "word/_rels/document.xml.rels"; "a.xml" gives "_rels/a.xml.rels".
    const std::size_t slash = part.rfind('/');
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return FolderOfPart(part) + "_rels/" + file + ".rels";
}

// The package part a relationship target names, relative to the source's folder; empty
// when it leaves the package.
std::string ResolveTarget(const std::string& folder, const std::string& target)
{
    // A leading slash makes the target package-absolute; otherwise it is joined to folder.
    // Example: folder "word/" with "../customXml/item1.xml" gives "customXml/item1.xml", while
    // "../../x" climbs above the root and gives "".
    std::string path = !target.empty() && target.front() == '/' ? target.substr(1) : folder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop runs while start <= size so the last segment is read. Empty and "." segments are
    // dropped, so doubled or trailing slashes do no harm.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string part = path.substr(start, slash - start);
        if (part == "..") {
            if (parts.empty())
                return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string resolved;
    for (const std::string& part : parts)
        resolved += (resolved.empty() ? "" : "/") + part;
    return resolved;
}

class TOoxmlContent final : public TWordContent {
public:
    std::string Load(TWordPackage& package);

    std::vector<std::string> Bookmarks() const override;
    std::vector<TInhaltssteuerelement> ContentControls() const override;
    bool HasBookmark(const std::string& name) const override;
    std::string RemovalCause(const std::string& name) const override { return Bookmarks_.RemovalCause(name); }
    std::string Fill(const std::string& name, const std::vector<TTextPiece>& pieces) override;
    std::string UpdateFields() override;
    void Store(TWordPackage& package) override;
    std::string Extension() const override { return ".docx"; }

private:
    std::string ContentTypeOf(const std::string& part) const;
    void SetOverride(const std::string& part, const std::string& type);
    void RemoveOverride(const std::string& part);
    std::string DropMacros();
    void DropPart(const std::string& part, std::set<std::string>& seen);
    std::string LoadStories();
    void IndexStory(std::size_t storyIndex);
    std::string FillOccurrence(std::size_t index, const std::vector<TTextPiece>& pieces);
    // Fills every content control of the name; an error text when none of them can be.
    std::string FillControls(const std::string& name, const std::vector<TTextPiece>& pieces);
    // The content controls of every story, found again after a fill changed the stories.
    const std::vector<TSteuerelement>& Controls() const;
    // Widens the range over every field it cuts, or finds the form field it belongs to.
    std::string FitRangeToFields(TStory& story, const std::string& name, pugi::xml_node start, pugi::xml_node end,
                                 TComplexField& form) const;
    std::string FillFormField(TStory& story, TComplexField& field, const std::vector<TTextPiece>& pieces);
    std::string ReplaceFieldResult(TStory& story, TComplexField& field, const std::vector<TTextPiece>& pieces);
    // Inserts the text as one run into parent after the node (at its start when null).
    void InsertRun(TStory& story, pugi::xml_node parent, pugi::xml_node after, pugi::xml_node format,
                   const std::vector<TTextPiece>& pieces) const;
    void UpdateStoryFields(TStory& story);
    void UpdateComplexField(TStory& story, const TComplexField& field);
    void UpdateSettings();
    const std::vector<TTextPiece>* FilledText(const std::string& bookmark) const;

    // Set by Load. DropPart, LoadStories and UpdateSettings reach the package through it, so the
    // package must outlive this object.
    TWordPackage* package_ = nullptr;
    std::unique_ptr<TXmlPart> ContentTypes_;
    std::unique_ptr<TXmlPart> MainRels_;
    std::unique_ptr<TXmlPart> Settings_;
    std::string MainPart_;
    std::string SettingsPart_;
    // The main part first, then the other stories by group; occurrences refer to a story by its
    // position here.
    std::vector<std::unique_ptr<TStory>> Stories_;
    TBookmarkIndex Bookmarks_;
    // A cache built by Controls(). controlsFound_ is cleared whenever a fill may have replaced
    // control nodes, and the next call scans every story again.
    mutable std::vector<TSteuerelement> Controls_;
    mutable bool controlsFound_ = false;
    std::unordered_map<std::string, std::vector<TTextPiece>> Filled_;  // by lower-case name
};

std::string TOoxmlContent::ContentTypeOf(const std::string& part) const
{
    // An Override for the exact part wins over a Default for its extension, and both compare
    // without regard to ASCII case. "word/document.xml" is looked up as "/word/document.xml", then
    // under the extension "xml"; the result is empty when neither matches.
    const std::string partName = LowerAscii("/" + part);
    const pugi::xml_node types = ContentTypes_->Doc.document_element();
    for (pugi::xml_node node : types.children())
        if (std::strcmp(LocalName(node), "Override") == 0 && LowerAscii(node.attribute("PartName").value()) == partName)
            return node.attribute("ContentType").value();
    const std::size_t dot = part.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : LowerAscii(part.substr(dot + 1));
    for (pugi::xml_node node : types.children())
        if (std::strcmp(LocalName(node), "Default") == 0 &&
            LowerAscii(node.attribute("Extension").value()) == extension)
            return node.attribute("ContentType").value();
    return {};
}

void TOoxmlContent::SetOverride(const std::string& part, const std::string& type)
{
    const std::string partName = LowerAscii("/" + part);
    pugi::xml_node types = ContentTypes_->Doc.document_element();
    // The content types are marked changed even when the type was already the same.
    ContentTypes_->Changed = true;
    for (pugi::xml_node node : types.children())
        if (std::strcmp(LocalName(node), "Override") == 0 &&
            LowerAscii(node.attribute("PartName").value()) == partName) {
            node.attribute("ContentType").set_value(type.c_str());
            return;
        }
    // A new Override uses whatever prefix the root binds to the content-types namespace, usually
    // none.
    const std::string prefix = PrefixFor(types, "http://schemas.openxmlformats.org/package/2006/content-types", "");
    pugi::xml_node node = types.append_child((prefix + "Override").c_str());
    node.append_attribute("PartName") = ("/" + part).c_str();
    node.append_attribute("ContentType") = type.c_str();
}

void TOoxmlContent::RemoveOverride(const std::string& part)
{
    const std::string partName = LowerAscii("/" + part);
    pugi::xml_node types = ContentTypes_->Doc.document_element();
    for (pugi::xml_node node = types.first_child(); node;) {
        // next is read before a removal, so every Override for the part goes, duplicates included.
        const pugi::xml_node next = node.next_sibling();
        if (std::strcmp(LocalName(node), "Override") == 0 &&
            LowerAscii(node.attribute("PartName").value()) == partName) {
            types.remove_child(node);
            ContentTypes_->Changed = true;
        }
        node = next;
    }
}

std::string TOoxmlContent::Load(TWordPackage& package)
{
    package_ = &package;
    std::string error;
    ContentTypes_ = LoadXmlPart(package, kContentTypesPart, error);
    if (!ContentTypes_)
        return error;
    const auto rootRels = LoadXmlPart(package, "_rels/.rels", error);
    if (!rootRels)
        return error;
    // The first internal officeDocument relationship names the main part; its target resolves from
    // the package root.
    for (pugi::xml_node rel : rootRels->Doc.document_element().children())
        if (TypeName(rel.attribute("Type").value()) == "officeDocument" &&
            std::strcmp(rel.attribute("TargetMode").value(), "External") != 0) {
            MainPart_ = ResolveTarget("", rel.attribute("Target").value());
            break;
        }
    if (MainPart_.empty())
        return WordText("NoMainDocumentMsg", "The package names no main document.");
    const std::string mainType = ContentTypeOf(MainPart_);
    const bool macros = mainType == kMacroDocumentMain || mainType == kMacroTemplateMain;
    if (mainType != kDocumentMain && mainType != kTemplateMain && !macros)
        return WordText("NotWordProcessingMsg",
                        "The package is not a word-processing document (its main part is \"%s\").",
                        {PathForDisplay(mainType)});
    // The main part gets the plain document type, so the written file is a .docx whatever it came
    // from.
    if (mainType != kDocumentMain)
        SetOverride(MainPart_, kDocumentMain);

    const std::string relsPart = RelsPartOf(MainPart_);
    // Without a relationships part for the main part, MainRels_ stays null and there are no
    // headers, settings or macro parts to find.
    if (package.Contains(relsPart)) {
        MainRels_ = LoadXmlPart(package, relsPart, error);
        if (!MainRels_)
            return error;
    }
    // A document of the plain type must not carry macros; they stay with the template.
    if (macros) {
        error = DropMacros();
        if (!error.empty())
            return error;
    }
    return LoadStories();
}

std::string TOoxmlContent::DropMacros()
{
    // With no relationships from the main part there is no macro part to reach from it.
    if (!MainRels_)
        return {};
    std::set<std::string> seen;
    const std::string folder = FolderOfPart(MainPart_);
    pugi::xml_node relationships = MainRels_->Doc.document_element();
    for (pugi::xml_node rel = relationships.first_child(); rel;) {
        // next is read first because the current relationship may be removed.
        const pugi::xml_node next = rel.next_sibling();
        const std::string type = TypeName(rel.attribute("Type").value());
        if (std::strcmp(rel.attribute("TargetMode").value(), "External") != 0) {
            const std::string target = ResolveTarget(folder, rel.attribute("Target").value());
            // A relationship is dropped when its type names a macro part or its target's content
            // type is a macro type. External targets are never dropped.
            if (type == "vbaProject" || type == "keyMapCustomizations" || type == "attachedToolbars" ||
                MacroContentTypes().count(ContentTypeOf(target))) {
                DropPart(target, seen);
                relationships.remove_child(rel);
                MainRels_->Changed = true;
            }
        }
        rel = next;
    }
    return {};
}

void TOoxmlContent::DropPart(const std::string& part, std::set<std::string>& seen)
{
    // seen stops cycles and double removal when relationships point at one part more than once; an
    // empty path means the target lay outside the package.
    if (part.empty() || !seen.insert(part).second)
        return;
    package_->Remove(part);
    RemoveOverride(part);
    const std::string relsPart = RelsPartOf(part);
    // The part and its override go first; its own relationships are followed only into parts whose
    // content type is a macro type.
    if (!package_->Contains(relsPart))
        return;
    std::string error;
    // A relationships part that fails to parse is removed without following its targets.
    if (const auto rels = LoadXmlPart(*package_, relsPart, error))
        for (pugi::xml_node rel : rels->Doc.document_element().children()) {
            const std::string target = ResolveTarget(FolderOfPart(part), rel.attribute("Target").value());
            if (std::strcmp(rel.attribute("TargetMode").value(), "External") != 0 &&
                MacroContentTypes().count(ContentTypeOf(target)))
                DropPart(target, seen);
        }
    package_->Remove(relsPart);
}

std::string TOoxmlContent::LoadStories()
{
    // The main part comes first; headers, footers and notes come from its relationships, and other
    // relationship types are ignored.
    std::vector<std::pair<std::string, int>> parts = {{MainPart_, GroupBody}};
    if (MainRels_) {
        const std::string folder = FolderOfPart(MainPart_);
        for (pugi::xml_node rel : MainRels_->Doc.document_element().children()) {
            if (std::strcmp(rel.attribute("TargetMode").value(), "External") == 0)
                continue;
            const std::string type = TypeName(rel.attribute("Type").value());
            const std::string target = ResolveTarget(folder, rel.attribute("Target").value());
            if (type == "settings")
                SettingsPart_ = target;
            else if (type == "header")
                parts.emplace_back(target, GroupHeader);
            else if (type == "footer")
                parts.emplace_back(target, GroupFooter);
            else if (type == "footnotes")
                parts.emplace_back(target, GroupFootnotes);
            else if (type == "endnotes")
                parts.emplace_back(target, GroupEndnotes);
        }
    }
    // When the settings target is missing, Settings_ stays null and UpdateSettings later creates a
    // settings part, unless a part of that name exists.
    if (!SettingsPart_.empty() && package_->Contains(SettingsPart_)) {
        std::string error;
        Settings_ = LoadXmlPart(*package_, SettingsPart_, error);
        if (!Settings_)
            return error;
    }
    // The sort is stable, so relationship order holds within a group. A part named by several
    // relationships is loaded once, and an empty target is skipped.
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::set<std::string> loaded;
    for (const auto& [name, group] : parts) {
        if (name.empty() || !loaded.insert(name).second)
            continue;
        std::string error;
        auto part = LoadXmlPart(*package_, name, error);
        if (!part)
            return error;
        Stories_.push_back(std::make_unique<TStory>(std::move(part), group));
        IndexStory(Stories_.size() - 1);
    }
    return {};
}

void TOoxmlContent::IndexStory(std::size_t storyIndex)
{
    const TStory& story = *Stories_[storyIndex];
    const TWNames& w = story.W;
    TRangePairing ranges(Bookmarks_);
    // Starts and ends are paired by w:id, not by name; an end holds only the id.
    for (pugi::xml_node node = story.Part->Doc.document_element(); node; node = NextInOrder(node)) {
        if (Is(node, w.BookmarkStart))
            ranges.Open({.Story = storyIndex,
                         .Group = story.Group,
                         .Name = node.attribute(w.Name.c_str()).value(),
                         .Start = node},
                        node.attribute(w.Id.c_str()).value());
        else if (Is(node, w.BookmarkEnd))
            ranges.Close(node, node.attribute(w.Id.c_str()).value());
    }
}

std::vector<std::string> TOoxmlContent::Bookmarks() const
{
    // Bookmark names come first, then content-control names not already present ignoring case, so
    // a control named like a bookmark is listed once.
    std::vector<std::string> names = Bookmarks_.Names();
    for (const TInhaltssteuerelement& control : ContentControls())
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& name) { return EqualIgnoringCaseUtf8(name, control.Name); }))
            names.push_back(control.Name);
    return names;
}

const std::vector<TSteuerelement>& TOoxmlContent::Controls() const
{
    // The scan covers every story in order and tags each control with the index of its story.
    if (!controlsFound_) {
        Controls_.clear();
        for (std::size_t i = 0; i < Stories_.size(); ++i) {
            std::vector<TSteuerelement> found =
                FindContentControls(Stories_[i]->Part->Doc.document_element(), Stories_[i]->Prefix, i);
            Controls_.insert(Controls_.end(), found.begin(), found.end());
        }
        controlsFound_ = true;
    }
    return Controls_;
}

std::vector<TInhaltssteuerelement> TOoxmlContent::ContentControls() const
{
    std::vector<TInhaltssteuerelement> listed;
    for (const TSteuerelement& control : Controls()) {
        // Unnamed controls, controls that take no text and controls holding other named controls
        // are left out; names that differ only in case keep the first.
        if (control.Info.Name.empty() || control.Sorte != TSteuerelementSorte::Fillable ||
            HoldsNamedControl(control, Controls()))
            continue;
        if (std::none_of(listed.begin(), listed.end(), [&](const TInhaltssteuerelement& other) {
                return EqualIgnoringCaseUtf8(other.Name, control.Info.Name);
            }))
            listed.push_back(control.Info);
    }
    return listed;
}

bool TOoxmlContent::HasBookmark(const std::string& name) const
{
    // Matches without regard to case, against bookmarks first and then named controls.
    if (!Bookmarks_.FindIgnoringCase(name).empty())
        return true;
    const std::vector<TSteuerelement>& controls = Controls();
    return std::any_of(controls.begin(), controls.end(), [&](const TSteuerelement& control) {
        return !control.Info.Name.empty() && EqualIgnoringCaseUtf8(control.Info.Name, name);
    });
}

namespace {

std::string SorteName(TSteuerelementSorte sorte)
{
    switch (sorte) {
    case TSteuerelementSorte::Picture: return WordText("PictureControl", "picture");
    case TSteuerelementSorte::RepeatingSection: return WordText("RepeatingControl", "repeating section");
    case TSteuerelementSorte::Gallery: return WordText("GalleryControl", "building-block gallery");
    default: return WordText("OtherControl", "control that holds no text");
    }
}

}  // namespace

// Every control of the name is filled, as Word templates repeat a name by repeating its
// control. One that holds other named controls is left to them.
std::string TOoxmlContent::FillControls(const std::string& name, const std::vector<TTextPiece>& pieces)
{
    std::vector<TSteuerelement> named;
    for (const TSteuerelement& control : Controls())
        if (!control.Info.Name.empty() && EqualIgnoringCaseUtf8(control.Info.Name, name))
            named.push_back(control);
    // Having no control of the name is no error; bookmarks of the name were handled before.
    if (named.empty())
        return {};
    // refused keeps only the last refusal and is returned only when no control was filled.
    // Example: a picture control and a plain control of one name give a filled plain control and
    // no error.
    std::string refused;
    bool filled = false;
    for (const TSteuerelement& control : named) {
        if (control.Sorte != TSteuerelementSorte::Fillable) {
            refused = WordText("ControlNotFillableMsg", "the content control is a %s, which takes no answer.",
                               {SorteName(control.Sorte)});
        } else if (HoldsNamedControl(control, Controls())) {
            notices_.push_back(WordText("OuterControlMsg",
                                        "The content control \"%s\" holds other named controls; they are filled, "
                                        "it is left as it is.",
                                        {PathForDisplay(name)}));
        } else {
            TStory& story = *Stories_[control.Story];
            FillContentControl(control, story.Prefix, pieces, story.Rules, Bookmarks_.Forgetter());
            story.Part->Changed = true;
            filled = true;
        }
    }
    controlsFound_ = false;  // the nodes of replaced content are gone
    return filled ? std::string() : refused;
}

namespace {

// The outermost alternative-content element around the node (a drawing written twice,
// for programs that do and do not read its newer form), or null.
pugi::xml_node AlternateContentOf(pugi::xml_node node)
{
    // The climb goes on past the first match, so the outermost one is returned; names match with
    // or without a prefix.
    pugi::xml_node outermost;
    for (node = node.parent(); node; node = node.parent()) {
        const std::string_view name = node.name();
        if (name == "AlternateContent" || name.ends_with(":AlternateContent"))
            outermost = node;
    }
    return outermost;
}

}  // namespace

// Word treats bookmark names without regard to case; an exact match wins. Of several
// bookmarks of one name (files of other programs have them) the first is the bookmark,
// as in Word, with its copies in the alternative forms of the drawing that holds it.
std::string TOoxmlContent::Fill(const std::string& name, const std::vector<TTextPiece>& pieces)
{
    // The first occurrence stays, along with any whose outermost AlternateContent is the first's.
    // Example: three bookmarks "Name", the first two in the two forms of one drawing, leave two to
    // fill and a notice of 2 bookmarks (left is 1, plus one).
    std::vector<std::size_t> found = Bookmarks_.FindIgnoringCase(name);
    if (!found.empty()) {
        const pugi::xml_node alternate = AlternateContentOf(Bookmarks_[found.front()].Start);
        const std::size_t first = found.front();
        const auto other = [&](std::size_t index) {
            return index != first && (!alternate || AlternateContentOf(Bookmarks_[index].Start) != alternate);
        };
        const auto left = std::count_if(found.begin(), found.end(), other);
        found.erase(std::remove_if(found.begin(), found.end(), other), found.end());
        if (left > 0)
            notices_.push_back(WordText("SameBookmarksMsg",
                                        "The template has %s bookmarks named \"%s\"; only the first was filled, "
                                        "the others were left as they are.",
                                        {std::to_string(left + 1), PathForDisplay(name)}));
    }
    Bookmarks_.SetCause(FilledBeforeCause(name));
    std::string error = Bookmarks_.FillEach(found, [&](std::size_t index) { return FillOccurrence(index, pieces); });
    // The control cache is dropped only when it exists and a bookmark was filled.
    if (!found.empty() && !Controls_.empty())
        controlsFound_ = false;  // the bookmark's old content may have held controls
    // Controls are filled only when the bookmarks gave no error.
    if (error.empty())
        error = FillControls(name, pieces);
    if (!error.empty())
        return error;
    // Stored under the lower-case name so that FilledText finds it for a reference in any case.
    Filled_[LowerCaseUtf8(name)] = pieces;
    return {};
}

namespace {

// The first paragraph after the node within its text box, if it lies in one.
pugi::xml_node FirstParagraphAfter(pugi::xml_node node, const TStoryRules& rules)
{
    // Inside a text frame the search ends with the frame; outside any frame it runs to the end of
    // the story.
    const pugi::xml_node frame = TextFrameOf(node, rules);
    for (node = NextInOrder(node); node && (!frame || IsAncestorOf(frame, node)); node = NextInOrder(node))
        if (rules.IsParagraph(node))
            return node;
    return {};
}

// The paragraph whose end comes last within top.
pugi::xml_node LastParagraphIn(pugi::xml_node top, const TStoryRules& rules)
{
    // Walks top's subtree backwards: it goes to a node's last child, else to the previous sibling,
    // climbing while there is none. A paragraph is returned without looking inside it.
    if (rules.IsParagraph(top))
        return top;
    pugi::xml_node node = top.last_child();
    while (node) {
        if (rules.IsParagraph(node))
            return node;
        if (node.last_child()) {
            node = node.last_child();
            continue;
        }
        while (node != top && !node.previous_sibling())
            node = node.parent();
        if (node == top)
            return {};
        node = node.previous_sibling();
    }
    return {};
}

pugi::xml_node LastParagraphBefore(pugi::xml_node node, const TStoryRules& rules)
{
    // At each level from node upward, the preceding siblings are searched from the nearest one, so
    // the paragraph closest before node is found.
    for (; node; node = node.parent())
        for (pugi::xml_node sibling = node.previous_sibling(); sibling; sibling = sibling.previous_sibling())
            if (pugi::xml_node paragraph = LastParagraphIn(sibling, rules))
                return paragraph;
    return {};
}

bool HasText(pugi::xml_node run, const TWNames& w)
{
    // A run counts as holding text when it has a w:t child, even an empty one.
    return run.child(w.T.c_str());
}

// The run whose formatting the new text takes: the first replaced run with text, else
// the run before the bookmark, else the run after it in its paragraph.
pugi::xml_node FormatRun(pugi::xml_node start, pugi::xml_node end, const TWNames& w, const TStoryRules& rules)
{
    // The same three passes as for OpenDocument: a run in the range, the last run before start in
    // its paragraph, then the first run after end that stays in end's paragraph.
    for (pugi::xml_node node = NextInOrder(start); node && node != end; node = NextInOrder(node))
        if (Is(node, w.R) && HasText(node, w))
            return node;
    const pugi::xml_node paragraph = ParagraphOf(start, rules);
    pugi::xml_node before;
    for (pugi::xml_node node = NextInOrder(paragraph); node && node != start; node = NextInOrder(node))
        if (Is(node, w.R) && HasText(node, w))
            before = node;
    if (before)
        return before;
    const pugi::xml_node endParagraph = ParagraphOf(end, rules);
    for (pugi::xml_node node = NextInOrder(end); node && IsAncestorOf(endParagraph, node); node = NextInOrder(node))
        if (Is(node, w.R) && HasText(node, w))
            return node;
    return {};
}

void MoveIntoParagraphStart(pugi::xml_node node, pugi::xml_node paragraph, const TWNames& w)
{
    // Keeps w:pPr as the paragraph's first child, where the schema requires it.
    if (pugi::xml_node props = paragraph.child(w.PPr.c_str()))
        paragraph.insert_move_after(node, props);
    else
        paragraph.prepend_move(node);
}

}  // namespace

std::string TOoxmlContent::FillOccurrence(std::size_t index, const std::vector<TTextPiece>& pieces)
{
    const TBookmarkOccurrence& occurrence = Bookmarks_[index];
    TStory& story = *Stories_[occurrence.Story];
    const TWNames& w = story.W;
    const TStoryRules& rules = story.Rules;
    pugi::xml_node start = occurrence.Start;
    pugi::xml_node end = occurrence.End;
    // A missing end is inserted after start with start's w:id and recorded in the index.
    if (!end) {
        end = start.parent().insert_child_after(w.BookmarkEnd.c_str(), start);
        end.append_attribute(w.Id.c_str()) = start.attribute(w.Id.c_str()).value();
        Bookmarks_.SetEnd(index, end);
    }
    // Bookmarks around table rows or between paragraphs are brought into the paragraphs
    // they enclose, where text can stand.
    if (!ParagraphOf(start, rules)) {
        const pugi::xml_node paragraph = FirstParagraphAfter(start, rules);
        if (!paragraph)
            return WordText("NoParagraphMsg", "The bookmark has no paragraph to hold text.");
        // Column attributes apply only to a bookmark over table columns, so they are dropped once
        // the start sits in a paragraph.
        start.remove_attribute(w.ColFirst.c_str());
        start.remove_attribute(w.ColLast.c_str());
        MoveIntoParagraphStart(start, paragraph, w);
    }
    if (!ParagraphOf(end, rules)) {
        // The end goes to the last paragraph before it, unless that paragraph precedes the start's
        // paragraph; then it goes right after start and the range is empty.
        pugi::xml_node paragraph = LastParagraphBefore(end, rules);
        if (paragraph && !Precedes(paragraph, ParagraphOf(start, rules)))
            paragraph.append_move(end);
        else
            start.parent().insert_move_after(end, start);
    }
    if (Precedes(end, start))
        start.parent().insert_move_after(end, start);

    // FitRangeToFields may move start and end outward; when it finds a form field, that field
    // takes the answer instead of the range.
    TComplexField form;
    if (std::string error = FitRangeToFields(story, occurrence.Name, start, end, form); !error.empty())
        return error;
    if (form.Begin)
        return FillFormField(story, form, pieces);

    const pugi::xml_node format = FormatRun(start, end, w, rules);
    pugi::xml_node formatProps;
    // The run properties are copied into keeper before ClearRange deletes their run. With no
    // format run the paragraph mark's properties are used; a format run without w:rPr leaves
    // formatProps null.
    pugi::xml_document keeper;  // holds the formatting while its run is removed
    if (format && format.child(w.RPr.c_str()))
        formatProps = keeper.append_copy(format.child(w.RPr.c_str()));
    else if (!format)
        formatProps = keeper.append_copy(ParagraphOf(start, rules).child(w.PPr.c_str()).child(w.RPr.c_str()));

    const std::string error = ClearRange(start, end, rules, Bookmarks_.Forgetter());
    if (!error.empty())
        return error;
    InsertRun(story, start.parent(), start, formatProps, pieces);
    story.Part->Changed = true;
    return {};
}

std::string TOoxmlContent::FitRangeToFields(TStory& story, const std::string& name, pugi::xml_node start,
                                            pugi::xml_node end, TComplexField& form) const
{
    const TWNames& w = story.W;
    // Each round takes in whole fields; a field that cannot be taken in whole (its end is
    // missing, or a marker sits inside one of its runs) stops the fill, not the document.
    constexpr int kMaxRounds = 100;
    // Widening over one field can cut another, so each round looks again; after 100 rounds the
    // fill gives up.
    for (int round = 0; round < kMaxRounds; ++round) {
        const TFieldsInRange fields = FieldsInRange(start, end, w);
        // A bookmark around a legacy form field, or just inside it as Word writes them,
        // names the form field: it keeps its field and takes the answer as its value.
        std::vector<TComplexField> forms;
        for (const std::vector<pugi::xml_node>* list : {&fields.Whole, &fields.Cut})
            for (pugi::xml_node begin : *list) {
                TComplexField field;
                if (FieldFrom(begin, w, field) && FormKindOf(field) != TFormKind::None)
                    forms.push_back(field);
            }
        // Exactly one form field becomes the target when its form name matches the bookmark
        // ignoring case or the range has no text outside it. With none or several, the range is
        // filled as plain text.
        if (forms.size() == 1) {
            const TComplexField& field = forms.front();
            const std::string formName = field.FormData.child(w.Name.c_str()).attribute(w.Val.c_str()).value();
            if (EqualIgnoringCaseUtf8(formName, name) || !HasTextOutside(start, end, field, w)) {
                form = field;
                return {};
            }
        }
        // A range that cuts no field needs no widening.
        if (fields.Cut.empty())
            return {};
        for (pugi::xml_node begin : fields.Cut) {
            TComplexField field;
            if (!FieldFrom(begin, w, field))
                return WordText("FieldWithoutEndMsg",
                                "The bookmark covers part of a field that has no end; the template is damaged there.");
            // start moves before the field's begin run and end after its end run, so the field
            // lies wholly inside.
            if (Precedes(field.Begin, start))
                field.Begin.parent().insert_move_before(start, field.Begin);
            if (Precedes(end, field.End))
                field.End.parent().insert_move_after(end, field.End);
        }
    }
    return WordText("FieldPartMsg", "The bookmark covers part of a field that cannot be replaced as a whole.");
}

std::string TOoxmlContent::FillFormField(TStory& story, TComplexField& field, const std::vector<TTextPiece>& pieces)
{
    const TWNames& w = story.W;
    story.Part->Changed = true;
    pugi::xml_node data = field.FormData;
    // A field without form data gets an empty w:ffData in its begin w:fldChar.
    if (!data)
        data = field.Begin.child(w.FldChar.c_str()).append_child(w.FfData.c_str());
    const std::string answer = PiecesAsLine(pieces);
    switch (FormKindOf(field)) {
    case TFormKind::CheckBox: {
        pugi::xml_node box = data.child(w.CheckBox.c_str());
        if (!box)
            box = data.append_child(w.CheckBox.c_str());
        // Every w:checked is removed before one is added, so the box holds a single value;
        // IsYesLike chooses "1" or "0".
        while (box.remove_child(w.Checked.c_str())) {
        }
        box.append_child(w.Checked.c_str()).append_attribute(w.Val.c_str()) = IsYesLike(answer) ? "1" : "0";
        return {};
    }
    case TFormKind::DropDown: {
        pugi::xml_node list = data.child(w.DdList.c_str());
        // index counts entries in order and the matched position becomes w:result. Example:
        // entries "A", "B", "C" and the answer "b" give result 1, and the field shows "B".
        int index = -1;
        for (pugi::xml_node entry : list.children(w.ListEntry.c_str())) {
            ++index;
            const std::string value = entry.attribute(w.Val.c_str()).value();
            if (!EqualIgnoringCaseUtf8(value, answer))
                continue;
            pugi::xml_node result = list.child(w.Result.c_str());
            if (!result)
                result = list.prepend_child(w.Result.c_str());
            result.remove_attribute(w.Val.c_str());
            result.append_attribute(w.Val.c_str()) = index;
            // The shown entry follows the choice, where the field shows one.
            return field.Separate ? ReplaceFieldResult(story, field, {{TTextPiece::Text, value}}) : std::string();
        }
        // An answer that matches no entry keeps the list's choice and replaces only the shown
        // result.
        return ReplaceFieldResult(story, field, pieces);
    }
    default: return ReplaceFieldResult(story, field, pieces);
    }
}

std::string TOoxmlContent::ReplaceFieldResult(TStory& story, TComplexField& field,
                                              const std::vector<TTextPiece>& pieces)
{
    const TWNames& w = story.W;
    // A field with no separator gets one just before its end, so the result has a place to stand.
    if (!field.Separate) {
        field.Separate = field.End.parent().insert_child_before(w.R.c_str(), field.End);
        field.Separate.append_child(w.FldChar.c_str()).append_attribute(w.FldCharType.c_str()) = "separate";
    }
    // The result takes the formatting of the first text run after the separator, else that of the
    // begin run.
    pugi::xml_node format = field.Begin;
    for (pugi::xml_node node = NextInOrder(field.Separate); node && node != field.End; node = NextInOrder(node))
        if (Is(node, w.R) && HasText(node, w)) {
            format = node;
            break;
        }
    pugi::xml_document keeper;
    const pugi::xml_node props = keeper.append_copy(format.child(w.RPr.c_str()));
    if (std::string error = ClearRange(field.Separate, field.End, story.Rules, Bookmarks_.Forgetter()); !error.empty())
        return error;
    InsertRun(story, field.Separate.parent(), field.Separate, props, pieces);
    story.Part->Changed = true;
    return {};
}

void TOoxmlContent::InsertRun(TStory& story, pugi::xml_node parent, pugi::xml_node after, pugi::xml_node format,
                              const std::vector<TTextPiece>& pieces) const
{
    // Empty pieces insert nothing, so the cleared place stays empty.
    if (!pieces.empty())
        InsertAnswerRun(parent, after, format, story.Prefix, pieces);
}

const std::vector<TTextPiece>* TOoxmlContent::FilledText(const std::string& bookmark) const
{
    // Null when the bookmark was never filled; the lookup ignores case like Fill's key.
    auto it = Filled_.find(LowerCaseUtf8(bookmark));
    return it == Filled_.end() ? nullptr : &it->second;
}

std::string TOoxmlContent::UpdateFields()
{
    // Sets the cause reported for bookmarks lost while field results are replaced.
    Bookmarks_.SetCause(UpdatedFieldCause());
    for (const auto& story : Stories_)
        UpdateStoryFields(*story);
    UpdateSettings();
    return {};
}

void TOoxmlContent::UpdateStoryFields(TStory& story)
{
    const TWNames& w = story.W;
    std::vector<pugi::xml_node> simple;
    std::vector<TComplexField> open;
    std::vector<TComplexField> complete;
    for (pugi::xml_node node = story.Part->Doc.document_element(); node; node = NextInOrder(node)) {
        if (Is(node, w.FldSimple)) {
            simple.push_back(node);
        } else if (Is(node, w.FldChar)) {
            const std::string type = node.attribute(w.FldCharType.c_str()).value();
            if (type == "begin") {
                // A begin marks every field still open as nested, so UpdateComplexField skips
                // those outer fields.
                for (TComplexField& outer : open)
                    outer.Nested = true;
                TComplexField field;
                field.Begin = node.parent();
                open.push_back(field);
            } else if (type == "separate" && !open.empty()) {
                open.back().Separate = node.parent();
            } else if (type == "end" && !open.empty()) {
                open.back().End = node.parent();
                complete.push_back(open.back());
                open.pop_back();
            }
        } else if (Is(node, w.InstrText) && !open.empty() && !open.back().Separate) {
            open.back().Instruction += node.text().get();
        }
    }
    // Only results that hold no other field are replaced, so that no update removes a
    // field that is still to come.
    const auto isField = [&w](pugi::xml_node node) { return Is(node, w.FldSimple) || Is(node, w.FldChar); };
    for (pugi::xml_node field : simple) {
        if (field.find_node(isField))
            continue;
        std::string bookmark;
        const std::vector<TTextPiece>* text = nullptr;
        if (!RefTarget(field.attribute(w.Instr.c_str()).value(), bookmark) || !(text = FilledText(bookmark)))
            continue;
        pugi::xml_document keeper;
        // The rPr of the simple field's first run is copied before the runs are removed.
        pugi::xml_node format = keeper.append_copy(field.child(w.R.c_str()).child(w.RPr.c_str()));
        std::vector<pugi::xml_node> result;
        for (pugi::xml_node child : field.children())
            if (!Is(child, w.FldData))
                result.push_back(child);
        RemoveKeepingMarkers(result, field, field, story.Rules, Bookmarks_.Forgetter());
        // The new run goes after w:fldData when there is one, else at the field's start.
        InsertRun(story, field, field.child(w.FldData.c_str()), format, *text);
        story.Part->Changed = true;
    }
    for (const TComplexField& field : complete)
        UpdateComplexField(story, field);
}

void TOoxmlContent::UpdateComplexField(TStory& story, const TComplexField& field)
{
    const TWNames& w = story.W;
    std::string bookmark;
    const std::vector<TTextPiece>* text = nullptr;
    // Only a complete, unnested field with a separate result and a reference to a filled bookmark
    // is updated.
    if (field.Nested || !field.Separate || !field.End || field.Separate == field.End ||
        !RefTarget(field.Instruction, bookmark) || !(text = FilledText(bookmark)))
        return;
    // A result that runs over paragraphs is left to the word processor's own update.
    if (ParagraphOf(field.Separate, story.Rules) != ParagraphOf(field.End, story.Rules) ||
        !Precedes(field.Separate, field.End))
        return;
    pugi::xml_node format;
    for (pugi::xml_node node = NextInOrder(field.Separate); node && node != field.End; node = NextInOrder(node)) {
        // A simple field inside the result also stops the update, so that it is not removed.
        if (Is(node, w.FldSimple))
            return;
        if (!format && Is(node, w.R) && HasText(node, w))
            format = node;
    }
    if (!format)
        format = field.Begin;
    pugi::xml_document keeper;
    const pugi::xml_node props = keeper.append_copy(format.child(w.RPr.c_str()));
    // When the result cannot be cleared, the field is left as it was.
    if (!ClearRange(field.Separate, field.End, story.Rules, Bookmarks_.Forgetter()).empty())
        return;
    InsertRun(story, field.Separate.parent(), field.Separate, props, *text);
    story.Part->Changed = true;
}

// Has the word processor update every field (page numbers, dates, tables of contents)
// when it opens the document.
void TOoxmlContent::UpdateSettings()
{
    // With no settings part, a new settings.xml beside the main part is made with an override and
    // a relationship. If a part of that name already exists, nothing is changed.
    if (!Settings_) {
        SettingsPart_ = FolderOfPart(MainPart_) + "settings.xml";
        if (package_->Contains(SettingsPart_))
            return;  // an unrelated part of that name: left alone
        Settings_ = std::make_unique<TXmlPart>();
        Settings_->Name = SettingsPart_;
        Settings_->Doc.load_string(("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                    "<w:settings xmlns:w=\"" +
                                    std::string(kWordNamespace) + "\"/>")
                                       .c_str(),
                                   pugi::parse_default | pugi::parse_declaration);
        SetOverride(SettingsPart_, kSettingsType);
        // A main part without relationships gets a new, empty relationships part.
        if (!MainRels_) {
            MainRels_ = std::make_unique<TXmlPart>();
            MainRels_->Name = RelsPartOf(MainPart_);
            MainRels_->Doc.load_string(("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                                        "<Relationships xmlns=\"" +
                                        std::string(kRelationshipsNamespace) + "\"/>")
                                           .c_str(),
                                       pugi::parse_default | pugi::parse_declaration);
        }
        pugi::xml_node relationships = MainRels_->Doc.document_element();
        std::string id = "rIdTavixSettings";
        // The fixed id gets a number from 2 upward until no relationship has it.
        for (int n = 2; relationships.find_child_by_attribute("Id", id.c_str()); ++n)
            id = "rIdTavixSettings" + std::to_string(n);
        pugi::xml_node rel = relationships.append_child(
            (PrefixFor(relationships, kRelationshipsNamespace, "") + "Relationship").c_str());
        rel.append_attribute("Id") = id.c_str();
        rel.append_attribute("Type") = (std::string(kOfficeRelationships) + "settings").c_str();
        // The target is relative to the main part's folder, which gives "settings.xml".
        rel.append_attribute("Target") = SettingsPart_.substr(FolderOfPart(MainPart_).size()).c_str();
        MainRels_->Changed = true;
    }
    pugi::xml_node root = Settings_->Doc.document_element();
    const TWNames w(WordPrefix(root));
    pugi::xml_node update = root.child(w.UpdateFields.c_str());
    if (!update) {
        pugi::xml_node before;
        for (pugi::xml_node child : root.children())
            if (child.type() == pugi::node_element && SettingsAfterUpdateFields().count(LocalName(child))) {
                before = child;
                break;
            }
        update = before ? root.insert_child_before(w.UpdateFields.c_str(), before)
                        : root.append_child(w.UpdateFields.c_str());
    }
    // An existing w:val is overwritten with "true"; the element is added only when missing.
    if (!update.attribute(w.Val.c_str()))
        update.append_attribute(w.Val.c_str());
    update.attribute(w.Val.c_str()).set_value("true");
    Settings_->Changed = true;
}

void TOoxmlContent::Store(TWordPackage& package)
{
    // Stories, then content types, main relationships and settings, each only when changed; a part
    // made by UpdateSettings is marked changed.
    for (const auto& story : Stories_)
        if (story->Part->Changed)
            StoreXmlPart(package, *story->Part);
    if (ContentTypes_->Changed)
        StoreXmlPart(package, *ContentTypes_);
    if (MainRels_ && MainRels_->Changed)
        StoreXmlPart(package, *MainRels_);
    if (Settings_ && Settings_->Changed)
        StoreXmlPart(package, *Settings_);
}

}  // namespace

std::string WordPrefix(pugi::xml_node root)
{
    // The transitional namespace wins, the strict one comes next, and "w:" is used when the root
    // declares neither.
    return PrefixFor(root, kWordNamespace, PrefixFor(root, kWordNamespaceStrict, "w:"));
}

// Returns null with error set when Load fails; parts already removed from the package stay
// removed.
std::unique_ptr<TWordContent> OpenOoxml(TWordPackage& package, std::string& error)
{
    auto content = std::make_unique<TOoxmlContent>();
    error = content->Load(package);
    if (!error.empty())
        return nullptr;
    return content;
}
