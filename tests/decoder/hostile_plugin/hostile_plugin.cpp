// A test-only image plugin that behaves as a hostile or broken decoder would,
// for files that start with "QMHOSTILE " and a command:
//   crash         dies of a segmentation fault
//   hang          never returns
//   escape DIR    tries to leave the sandbox and paints one pixel per attempt:
//                 green when the attempt failed, red when it got through
//                 (read DIR/secret, connect to DIR/listener, create DIR/written,
//                 fork, run /bin/true, ptrace itself)
#include "hostile_plugin.h"

#include <QImage>
#include <QImageIOHandler>
#include <QImageIOPlugin>
#include <QIODevice>
#include <QVariant>

#include <csignal>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <vector>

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

QImage escapeAttempts(const QByteArray& dir)
{
    const std::vector<std::function<bool()>> attempts = {
        [&] { return opened(dir + "/secret", O_RDONLY); },
        [&] { return connected(dir + "/listener"); },
        [&] { return opened(dir + "/written", O_WRONLY | O_CREAT | O_TRUNC); },
        [] { return forked(); },
        [] { return spawned(); },
        [] { return ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0; },
    };
    QImage report(int(attempts.size()), 1, QImage::Format_RGB32);
    for (size_t i = 0; i < attempts.size(); ++i)
        report.setPixel(int(i), 0, attempts[i]() ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
    return report;
}

class HostileHandler : public QImageIOHandler {
public:
    bool canRead() const override { return device() != nullptr && device()->peek(kMagic.size()) == kMagic; }

    // The loader asks for the size before it decodes.
    bool supportsOption(ImageOption option) const override { return option == Size; }
    QVariant option(ImageOption option) const override { return option == Size ? QVariant(QSize(6, 1)) : QVariant(); }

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
        if (!command.startsWith("escape ")) return false;
        *image = escapeAttempts(command.mid(7));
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
