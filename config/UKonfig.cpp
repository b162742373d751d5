/*
 * Keeps KONFIGURATION.XML as one parsed tree and serves settings from one named list at a time.
 * Each accessor opens a list, copying its E elements into TKonfWert objects, then reads or changes
 * values and closes it. Writers first Refresh the tree from disk. On close they rebuild the list
 * element, move it to the end of the document element and rewrite the whole file atomically. Only
 * one list may be open at once. Write failures are kept in lastError_ and handed out once through
 * unreportedError_ until a write succeeds again.
 */
#include "config/UKonfig.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "config/UMeldung.h"
#include "config/USprache.h"
#include "env/UCodec.h"
#include "env/UDateien.h"
#include "xml/UXBaum.h"
#include "xml/UXParser.h"

namespace {

// Not owned here; SetKonf installs it and Konf returns it, null until installed.
TKonf* g_konf = nullptr;

const char* const kVorgaben = "Vorgaben";
const char* const kSprache = "Sprache";
const char* const kDefaultLanguage = "ENGLISH";
const char* const kSpalte = "Spalte";
const char* const kZuletzt = "Zuletzt";
const char* const kDatei = "Datei";

// The window-state keys in the order they are written.
const char* const kMaximiert = "Maximiert";
const char* const kLinks = "Links";
const char* const kOben = "Oben";
const char* const kBreite = "Breite";
const char* const kHoehe = "Hoehe";

std::string AnalyseError(const std::string& what)
{
    return "Error found while analysing \"" + what + "\"";
}

std::string ChildText(TXElement& parent, const char* name)
{
    // A missing child gives an empty string, so an E without Info or Wert still yields a value.
    TXElement* child = parent.Children.FindFirst(name, true);
    return child ? child->Text : std::string();
}

}  // namespace

