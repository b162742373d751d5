// Unsaved answers kept through a crash, a killed process or a power cut.
//
// While a window has unsaved changes, it writes its document a few seconds after each
// change into a file of its own in the folder "Recovery/" of the per-user data (never
// beside the user's file), replacing it atomically. A save or a close removes the file.
// Each running program holds a lock on a lock file beside its recovery file; the kernel
// releases it however the program ends. A recovery file whose lock nobody holds was left
// by a program that ended without saving: the next start offers to restore it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "env/UDateien.h"

class TWiederherstellung {
public:
    // Works in the given folder (made when first written); the default is the per-user
    // data folder's "Recovery/".
    explicit TWiederherstellung(std::string folder = DefaultFolder());
    TWiederherstellung(const TWiederherstellung&) = delete;
    TWiederherstellung& operator=(const TWiederherstellung&) = delete;
    // Removes this program's recovery file: a program that ends normally leaves none.
    ~TWiederherstellung();

    static std::string DefaultFolder();

    // Replaces this program's recovery file by text; the error text, empty on success.
    [[nodiscard]] std::string Write(const std::string& text);
    // Removes this program's recovery file (nothing to recover any more).
    void Remove();
    // This program's recovery file (it may not exist yet).
    const std::string& FilePath() const { return file_; }

    // Recovery files that no running program holds, newest first. Lock files of programs
    // that ended with nothing unsaved are removed on the way.
    std::vector<std::string> Orphans() const;
    // Takes the lock of a recovery file left by another program, so that no other
    // program starting now offers it too; null when one already does.
    static std::unique_ptr<TFd> Hold(const std::string& orphan);
    // Removes a recovery file left by another program, once restored or declined.
    static void Discard(const std::string& path);

private:
    // Takes a name that no recovery file has and locks it for this program's lifetime.
    void Claim();

    std::string folder_;
    std::string file_;
    std::string lockFile_;
    TFd lock_{-1};
};
