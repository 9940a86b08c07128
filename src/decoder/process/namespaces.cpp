/*
 * Moves the process into namespaces of its own in two steps. The first unshares them and maps its
 * user and group ids through /proc; the second replaces the root with a tmpfs, which takes /proc
 * away, so it has to come last.
 */
#include "decoder/process/namespaces.h"

#include <QByteArray>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm::decoder {

namespace {

bool switchedOff(const char* name) { return qgetenv(name) == "0"; }

bool writeFile(const char* path, const char* text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const auto length = ssize_t(std::strlen(text));
    // The kernel takes an id map in a single write, so a short write counts as failure.
    const bool written = ::write(fd, text, size_t(length)) == length;
    ::close(fd);
    return written;
}

// Its own ids inside, so nothing it sees of itself changes.
bool mapIds(uid_t uid, gid_t gid)
{
    char map[64];
    std::snprintf(map, sizeof map, "%u %u 1\n", unsigned(uid), unsigned(uid));
    if (!writeFile("/proc/self/uid_map", map)) return false;
    // Without privilege outside, the kernel refuses a gid_map until setgroups is denied.
    if (!writeFile("/proc/self/setgroups", "deny")) return false;
    std::snprintf(map, sizeof map, "%u %u 1\n", unsigned(gid), unsigned(gid));
    return writeFile("/proc/self/gid_map", map);
}

}  // namespace

bool enterNamespaces()
{
    // Read before unshare: inside the new namespace both show the overflow id until mapped.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const char* refused = nullptr;
    if (switchedOff("QUELMARO_DECODER_NAMESPACES"))
        refused = "switched off";
    else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET | CLONE_NEWIPC) != 0)
        refused = std::strerror(errno);
    if (refused != nullptr) {
        std::fprintf(stderr, "no user namespaces here (%s): running with the system call filter alone\n", refused);
        return false;
    }
    return mapIds(uid, gid);
}

bool enterEmptyRoot()
{
    // Nothing done here shows outside, then a tmpfs over a folder every system has.
    constexpr const char* kMountPoint = "/proc";
    // Private, recursively: pivot_root refuses a root whose mounts are shared.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    if (::mount("quelmaro-decoder", kMountPoint, "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=4k,mode=0555") != 0)
        return false;
    if (::chdir(kMountPoint) != 0) return false;
    // The old root stacked under the new one, then taken away.
    if (::syscall(SYS_pivot_root, ".", ".") != 0 || ::umount2(".", MNT_DETACH) != 0) return false;
    if (::chdir("/") != 0) return false;
    // A bind remount changes this mount's flags alone and replaces them, so the earlier three are
    // repeated beside read-only.
    return ::mount(nullptr, "/", nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC,
                   nullptr) == 0;
}

}  // namespace qm::decoder
