/*
 * Reads a zip package held in memory, checks each entry's name, uniqueness and declared size
 * against fixed caps, and then lets callers read, replace, add, remove and reorder parts before
 * writing a new package. Open builds the TArchive (the bytes plus a read-only libzip archive over
 * them) and the entry list. ReadInto serves replaced data first, then cached content, and only
 * then unpacks. WriteInto walks the entries in their current order: replaced parts go through
 * PackReplaced, and untouched parts go through PackOriginal, which reuses the original compressed
 * bytes where it can. Clones share the archive and its caches, so packages copied from one
 * template unpack and compress a shared part only once.
 */
#include "word/UWordPackage.h"

#include <zip.h>

#include "env/UCodec.h"
#include "word/UWordAdapter.h"
#include "word/UZipWriter.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

// zip_discard rather than zip_close: the archive is opened read-only, so nothing is to be written
// back when it is released.
struct TZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct TSourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
struct TErrorFinisher {
    void operator()(zip_error_t* error) const { zip_error_fini(error); }
};

using TZipPtr = std::unique_ptr<zip_t, TZipCloser>;
using TZipFilePtr = std::unique_ptr<zip_file_t, TZipFileCloser>;
using TSourcePtr = std::unique_ptr<zip_source_t, TSourceFreer>;

// Falls back to a fixed text when libzip returns no message.
std::string ErrorText(zip_error_t* error)
{
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown zip error";
}

std::string PackageWriteError(const std::string& reason)
{
    return WordText("PackageWriteMsg", "The document cannot be written: %s", {reason});
}

std::string ArchiveError(zip_t* archive)
{
    return ErrorText(zip_get_error(archive));
}

}  // namespace

// Rejects empty and absolute names, backslashes, embedded NULs, a drive prefix such as "C:", and
// any "." or ".." part. Tracing "Pictures/": the parts are "Pictures" and then an empty part whose
// slash is the end, which is allowed. "a//b" fails on its empty middle part, and "word/../x" fails
// on "..".
bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name.front() == '/')
        return false;
    if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    std::size_t start = 0;
    // The "<=" makes the part after the last slash get checked too; start passes the end only
    // after that last part.
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        const std::string part = name.substr(start, slash - start);
        // An empty part is allowed only as the end of a folder entry ("Pictures/").
        if (part == "." || part == ".." || (part.empty() && slash != name.size()))
            return false;
        start = slash + 1;
    }
    return true;
}

// The original bytes and the read-only archive over them; the archive reads from the
// bytes, so it is closed first.
struct TWordPackage::TArchive {
    // libzip reads these bytes in place, so they must live as long as Zip.
    std::string Bytes;
    // Declared after Bytes so that it is destroyed first.
    TZipPtr Zip;
    // By source index: the content once it was read, and the entry as a written package
    // holds it.
    std::vector<std::optional<std::string>> Unpacked;
    // One slot per source index; entries added by Put carry Data and never reach these caches.
    std::vector<std::optional<TPackedEntry>> Packed;
    // By entry name: the content a package last replaced the entry with, and it packed.
    std::unordered_map<std::string, std::pair<std::string, TPackedEntry>> LastReplaced;
};

TWordPackage::TWordPackage() = default;
TWordPackage::~TWordPackage() = default;

