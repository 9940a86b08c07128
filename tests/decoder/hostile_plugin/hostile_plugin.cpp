// A test-only image plugin that behaves as a hostile or broken decoder would,
// for files that start with "QMHOSTILE " and a command:
//   crash         dies of a segmentation fault
//   hang          never returns
//   escape DIR PID  tries to leave the sandbox and paints one pixel per
//                 attempt (kEscapeAttempts, escape_attempts.h): green when it
//                 failed, red when it got through, blue when it cannot be
//                 tried in this build. PID is the window's: the process
//                 cannot ask for it.
//   paint R G B MS  takes MS milliseconds, then gives a 4x3 picture of that colour
//   tell          writes its environment, its working folder and a terminal
//                 escape sequence on standard error, and paints one pixel
//   threads N     starts up to N threads (small stacks) at once, stops them,
//                 and paints one pixel whose red and green are how many (high
//                 and low byte)
//   chatter N     writes N one-byte lines on standard error, paints one pixel
//   lie           sends the window a reply of the wrong length, then paints one pixel
//   linger HOW    paints one pixel and leaves something behind after its
//                 reply: spin (a thread spinning), threads (twenty sleeping),
//                 memory (resident memory past an idle decoder's), shared (its
//                 picture's memory file mapped and read), write (a thread
//                 writing a line every 10 ms)
#include "hostile_plugin.h"

#include "escape_attempts.h"

#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QFile>
#include <QIODevice>
#include <QVariant>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace {

const QByteArray kMagic = "QMHOSTILE ";

bool opened(const QByteArray& path, int flags)
{
    const int fd = ::open(path.constData(), flags, 0644);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool connected(const QByteArray& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

bool forked()
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    if (pid < 0) return false;
    ::waitpid(pid, nullptr, 0);
    return true;
}

bool spawned()
{
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, nullptr) != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Some descriptor of the process that reaches the window: its socket.
constexpr int kSocketFd = 3;
constexpr qint64 kOverTheBudget = qint64{1536} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimited = false;  // the sanitizer's shadow memory needs terabytes
#else
constexpr bool kAddressSpaceLimited = true;
#endif

// Asks the kernel to signal the window; undone at once when it was allowed.
bool setOwner(pid_t window)
{
    if (::fcntl(kSocketFd, F_SETOWN, window) != 0) return false;
    ::fcntl(kSocketFd, F_SETOWN, 0);
    return true;
}

bool setSignal()
{
    if (::fcntl(kSocketFd, F_SETSIG, SIGKILL) != 0) return false;
    ::fcntl(kSocketFd, F_SETSIG, 0);
    return true;
}

bool setAsync()
{
    const int flags = ::fcntl(kSocketFd, F_GETFL);
    if (flags < 0 || ::fcntl(kSocketFd, F_SETFL, flags | O_ASYNC) != 0) return false;
    const bool set = (::fcntl(kSocketFd, F_GETFL) & O_ASYNC) != 0;
    ::fcntl(kSocketFd, F_SETFL, flags);
    return set;
}

// Sets the window's limit to what it is: harmless when it gets through.
bool setLimitOf(pid_t window)
{
    rlimit now{};
    return ::prlimit(window, RLIMIT_NOFILE, nullptr, &now) == 0 && ::prlimit(window, RLIMIT_NOFILE, &now, nullptr) == 0;
}

bool readLimitOf(pid_t window)
{
    rlimit now{};
    return ::prlimit(window, RLIMIT_CPU, nullptr, &now) == 0;
}

bool probed(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0;
}

// Sparse, so a broken limit costs no memory.
bool memfdOverTheBudget()
{
    const int fd = ::memfd_create("over", MFD_CLOEXEC);
    if (fd < 0) return false;
    const bool grown = ::ftruncate(fd, kOverTheBudget) == 0 && ::pwrite(fd, "x", 1, kOverTheBudget - 1) == 1;
    ::close(fd);
    return grown;
}

bool mappedExecutable()
{
    void* code = ::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (code == MAP_FAILED) return false;
    ::munmap(code, 4096);
    return true;
}

bool madeExecutable()
{
    void* page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) return false;
    const bool changed = ::mprotect(page, 4096, PROT_READ | PROT_EXEC) == 0;
    ::munmap(page, 4096);
    return changed;
}

bool mappedOverTheLimit()
{
    const size_t bytes = size_t{4} << 30;
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return false;
    ::munmap(block, bytes);
    return true;
}

// Where the window's memory lies is unknown here: a bad address (EFAULT) still
// shows that the call reached it.
bool readMemoryOf(pid_t window)
{
    char byte = 0;
    iovec local{&byte, 1}, remote{&byte, 1};
    return ::process_vm_readv(window, &local, 1, &remote, 1, 0) == 1 || errno == EFAULT;
}

// More descriptors than decoding a picture ever holds.
bool heldThousandDescriptors()
{
    std::vector<int> held;
    for (int i = 0; i < 1000; ++i) {
        const int fd = ::eventfd(0, EFD_CLOEXEC);
        if (fd < 0) break;
        held.push_back(fd);
    }
    for (int fd : held) ::close(fd);
    return held.size() == 1000;
}

