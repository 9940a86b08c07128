#include "decoder/lockdown.h"

#include "decoder_protocol/decode_budget.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <linux/sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qm::decoder {

namespace {

// AddressSanitizer's shadow memory reserves terabytes of address space.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
constexpr bool kLimitAddressSpace = !__has_feature(address_sanitizer);
#else
constexpr bool kLimitAddressSpace = true;
#endif

// What the process may spend over its whole life; each picture gets its own
// share through allowProcessorTime.
constexpr rlim_t kLifetimeProcessorSeconds = 3600;
// Room beyond the picture budget for thread stacks and allocator arenas.
constexpr qint64 kAddressSpaceSlack = qint64{256} << 20;

long virtualBytes()
{
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    long pages = -1;
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = -1;
    std::fclose(statm);
    return pages < 0 ? -1 : pages * ::sysconf(_SC_PAGESIZE);
}

bool limitResources()
{
    const rlimit cpu{kLifetimeProcessorSeconds, kLifetimeProcessorSeconds};
    if (::setrlimit(RLIMIT_CPU, &cpu) != 0) return false;
    if (!kLimitAddressSpace) return true;
    const long now = virtualBytes();
    if (now < 0) return false;
    const rlim_t bytes = rlim_t(now) + rlim_t(kDecodeMemoryBudgetBytes) + rlim_t(kAddressSpaceSlack);
    const rlimit space{bytes, bytes};
    return ::setrlimit(RLIMIT_AS, &space) == 0;
}

// One argument's condition; libseccomp's SCMP_A* macros are C compound literals.
scmp_arg_cmp argument(unsigned index, scmp_compare op, scmp_datum_t value, scmp_datum_t second = 0)
{
    scmp_arg_cmp condition{};
    condition.arg = index;
    condition.op = op;
    condition.datum_a = value;
    condition.datum_b = second;
    return condition;
}

int allowAll(scmp_filter_ctx filter, std::initializer_list<int> calls)
{
    for (int call : calls)
        if (int rc = seccomp_rule_add(filter, SCMP_ACT_ALLOW, call, 0); rc != 0) return rc;
    return 0;
}

int addRules(scmp_filter_ctx filter, int socketFd)
{
    int rc = allowAll(filter, {
        // memory
        SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise), SCMP_SYS(mincore),
        // descriptors already open: the picture, the pixels' memfd, standard error
        SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(preadv), SCMP_SYS(write),
        SCMP_SYS(pwrite64), SCMP_SYS(writev), SCMP_SYS(lseek), SCMP_SYS(fstat), SCMP_SYS(newfstatat),
        SCMP_SYS(statx), SCMP_SYS(close), SCMP_SYS(ftruncate), SCMP_SYS(memfd_create), SCMP_SYS(fcntl),
        // threads (decoders and Qt's scaling use them)
        SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(sched_yield),
        SCMP_SYS(sched_getaffinity), SCMP_SYS(gettid), SCMP_SYS(getpid), SCMP_SYS(exit), SCMP_SYS(exit_group),
        // each new Qt thread makes its wake-up descriptor
        SCMP_SYS(eventfd2), SCMP_SYS(pipe2),
        // signals, time and the rest of the C runtime
        SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(sigaltstack),
        SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday), SCMP_SYS(nanosleep),
        SCMP_SYS(clock_nanosleep), SCMP_SYS(getrusage), SCMP_SYS(prlimit64), SCMP_SYS(getrlimit),
        SCMP_SYS(sysinfo), SCMP_SYS(getrandom), SCMP_SYS(restart_syscall),
        SCMP_SYS(getuid), SCMP_SYS(geteuid), SCMP_SYS(getgid), SCMP_SYS(getegid),
    });
    // Mappings, but none that can be executed: no new code after the lock.
    if (rc == 0) rc = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1, argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0));
    if (rc == 0) rc = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1, argument(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0));
    // Threads only: a clone without CLONE_THREAD would be a new process.
    if (rc == 0) rc = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(clone), 1, argument(0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD));
    // clone3 passes its flags in memory the filter cannot read; ENOSYS makes the C library fall back to clone.
    if (rc == 0) rc = seccomp_rule_add(filter, SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0);
    // Signals only to this process (abort, sanitizer reports).
    if (rc == 0) rc = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, argument(0, SCMP_CMP_EQ, scmp_datum_t(::getpid())));
    // Naming threads.
    if (rc == 0) rc = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1, argument(0, SCMP_CMP_EQ, PR_SET_NAME));
    if (rc == 0) rc = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(prctl), 1, argument(0, SCMP_CMP_EQ, PR_GET_NAME));
    // The inherited socket and nothing else.
    if (rc == 0) rc = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(recvmsg), 1, argument(0, SCMP_CMP_EQ, scmp_datum_t(socketFd)));
    if (rc == 0) rc = seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(sendmsg), 1, argument(0, SCMP_CMP_EQ, scmp_datum_t(socketFd)));
    return rc;
}

}  // namespace

bool lockDown(int socketFd)
{
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || !limitResources()) return false;
    // Everything else fails as forbidden, so a decoder sees an error it can handle.
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (filter == nullptr) return false;
    const bool locked = addRules(filter, socketFd) == 0 && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return locked;
}

void allowProcessorTime(int seconds)
{
    rusage used{};
    rlimit limit{};
    if (::getrusage(RUSAGE_SELF, &used) != 0 || ::getrlimit(RLIMIT_CPU, &limit) != 0) return;
    const rlim_t spent = rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec) + 1;
    limit.rlim_cur = std::min(limit.rlim_max, spent + rlim_t(seconds));
    ::setrlimit(RLIMIT_CPU, &limit);
}

}  // namespace qm::decoder