// Digits are summed in 64 bits and parsing stops once the magnitude passes INT32_MAX + 1, so long
// digit strings cannot overflow. That bound lets "-2147483648" parse while "2147483648" fails the
// final range check. Trailing blanks or any other non-digit give the fallback, as "12 " and "1e3"
// do.
std::int32_t TKonfWert::AsInteger(std::int32_t fallback) const
{
    std::size_t pos = Wert.find_first_not_of(" \t");
    if (pos == std::string::npos)
        return fallback;
    bool negative = false;
    if (Wert[pos] == '+' || Wert[pos] == '-') {
        negative = Wert[pos] == '-';
        ++pos;
    }
    // A lone sign such as "-" has no digits and gives the fallback.
    if (pos == Wert.size())
        return fallback;
    std::int64_t value = 0;
    for (; pos < Wert.size(); ++pos) {
        const char c = Wert[pos];
        if (c < '0' || c > '9')
            return fallback;
        value = value * 10 + (c - '0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return fallback;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
        return fallback;
    return static_cast<std::int32_t>(value);
}

TKonfWert* TKonfWertListe::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return values_[static_cast<std::size_t>(index)].get();
}

TKonfWert* TKonfWertListe::Add(std::unique_ptr<TKonfWert> value)
{
    // A null value is not stored; the caller gets null back.
    if (!value)
        return nullptr;
    values_.push_back(std::move(value));
    return values_.back().get();
}

TKonf::TKonf() : TKonf(DefaultPath()) {}

TKonf::TKonf(std::string filePath) : path_(std::move(filePath))
{
    // Loading in the constructor reports a missing or broken file once, at creation. The store
    // then has no tree: lists open empty and writes fail until a later Load or Refresh reads the
    // file.
    Load();
}

TKonf::~TKonf() = default;

std::string TKonf::DefaultPath()
{
    return UserDataFolder() + kKonfigurationsDatei;
}

// The file's tree; null with the reason in message when it cannot be read.
std::unique_ptr<TXBaum> TKonf::ReadTree(std::string& message) const
{
    try {
        std::string bytes;
        if (!ReadTextLines(path_, bytes)) {
            message = AnalyseError(std::string(kKonfigurationsDatei) + " cannot be read");
            return nullptr;
        }
        const TDateiText text = DecodeFileText(std::move(bytes));
        if (!text) {
            message = AnalyseError(std::string(kKonfigurationsDatei) + ", " + text.Error);
            return nullptr;
        }
        std::unique_ptr<TXBaum> tree = TXParser::Read(text.Text).Tree;
        if (!tree)
            message = AnalyseError(kKonfigurationsDatei);
        return tree;
    } catch (const std::exception& e) {
        message = AnalyseError(std::string(kKonfigurationsDatei) + " " + e.what());
        return nullptr;
    }
}

void TKonf::Load()
{
    // A missing file only shows an information message and leaves any earlier tree in place.
    if (!IsFile(path_)) {
        StockMessage("Not found :\r\n\"" + PathForDisplay(path_) + "\"", TStockIcon::Information);
        return;
    }
    std::string message;
    // Unlike Refresh, an unreadable file here replaces the tree with null.
    xKonf_ = ReadTree(message);
    if (!message.empty())
        StockMessage(message, TStockIcon::Error);
}

void TKonf::Refresh()
{
    // Quietly: a file that cannot be read now keeps the settings read before.
    std::string ignored;
    if (!IsFile(path_))
        return;
    if (std::unique_ptr<TXBaum> tree = ReadTree(ignored))
        xKonf_ = std::move(tree);
}

std::string TKonf::Save()
{
    if (!xKonf_)
        return "Error while saving. XKonf";
    try {
        // Every line ends in CR LF, also a lone CR or LF inside a value.
        // Written in the encoding its declaration names, as it was read.
        return WriteFileAtomic(path_, EncodeFileText(ToCrLfLines(xKonf_->Serialize("\t", true))));
    } catch (const std::exception& e) {
        // An exception from serializing or writing becomes the returned error text, as a failed
        // write would.
        return e.what();
    }
}

void TKonf::OpenList(const std::string& name, std::string& error)
{
    // A second open is refused without touching the list already open.
    if (konfWerte_) {
        error = "Cannot open \"" + name + "\"";
        return;
    }
    konfWerte_ = std::make_unique<TKonfWertListe>(name);
    // A read error is left in error, but the empty list stays open, so the caller must still close
    // it.
    ReadList(error);
}

void TKonf::CloseList(bool save, std::string& error)
{
    error.clear();
    if (save) {
        WriteList(error);
        if (!error.empty())
            Load();  // the change in memory is dropped with the tree
        else
            error = Save();
    }
    // The list is dropped whether or not saving succeeded, so the next open starts again from the
    // tree.
    konfWerte_.reset();
}

void TKonf::ReadList(std::string& error)
{
    // Cleared before the checks, so a failed read leaves an empty list rather than stale values.
    if (konfWerte_)
        konfWerte_->Clear();
    if (!xKonf_ || !konfWerte_) {
        error = AnalyseError("XKonf, KonfWerte");
        return;
    }
    TXElement* docEl = xKonf_->DocEl();
    if (!docEl) {
        error = AnalyseError("XKonf.DocEl");
        return;
    }
    TXElement* list = docEl->Children.FindFirst(konfWerte_->Name, true);
    if (!list) {
        error = AnalyseError("XKonf, Liste");
        return;
    }
    // Each E child becomes one value in file order: Name from its attribute, Info and Wert from
    // its child elements.
    for (TXElement* e = list->Children.FindFirst("E", true); e; e = list->Children.FindNext()) {
        konfWerte_->Add(
            std::make_unique<TKonfWert>(e->Attributes.GetValue("Name"), ChildText(*e, "Info"), ChildText(*e, "Wert")));
    }
}

void TKonf::WriteList(std::string& error)
{
    if (!xKonf_ || !konfWerte_) {
        error = "Error while saving. XKonf, KonfWerte";
        return;
    }
    // The new list is built in a separate tree first, so the document is touched only after every
    // value has been placed.
    auto listTree = std::make_unique<TXBaum>();
    auto listElement = std::make_unique<TXElement>(konfWerte_->Name, "");
    for (int i = 0; i < konfWerte_->Count(); ++i) {
        const TKonfWert* value = konfWerte_->Item(i);
        if (!value) {
            error = "Error while saving: not possible";
            break;
        }
        TXElement* e = listElement->AddElement(-1, "E", "");
        e->Attributes.Add("Name", value->Name);
        e->AddElement(-1, "Info", value->Info);
        e->AddElement(-1, "Wert", value->Wert);
    }
    listTree->SetDocEl(std::move(listElement));
    TXElement* docEl = xKonf_->DocEl();
    if (error.empty() && !docEl)
        error = "Error while saving: XKonf.DocEl";
    // Each later check runs only while no error is set, so docEl is not dereferenced when null.
    TXElement* old = error.empty() ? docEl->Children.FindFirst(konfWerte_->Name, true) : nullptr;
    if (error.empty() && !old)
        error = "Error while saving: XKonf, Liste";
    if (!error.empty())
        return;
    // The list moves to the end of the document element; whatever else the old list
    // element held goes with it.
    xKonf_->Extract(old);
    xKonf_->InsertTree(docEl, -1, *listTree);
}

// A linear scan returns the first entry with the name, so a later duplicate is never found. index
// stays -1 unless an entry is found.
TKonfWert* TKonf::FindValue(std::string_view name, int& index) const
{
    index = -1;
    if (!konfWerte_)
        return nullptr;
    for (int i = 0; i < konfWerte_->Count(); ++i) {
        TKonfWert* value = konfWerte_->Item(i);
        if (value->Name == name) {
            index = i;
            return value;
        }
    }
    return nullptr;
}

// A new entry gets an empty Wert and is appended, so WriteList also puts it last in the file.
// index is its position; the result is null only when no list is open.
TKonfWert* TKonf::FindOrAddValue(const std::string& name, const std::string& info, int& index)
{
    if (TKonfWert* value = FindValue(name, index))
        return value;
    if (!konfWerte_)
        return nullptr;
    index = konfWerte_->Count();
    return konfWerte_->Add(std::make_unique<TKonfWert>(name, info, ""));
}

// Returns false only when a list is already open, so callers close only after true.
bool TKonf::Open(const std::string& name)
{
    if (konfWerte_)
        return false;
    std::string error;  // a list that cannot be read stays empty: reads give defaults
    OpenList(name, error);
    return true;
}

// Only a saving close changes the failure state. The first failure after a success goes to
// unreportedError_, and a success clears writesFailing_. Example: fail, fail, succeed, fail
// reports the first and the fourth. A reading close still clears lastError_ through CloseList.
void TKonf::Close(bool save)
{
    CloseList(save, lastError_);
    if (!save)
        return;
    if (!lastError_.empty() && !writesFailing_)
        unreportedError_ = lastError_;
    writesFailing_ = !lastError_.empty();
}

TWindowState TKonf::ReadWindowState(const std::string& listName)
{
    TWindowState state;
    // If another list is open, the TWindowState defaults are returned: not maximized and -1
    // everywhere.
    if (!Open(listName))
        return state;
    int index = -1;
    if (const TKonfWert* v = FindValue(kMaximiert, index))
        state.Maximized = v->Wert == "Ja";
    if (const TKonfWert* v = FindValue(kLinks, index))
        state.Left = v->AsInteger(0);
    if (const TKonfWert* v = FindValue(kOben, index))
        state.Top = v->AsInteger(0);
    if (const TKonfWert* v = FindValue(kBreite, index))
        state.Width = v->AsInteger(0);
    if (const TKonfWert* v = FindValue(kHoehe, index))
        state.Height = v->AsInteger(0);
    Close(false);
    return state;
}

void TKonf::WriteWindowState(const std::string& listName, const TWindowState& state)
{
    // Refreshing before opening keeps what other writers already saved to disk; only this list's
    // values are replaced on close.
    Refresh();
    if (!Open(listName))
        return;
    const std::pair<const char*, std::string> values[] = {
        {kMaximiert, JaNein(state.Maximized)},  {kLinks, std::to_string(state.Left)},
        {kOben, std::to_string(state.Top)},     {kBreite, std::to_string(state.Width)},
        {kHoehe, std::to_string(state.Height)},
    };
    int index = -1;
    for (const auto& [key, text] : values) {
        // A missing key is added with the key itself as its Info text.
        if (TKonfWert* v = FindOrAddValue(key, key, index))
            v->Wert = text;
    }
    Close(true);
}

std::vector<std::string> TKonf::ReadColumns(const std::string& listName)
{
    std::vector<std::string> columns;
    if (!Open(listName))
        return columns;
    int index = -1;
    for (int i = 0;; ++i) {
        // Numbering stops at the first gap: with Spalte0 and Spalte2 stored, only one column is
        // read.
        const TKonfWert* v = FindValue(kSpalte + std::to_string(i), index);
        if (!v)
            break;
        columns.push_back(v->Wert);
    }
    Close(false);
    return columns;
}

void TKonf::WriteColumns(const std::string& listName, std::vector<std::string> columns)
{
    Refresh();
    if (!Open(listName))
        return;
    int index = -1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Only existing entries are set, so columns beyond the stored count are dropped. columns
        // is taken by value so each text can be moved into place.
        if (TKonfWert* v = FindValue(kSpalte + std::to_string(i), index))
            v->Wert = std::move(columns[i]);
    }
    Close(true);
}

