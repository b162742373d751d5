/*
 * Holds the adapter's shared helpers: message texts in the user's language, the desktop file
 * opener, the template lookup by extension and the name filter that TWordDoc::Bookmarks applies to
 * each back end's BookmarkNames. Each is used by every back end alike.
 */
#include "word/UWordAdapter.h"

#include "config/UMeldung.h"
#include "config/USprache.h"
#include "env/UCodec.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

std::string WordText(const char* key, const char* english, const std::vector<std::string>& args)
{
    return FormatMsg(TextOrFallback("Word", key, english), args);
}

std::string MissingBookmarkError(const std::string& name)
{
    return WordText("MissingBookmarkMsg", "The bookmark \"%s\" does not exist.", {name});
}

TResult OpenWithDesktop(const std::string& path)
{
    // The shell starts xdg-open in the background and ends at once: the program neither
    // waits for the word processor nor leaves an unreaped child behind.
    static const char* const script = "command -v xdg-open >/dev/null 2>&1 || exit 127; "
                                      "xdg-open \"$1\" </dev/null >/dev/null 2>&1 & exit 0";
    // The strings are copied because posix_spawn takes non-const char pointers. "tavix-open"
    // becomes $0 and the path $1, so the script reads the path only as a quoted argument and never
    // as its own text.
    std::string shell = "sh", dashC = "-c", body = script, name = "tavix-open", file = path;
    char* argv[] = {shell.data(), dashC.data(), body.data(), name.data(), file.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ);
    if (spawned != 0)
        return TResult::Failure(
            WordText("DesktopFailedMsg", "The desktop's program cannot be started: %s.", {std::strerror(spawned)}));
    int status = 0;
    // Only the short-lived sh is awaited, which ends right after putting xdg-open in the
    // background. EINTR retries the wait; any other wait error counts as a successful start.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return {};  // reaped elsewhere; the start itself succeeded
    // 127 is the status the script itself chooses when command -v finds no xdg-open.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return TResult::Failure(WordText("NoXdgOpenMsg", "xdg-open is not installed (package xdg-utils)."));
    // Any other nonzero status, or an end by signal, is reported as a general failure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return TResult::Failure(WordText("DesktopEndedMsg", "The desktop's program cannot be started."));
    return {};
}

std::string FindWordTemplateFile(const std::string& base)
{
    // The first hit in this order wins: with "a.dot" and "a.dotx" both present, base "a" yields
    // "a.dot".
    for (const std::string& extension : WordTemplateExtensions()) {
        const std::string file = base + extension;
        struct stat info {};
        // Only regular files count, so a folder named "a.dotx" is passed over.
        if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            return file;
    }
    return {};
}

std::vector<std::string> VisibleBookmarkNames(std::vector<std::string> names)
{
    // For example {"_GoBack", "Name", ""} becomes {"Name"}; the order of the rest is kept.
    std::erase_if(names, [](const std::string& name) { return name.empty() || name.front() == '_'; });
    return names;
}

std::vector<std::string> TWordDoc::Bookmarks() const
{
    return VisibleBookmarkNames(BookmarkNames());
}
