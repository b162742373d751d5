/*
 * Builds zip archives in memory from entries packed beforehand, each either stored or raw-deflated
 * and carrying its CRC-32 and unpacked size. TZipWriter::Add appends a local header and the packed
 * bytes to the body, and a matching central-directory record to a second buffer that remembers
 * where that local header starts. Finish joins the two buffers, appends the end-of-directory
 * record and resets the writer for reuse, so every entry must be added before it is called.
 * DeflateEntry shares one process-wide TDeflater and falls back to StoreEntry when compressing
 * fails.
 */
#include "word/UZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

// The signatures of the three records this writer emits; no zip64 or data-descriptor records are
// written, so CRC and sizes always sit in the headers themselves.
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint16_t kVersion = 20;          // 2.0: deflate, folders
// General-purpose flag bit 11; Add sets it only for names with a byte of 0x80 or above, so ASCII
// names keep flags 0.
constexpr std::uint16_t kUtf8Names = 1u << 11;  // the name is UTF-8

// Little-endian, as every zip field is: 0x1234 appends 0x34 and then 0x12.
void Put16(std::string& out, std::uint16_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}

void Put32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

// The MS-DOS date and time of a zip entry (two-second steps, years from 1980).
void DosTime(std::time_t mtime, std::uint16_t& date, std::uint16_t& time)
{
    std::tm parts{};
    // Zero or negative times, times localtime_r cannot convert, and years before 1980 all fall
    // back to the earliest DOS date, because the year field counts from 1980 and cannot go below
    // it; the fallback date (1 << 5) | 1 is 33.
    if (mtime <= 0 || !localtime_r(&mtime, &parts) || parts.tm_year < 80) {
        date = (1 << 5) | 1;  // 1 January 1980
        time = 0;
        return;
    }
    // Example: 15 March 2021, 10:30:45 local time gives tm_year 121, so date = (41 << 9) | (3 <<
    // 5) | 15 = 21103, and time = (10 << 11) | (30 << 5) | 22 = 21462, the seconds halved to 22.
    date = static_cast<std::uint16_t>(((parts.tm_year - 80) << 9) | ((parts.tm_mon + 1) << 5) | parts.tm_mday);
    time = static_cast<std::uint16_t>((parts.tm_hour << 11) | (parts.tm_min << 5) | (parts.tm_sec / 2));
}

