#include "decoder/process/lockdown.h"

#include "decoder/process/landlock.h"
#include "decoder/process/namespaces.h"
#include "decoder/process/syscall_filter.h"
#include "decoder/process/worker_count.h"
#include "decoder_protocol/decode_budget.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(QM_ADDRESS_SANITIZER)
#include <sanitizer/common_interface_defs.h>
#endif

namespace qm::decoder {

namespace {

// AddressSanitizer's shadow memory reserves terabytes of address space.
#if defined(QM_ADDRESS_SANITIZER)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif

// What the process may spend over its whole life; the window lowers the soft
// limit to each picture's share when it sends the request, and the filter
// keeps the process from raising it again.
constexpr rlim_t kLifetimeProcessorSeconds = 3600;
// Tasks besides a picture's codec threads: the main thread, the two that
// decode, Qt's pool of four, a sanitizer's own, and some room.
constexpr int kFixedThreads = 16;
// Room beyond the picture budget for thread stacks and allocator arenas.
constexpr qint64 kAddressSpaceSlack = qint64{256} << 20;
// Descriptors beyond those open at the lock: requests queued with their
// files, the pixels' memfds, the wake-up descriptors of new threads.
constexpr int kSpareDescriptors = 32;

long virtualBytes()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    long pages = -1;
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = -1;
    std::fclose(statm);
    return pages < 0 ? -1 : pages * ::sysconf(_SC_PAGESIZE);
}

int highestOpenDescriptor()
{
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr) return -1;
    int highest = -1;
    while (const dirent* entry = ::readdir(fds)) highest = std::max(highest, std::atoi(entry->d_name));
    ::closedir(fds);
    return highest;
}

bool setLimit(int resource, rlim_t value)
{
    const rlimit limit{value, value};
    return ::setrlimit(resource, &limit) == 0;
}

// The soft limit the window may already have lowered for the first picture stays.
bool limitProcessorTime()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_CPU, &limit) != 0) return false;
    limit.rlim_cur = std::min(limit.rlim_cur, kLifetimeProcessorSeconds);
    limit.rlim_max = kLifetimeProcessorSeconds;
    return ::setrlimit(RLIMIT_CPU, &limit) == 0;
}

// Inside its own user namespace the kernel counts only this process's tasks:
// two pictures at once (the shown one and read-ahead), each with up to
// workerCount() tiles decoding side by side on as many codec threads each
// (libheif's grid threads, libde265's and dav1d's workers), plus the fixed
// ones. Eight processors: 160; two: 28. Outside one, the limit would count
// every task of the user and is left alone (docs/decisions.md).
rlim_t threadLimit()
{
    const int workers = workerCount();
    return rlim_t{2} * rlim_t(workers) * rlim_t(workers + 1) + rlim_t{kFixedThreads};
}

// Read from /proc, so before the root is emptied.
bool limitResources(bool isolated)
{
    if (!limitProcessorTime()) return false;
    if (isolated && !setLimit(RLIMIT_NPROC, threadLimit())) return false;
    // Bounds what a memfd can hold, which the address-space limit does not
    // count; past it writes fail (EFBIG) rather than raise SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!setLimit(RLIMIT_FSIZE, rlim_t(kDecodeMemoryBudgetBytes))) return false;
    const int highest = highestOpenDescriptor();
    if (highest < 0 || !setLimit(RLIMIT_NOFILE, rlim_t(highest) + 1 + kSpareDescriptors)) return false;
    if (!kLimitAddressSpace) return true;
    const long now = virtualBytes();
    if (now < 0) return false;
    return setLimit(RLIMIT_AS, rlim_t(now) + rlim_t(kDecodeMemoryBudgetBytes) + rlim_t(kAddressSpaceSlack));
}

}  // namespace

bool lockDown(int socketFd, bool isolated)
{
#if defined(QM_ADDRESS_SANITIZER)
    // The runtime reads what it needs for its reports (the memory map) while it still can.
    __sanitizer_sandbox_on_notify(nullptr);
#endif
    if (!limitResources(isolated)) return false;
    if (isolated && !enterEmptyRoot()) return false;
    // Landlock and the filter both need this when the process has no privilege.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return denyFileAccess() && installSyscallFilter(socketFd);
}

}  // namespace qm::decoder
