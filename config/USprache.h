// The language tables: TSprache holds the loaded language file and answers GetText
// (section, key); the messages that show its texts are config/UMeldung.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TXBaum;

// GetText, or fallback while the loaded language file lacks the key (the key is newer
// than the file) or no language file is loaded: the user then reads a sentence instead
// of "#_" and the key.
std::string TextOrFallback(const char* section, const char* key, const char* fallback);

// --- Language tables --------------------------------------------------------------

class TSprache {
public:
    // Language files are looked up in the installation data folder.
    TSprache();
    // The same with another folder (empty or ending with "/").
    explicit TSprache(std::string folder);
    TSprache(const TSprache&) = delete;
    TSprache& operator=(const TSprache&) = delete;
    ~TSprache();

    // Loads the language file of that name from the folder. A missing file keeps the
    // loaded texts; a file that cannot be read or parsed leaves no texts at all.
    void Load(const std::string& fileName);
    // The text, or "#_" followed by the key when there is none.
    std::string GetText(std::string_view section, std::string_view key) const;

    bool Loaded() const { return tree_ != nullptr; }
    const std::string& Folder() const { return folder_; }

private:
    std::string folder_;
    std::unique_ptr<TXBaum> tree_;
};

// The one language table of the program: owned by the main window, reached by every
// part through this reference (none before the window installs it).
TSprache* Sprache();
TSprache* SetSprache(TSprache* table);  // returns the previous one
// GetText on the installed table; "#_" followed by the key when none is installed.
std::string GetText(std::string_view section, std::string_view key);
