// What the decoder process writes on its standard output and error (its own
// notices, a sanitizer's report) comes through a pipe the window drains: each
// line goes to the window's standard error prefixed "quelmaro-decoder: ",
// control characters and bytes outside ASCII shown escaped, so a decoder
// cannot drive the terminal or forge the window's own lines. Each picture may
// add a few KB; more is read and dropped, so the process never blocks on it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QPointer>

class QSocketNotifier;

namespace qm::decoder {

// The line as the window writes it, newline included.
QByteArray escapedLine(QByteArrayView line);

class DecoderOutput {
public:
    static constexpr qint64 kBytesPerPicture = 4096;

    DecoderOutput() = default;
    DecoderOutput(const DecoderOutput&) = delete;
    DecoderOutput& operator=(const DecoderOutput&) = delete;
    ~DecoderOutput() { close(); }

    // A new pipe; the process's end, which the caller closes once it is handed on, or -1.
    int open();
    int fd() const { return read_; }

    void drain();      // passes on what has come, whole lines
    void close();      // drains, passes on a last unfinished line, closes
    void nextPicture() { allowed_ = kBytesPerPicture; }

private:
    void pass(QByteArrayView line);

    int read_ = -1;
    QByteArray partial_;
    qint64 allowed_ = kBytesPerPicture;
    bool dropping_ = false;
    QPointer<QSocketNotifier> notifier_;  // owned by the application, so it goes before it
};

}  // namespace qm::decoder
