/*
 * Holds one parsed language file as an XML tree and answers section/key lookups, with one
 * process-wide table reached through Sprache and SetSprache. Load finds the file in the folder,
 * retrying through a case-insensitive listing, then reads, decodes and parses it. Every lookup
 * that finds no tree, section or key answers "#_" plus the key.
 */
#include "config/UMeldung.h"
#include "config/USprache.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "env/UCodec.h"
#include "env/UDateien.h"
#include "xml/UXBaum.h"
#include "xml/UXParser.h"

namespace {

TSprache* g_sprache = nullptr;

}  // namespace

TSprache::TSprache() : TSprache(InstallDataFolder()) {}

TSprache::TSprache(std::string folder) : folder_(std::move(folder))
{
    // The trailing "/" lets Load join folder and name by concatenation; an empty folder stays
    // empty, so the name alone is the path.
    if (!folder_.empty() && folder_.back() != '/')
        folder_ += '/';
}

TSprache::~TSprache() = default;

void TSprache::Load(const std::string& fileName)
{
    std::string path = folder_ + fileName;
    // When several listed names match, the last one is used.
    if (!IsFile(path)) {
        // The language was chosen from a listing that ignores letter case ("francais.spr").
        for (const std::string& listed : ListFiles(folder_, fileName, true, true))
            path = listed;
    }
    if (!IsFile(path)) {
        // The earlier language stays in use.
        StockMessage("Not found :\r\n\"" + PathForDisplay(path) + "\"", TStockIcon::Information);
        return;
    }
    std::unique_ptr<TXBaum> tree;
    std::string bytes;
    if (ReadTextLines(path, bytes)) {
        if (const TDateiText text = DecodeFileText(std::move(bytes)))
            tree = TXParser::Read(text.Text).Tree;
    }
    if (!tree)
        MsgDlg("Error found while analysing \"" + fileName + "\"", TMsgKind::Error, {TMsgButton::OK});
    tree_ = std::move(tree);
}

std::string TSprache::GetText(std::string_view section, std::string_view key) const
{
    // A stored text that is exactly "####" is taken as missing too.
    std::string result = "####";
    if (tree_ && tree_->DocEl()) {
        if (TXElement* sectionElement = tree_->DocEl()->Children.FindFirst(section, true)) {
            if (TXElement* keyElement = sectionElement->Children.FindFirst(key, true))
                result = keyElement->Text;
        }
    }
    if (result == "####")
        result = "#_" + std::string(key);
    return result;
}

TSprache* Sprache()
{
    return g_sprache;
}

TSprache* SetSprache(TSprache* table)
{
    return std::exchange(g_sprache, table);
}

std::string TextOrFallback(const char* section, const char* key, const char* fallback)
{
    std::string text = GetText(section, key);
    // A missing key and a missing table both give "#_" plus the key, so one comparison covers
    // both; a real text equal to that also yields the fallback.
    if (text == "#_" + std::string(key))
        return fallback;
    return text;
}

std::string GetText(std::string_view section, std::string_view key)
{
    if (g_sprache)
        return g_sprache->GetText(section, key);
    return "#_" + std::string(key);
}
