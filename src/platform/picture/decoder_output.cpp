#include "platform/picture/decoder_output.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace qm::decoder {

namespace {

// A line longer than this is passed on in pieces.
constexpr qsizetype kLongestLine = 1024;

void writeAll(const QByteArray& text)
{
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::write(STDERR_FILENO, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += n;
    }
}

}  // namespace

QByteArray escapedLine(QByteArrayView line, QByteArrayView prefix)
{
    static constexpr char kHex[] = "0123456789abcdef";
    QByteArray out(prefix.data(), prefix.size());
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            out += c;
        } else if (byte == '\\') {
            out += "\\\\";
        } else {
            const char escaped[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15], 0};
            out += escaped;
        }
    }
    out += '\n';
    return out;
}

int DecoderOutput::open()
{
    close();
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    // The process's end blocks: a report is never cut short by a full pipe, only delayed.
    ::fcntl(ends[1], F_SETFL, 0);
    read_ = ends[0];
    if (QCoreApplication::instance() != nullptr) {
        notifier_ = new QSocketNotifier(read_, QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { drain(); });
    }
    return ends[1];
}

void DecoderOutput::drain()
{
    if (read_ < 0) return;
    std::array<char, 4096> bytes{};
    for (;;) {
        const ssize_t n = ::read(read_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // At the end the notifier would fire for ever.
            if (n == 0 && notifier_) notifier_->setEnabled(false);
            return;
        }
        if (wroteWhileIdle_) {
            // Read no more: the process is ended from the event loop, and
            // what it wrote is passed on when its pipe is closed.
            if (notifier_) {
                notifier_->setEnabled(false);
                QMetaObject::invokeMethod(notifier_, std::move(wroteWhileIdle_), Qt::QueuedConnection);
            }
            wroteWhileIdle_ = nullptr;
            partial_.append(bytes.data(), n);
            return;
        }
        partial_.append(bytes.data(), n);
        qsizetype start = 0;
        for (qsizetype end; (end = partial_.indexOf('\n', start)) >= 0; start = end + 1)
            pass(QByteArrayView(partial_).sliced(start, end - start));
        partial_.remove(0, start);
        while (partial_.size() > kLongestLine) {
            pass(QByteArrayView(partial_).first(kLongestLine));
            partial_.remove(0, kLongestLine);
        }
    }
}

void DecoderOutput::close()
{
    if (read_ < 0) return;
    wroteWhileIdle_ = nullptr;
    drain();
    if (!partial_.isEmpty()) pass(partial_);
    partial_.clear();
    delete notifier_;
    ::close(read_);
    read_ = -1;
}

void DecoderOutput::idle(std::function<void()> wrote)
{
    drain();  // written before the reply: already in the pipe
    wroteWhileIdle_ = std::move(wrote);
    if (notifier_) notifier_->setEnabled(true);
}

void DecoderOutput::report(QByteArrayView what)
{
    write(escapedLine(what.first(std::min(what.size(), kLongestLine)), kWindowPrefix), kBytesPerPicture);
}

void DecoderOutput::pass(QByteArrayView line) { write(escapedLine(line), kBytesPerPicture - kReservedBytes); }

// room: how much of this picture's bytes the log may hold after this line.
void DecoderOutput::write(const QByteArray& escaped, qint64 room)
{
    if (written_ + escaped.size() <= room) {
        dropping_ = false;
        written_ += escaped.size();
        writeAll(escaped);
        return;
    }
    if (dropping_) return;
    dropping_ = true;
    const QByteArray notice = escapedLine("(more output for this picture dropped)", kWindowPrefix);
    if (written_ + notice.size() > kBytesPerPicture) return;
    written_ += notice.size();
    writeAll(notice);
}

}  // namespace qm::decoder