bool IsAscii(const std::string& name)
{
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::uint32_t Crc32(const std::string& content)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* data = reinterpret_cast<const Bytef*>(content.data());
    std::size_t left = content.size();
    while (left > 0) {
        // zlib's crc32 takes a uInt length, so longer content is fed in chunks, each continuing
        // the running value.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(left, std::numeric_limits<uInt>::max()));
        crc = crc32(crc, data, chunk);
        data += chunk;
        left -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

// zlib's compressor, set up once: a new one for every part costs more than small parts
// take to compress.
class TDeflater {
public:
    TDeflater()
    {
        // Negative window bits give raw deflate, without zlib's header and trailer, which is what
        // zip method 8 holds; 8 is zlib's default memory level.
        ready_ = deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;
    ~TDeflater()
    {
        if (ready_)
            deflateEnd(&stream_);
    }

    // False only when zlib could not be set up or failed.
    bool Deflate(const std::string& content, std::string& packed)
    {
        // deflateReset keeps the allocated state of the earlier call, so one stream serves every
        // entry.
        if (!ready_ || deflateReset(&stream_) != Z_OK)
            return false;
        // deflateBound is the largest output this input can deflate to, so a single Z_FINISH call
        // must end the stream; any other result returns false.
        packed.resize(deflateBound(&stream_, static_cast<uLong>(content.size())));
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        stream_.avail_in = static_cast<uInt>(content.size());
        stream_.next_out = reinterpret_cast<Bytef*>(packed.data());
        stream_.avail_out = static_cast<uInt>(packed.size());
        if (deflate(&stream_, Z_FINISH) != Z_STREAM_END)
            return false;
        // total_out counts only this stream, since the reset set it back to zero.
        packed.resize(stream_.total_out);
        return true;
    }

private:
    z_stream stream_{};
    bool ready_ = false;
};

}  // namespace

TPackedEntry StoreEntry(const std::string& content)
{
    return {content, kZipStored, Crc32(content), content.size()};
}

TPackedEntry DeflateEntry(const std::string& content)
{
    // A function-local static, built on the first call and shared by every later one.
    static TDeflater deflater;
    TPackedEntry entry{{}, kZipDeflated, Crc32(content), content.size()};
    // Parts are at most 256 MiB, within what one call of zlib takes; a failure stores.
    if (content.size() > std::numeric_limits<uInt>::max() / 2 || !deflater.Deflate(content, entry.Bytes))
        return StoreEntry(content);
    return entry;
}

void TZipWriter::Add(const std::string& name, const TPackedEntry& entry, std::time_t mtime)
{
    // Where this entry's local header starts; the central record stores it so readers can find the
    // entry.
    const std::uint64_t offset = body_.size();
    // A value that would not fit its 32- or 16-bit field marks the writer too large instead of
    // being truncated; the entry is dropped and Finish then fails. count_ stops at 0xFFFF because
    // the end record holds the count in 16 bits.
    if (offset > 0xFFFFFFFFu || entry.Size > 0xFFFFFFFFu || entry.Bytes.size() > 0xFFFFFFFFu || name.size() > 0xFFFF ||
        count_ == 0xFFFF) {
        tooLarge_ = true;
        return;
    }
    std::uint16_t date = 0;
    std::uint16_t time = 0;
    DosTime(mtime, date, time);
    const std::uint16_t flags = IsAscii(name) ? 0 : kUtf8Names;
    // Writes the fields the local header and the central record share, in the same order, so both
    // copies always agree.
    const auto fields = [&](std::string& out) {
        Put16(out, kVersion);  // needed to extract
        Put16(out, flags);
        Put16(out, entry.Method);
        Put16(out, time);
        Put16(out, date);
        Put32(out, entry.Crc);
        Put32(out, static_cast<std::uint32_t>(entry.Bytes.size()));
        Put32(out, static_cast<std::uint32_t>(entry.Size));
        Put16(out, static_cast<std::uint16_t>(name.size()));
        Put16(out, 0);  // no extra field
    };
    Put32(body_, kLocalHeader);
    fields(body_);
    body_ += name;
    body_ += entry.Bytes;

    Put32(directory_, kCentralHeader);
    Put16(directory_, kVersion);  // made by
    fields(directory_);
    Put16(directory_, 0);  // no comment
    Put16(directory_, 0);  // disk
    Put16(directory_, 0);  // internal attributes
    Put32(directory_, 0);  // external attributes
    // The offset taken before the local header was appended.
    Put32(directory_, static_cast<std::uint32_t>(offset));
    directory_ += name;
    ++count_;
}

std::string TZipWriter::Finish(std::string& error)
{
    error.clear();
    // The sum is checked as well because the end record stores the directory's offset and size in
    // 32 bits each.
    if (tooLarge_ || body_.size() + directory_.size() > 0xFFFFFFFFu) {
        error = "the package would be larger than a zip file without extensions holds";
        return {};
    }
    // Moving the body out avoids copying it; the buffers are cleared afterwards so the writer
    // starts empty.
    std::string out = std::move(body_);
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory_;
    Put32(out, kEndOfDirectory);
    Put16(out, 0);  // this disk
    Put16(out, 0);  // the directory's disk
    Put16(out, static_cast<std::uint16_t>(count_));
    Put16(out, static_cast<std::uint16_t>(count_));
    Put32(out, static_cast<std::uint32_t>(directory_.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);  // no comment
    body_.clear();
    directory_.clear();
    count_ = 0;
    return out;
}