std::string TKonf::GetLanguage()
{
    // ENGLISH is returned when there is no tree, no Vorgaben list or no Sprache entry.
    std::string language = kDefaultLanguage;
    if (!Open(kVorgaben))
        return language;
    int index = -1;
    if (const TKonfWert* v = FindValue(kSprache, index))
        language = v->Wert;
    Close(false);
    return language;
}

void TKonf::SetLanguage(const std::string& name)
{
    Refresh();
    if (!Open(kVorgaben))
        return;
    int index = -1;
    // Unlike SetDefault, a missing Sprache entry is not added, yet the file is still rewritten.
    if (TKonfWert* v = FindValue(kSprache, index))
        v->Wert = name;
    Close(true);
}

std::string TKonf::GetDefault(const std::string& key)
{
    std::string value;
    if (!Open(kVorgaben))
        return value;
    int index = -1;
    if (const TKonfWert* v = FindValue(key, index))
        value = v->Wert;
    Close(false);
    return value;
}

void TKonf::SetDefault(const std::string& key, const std::string& value)
{
    Refresh();
    if (!Open(kVorgaben))
        return;
    int index = -1;
    if (TKonfWert* v = FindOrAddValue(key, key, index))
        v->Wert = value;
    Close(true);
}

std::vector<std::string> TKonf::ReadRecentFiles()
{
    std::vector<std::string> files;
    if (!Open(kZuletzt))
        return files;
    int index = -1;
    // At most kMaxRecentFiles entries are read even if more are stored. An empty entry is skipped
    // without ending the scan, unlike a missing one.
    for (std::size_t i = 0; i < kMaxRecentFiles; ++i) {
        const TKonfWert* v = FindValue(kDatei + std::to_string(i), index);
        if (!v)
            break;
        if (!v->Wert.empty())
            files.push_back(FileNameFromText(v->Wert));
    }
    Close(false);
    return files;
}

