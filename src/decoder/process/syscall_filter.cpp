#include "decoder/process/syscall_filter.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <linux/sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace qm::decoder {

namespace {

// One argument of a call, compared whole or through a mask (libseccomp's
// SCMP_A* macros are C compound literals).
struct Arg {
    unsigned index;
    scmp_datum_t mask = ~scmp_datum_t{0};

    scmp_arg_cmp operator==(scmp_datum_t value) const
    {
        scmp_arg_cmp cmp{};
        cmp.arg = index;
        cmp.op = mask == ~scmp_datum_t{0} ? SCMP_CMP_EQ : SCMP_CMP_MASKED_EQ;
        cmp.datum_a = cmp.op == SCMP_CMP_EQ ? value : mask;
        cmp.datum_b = cmp.op == SCMP_CMP_EQ ? 0 : value;
        return cmp;
    }
    scmp_arg_cmp operator!=(scmp_datum_t value) const
    {
        scmp_arg_cmp cmp{};
        cmp.arg = index;
        cmp.op = SCMP_CMP_NE;
        cmp.datum_a = value;
        return cmp;
    }
    Arg operator&(scmp_datum_t bits) const { return {index, bits}; }
};

// Threads of this process, nothing more: the flags glibc's pthread_create
// passes, and none that would make a new process or namespace.
constexpr scmp_datum_t kThreadFlags =
    CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM;
constexpr scmp_datum_t kThreadOptionalFlags =
    CLONE_SETTLS | CLONE_PARENT_SETTID | CLONE_CHILD_CLEARTID | CLONE_CHILD_SETTID;
constexpr scmp_datum_t kCloneFlagBits = 0xffffffffU;  // flags are an int; above it the kernel ignores

class Policy {
public:
    explicit Policy(scmp_filter_ctx filter) : filter_(filter) {}

    // Whatever the arguments.
    void allow(std::initializer_list<int> calls)
    {
        for (int call : calls) add(SCMP_ACT_ALLOW, call, {});
    }
    // When every condition holds; several rules for one call are alternatives.
    void allow(int call, std::initializer_list<scmp_arg_cmp> when) { add(SCMP_ACT_ALLOW, call, when); }
    void fail(int call, int error) { add(SCMP_ACT_ERRNO(error), call, {}); }
    void trap(int call) { add(SCMP_ACT_TRAP, call, {}); }

    bool ok() const { return rc_ == 0; }

private:
    void add(uint32_t action, int call, std::initializer_list<scmp_arg_cmp> when)
    {
        if (rc_ == 0) rc_ = seccomp_rule_add_array(filter_, action, call, unsigned(when.size()), when.begin());
    }

    scmp_filter_ctx filter_;
    int rc_ = 0;
};

// SIGSYS from a trapped newfstatat: the call's result is what fstat gives
// when it names an open descriptor and no path, EPERM otherwise.
void statWithoutPath(int, siginfo_t* info, void* context)
{
    auto* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    if (info->si_syscall != SCMP_SYS(newfstatat)) {
        registers[REG_RAX] = -EPERM;
        return;
    }
    const auto* path = reinterpret_cast<const char*>(registers[REG_RSI]);
    const bool noPath = path != nullptr && path[0] == '\0' && (registers[REG_R10] & AT_EMPTY_PATH) != 0;
    const int saved = errno;
    const long rc = noPath ? ::syscall(SYS_fstat, int(registers[REG_RDI]), registers[REG_RDX]) : -1;
    registers[REG_RAX] = noPath && rc != -1 ? rc : noPath ? -errno : -EPERM;
    errno = saved;
}

void addRules(Policy& p, int socketFd)
{
    const scmp_datum_t self = scmp_datum_t(::getpid());

    // Memory. Mappings never executable: no new code after the lock.
    p.allow({SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise), SCMP_SYS(mincore)});
    p.allow(SCMP_SYS(mmap), {(Arg{2} & PROT_EXEC) == 0});
    p.allow(SCMP_SYS(mprotect), {(Arg{2} & PROT_EXEC) == 0});

