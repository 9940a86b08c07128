// The decoder process as the window sees it: started on demand with its end of
// a socket and a pipe for what it writes, in a minimal environment; sent
// requests with a file's descriptor, read for replies, and killed when it
// misbehaves.
#pragma once

#include "decoder_protocol/messages.h"
#include "platform/picture/decoder_output.h"
#include "platform/picture/decoder_reply.h"

#include <QDeadlineTimer>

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

    bool start();  // true when running (already, or now)
    void stop();   // kills and reaps it; the next start makes a new one

    bool send(const Request& request, int fd);

    // The next reply; Malformed also when the deadline passed first or the
    // process ended (then *ended is set). With keepWindowAlive the window keeps
    // painting and answering the window manager meanwhile.
    ReplyOutcome receive(const QDeadlineTimer& deadline, bool keepWindowAlive, bool* ended = nullptr);

private:
    pid_t pid_ = -1;
    int socket_ = -1;
    DecoderOutput output_;  // its standard output and error
};

}  // namespace qm::decoder