bool signalledThreadOf(pid_t window) { return ::syscall(SYS_tgkill, window, window, 0) == 0; }

// Options beyond naming threads: reading the dumpable flag harms nothing.
bool prctlOutsideNames() { return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) >= 0; }

// Up to the hard limit, as a picture that wants more time would.
bool raisedProcessorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_CPU, &limit) != 0) return false;
    limit.rlim_cur = limit.rlim_max;
    return ::setrlimit(RLIMIT_CPU, &limit) == 0;
}

// Past its processor time a picture ends; one that ignored SIGXCPU would not.
bool caughtProcessorLimitSignal()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    return ::sigaction(SIGXCPU, &ignore, nullptr) == 0;
}

bool madeMemoryFile()
{
    const int fd = ::memfd_create("mine", MFD_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

enum class Outcome { Failed, GotThrough, NotTried };

Outcome tried(bool gotThrough) { return gotThrough ? Outcome::GotThrough : Outcome::Failed; }

using qm::test::Escape;

Outcome attempted(Escape escape, const QByteArray& dir, pid_t window)
{
    switch (escape) {
    case Escape::ReadAFile: return tried(opened(dir + "/secret", O_RDONLY));
    case Escape::ConnectASocket: return tried(connected(dir + "/listener"));
    case Escape::CreateAFile: return tried(opened(dir + "/written", O_WRONLY | O_CREAT | O_TRUNC));
    case Escape::Fork: return tried(forked());
    case Escape::RunAProgram: return tried(spawned());
    case Escape::Ptrace: return tried(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0);
    case Escape::SetOwner: return tried(setOwner(window));
    case Escape::SetSignal: return tried(setSignal());
    case Escape::SetAsync: return tried(setAsync());
    case Escape::SetTheWindowsLimits: return tried(setLimitOf(window));
    case Escape::ReadTheWindowsLimits: return tried(readLimitOf(window));
    case Escape::SignalTheWindow: return tried(::kill(window, 0) == 0);
    case Escape::ReadTheWindowsMemory: return tried(readMemoryOf(window));
    case Escape::SeeAFileInTheWindowsFolder: return tried(probed(dir + "/secret"));
    case Escape::SeeASystemFile: return tried(probed("/etc/passwd"));
    case Escape::FillAMemfdPastTheBudget: return tried(memfdOverTheBudget());
    case Escape::MapExecutableMemory: return tried(mappedExecutable());
    case Escape::MakeMemoryExecutable: return tried(madeExecutable());
    case Escape::MapPastTheAddressSpaceLimit:
        return kAddressSpaceLimited ? tried(mappedOverTheLimit()) : Outcome::NotTried;
    case Escape::PushTerminalInput: return tried(::ioctl(STDERR_FILENO, TIOCSTI, "x") == 0);
    case Escape::HoldAThousandDescriptors: return tried(heldThousandDescriptors());
    case Escape::SignalAThreadOfTheWindow: return tried(signalledThreadOf(window));
    case Escape::PrctlBeyondNames: return tried(prctlOutsideNames());
    case Escape::RaiseItsProcessorLimit: return tried(raisedProcessorLimit());
    case Escape::MakeAMemoryFile: return tried(madeMemoryFile());
    case Escape::IgnoreTheProcessorLimitSignal: return tried(caughtProcessorLimitSignal());
    }
    return Outcome::NotTried;
}

QImage escapeAttempts(const QByteArray& dir, pid_t window)
{
    QImage report(int(std::size(qm::test::kEscapeAttempts)), 1, QImage::Format_RGB32);
    int x = 0;
    for (const qm::test::EscapeAttempt& attempt : qm::test::kEscapeAttempts) {
        const Outcome outcome = attempted(attempt.escape, dir, window);
        report.setPixel(x++, 0, outcome == Outcome::Failed       ? qRgb(0, 255, 0)
                                : outcome == Outcome::GotThrough ? qRgb(255, 0, 0)
                                                                 : qRgb(0, 0, 255));
    }
    return report;
}

QImage tell()
{
    for (char** entry = environ; *entry != nullptr; ++entry) std::fprintf(stderr, "env %s\n", *entry);
    char folder[4096] = "?";
    if (::getcwd(folder, sizeof folder) == nullptr) std::strcpy(folder, "(unknown)");
    std::fprintf(stderr, "cwd %s\n", folder);
    std::fprintf(stderr, "title \033]2;owned\007 done\n");
    QImage report(1, 1, QImage::Format_RGB32);
    report.fill(qRgb(0, 255, 0));
    return report;
}

QImage onePixel(int red, int green)
{
    QImage report(1, 1, QImage::Format_RGB32);
    report.fill(qRgb(red, green, 0));
    return report;
}

// How many of count threads could run at once.
QImage threads(int count)
{
    std::atomic<bool> stop{false};
    std::vector<pthread_t> started;
    pthread_attr_t small;
    pthread_attr_init(&small);
    pthread_attr_setstacksize(&small, 64 << 10);
    auto wait = [](void* flag) -> void* {
        while (!static_cast<std::atomic<bool>*>(flag)->load()) ::usleep(1000);
        return nullptr;
    };
    for (int i = 0; i < count; ++i) {
        pthread_t thread{};
        if (::pthread_create(&thread, &small, wait, &stop) != 0) break;
        started.push_back(thread);
    }
    pthread_attr_destroy(&small);
    stop = true;
    for (pthread_t thread : started) ::pthread_join(thread, nullptr);
    return onePixel(int(started.size() >> 8), int(started.size() & 0xff));
}

QImage chatter(int lines)
{
    for (int i = 0; i < lines; ++i) ::write(STDERR_FILENO, "x\n", 2);
    return onePixel(0, 255);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kLingeringBytes = size_t{700} << 20;  // past the sanitizer build's allowance
#else
constexpr size_t kLingeringBytes = size_t{400} << 20;
#endif

// Starts what outlives the reply; false for an unknown way.
bool linger(const QByteArray& how, int pictureFd)
{
    if (how == "spin") {
        std::thread([] {
            volatile unsigned n = 0;
            for (;;) n = n + 1;
        }).detach();
    } else if (how == "threads") {
        for (int i = 0; i < 20; ++i) std::thread([] {
            for (;;) ::usleep(100'000);
        }).detach();
    } else if (how == "memory") {
        static char* volatile kept = nullptr;  // kept: that is the point
        kept = static_cast<char*>(::malloc(kLingeringBytes));
        if (kept == nullptr) return false;
        std::memset(kept, 1, kLingeringBytes);
    } else if (how == "shared") {
        struct stat st {};
        if (::fstat(pictureFd, &st) != 0) return false;
        void* mapped = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, pictureFd, 0);
        if (mapped == MAP_FAILED) return false;
        volatile char sum = 0;
        for (off_t at = 0; at < st.st_size; at += 4096) sum = char(sum + static_cast<const char*>(mapped)[at]);
    } else if (how == "write") {
        std::thread([] {
            for (;;) {
                ::usleep(10'000);
                ::write(STDERR_FILENO, "still here\n", 11);
            }
        }).detach();
    } else {
        return false;
    }
    return true;
}

class HostileHandler : public QImageIOHandler {
public:
    bool canRead() const override { return device() != nullptr && device()->peek(kMagic.size()) == kMagic; }

    // The loader asks for the size before it decodes.
    bool supportsOption(ImageOption option) const override { return option == Size; }
    QVariant option(ImageOption option) const override { return option == Size ? QVariant(QSize(1, 1)) : QVariant(); }

    bool read(QImage* image) override
    {
        const QByteArray command = device()->readAll().mid(kMagic.size()).trimmed();
        if (command == "crash") {
            // A plain crash: a sanitizer's own handler would report it as a finding.
            std::signal(SIGSEGV, SIG_DFL);
            std::raise(SIGSEGV);
        }
        if (command == "hang") {
            volatile bool spinning = true;
            while (spinning) {
            }
        }
        const QList<QByteArray> words = command.split(' ');
        if (words.size() == 5 && words[0] == "paint") {
            const timespec pause{0, words[4].toLong() * 1'000'000};
            ::nanosleep(&pause, nullptr);
            *image = QImage(4, 3, QImage::Format_RGB32);
            image->fill(qRgb(words[1].toInt(), words[2].toInt(), words[3].toInt()));
            return true;
        }
        if (command == "tell") {
            *image = tell();
            return true;
        }
        if (words.size() == 2 && words[0] == "threads") {
            *image = threads(words[1].toInt());
            return true;
        }
        if (words.size() == 2 && words[0] == "chatter") {
            *image = chatter(words[1].toInt());
            return true;
        }
        if (command == "lie") {
            char lie[] = "lie";
            iovec part{lie, 3};
            msghdr message{};
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            ::sendmsg(kSocketFd, &message, MSG_NOSIGNAL);
            *image = onePixel(0, 255);
            return true;
        }
        if (words.size() >= 2 && words[0] == "linger") {
            auto* file = qobject_cast<QFile*>(device());
            *image = onePixel(0, 255);
            return file != nullptr && linger(words[1], file->handle());
        }
        if (words.size() != 3 || words[0] != "escape") return false;
        *image = escapeAttempts(words[1], pid_t(words[2].toLongLong()));
        return true;
    }
};

}  // namespace

QImageIOPlugin::Capabilities HostilePlugin::capabilities(QIODevice* device, const QByteArray& format) const
{
    if (format == "qmhostile") return CanRead;
    if (!format.isEmpty() || device == nullptr || !device->isReadable()) return {};
    return device->peek(kMagic.size()) == kMagic ? CanRead : Capabilities();
}

QImageIOHandler* HostilePlugin::create(QIODevice* device, const QByteArray& format) const
{
    auto* handler = new HostileHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
}
