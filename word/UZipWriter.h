// Writes a zip package from entries that are already packed: the package writer hands in
// untouched parts with the compressed bytes of the template and packs only what changed,
// with one compressor kept for the whole process instead of one set up per part.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// One entry's data as the package holds it.
struct TPackedEntry {
    std::string Bytes;         // deflated or stored, as Method says
    std::uint16_t Method = 0;  // 0 stored, 8 deflated
    std::uint32_t Crc = 0;     // of the unpacked content
    std::uint64_t Size = 0;    // unpacked
};

inline constexpr std::uint16_t kZipStored = 0;
inline constexpr std::uint16_t kZipDeflated = 8;

// The content stored as it is.
TPackedEntry StoreEntry(const std::string& content);
// The content deflated (raw deflate, zlib's default level). One compressor serves every
// call; not for use from two threads at once.
TPackedEntry DeflateEntry(const std::string& content);

class TZipWriter {
public:
    // Appends an entry; mtime is its modification time, written in local time as zip
    // files keep it.
    void Add(const std::string& name, const TPackedEntry& entry, std::time_t mtime);
    // The package: the entries in the order added, then the central directory. Empty with
    // error when it would need the zip64 extensions (4 GiB or 65,535 entries).
    std::string Finish(std::string& error);

private:
    std::string body_;
    std::string directory_;
    std::uint32_t count_ = 0;
    bool tooLarge_ = false;
};