std::unique_ptr<TWordPackage> TWordPackage::Open(std::string bytes, std::string& error)
{
    error.clear();
    // An empty buffer is refused before libzip sees it.
    if (bytes.empty()) {
        error = WordText("EmptyFileMsg", "The file is empty, not a zip package.");
        return nullptr;
    }
    auto archive = std::make_unique<TArchive>();
    archive->Bytes = std::move(bytes);

    zip_error_t zipError;
    zip_error_init(&zipError);
    // Finishes zipError on every return path below.
    std::unique_ptr<zip_error_t, TErrorFinisher> finisher(&zipError);
    // The final 0 tells libzip not to free the buffer, which stays owned by archive->Bytes.
    TSourcePtr source(zip_source_buffer_create(archive->Bytes.data(), archive->Bytes.size(), 0, &zipError));
    if (!source) {
        error = WordText("UnreadableFileMsg", "The file cannot be read: %s", {ErrorText(&zipError)});
        return nullptr;
    }
    // If opening fails, the source is still owned by the TSourcePtr and is freed with it.
    // ZIP_CHECKCONS makes libzip report a duplicate entry as ZIP_ER_EXISTS, which gets its own
    // message.
    archive->Zip.reset(zip_open_from_source(source.get(), ZIP_RDONLY | ZIP_CHECKCONS, &zipError));
    if (!archive->Zip) {
        error = zip_error_code_zip(&zipError) == ZIP_ER_EXISTS
            ? WordText("EntryTwiceMsg", "The package holds an entry twice.")
            : WordText("NotZipMsg", "The file is not a zip package (%s).", {ErrorText(&zipError)});
        return nullptr;
    }
    source.release();  // the archive owns it now

    const zip_int64_t count = zip_get_num_entries(archive->Zip.get(), 0);
    // A negative count is libzip's error signal.
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxEntries) {
        error = WordText("TooManyEntriesMsg", "The package has too many entries.");
        return nullptr;
    }
    std::unique_ptr<TWordPackage> package(new TWordPackage());
    std::set<std::string> names;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive->Zip.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !stat.name ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            error = WordText("DamagedPackageMsg", "The package is damaged (%s).", {ArchiveError(archive->Zip.get())});
            return nullptr;
        }
        const std::string name = stat.name;
        if (!IsSafeEntryName(name)) {
            error = WordText("UnsafeNameMsg", "The package holds an entry with an unsafe name: \"%s\".",
                             {PathForDisplay(name)});
            return nullptr;
        }
        // Names must be unique, because Find, Put and Remove all select entries by name.
        if (!names.insert(name).second) {
            error = WordText("NamedTwiceMsg", "The package holds the entry \"%s\" twice.", {PathForDisplay(name)});
            return nullptr;
        }
        total += stat.size;
        // Both the single entry and the running total are held to kMaxUncompressed. Unpack relies
        // on this when it sizes its buffer from the declared size.
        if (stat.size > kMaxUncompressed || total > kMaxUncompressed) {
            error = WordText("UnpacksTooLargeMsg", "The package unpacks to more than 256 MiB.");
            return nullptr;
        }
        TEntry entry;
        entry.Name = name;
        entry.Source = i;
        // 0 when the archive records no time.
        entry.MTime = (stat.valid & ZIP_STAT_MTIME) ? static_cast<std::int64_t>(stat.mtime) : 0;
        package->entries_.push_back(std::move(entry));
    }
    archive->Unpacked.resize(static_cast<std::size_t>(count));
    archive->Packed.resize(static_cast<std::size_t>(count));
    package->archive_ = std::move(archive);
    return package;
}

// The entries are copied, so replacing a part in the copy leaves this package alone. The archive
// and its caches are shared.
std::unique_ptr<TWordPackage> TWordPackage::Clone() const
{
    std::unique_ptr<TWordPackage> copy(new TWordPackage());
    copy->archive_ = archive_;
    copy->entries_ = entries_;
    return copy;
}

const std::string& TWordPackage::OpenedBytes() const
{
    return archive_->Bytes;
}

TWordPackage::TEntry* TWordPackage::Find(const std::string& name)
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const TEntry& e) { return e.Name == name; });
    return it == entries_.end() ? nullptr : &*it;
}

const TWordPackage::TEntry* TWordPackage::Find(const std::string& name) const
{
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const TEntry& e) { return e.Name == name; });
    return it == entries_.end() ? nullptr : &*it;
}

bool TWordPackage::Contains(const std::string& name) const
{
    return Find(name) != nullptr;
}

std::vector<std::string> TWordPackage::Names() const
{
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const TEntry& entry : entries_)
        names.push_back(entry.Name);
    return names;
}

