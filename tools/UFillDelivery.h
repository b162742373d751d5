// Where tavix-fill puts each document: saved into a folder under a numbered name or to
// exactly the file asked for, and made into a PDF by the one LibreOffice of the run.
#pragma once

#include <memory>
#include <string>

#include "env/UResult.h"
#include "tools/UFillOptions.h"
#include "word/UWordAdapter.h"

bool IsFolder(const std::string& path);
// The file name without folder and extension.
std::string Stem(const std::string& path);
// Makes the folder; false after reporting why it cannot be made.
bool PrepareFolder(const std::string& folder);
// The opener of a tool: a finished document is never opened.
TResult NeverOpen(const std::string& path);

// Where the documents go: a folder (numbered names) or, for one FILE, a file.
struct TZiel {
    std::string Folder;
    std::string File;  // set: exactly this file
};

// Where a document goes: into Folder as Base (numbered, never replacing a file), or to
// exactly File.
struct TAblage {
    std::string Folder;
    std::string Base;
    std::string File;
};

// A new application object of the back end; LibreOffice is started once for the whole run.
std::unique_ptr<TWordApp> MakeAppForTheRun(TWordBackend backend, std::string& error);
// Ends the run's LibreOffice, when one was started.
void EndOfficeOfTheRun();

// Saves the document where ablage says and makes its PDF as options ask; prints what it
// wrote, and names in written the last file written.
TResult Deliver(TWordDoc& doc, const TAblage& ablage, const TOptionen& options, std::string& written);
