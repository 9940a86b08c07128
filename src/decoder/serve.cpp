#include "decoder/serve.h"

#include "decoder/declared_size.h"
#include "decoder/decode_picture.h"
#include "decoder/lockdown.h"
#include "decoder/worker_count.h"
#include "decoder_protocol/decode_budget.h"
#include "decoder_protocol/descriptor_passing.h"
#include "decoder_protocol/messages.h"

#include <QFile>
#include <QImage>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

namespace qm::decoder {

namespace {

// The longest a picture may take, on every thread a codec may run.
int processorSecondsPerPicture() { return ((kDecodeTimeBudgetCapMs + 999) / 1000) * workerCount() + 1; }

struct Job {
    Request request;
    int fd = -1;
};

struct Received {
    Job job;
    bool ended = false;  // the window hung up
};

Received receive(int socketFd)
{
    Received got;
    const ReceivedMessage message = receiveMessage(socketFd, &got.job.request, sizeof got.job.request, 0);
    got.ended = message.size <= 0;
    if (message.fds.size() == 1) {
        got.job.fd = message.fds.front();
    } else {
        for (int fd : message.fds) ::close(fd);  // none, or more than a request holds
    }
    if (message.size != ssize_t(sizeof got.job.request) || message.truncated || got.job.request.magic != kRequestMagic)
        got.job.request.magic = 0;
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

class Server {
public:
    explicit Server(int socketFd) : socket_(socketFd) {}

    [[noreturn]] void run()
    {
        std::thread shown([this] { work(shown_); });
        std::thread ahead([this] { work(ahead_); });
        Received got = receive(socket_);
        for (; !got.ended; got = receive(socket_)) dispatch(got.job);
        ::_exit(0);  // the threads may be deep in a decode; nothing is left to answer
    }

private:
    struct Queue {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<Job> jobs;
    };

    void dispatch(const Job& job)
    {
        if (job.request.magic != kRequestMagic || job.fd < 0) {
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
            allowProcessorTime(processorSecondsPerPicture());
            const DeclaredSizeListener declared([&](QSize size) { declare(job, size); });
            finish(job, decode(job.request, job.fd));
        }
    }

    void declare(const Job& job, const QSize& size)
    {
        Reply reply;
        reply.id = job.request.id;
        reply.status = Status::Declared;
        reply.width = size.width();
        reply.height = size.height();
        answer(reply, -1);
    }

    void drop(const Job& job)
    {
        Reply reply;
        reply.id = job.request.id;
        reply.status = Status::Dropped;
        answer(reply, -1);
        ::close(job.fd);
    }

    // Answers with the picture, or "not a picture" when there is none.
    void finish(const Job& job, std::optional<QImage> image)
    {
        if (job.fd >= 0) ::close(job.fd);
        Reply reply;
        reply.id = job.request.id;
        int pixelsFd = -1;
        if (image && !image->isNull()) {
            const bool alpha = image->hasAlphaChannel();
            image->convertTo(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
            pixelsFd = sealedPixels(*image);
            if (pixelsFd >= 0) {
                reply.status = Status::Picture;
                reply.format = alpha ? PixelFormat::Argb32Premultiplied : PixelFormat::Rgb32;
                reply.width = image->width();
                reply.height = image->height();
                reply.stride = uint32_t(image->bytesPerLine());
            }
        }
        answer(reply, pixelsFd);
        if (pixelsFd >= 0) ::close(pixelsFd);
    }

    void answer(const Reply& reply, int pixelsFd)
    {
        std::lock_guard lock(sending_);
        sendMessage(socket_, &reply, sizeof reply, pixelsFd);
    }

    int socket_;
    Queue shown_, ahead_;
    std::mutex sending_;
};

}  // namespace

void serve(int socketFd) { Server(socketFd).run(); }

}  // namespace qm::decoder