// The size of the replaced data, otherwise the declared size. A missing name and a failed stat
// both give 0, the same as an empty part.
std::uint64_t TWordPackage::Size(const std::string& name) const
{
    const TEntry* entry = Find(name);
    if (!entry)
        return 0;
    if (entry->Data)
        return entry->Data->size();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_->Zip.get(), static_cast<zip_uint64_t>(entry->Source), 0, &stat) != 0)
        return 0;
    return stat.size;
}

// The remaining budget is the cap minus the amount already charged; the min keeps that subtraction
// from wrapping. With a cap of 100 and 90 charged, a request for 20 fails and charges nothing,
// while a request for 10 brings the total to exactly 100.
bool TWordPackage::ChargeXml(std::uint64_t bytes) const
{
    if (bytes > kMaxXmlTotal - std::min(xmlCharged_, kMaxXmlTotal))
        return false;
    xmlCharged_ += bytes;
    return true;
}

// On failure the caller gets the error and no partial bytes.
TPackageBytes TWordPackage::Read(const std::string& name) const
{
    TPackageBytes result;
    result.Error = ReadInto(name, result.Bytes);
    if (!result)
        result.Bytes.clear();
    return result;
}

TPackageBytes TWordPackage::Write() const
{
    TPackageBytes result;
    result.Error = WriteInto(result.Bytes);
    if (!result)
        result.Bytes.clear();
    return result;
}

// Looks up replaced data first, then content another copy already unpacked, and only then the
// archive.
std::string TWordPackage::ReadInto(const std::string& name, std::string& data) const
{
    data.clear();
    const TEntry* entry = Find(name);
    if (!entry)
        return WordText("NoPartMsg", "The package has no part \"%s\".", {PathForDisplay(name)});
    if (entry->Data) {
        data = *entry->Data;
        return {};
    }
    std::optional<std::string>& unpacked = archive_->Unpacked[static_cast<std::size_t>(entry->Source)];
    if (unpacked) {
        data = *unpacked;
        return {};
    }
    std::string error = Unpack(*entry, data);
    // Kept only where copies share the archive: a package of its own reads each part once.
    if (error.empty() && archive_.use_count() > 1)
        unpacked = data;
    return error;
}

// Reads through libzip's decompression; a read error or surplus data clears data and returns a
// message.
std::string TWordPackage::Unpack(const TEntry& entry, std::string& data) const
{
    const std::string& name = entry.Name;
    zip_t* zip = archive_->Zip.get();
    const auto index = static_cast<zip_uint64_t>(entry.Source);
    zip_stat_t stat;
    zip_stat_init(&stat);
    TZipFilePtr file(zip_stat_index(zip, index, 0, &stat) == 0 ? zip_fopen_index(zip, index, 0) : nullptr);
    if (!file)
        return WordText("PartUnreadableMsg", "The part \"%s\" cannot be read (%s).",
                        {PathForDisplay(name), ArchiveError(zip)});
    // The declared size was checked against the cap; reading stops one byte past it so
    // that an entry unpacking to more than it declares is caught, not followed.
    data.resize(static_cast<std::size_t>(stat.size) + 1);
    std::size_t filled = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), data.data() + filled, data.size() - filled);
        if (got < 0) {
            data.clear();
            return WordText("PartDamagedMsg", "The part \"%s\" is damaged (%s).",
                            {PathForDisplay(name), ErrorText(zip_file_get_error(file.get()))});
        }
        // 0 is the end of the entry's data.
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
        if (filled == data.size()) {
            data.clear();
            return WordText("PartTooLongMsg", "The part \"%s\" is larger than its entry says.", {PathForDisplay(name)});
        }
    }
    data.resize(filled);
    return {};
}

// An existing entry keeps its place, Source and MTime, and its Data takes precedence over the
// archive from then on. A new entry is appended and borrows the first entry's time, or 0 when the
// package is empty.
void TWordPackage::Put(const std::string& name, std::string data)
{
    if (TEntry* entry = Find(name)) {
        entry->Data = std::move(data);
        return;
    }
    TEntry entry;
    entry.Name = name;
    entry.Data = std::move(data);
    entry.MTime = entries_.empty() ? 0 : entries_.front().MTime;
    entries_.push_back(std::move(entry));
}

