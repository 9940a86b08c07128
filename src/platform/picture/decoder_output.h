// What the decoder process writes on its standard output and error (its own
// notices, a sanitizer's report) comes through a pipe the window drains: each
// line goes to the window's standard error prefixed "quelmaro-decoder: ",
// control characters and bytes outside ASCII shown escaped, so a decoder
// cannot drive the terminal or forge the window's own lines. Each picture may
// add 4 KB to the log, counted as written (prefixes and escapes included),
// the window's own lines about the process among them; more is read and
// dropped, so the process never blocks on it. A process with nothing to do
// writes nothing: output then is reported, and the process ended.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QPointer>

#include <functional>

class QSocketNotifier;

namespace qm::decoder {

constexpr QByteArrayView kDecoderPrefix = "quelmaro-decoder: ";
constexpr QByteArrayView kWindowPrefix = "quelmaro: decoder process: ";

// The line as the window writes it, prefix and newline included.
QByteArray escapedLine(QByteArrayView line, QByteArrayView prefix = kDecoderPrefix);

class DecoderOutput {
public:
    static constexpr qint64 kBytesPerPicture = 4096;
    // Of those, kept for the window's own lines and the line saying more was dropped.
    static constexpr qint64 kReservedBytes = 512;

    DecoderOutput() = default;
    DecoderOutput(const DecoderOutput&) = delete;
    DecoderOutput& operator=(const DecoderOutput&) = delete;
    ~DecoderOutput() { close(); }

    // A new pipe; the process's end, which the caller closes once it is handed on, or -1.
    int open();
    int fd() const { return read_; }

    void drain();      // passes on what has come, whole lines
    void close();      // drains, passes on a last unfinished line, closes
    void nextPicture() { written_ = 0; }

    // The window's own line about the process (a reply refused, the process
    // ended), escaped, cut to one line and counted like the process's.
    void report(QByteArrayView what);

    // From now on the process has nothing to do: what it wrote so far is
    // passed on at once, and anything it writes later calls wrote, once,
    // from the event loop. busy() ends that.
    void idle(std::function<void()> wrote);
    void busy() { wroteWhileIdle_ = nullptr; }

private:
    void pass(QByteArrayView line);
    void write(const QByteArray& escaped, qint64 room);

    int read_ = -1;
    QByteArray partial_;
    qint64 written_ = 0;  // this picture's bytes in the log
    bool dropping_ = false;
    std::function<void()> wroteWhileIdle_;
    QPointer<QSocketNotifier> notifier_;  // owned by the application, so it goes before it
};

}  // namespace qm::decoder