void TKonf::WriteRecentFiles(const std::vector<std::string>& files)
{
    Refresh();
    // The list is added first because ReadList and WriteList both fail when its element is absent.
    EnsureList(kZuletzt);
    if (!Open(kZuletzt))
        return;
    // Cleared because ReadList copied the old entries; rebuilding from scratch also drops
    // higher-numbered leftovers.
    konfWerte_->Clear();
    for (std::size_t i = 0; i < files.size() && i < kMaxRecentFiles; ++i)
        konfWerte_->Add(
            std::make_unique<TKonfWert>(kDatei + std::to_string(i), "Recently used file", FileNameAsText(files[i])));
    Close(true);
}

void TKonf::AddRecentFile(const std::string& path)
{
    if (path.empty())
        return;
    Refresh();  // the files another running program added stay in the list
    // Example: the list [b, a, c] with path a gives [a, b, c]; a ninth distinct file pushes out
    // the oldest. std::erase removes every exact copy of the path.
    std::vector<std::string> files = ReadRecentFiles();
    std::erase(files, path);
    files.insert(files.begin(), path);
    if (files.size() > kMaxRecentFiles)
        files.resize(kMaxRecentFiles);
    WriteRecentFiles(files);
}

void TKonf::EnsureList(const std::string& name)
{
    // Without a tree nothing is added; the following Open then yields an empty list and the write
    // fails.
    TXElement* docEl = xKonf_ ? xKonf_->DocEl() : nullptr;
    if (docEl && !docEl->Children.FindFirst(name, true))
        docEl->AddElement(-1, name, "");
}

TKonf* Konf()
{
    return g_konf;
}

TKonf* SetKonf(TKonf* store)
{
    // Swaps the pointer without taking or releasing ownership of either store.
    return std::exchange(g_konf, store);
}
