// Opening a file: xdg-open, started directly, with the absolute POSIX path as
// its one argument, so no name can become an option or a shell command.
#include "platform/core/ansi.h"
#include "platform/core/call_log.h"
#include "platform/drives/drive_calls.h"
#include "platform/drives/drives.h"
#include "platform/win32/shell.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>  // environ: g++ defines _GNU_SOURCE

namespace qm {

namespace {
constexpr HINSTANCE kSuccess = 42;
constexpr HINSTANCE SE_ERR_FNF = 2;
constexpr HINSTANCE SE_ERR_PNF = 3;
constexpr HINSTANCE SE_ERR_NOASSOC = 31;

// Spawns xdg-open with the signal mask and dispositions of a fresh process;
// a detached thread reaps it, so it never lingers as a zombie and the caller
// never waits for the viewer.
bool spawnXdgOpen(const QByteArray& posixPath)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    // Every signal a parent may have ignored (SIGPIPE, SIGHUP under nohup) is back to its default.
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char program[] = "xdg-open";
    QByteArray argument = posixPath;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, program, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (failed) return false;
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
}  // namespace

// ---- ShellExecuteA: the "open" verb only (any case; a null verb is the default, "open");
// parameters, directory and show command are not used. > 32 once xdg-open has started (also for
// a folder); 2 missing file or dangling link, 3 no such drive, 31 other verb or no xdg-open.
HINSTANCE ShellExecuteA(HWND /*owner*/, const char* operation, const char* file, const char* /*parameters*/,
                        const char* /*directory*/, int /*showCommand*/)
{
    CallLog::record(QStringLiteral("ShellExecuteA"), file ? FromAnsi(file) : QString());
    if (!file) return SE_ERR_FNF;
    if (operation && qstricmp(operation, "open") != 0) return SE_ERR_NOASSOC;
    const auto posix = drives::toPosix(FromAnsi(file));
    if (!posix) return SE_ERR_PNF;
    // A link is opened as what it points to; one that points nowhere is a missing file.
    if (!drives::lookUp(*posix, true)) return SE_ERR_FNF;
    return spawnXdgOpen(*posix) ? kSuccess : SE_ERR_NOASSOC;
}

}  // namespace qm
