#include "decoder/process/serve.h"

#include "decoder/colour/colour_source.h"
#include "decoder/process/declared_size.h"
#include "decoder/decode_picture.h"
#include "decoder_protocol/descriptor_passing.h"
#include "decoder_protocol/messages.h"
#include "decoder_protocol/sealed_memfd.h"

#include <QFile>
#include <QImage>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

namespace qm::decoder {

namespace {

using Colours = std::shared_ptr<const ColourTarget>;

struct Job {
    Request request;
    int fd = -1;
    int pixelsFd = -1;  // the window's empty memfd for the answer
    Colours colours;
};

struct Received {
    Job job;
    std::optional<ProfileMessage> profile;  // a profile message instead of a request
    bool ended = false;  // the window hung up
};

Received receive(int socketFd)
{
    Received got;
    union {
        Request request;
        ProfileMessage profile;
    } buffer{};
    const ReceivedMessage message = receiveMessage(socketFd, &buffer, sizeof buffer, 0);
    got.ended = message.size <= 0;
    got.job.request = buffer.request;
    if (!message.truncated && message.size == ssize_t(sizeof(ProfileMessage)) && buffer.profile.magic == kProfileMagic)
        got.profile = buffer.profile;
    if (message.size != ssize_t(sizeof got.job.request) || message.truncated || got.job.request.magic != kRequestMagic)
        got.job.request.magic = 0;
    // A profile brings its memfd; a request its file and the memfd for its pixels.
    const size_t expected = got.profile ? 1 : 2;
    if (message.fds.size() == expected) {
        got.job.fd = message.fds.front();
        if (expected == 2) got.job.pixelsFd = message.fds.back();
    } else {
        for (int fd : message.fds) ::close(fd);
    }
    return got;
}

// The pixels into the window's memfd, sealed against every change.
bool sealedPixels(int fd, const QImage& image)
{
    return fillSealed(fd, reinterpret_cast<const char*>(image.constBits()), qint64(image.bytesPerLine()) * image.height());
}

QImage decode(const Request& request, int fd, const ColourTarget& colours)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    const QSize target = request.targetWidth > 0 && request.targetHeight > 0
                             ? QSize(request.targetWidth, request.targetHeight)
                             : QSize();
    const QByteArray hint(request.formatHint, int(strnlen(request.formatHint, sizeof request.formatHint)));
    return decodePicture(&file, target, hint, colours);
}

class Server {
public:
    explicit Server(int socketFd) : socket_(socketFd) {}

    [[noreturn]] void run()
    {
        std::thread shown([this] { work(shown_); });
        std::thread ahead([this] { work(ahead_); });
        Received got = receive(socket_);
        for (; !got.ended; got = receive(socket_)) {
            if (got.profile)
                takeProfile(*got.profile, got.job.fd);
            else
                dispatch(got.job);
        }
        ::_exit(0);  // the threads may be deep in a decode; nothing is left to answer
    }

private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<Job> jobs;
    };

    // The display's profile for the requests that follow; a profile that cannot
    // be read leaves them in sRGB.
    void takeProfile(const ProfileMessage& profile, int fd)
    {
        QByteArray icc;
        if (fd >= 0) {
            icc = readSealed(fd, kLargestProfileBytes).value_or(QByteArray());
            ::close(fd);
        }
        // One target for every picture until the next profile: it keeps the transforms made to it.
        colours_ = std::make_shared<const ColourTarget>(std::move(icc));
        coloursKey_ = profile.key;
    }

    void dispatch(Job job)
    {
        job.colours = job.request.displayProfile == coloursKey_ ? colours_ : srgb_;
        if (job.request.magic != kRequestMagic || job.fd < 0 || job.pixelsFd < 0) {
            finish(job, std::nullopt);
            return;
        }
        if (job.request.priority != Priority::ReadAhead) {
            // What the window waits for goes first; read-ahead not yet begun is dropped.
            std::deque<Job> dropped;
            {
                std::lock_guard lock(ahead_.mutex);
                dropped.swap(ahead_.jobs);
            }
            for (const Job& old : dropped) drop(old);
        }
        Queue& queue = job.request.priority == Priority::ReadAhead ? ahead_ : shown_;
        {
            std::lock_guard lock(queue.mutex);
            queue.jobs.push_back(job);
        }
        queue.ready.notify_one();
    }

    void work(Queue& queue)
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(queue.mutex);
                queue.ready.wait(lock, [&] { return !queue.jobs.empty(); });
                job = queue.jobs.front();
                queue.jobs.pop_front();
            }
            const DeclaredSizeListener declared([&](QSize size) { declare(job, size); });
            finish(job, decode(job.request, job.fd, *job.colours));
        }
    }

    void declare(const Job& job, const QSize& size)
    {
        Reply reply;
        reply.id = job.request.id;
        reply.status = Status::Declared;
        reply.width = size.width();
        reply.height = size.height();
        answer(reply);
    }

    static void closeFiles(const Job& job)
    {
        if (job.fd >= 0) ::close(job.fd);
        if (job.pixelsFd >= 0) ::close(job.pixelsFd);
    }

    void drop(const Job& job)
    {
        Reply reply;
        reply.id = job.request.id;
        reply.status = Status::Dropped;
        closeFiles(job);
        answer(reply);
    }

    // Answers with the picture, or "not a picture" when there is none; its
    // files are closed first, so an idle process holds none.
    void finish(const Job& job, std::optional<QImage> image)
    {
        Reply reply;
        reply.id = job.request.id;
        if (image && !image->isNull() && job.pixelsFd >= 0) {
            const bool alpha = image->hasAlphaChannel();
            image->convertTo(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
            if (sealedPixels(job.pixelsFd, *image)) {
                reply.status = Status::Picture;
                reply.format = alpha ? PixelFormat::Argb32Premultiplied : PixelFormat::Rgb32;
                reply.width = image->width();
                reply.height = image->height();
                reply.stride = uint32_t(image->bytesPerLine());
            }
        }
        closeFiles(job);
        answer(reply);
    }

    void answer(const Reply& reply)
    {
        std::lock_guard lock(sending_);
        sendMessage(socket_, &reply, sizeof reply);
    }

    int socket_;
    const Colours srgb_ = std::make_shared<const ColourTarget>();  // for a request naming another profile
    Colours colours_ = srgb_;  // read by the receiving thread only
    uint64_t coloursKey_ = 0;
    Queue shown_, ahead_;
    std::mutex sending_;
};

}  // namespace

void serve(int socketFd) { Server(socketFd).run(); }

}  // namespace qm::decoder
