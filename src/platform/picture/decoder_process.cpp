#include "platform/picture/decoder_process.h"

#include "decoder_protocol/descriptor_passing.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>  // environ: g++ defines _GNU_SOURCE

namespace qm::decoder {

namespace {

constexpr int kPollSliceMs = 16;  // about a frame: repaints keep up while we wait

// Installed: <prefix>/libexec/quelmaro/ beside <prefix>/bin; in the build tree:
// beside the program. QUELMARO_DECODER names another build of it.
QByteArray decoderPath()
{
    QByteArray chosen = qgetenv("QUELMARO_DECODER");
    if (!chosen.isEmpty()) return chosen;
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& candidate : {dir + QStringLiteral("/quelmaro-decoder"),
                                     dir + QStringLiteral("/../libexec/quelmaro/quelmaro-decoder")}) {
        QByteArray path = QFile::encodeName(candidate);
        if (::access(path.constData(), X_OK) == 0) return path;
    }
    return {};
}

// The window's environment, plus transparent huge pages for the allocator when
// nobody chose its tunables: a progressive JPEG's coefficient buffer is tens of
// megabytes, and faulting it in 4 KiB pages is much of what decoding it costs.
std::vector<char*> decoderEnvironment()
{
    static char hugePages[] = "GLIBC_TUNABLES=glibc.malloc.hugetlb=1";
    std::vector<char*> env;
    bool chosen = false;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        chosen = chosen || std::strncmp(*entry, "GLIBC_TUNABLES=", 15) == 0;
        env.push_back(*entry);
    }
    if (!chosen) env.push_back(hugePages);
    env.push_back(nullptr);
    return env;
}

bool readable(int fd, int timeoutMs)
{
    pollfd waiting{fd, POLLIN, 0};
    return ::poll(&waiting, 1, timeoutMs) > 0;  // POLLHUP too: the read then shows the end
}

}  // namespace

bool DecoderProcess::start()
{
    if (running()) return true;
    const QByteArray program = decoderPath();
    if (program.isEmpty()) return false;
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends.data()) != 0) return false;
    // Above the standard descriptors and the one the child expects, so dup2 always copies.
    const int childEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kSocketFd + 1);
    ::close(ends[1]);
    if (childEnd < 0) {
        ::close(ends[0]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kSocketFd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    QByteArray argument0 = program;
    char* argv[] = {argument0.data(), nullptr};
    pid_t pid = 0;
    std::vector<char*> env = decoderEnvironment();
    const int failed = posix_spawn(&pid, program.constData(), &actions, &attributes, argv, env.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(childEnd);
    if (failed) {
        ::close(ends[0]);
        return false;
    }
    pid_ = pid;
    socket_ = ends[0];
    return true;
}

void DecoderProcess::stop()
{
    if (!running()) return;
    ::close(socket_);
    socket_ = -1;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

bool DecoderProcess::send(const Request& request, int fd) { return sendMessage(socket_, &request, sizeof request, fd); }

ReplyOutcome DecoderProcess::receive(const QDeadlineTimer& deadline, bool keepWindowAlive, bool* ended)
{
    if (ended != nullptr) *ended = false;
    for (;;) {
        const int slice = int(std::min<qint64>(kPollSliceMs, std::max<qint64>(0, deadline.remainingTime())));
        if (readable(socket_, keepWindowAlive ? slice : int(std::max<qint64>(0, deadline.remainingTime())))) break;
        if (deadline.hasExpired()) return {};
        if (keepWindowAlive) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    std::array<char, sizeof(Reply) + 1> bytes{};  // one more: a longer message shows as such
    const ReceivedMessage got = receiveMessage(socket_, bytes.data(), bytes.size(), MSG_DONTWAIT);
    if (ended != nullptr) *ended = got.size == 0 || (got.size < 0 && errno == ECONNRESET);
    ReplyOutcome outcome;
    if (got.size > 0 && !got.truncated && got.fds.size() <= 1)
        outcome = parseReply(bytes.data(), size_t(got.size), got.fds.empty() ? -1 : got.fds.front());
    for (int fd : got.fds) ::close(fd);
    return outcome;
}

}  // namespace qm::decoder
