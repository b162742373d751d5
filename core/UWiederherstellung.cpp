/*
 * Keeps one recovery file per running program, each paired with a lock file of the same stem that
 * the program holds with flock. Claim picks a name lazily on the first Write, trying numbered
 * names built from the process id, and keeps its lock until the program ends. Another starting
 * program calls Orphans to find recovery files whose locks nobody holds, then Hold to claim one
 * and Discard to delete it. The destructor removes the program's own recovery file before its lock
 * file.
 */
#include "core/UWiederherstellung.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kExtension = ".DXL";
constexpr const char* kLockExtension = ".lock";

std::string LockFileOf(const std::string& recoveryFile)
{
    // Only the extension changes ("X.DXL" pairs with "X.lock"), which is how Orphans, Hold and
    // Discard find a recovery file's lock from its name.
    return fs::path(recoveryFile).replace_extension(kLockExtension).string();
}

// Whether a program holds the lock file: a lock we can take is nobody's.
bool IsHeld(const std::string& lockFile)
{
    const TFd fd(::open(lockFile.c_str(), O_RDWR | O_CLOEXEC));
    if (!fd.Valid())
        return false;  // no lock file: its program is gone
    // A non-blocking exclusive flock fails at once while another open file description holds the
    // lock, so success means nobody holds it.
    return ::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0;
}

}  // namespace

TWiederherstellung::TWiederherstellung(std::string folder) : folder_(WithSlash(std::move(folder))) {}

TWiederherstellung::~TWiederherstellung()
{
    // The recovery file goes before the lock file: a recovery file left without its lock file
    // would look abandoned to another program's Orphans.
    Remove();
    if (lock_.Valid()) {
        std::error_code ignored;
        fs::remove(lockFile_, ignored);
    }
}

std::string TWiederherstellung::DefaultFolder()
{
    return UserDataFolder() + "Recovery/";
}

void TWiederherstellung::Claim()
{
    // Once a name is locked, later Writes reuse it; after a failed attempt lock_ stays invalid and
    // each Write tries again.
    if (lock_.Valid())
        return;
    std::error_code ignored;
    fs::create_directories(folder_, ignored);
    // The process id keeps concurrent programs' names apart; the numbering covers a reused id
    // whose old file or lock is still around.
    const std::string stem = folder_ + std::to_string(::getpid());
    for (int number = 1; number <= kMaxNumberedName; ++number) {
        const std::string file = NumberedName("", stem, kExtension, number);
        const std::string lockFile = LockFileOf(file);
        // A name whose recovery file is still there belongs to a program that ended
        // without saving; it waits for the next start.
        if (fs::exists(file, ignored))
            continue;
        // The lock file may already exist, left behind by an ended program; opening it again is
        // harmless because only the flock decides ownership.
        lock_.Reset(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!lock_.Valid())
            return;  // the folder cannot be written: Write says so
        // Another running program holds this name: the descriptor is dropped and the next number
        // is tried.
        if (::flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0) {
            lock_.Reset(-1);
            continue;
        }
        // file_ is set only after the lock is taken, so a non-empty file_ always comes with a held
        // lock.
        file_ = file;
        lockFile_ = lockFile;
        return;
    }
}

std::string TWiederherstellung::Write(const std::string& text)
{
    Claim();
    if (file_.empty())
        return "Cannot write into \"" + folder_ + "\"";
    return WriteFileAtomic(file_, text);
}

void TWiederherstellung::Remove()
{
    // Only the recovery file goes; the name and its lock stay, so the next Write uses the same
    // file.
    if (file_.empty())
        return;
    std::error_code ignored;
    fs::remove(file_, ignored);
}

std::vector<std::string> TWiederherstellung::Orphans() const
{
    std::vector<std::pair<fs::file_time_type, std::string>> found;
    std::vector<std::string> staleLocks;
    std::error_code error;
    // With error codes, a missing or unreadable folder just ends the scan with nothing found.
    for (fs::directory_iterator it(folder_, error), end; !error && it != end; it.increment(error)) {
        const fs::path path = it->path();
        std::error_code ignored;
        // A lock file that is not ours, has no recovery file and is free belongs to an ended
        // program. It is removed after the scan, so the folder does not change while it is
        // iterated.
        if (path.extension() == kLockExtension && path.string() != lockFile_ &&
            !fs::exists(fs::path(path).replace_extension(kExtension), ignored) && !IsHeld(path.string()))
            staleLocks.push_back(path.string());  // a program that ended with nothing unsaved
        // This program's own recovery file is never an orphan.
        if (path.extension() != kExtension || !it->is_regular_file(ignored) || path.string() == file_)
            continue;
        if (IsHeld(LockFileOf(path.string())))
            continue;
        // When the time cannot be read, last_write_time yields file_time_type::min(), which sorts
        // that file last.
        found.emplace_back(it->last_write_time(ignored), path.string());
    }
    for (const std::string& lock : staleLocks) {
        std::error_code ignored;
        fs::remove(lock, ignored);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> orphans;
    for (auto& entry : found)
        orphans.push_back(std::move(entry.second));
    return orphans;
}

std::unique_ptr<TFd> TWiederherstellung::Hold(const std::string& orphan)
{
    // O_CREAT remakes a lock file that is missing. The caller holds the lock by keeping the
    // returned object.
    auto lock = std::make_unique<TFd>(::open(LockFileOf(orphan).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock->Valid() || ::flock(lock->Get(), LOCK_EX | LOCK_NB) != 0)
        return nullptr;
    return lock;
}

void TWiederherstellung::Discard(const std::string& path)
{
    std::error_code ignored;
    fs::remove(path, ignored);
    // Same order as the destructor: the recovery file first, so it is never left without its lock
    // file.
    fs::remove(LockFileOf(path), ignored);
}