    // Descriptors already open: the picture, the pixels' memfd, standard error.
    // No open, socket or connect: a path or an address reaches nothing.
    p.allow({SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(preadv), SCMP_SYS(write),
             SCMP_SYS(pwrite64), SCMP_SYS(writev), SCMP_SYS(lseek), SCMP_SYS(fstat), SCMP_SYS(close),
             SCMP_SYS(ftruncate)});
    // No memfd_create: the pixels go into the memfd the window handed over
    // with the request, so all the shared memory the process can fill is
    // what the window gave it.
    // The C library's fstat is fstatat(fd, "", AT_EMPTY_PATH), and the filter
    // cannot read the path: trapped, and carried out as fstat when it names no
    // path (statWithoutPath). Qt falls back to fstat when statx is missing.
    p.trap(SCMP_SYS(newfstatat));
    p.fail(SCMP_SYS(statx), ENOSYS);
    // fcntl: flags and seals only. Not F_SETOWN, F_SETSIG, O_ASYNC, leases or
    // notifications: each would have the kernel signal another process.
    for (int command : {F_GETFD, F_SETFD, F_GETFL, F_ADD_SEALS, F_GET_SEALS})
        p.allow(SCMP_SYS(fcntl), {Arg{1} == scmp_datum_t(command)});
    p.allow(SCMP_SYS(fcntl), {Arg{1} == F_SETFL, (Arg{2} & O_ASYNC) == 0});

    // The inherited socket and nothing else.
    p.allow(SCMP_SYS(recvmsg), {Arg{0} == scmp_datum_t(socketFd)});
    p.allow(SCMP_SYS(sendmsg), {Arg{0} == scmp_datum_t(socketFd)});

    // Threads (decoders and Qt's scaling use them); never a new process.
    p.allow(SCMP_SYS(clone), {(Arg{0} & (kCloneFlagBits & ~kThreadOptionalFlags)) == kThreadFlags});
    // clone3 passes its flags in memory the filter cannot read; ENOSYS makes the C library fall back to clone.
    p.fail(SCMP_SYS(clone3), ENOSYS);
    p.allow({SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(sched_yield),
             SCMP_SYS(sched_getaffinity), SCMP_SYS(gettid), SCMP_SYS(getpid), SCMP_SYS(exit), SCMP_SYS(exit_group)});
    // Each new Qt thread makes its wake-up descriptor.
    p.allow({SCMP_SYS(eventfd2), SCMP_SYS(pipe2)});
    p.allow(SCMP_SYS(prctl), {Arg{0} == PR_SET_NAME});
    p.allow(SCMP_SYS(prctl), {Arg{0} == PR_GET_NAME});

    // Signals only to this process (abort, sanitizer reports). SIGXCPU, which
    // ends a picture past its processor time, keeps its default action.
    p.allow(SCMP_SYS(rt_sigaction), {Arg{0} != SIGXCPU});
    p.allow({SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(sigaltstack)});
    p.allow(SCMP_SYS(tgkill), {Arg{0} == self});

    // Limits: read, its own only; never set (the window sets each picture's
    // processor time), never another process's.
    p.allow({SCMP_SYS(getrlimit)});
    p.allow(SCMP_SYS(prlimit64), {Arg{0} == 0, Arg{2} == 0});
    p.allow(SCMP_SYS(prlimit64), {Arg{0} == self, Arg{2} == 0});

    // Time and the rest of the C runtime.
    p.allow({SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday), SCMP_SYS(nanosleep),
             SCMP_SYS(clock_nanosleep), SCMP_SYS(getrusage), SCMP_SYS(sysinfo), SCMP_SYS(getrandom),
             SCMP_SYS(restart_syscall), SCMP_SYS(getcwd), SCMP_SYS(getuid), SCMP_SYS(geteuid), SCMP_SYS(getgid), SCMP_SYS(getegid)});
}

}  // namespace

bool installSyscallFilter(int socketFd)
{
    struct sigaction trapped {};
    trapped.sa_sigaction = statWithoutPath;
    trapped.sa_flags = SA_SIGINFO;
    if (::sigaction(SIGSYS, &trapped, nullptr) != 0) return false;
    scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (filter == nullptr) return false;
    Policy policy(filter);
    addRules(policy, socketFd);
    const bool loaded = policy.ok() && seccomp_load(filter) == 0;
    seccomp_release(filter);
    return loaded;
}

}  // namespace qm::decoder
