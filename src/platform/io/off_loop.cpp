#include "platform/io/off_loop.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>

#include <algorithm>
#include <array>

namespace qm::io {

namespace {

// A local disk answers within this: nothing else runs meanwhile, so the
// common case is as plain as a direct call.
constexpr int kQuickMs = 5;
// About a frame: the window repaints and answers between two looks.
constexpr int kSliceMs = 16;

std::array<uint64_t, 2> moves{};
bool closed = false;
int atOnceOnly = 0;

uint64_t& movesOf(Strand strand) { return moves[strand == Strand::Browse ? 0 : 1]; }

// The arrow with the hourglass while the window waits on a drive.
class BusyPointer {
public:
    BusyPointer()
        : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (shown_) QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    ~BusyPointer()
    {
        if (shown_) QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    bool shown_;
};

class CloseWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) windowClosing();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

AtOnceOnly::AtOnceOnly() { ++atOnceOnly; }
AtOnceOnly::~AtOnceOnly() { --atOnceOnly; }
bool AtOnceOnly::active() { return atOnceOnly > 0; }

void endWaitsWithWindow(QObject* window) { window->installEventFilter(new CloseWatch(window)); }

void moveOn(Strand strand) { ++movesOf(strand); }

uint64_t movesSoFar(Strand strand) { return movesOf(strand); }

void windowClosing() { closed = true; }

bool windowClosed() { return closed; }

void Completion::finish()
{
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    finished_.notify_all();
}

bool Completion::waitFor(int ms)
{
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done_; });
}

Waited waitFor(const std::function<bool(int ms)>& ready, const WaitRules& rules)
{
    if (closed) return Waited::Overtaken;
    if (ready(kQuickMs)) return Waited::Done;
    if (atOnceOnly > 0) return Waited::TimedOut;
    const uint64_t at = movesOf(rules.strand);
    const QDeadlineTimer deadline =
        rules.deadlineMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(std::max(0, rules.deadlineMs - kQuickMs));
    const BusyPointer busy;
    const auto flags = rules.takesInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    for (;;) {
        // Events handled here may run the user's next move, nested: it wins.
        QCoreApplication::processEvents(flags);
        if (closed || movesOf(rules.strand) != at) return Waited::Overtaken;
        const qint64 left = deadline.remainingTime();
        if (ready(int(left < 0 ? kSliceMs : std::min<qint64>(kSliceMs, left)))) return Waited::Done;
        if (deadline.hasExpired()) return Waited::TimedOut;
    }
}

}  // namespace qm::io
