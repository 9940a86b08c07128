#include "decoder/serve.h"

#include "decoder/lockdown.h"
#include "platform/picture/decode_budget.h"
#include "platform/picture/decode_picture.h"
#include "platform/picture/decoder_protocol.h"

#include <QFile>
#include <QImage>

#include <array>
#include <cerrno>
#include <cstring>

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm::decoder {

namespace {

constexpr int kProcessorSecondsPerPicture = (kDecodeTimeBudgetMs + 999) / 1000 + 1;

struct Received {
    Request request;
    int fd = -1;
    bool ended = false;  // the window hung up
};

Received receive(int socketFd)
{
    Received got;
    iovec data{&got.request, sizeof got.request};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    ssize_t n = 0;
    do {
        n = ::recvmsg(socketFd, &message, MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    got.ended = n <= 0;
    if (cmsghdr* header = CMSG_FIRSTHDR(&message);
        header != nullptr && header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
        header->cmsg_len == CMSG_LEN(sizeof(int)))
        std::memcpy(&got.fd, CMSG_DATA(header), sizeof got.fd);
    if (n != ssize_t(sizeof got.request) || got.request.magic != kRequestMagic) got.request.magic = 0;
    return got;
}

// The pixels in a memfd sealed against every change; -1 when that fails.
int sealedPixels(const QImage& image)
{
    const int fd = ::memfd_create("picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return -1;
    const qint64 length = qint64(image.bytesPerLine()) * image.height();
    bool written = ::ftruncate(fd, length) == 0;
    const auto* bytes = reinterpret_cast<const char*>(image.constBits());
    for (qint64 done = 0; written && done < length;) {
        const ssize_t n = ::pwrite(fd, bytes + done, size_t(length - done), done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        done += n;
    }
    if (!written || ::fcntl(fd, F_ADD_SEALS, kRequiredSeals) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void answer(int socketFd, const Reply& reply, int pixelsFd)
{
    iovec data{const_cast<Reply*>(&reply), sizeof reply};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    if (pixelsFd >= 0) {
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &pixelsFd, sizeof pixelsFd);
    }
    while (::sendmsg(socketFd, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

QImage decode(const Request& request, int fd)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    const QSize target = request.targetWidth > 0 && request.targetHeight > 0
                             ? QSize(request.targetWidth, request.targetHeight)
                             : QSize();
    const QByteArray hint(request.formatHint, int(strnlen(request.formatHint, sizeof request.formatHint)));
    return decodePicture(&file, target, hint);
}

}  // namespace

void serve(int socketFd)
{
    for (;;) {
        const Received got = receive(socketFd);
        if (got.ended) {
            if (got.fd >= 0) ::close(got.fd);
            return;
        }
        Reply reply;
        reply.id = got.request.id;
        int pixelsFd = -1;
        if (got.request.magic == kRequestMagic && got.fd >= 0) {
            allowProcessorTime(kProcessorSecondsPerPicture);
            QImage image = decode(got.request, got.fd);
            if (!image.isNull()) {
                const bool alpha = image.hasAlphaChannel();
                image.convertTo(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
                pixelsFd = sealedPixels(image);
                if (pixelsFd >= 0) {
                    reply.status = Status::Picture;
                    reply.format = alpha ? PixelFormat::Argb32Premultiplied : PixelFormat::Rgb32;
                    reply.width = image.width();
                    reply.height = image.height();
                    reply.stride = uint32_t(image.bytesPerLine());
                }
            }
        }
        if (got.fd >= 0) ::close(got.fd);
        answer(socketFd, reply, pixelsFd);
        if (pixelsFd >= 0) ::close(pixelsFd);
    }
}

}  // namespace qm::decoder
