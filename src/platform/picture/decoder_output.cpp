#include "platform/picture/decoder_output.h"

#include <QCoreApplication>
#include <QSocketNotifier>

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

QByteArray escapedLine(QByteArrayView line)
{
    static constexpr char kHex[] = "0123456789abcdef";
    QByteArray out("quelmaro-decoder: ");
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
    drain();
    if (!partial_.isEmpty()) pass(partial_);
    partial_.clear();
    delete notifier_;
    ::close(read_);
    read_ = -1;
}

void DecoderOutput::pass(QByteArrayView line)
{
    allowed_ -= line.size() + 1;
    if (allowed_ >= 0) {
        dropping_ = false;
        writeAll(escapedLine(line));
    } else if (!dropping_) {
        dropping_ = true;
        writeAll(escapedLine("(more output for this picture dropped)"));
    }
}

}  // namespace qm::decoder
