// The folders the user can set under "Settings": where templates and document data are
// saved and where the word-processor templates are listed. Each is kept in
// KONFIGURATION.XML as a file name (see FileNameAsText); while none is set, a built-in
// default applies. This is the one place that knows the keys and the defaults; the
// document, the window, the word session and the tools all ask here.
#pragma once

#include <functional>
#include <string>

enum class TFolder {
    Templates,      // templates (".TXL"): "<documents>/<TemplateDirName>"
    DocumentData,   // document data (".DXL") and the documents made from them: "<documents>/<DocDirName>"
    WordTemplates,  // word-processor templates: the word processor's user-template folder
};

// The folder the word processor keeps the user's templates in (asking it may start it):
// the default of TFolder::WordTemplates, asked only when that default is needed.
using TWordFolderSource = std::function<std::string()>;

// The key of the folder in the settings' default list.
const char* FolderKey(TFolder which);

// The built-in folder, used while none is set; empty when unknown (the word processor's
// folder without a source).
std::string DefaultFolder(TFolder which, const TWordFolderSource& word = {});

// The folder set by the user or else the built-in one; ends with "/" unless empty.
std::string FolderSetting(TFolder which, const TWordFolderSource& word = {});

// Stores path (the file system's bytes) as the user's choice of the folder.
void SetFolderSetting(TFolder which, const std::string& path);

// The word processor's user-template folder as learnt last time ("" when not known);
// asking the word processor is slow, so the answer is kept between runs.
std::string CachedWordUserFolder();
void SetCachedWordUserFolder(const std::string& folder);
