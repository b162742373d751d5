/*
 * Finds an office already listening on a named pipe by scanning /proc for the current user's
 * processes, and keeps process objects handed over as orphans until they stop running.
 * FindOfficeOnPipe reads each candidate's command line, name and parent chain from /proc, and
 * reports the pid, whether the office runs headless and whether a tavix program launched it.
 * AdoptOrphan and ReapOrphans share one mutex-guarded list: the shared pointers keep each process
 * object alive until a later reap finds it no longer running. The remaining helpers build
 * localized office texts, check for a display and name the default program path.
 */
#include "word/libreoffice/ULibreOfficeProzess.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "config/UMeldung.h"
#include "config/USprache.h"
#include "env/UDateien.h"
#include "env/VControl.h"

extern char** environ;

namespace lo {

namespace {

// Every access to g_orphans holds this mutex.
std::mutex g_orphansMutex;
std::vector<std::shared_ptr<TOfficeProcess>> g_orphans;

}  // namespace

std::string OfficeText(const char* key, const char* english, const std::vector<std::string>& args)
{
    return FormatMsg(TextOrFallback("LibreOffice", key, english), args);
}

bool HasDisplay()
{
    // A display counts when either the X11 or the Wayland variable is set and not empty.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

std::string DefaultProgram()
{
    return std::string(kProgramDir) + "/soffice";
}

namespace {

// A small file of /proc, read up to a limit; empty when it cannot be read.
std::string ProcFile(const std::string& path)
{
    return ReadFileHead(path, 64 * 1024).Bytes;
}

std::vector<std::string> CommandLineOf(const std::string& pid)
{
    std::vector<std::string> arguments;
    const std::string bytes = ProcFile("/proc/" + pid + "/cmdline");
    // The command line is a series of NUL-terminated arguments: "soffice\0--headless\0" yields
    // "soffice" (at 0, end 7), then "--headless" (at 8, end 18). The loop then stops at 19, so no
    // empty trailing argument is added. A last argument without a NUL ends at the string's size.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
        arguments.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return arguments;
}

std::string ParentOf(const std::string& pid)
{
    // "pid (comm) state ppid ...": the name may hold blanks and brackets.
    const std::string stat = ProcFile("/proc/" + pid + "/stat");
    // The last ')' is used because the command name itself may contain ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return {};
    // Take "123 (a b) S 45 ...". The ')' is at 8, so close + 2 = 10 is the state 'S'. The blank
    // after it is at 11, and the ppid read from 12 to the next blank is "45".
    std::size_t at = stat.find(' ', close + 2);  // past the state
    if (at == std::string::npos)
        return {};
    ++at;
    return stat.substr(at, stat.find(' ', at) - at);
}

std::string NameOf(const std::string& pid)
{
    std::string name = ProcFile("/proc/" + pid + "/comm");
    // The comm file ends its name with a newline, which is stripped here.
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

bool IsOfficeProcess(const std::string& name)
{
    return name == "soffice" || name == "soffice.bin" || name == "oosplash" || name == "soffice.sh";
}

// Whether the first process above the office's own (its launcher chain) is a Tavix program.
bool StartedByTavix(std::string pid)
{
    // At most 8 ancestors are climbed. Reaching pid 0 or 1, or a parent that cannot be read, means
    // no tavix launcher. The first ancestor that is not an office process alone decides, by
    // whether its name begins with "tavix".
    for (int level = 0; level < 8; ++level) {
        pid = ParentOf(pid);
        if (pid.empty() || pid == "0" || pid == "1")
            return false;
        const std::string name = NameOf(pid);
        if (!IsOfficeProcess(name))
            return name.rfind("tavix", 0) == 0;
    }
    return false;
}

}  // namespace

TOfficeOnPipe FindOfficeOnPipe(const std::string& pipe)
{
    TOfficeOnPipe found;
    const std::string accept = "--accept=pipe,name=" + pipe + ";";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        pid_t number = 0;
        struct stat info {};
        // Only entries whose names are all digits and parse as a pid are considered, and only
        // those owned by the calling user.
        if (pid.find_first_not_of("0123456789") != std::string::npos || !ReadInteger(pid, number) ||
            ::stat(entry.path().c_str(), &info) != 0 || info.st_uid != ::getuid())
            continue;
        const std::vector<std::string> arguments = CommandLineOf(pid);
        // The accept prefix ends in ';', so pipe "tavix_1" does not match an office started with
        // "tavix_10".
        if (std::none_of(arguments.begin(), arguments.end(),
                         [&](const std::string& a) { return a.rfind(accept, 0) == 0; }))
            continue;
        // Each matching process overwrites the result, so the last match wins unless a soffice.bin
        // stops the scan. Without any match, found stays default-constructed.
        found.Pid = number;
        found.Headless = std::any_of(arguments.begin(), arguments.end(),
                                     [](const std::string& a) { return a == "--headless" || a == "-headless"; });
        found.OwnedByTavix = StartedByTavix(pid);
        // The office itself rather than its launcher, which may have ended or be about to.
        if (NameOf(pid) == "soffice.bin")
            break;
    }
    return found;
}

void AdoptOrphan(std::shared_ptr<TOfficeProcess> process)
{
    std::lock_guard<std::mutex> lock(g_orphansMutex);
    g_orphans.push_back(std::move(process));
}

void ReapOrphans()
{
    std::lock_guard<std::mutex> lock(g_orphansMutex);
    // Dropping the last shared pointer releases a process object that has stopped running. Orphans
    // still running stay in the list.
    g_orphans.erase(std::remove_if(g_orphans.begin(), g_orphans.end(),
                                   [](const std::shared_ptr<TOfficeProcess>& p) { return !p->Running(); }),
                    g_orphans.end());
}

}  // namespace lo
