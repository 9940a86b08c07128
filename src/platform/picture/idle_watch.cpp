#include "platform/picture/idle_watch.h"

#include <QCoreApplication>
#include <QTimer>

namespace qm::decoder {

namespace {

constexpr int kLookEveryMs = 250;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

QByteArray mib(qint64 bytes) { return QByteArray::number(bytes >> 20) + " MiB"; }

}  // namespace

IdleAllowance idleAllowance()
{
    IdleAllowance allowed;
    // The main thread, the two that decode, Qt's pool of four, a sanitizer's own.
    allowed.threads = 8;
    // Its libraries, and the heap the allocator keeps for the next picture
    // (two arenas of up to 64 MiB); a sanitizer's quarantine and shadow beside.
    allowed.residentBytes = (kAddressSanitizer ? qint64{512} : qint64{256}) << 20;
    // It maps no shared memory once its reply is sent.
    allowed.sharedBytes = qint64{4} << 20;
    return allowed;
}

QByteArray idleFault(const ProcessUsage& atIdle, const ProcessUsage& now, const IdleAllowance& allowed)
{
    const qint64 spent = now.processorMs - atIdle.processorMs;
    if (spent > allowed.processorMs) return "it went on working after its reply (" + QByteArray::number(spent) + " ms of processor time)";
    if (now.threads > allowed.threads) return "it kept " + QByteArray::number(now.threads) + " threads after its reply";
    if (now.memoryFiles > 0) return "it kept " + QByteArray::number(now.memoryFiles) + " memory files after its reply";
    if (now.sharedBytes > allowed.sharedBytes) return "it kept " + mib(now.sharedBytes) + " of shared memory after its reply";
    if (now.residentBytes > allowed.residentBytes) return "it kept " + mib(now.residentBytes) + " of memory after its reply";
    return {};
}

void IdleWatch::start(pid_t pid, DecoderOutput& output, End end)
{
    stop();
    const std::optional<ProcessUsage> usage = usageOf(pid);
    if (!usage) return;
    pid_ = pid;
    output_ = &output;
    atIdle_ = *usage;
    end_ = std::move(end);
    output.idle([this] {
        if (End ending = std::exchange(end_, nullptr)) ending("it wrote after its reply");
    });
    if (!timer_) {
        timer_ = new QTimer(QCoreApplication::instance());
        QObject::connect(timer_, &QTimer::timeout, timer_, [this] { check(); });
    }
    timer_->start(kLookEveryMs);
}

void IdleWatch::stop()
{
    if (timer_) timer_->stop();
    if (output_ != nullptr) output_->busy();
    output_ = nullptr;
    end_ = nullptr;
    pid_ = -1;
}

void IdleWatch::check()
{
    if (!end_) return;
    const std::optional<ProcessUsage> now = usageOf(pid_);
    const QByteArray why = now ? idleFault(atIdle_, *now, idleAllowance()) : QByteArray("it ended while idle");
    if (why.isEmpty()) return;
    End ending = std::exchange(end_, nullptr);
    ending(why);
}

}  // namespace qm::decoder
