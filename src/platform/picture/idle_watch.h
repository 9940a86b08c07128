// A decoder process with nothing to do must do nothing: once it has answered
// every request, the window looks at it every quarter second, and a process
// that goes on spending processor time, keeps threads, memory files, shared or
// resident memory beyond what an idle decoder holds, or writes anything, is
// ended (the next request starts a fresh one, as after a crash). So what a
// hostile picture takes ends with its reply.
#pragma once

#include "platform/picture/decoder_output.h"
#include "platform/picture/process_usage.h"

#include <QByteArray>
#include <QPointer>

#include <functional>

#include <sys/types.h>

class QTimer;

namespace qm::decoder {

// What an idle decoder may hold at most, and spend while idle.
struct IdleAllowance {
    qint64 processorMs = 100;  // in all, since it went idle
    int threads = 0;
    qint64 residentBytes = 0;
    qint64 sharedBytes = 0;
};

// The allowance of this build's decoder process.
IdleAllowance idleAllowance();

// Why a process idle since atIdle must be ended, now that it uses now; empty
// when it may go on.
QByteArray idleFault(const ProcessUsage& atIdle, const ProcessUsage& now, const IdleAllowance& allowed);

class IdleWatch {
public:
    using End = std::function<void(const QByteArray& why)>;

    IdleWatch() = default;
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;
    ~IdleWatch() { stop(); }

    // Watches pid, whose output is output, until stop(); end is called once
    // when it must be ended.
    void start(pid_t pid, DecoderOutput& output, End end);
    void stop();

private:
    void check();

    pid_t pid_ = -1;
    DecoderOutput* output_ = nullptr;
    ProcessUsage atIdle_;
    End end_;
    QPointer<QTimer> timer_;  // owned by the application, so it goes before it
};

}  // namespace qm::decoder
