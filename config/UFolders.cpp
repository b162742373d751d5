/*
 * Maps each user-settable folder to its settings key and built-in default, and reads or stores the
 * user's choice through the program's configuration store. Stored text and file names are
 * converted with FileNameFromText and FileNameAsText. With no store installed, reads give an empty
 * folder and writes do nothing, so FolderSetting then falls back to the default.
 */
#include "config/UFolders.h"

#include "config/UKonfig.h"
#include "config/USprache.h"
#include "env/UCodec.h"
#include "env/UDateien.h"
#include "env/VControl.h"

namespace {

constexpr const char* kWordUserFolderKey = "VerzeichnisWordBenutzer";

std::string StoredFolder(const char* key)
{
    return Konf() ? FileNameFromText(Konf()->GetDefault(key)) : std::string();
}

void StoreFolder(const char* key, const std::string& folder)
{
    if (Konf())
        Konf()->SetDefault(key, FileNameAsText(folder));
}

}  // namespace

const char* FolderKey(TFolder which)
{
    switch (which) {
    case TFolder::Templates: return "VerzeichnisVorlagen";
    case TFolder::DocumentData: return "VerzeichnisDokumente";
    case TFolder::WordTemplates: return "VerzeichnisWord";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

std::string DefaultFolder(TFolder which, const TWordFolderSource& word)
{
    switch (which) {
    case TFolder::Templates: return DocumentFolder() + GetText("Directories", "TemplateDirName");
    case TFolder::DocumentData: return DocumentFolder() + GetText("Directories", "DocDirName");
    // The source is called only from here, and FolderSetting calls this only when nothing is
    // stored, so the word processor is asked only when needed.
    case TFolder::WordTemplates: return word ? word() : std::string();
    }
    return {};
}

std::string FolderSetting(TFolder which, const TWordFolderSource& word)
{
    std::string folder = StoredFolder(FolderKey(which));
    // A stored value of only blanks counts as unset; a value with other characters is kept as
    // stored, blanks included.
    if (Trimmed(folder).empty())
        folder = DefaultFolder(which, word);
    // The slash lets callers append a file name directly: "/home/u/Vorlagen" becomes
    // "/home/u/Vorlagen/", while an unknown word folder stays empty.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

void SetFolderSetting(TFolder which, const std::string& path)
{
    StoreFolder(FolderKey(which), path);
}

std::string CachedWordUserFolder()
{
    return StoredFolder(kWordUserFolderKey);
}

void SetCachedWordUserFolder(const std::string& folder)
{
    StoreFolder(kWordUserFolderKey, folder);
}
