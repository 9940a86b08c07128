// The decoder process as the window sees it: started on demand with its end of
// a socket and a pipe for what it writes, in a minimal environment; sent
// requests with a file's descriptor and an empty memory file for the pixels,
// each with one more picture's processor time; read for replies, watched while
// idle, and killed when it misbehaves.
#pragma once

#include "decoder_protocol/messages.h"
#include "platform/picture/decoder_output.h"
#include "platform/picture/decoder_reply.h"
#include "platform/picture/idle_watch.h"

#include <QByteArray>
#include <QDeadlineTimer>

#include <map>

#include <sys/types.h>

namespace qm::decoder {

class DecoderProcess {
public:
    DecoderProcess() = default;
    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;
    ~DecoderProcess() { stop(); }

    bool running() const { return pid_ > 0; }
    int socket() const { return socket_; }

    pid_t pid() const { return pid_; }

    bool start();  // true when running (already, or now)
    // Kills and reaps it; the next start makes a new one. why, when given, is
    // logged with the picture last asked for.
    void stop(QByteArrayView why = {});

    // picture: how the log names it.
    bool send(const Request& request, int fd, const QByteArray& picture);

    // The next reply; Malformed also when the deadline passed first or the
    // process ended (then *ended is set). With keepWindowAlive the window keeps
    // painting and answering the window manager meanwhile.
    ReplyOutcome receive(const QDeadlineTimer& deadline, bool keepWindowAlive, bool* ended = nullptr);
    // What was wrong when receive last gave Malformed.
    const QByteArray& fault() const { return fault_; }

    // It has answered everything asked: watched until the next send, and
    // ended (through end, which stops it) when it does not keep still.
    void idle(IdleWatch::End end);

private:
    struct Asked {
        int pixelsFd = -1;  // the memory file handed over for its pixels
        QByteArray picture;
    };

    void allowOnePicture();

    pid_t pid_ = -1;
    int socket_ = -1;
    DecoderOutput output_;  // its standard output and error
    IdleWatch idle_;
    std::map<uint32_t, Asked> asked_;  // by request id, until answered
    QByteArray lastPicture_;
    QByteArray fault_;
};

}  // namespace qm::decoder