void TWordPackage::Remove(const std::string& name)
{
    // Removes every entry of that name.
    std::erase_if(entries_, [&](const TEntry& e) { return e.Name == name; });
}

// After Put the name always exists, so the iterator is valid. The rotate moves the entry to the
// front and keeps the others in their order; Stored makes PackReplaced leave it uncompressed.
void TWordPackage::PutFirstStored(const std::string& name, std::string data)
{
    Put(name, std::move(data));
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const TEntry& e) { return e.Name == name; });
    it->Stored = true;
    std::rotate(entries_.begin(), it, it + 1);
}

// The result is cached per source index, so clones pack each untouched part once.
const TPackedEntry* TWordPackage::PackOriginal(const TEntry& entry, std::string& error) const
{
    const auto index = static_cast<std::size_t>(entry.Source);
    std::optional<TPackedEntry>& packed = archive_->Packed[index];
    if (packed)
        return &*packed;
    // Unpacked once all the same, so that a damaged part is reported, not passed on.
    std::string content;
    // On failure the cache slot stays empty, so a later write tries again and reports the error
    // again.
    if (error = Unpack(entry, content); !error.empty())
        return nullptr;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzz builds store every part: compressing is zlib's work, not this program's.
    packed = StoreEntry(content);
#else
    // A deflated or stored part keeps its bytes; parts packed another way are deflated,
    // as every reader can read that.
    zip_t* zip = archive_->Zip.get();
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool known = zip_stat_index(zip, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_COMP_METHOD) &&
        (stat.valid & ZIP_STAT_CRC) && (stat.valid & ZIP_STAT_COMP_SIZE);
    // The compressed bytes are copied unchanged only when the method, CRC and compressed size are
    // all known; a short read falls through to deflating the content.
    if (known && (stat.comp_method == ZIP_CM_DEFLATE || stat.comp_method == ZIP_CM_STORE)) {
        TZipFilePtr file(zip_fopen_index(zip, index, ZIP_FL_COMPRESSED));
        std::string raw(static_cast<std::size_t>(stat.comp_size), '\0');
        const zip_int64_t got = file ? zip_fread(file.get(), raw.data(), raw.size()) : -1;
        if (got == static_cast<zip_int64_t>(raw.size()))
            packed =
                TPackedEntry{std::move(raw), static_cast<std::uint16_t>(stat.comp_method), stat.crc, content.size()};
    }
    if (!packed)
        packed = DeflateEntry(content);
#endif
    return &*packed;
}

// Stored entries and fuzz builds are never compressed.
TPackedEntry TWordPackage::PackReplaced(const TEntry& entry) const
{
    const std::string& content = *entry.Data;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    return StoreEntry(content);
#else
    if (entry.Stored)
        return StoreEntry(content);
    // Documents made from one template mostly replace a part with the same content
    // (the content types, the settings): it is compressed once.
    auto& [last, packed] = archive_->LastReplaced[entry.Name];
    // The slot is reused only when it holds a deflated result of exactly this content; otherwise
    // the content is deflated again and the slot overwritten for the next package.
    if (packed.Method != kZipDeflated || last != content) {
        packed = DeflateEntry(content);
        last = content;
    }
    return packed;
#endif
}

// Entries are written in their current order, with their MTime as the time. The first part that
// cannot be packed stops the write and leaves bytes empty.
std::string TWordPackage::WriteInto(std::string& bytes) const
{
    bytes.clear();
    TZipWriter writer;
    for (const TEntry& entry : entries_) {
        if (entry.Data) {
            writer.Add(entry.Name, PackReplaced(entry), static_cast<std::time_t>(entry.MTime));
            continue;
        }
        std::string error;
        const TPackedEntry* packed = PackOriginal(entry, error);
        if (!packed)
            return PackageWriteError(error);
        writer.Add(entry.Name, *packed, static_cast<std::time_t>(entry.MTime));
    }
    std::string error;
    bytes = writer.Finish(error);
    return error.empty() ? std::string() : PackageWriteError(error);
}
