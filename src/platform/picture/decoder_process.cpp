#include "platform/picture/decoder_process.h"

#include "decoder_protocol/decode_budget.h"
#include "decoder_protocol/descriptor_passing.h"
#include "decoder_protocol/sealed_memfd.h"
#include "platform/picture/process_usage.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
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

// Only what the process needs of the window's environment: where its plugins
// and libraries are, the allocator's and sanitizers' tunables and our debug
// switches. (No huge-page tunable: the process turns transparent huge pages off.)
std::vector<char*> decoderEnvironment()
{
    static constexpr std::string_view kPassed[] = {
        "QT_PLUGIN_PATH=", "QT_DEBUG_PLUGINS=", "LD_LIBRARY_PATH=", "GLIBC_TUNABLES=", "MALLOC_",
        "QUELMARO_", "ASAN_OPTIONS=", "UBSAN_OPTIONS=", "LSAN_OPTIONS="};
    std::vector<char*> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable(*entry);
        if (std::any_of(std::begin(kPassed), std::end(kPassed), [&](std::string_view p) { return variable.starts_with(p); }))
            env.push_back(*entry);
    }
    env.push_back(nullptr);
    return env;
}

// True when the socket has a reply (or its end: POLLHUP too, the read then
// shows it); what the process writes meanwhile is passed on.
bool readable(int socket, DecoderOutput& output, int timeoutMs)
{
    std::array<pollfd, 2> waiting{pollfd{socket, POLLIN, 0}, pollfd{output.fd(), POLLIN, 0}};
    if (::poll(waiting.data(), output.fd() < 0 ? 1 : 2, timeoutMs) <= 0) return false;
    if (waiting[1].revents != 0) output.drain();
    return waiting[0].revents != 0;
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
    const int childOutput = output_.open();
    if (childOutput < 0) {
        ::close(childEnd);
        ::close(ends[0]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, childOutput, 1);
    posix_spawn_file_actions_adddup2(&actions, childOutput, 2);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kSocketFd);
    posix_spawn_file_actions_addchdir_np(&actions, "/");  // the window's working folder is none of its business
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
    ::close(childOutput);
    if (failed) {
        ::close(ends[0]);
        output_.close();
        return false;
    }
    pid_ = pid;
    socket_ = ends[0];
    return true;
}

void DecoderProcess::stop(QByteArrayView why)
{
    if (!running()) return;
    idle_.stop();
    ::close(socket_);
    socket_ = -1;
    ::kill(pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    output_.drain();  // its last words, a crash report, are in the pipe
    if (!why.isEmpty()) output_.report("ended, as " + why.toByteArray() + " (" + lastPicture_ + ")");
    output_.close();
    for (const auto& [id, asked] : asked_) ::close(asked.pixelsFd);
    asked_.clear();
}

// The processor time it has spent plus one picture's: a process that cannot
// raise its own limit gets no more between two requests, whatever it does.
void DecoderProcess::allowOnePicture()
{
    const std::optional<qint64> spentMs = processorMsOf(pid_);
    rlimit limit{};
    if (!spentMs || ::prlimit(pid_, RLIMIT_CPU, nullptr, &limit) != 0) return;
    limit.rlim_cur = std::min(limit.rlim_max, rlim_t(*spentMs / 1000 + 1 + kProcessorSecondsPerPicture));
    ::prlimit(pid_, RLIMIT_CPU, &limit, nullptr);
}

bool DecoderProcess::send(const Request& request, int fd, const QByteArray& picture)
{
    idle_.stop();
    if (request.priority != Priority::ReadAhead) output_.nextPicture();
    const int pixels = sealableMemoryFile("pixels");
    if (pixels < 0) return false;
    allowOnePicture();
    if (!sendMessage(socket_, &request, sizeof request, {fd, pixels})) {
        ::close(pixels);
        return false;
    }
    lastPicture_ = picture;
    asked_[request.id] = {pixels, picture};
    return true;
}

void DecoderProcess::idle(IdleWatch::End end)
{
    if (running()) idle_.start(pid_, output_, std::move(end));
}

ReplyOutcome DecoderProcess::receive(const QDeadlineTimer& deadline, bool keepWindowAlive, bool* ended)
{
    if (ended != nullptr) *ended = false;
    for (;;) {
        const int slice = int(std::min<qint64>(kPollSliceMs, std::max<qint64>(0, deadline.remainingTime())));
        if (readable(socket_, output_, keepWindowAlive ? slice : int(std::max<qint64>(0, deadline.remainingTime())))) break;
        if (deadline.hasExpired()) {
            fault_ = "it gave no answer within the time budget";
            return {};
        }
        if (keepWindowAlive) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    std::array<char, sizeof(Reply) + 1> bytes{};  // one more: a longer message shows as such
    const ReceivedMessage got = receiveMessage(socket_, bytes.data(), bytes.size(), MSG_DONTWAIT);
    if (ended != nullptr) *ended = got.size == 0 || (got.size < 0 && errno == ECONNRESET);
    if (got.size <= 0) {
        fault_ = got.size == 0 || errno == ECONNRESET ? "it ended before it answered" : "its socket failed";
        return {};
    }
    for (int fd : got.fds) ::close(fd);
    // No descriptor comes back: the pixels are in the memory file handed over.
    Reply header;
    std::memcpy(&header, bytes.data(), std::min(sizeof header, size_t(got.size)));
    const auto asked = asked_.find(header.id);
    ReplyOutcome outcome;
    if (got.truncated || !got.fds.empty())
        outcome.wrong = "its reply is too long or carries descriptors";
    else if (asked == asked_.end() && got.size == ssize_t(sizeof header))
        outcome.wrong = "its reply answers no request";
    else if (asked == asked_.end())
        outcome = parseReply(bytes.data(), size_t(got.size), -1);
    else
        outcome = parseReply(bytes.data(), size_t(got.size), header.status == Status::Picture ? asked->second.pixelsFd : -1);
    if (outcome.kind == ReplyOutcome::Malformed) {
        fault_ = QByteArray("its reply was refused: ") + outcome.wrong;
    } else if (outcome.kind != ReplyOutcome::Declared) {
        ::close(asked->second.pixelsFd);  // a picture's view keeps its own mapping
        asked_.erase(asked);
    }
    return outcome;
}

}  // namespace qm::decoder
