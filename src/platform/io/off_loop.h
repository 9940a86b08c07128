// Waiting for a call on a drive without freezing the window. The call runs on
// an I/O thread; meanwhile the window paints, answers the window manager and,
// where the rules say so, takes the user's input. The user's next move of the
// same kind overtakes the wait: the caller goes on without the result, and the
// result, whenever it comes, is dropped.
#pragma once

#include "platform/io/io_threads.h"

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace qm::io {

// What a wait belongs to: browsing (drives, folders, filters, listings) or the
// preview of the selected entry.
enum class Strand { Browse, Preview };

// A move of that kind: every wait of the strand begun before it is overtaken.
void moveOn(Strand strand);
uint64_t movesSoFar(Strand strand);
// The window is closing: every wait is overtaken, and none waits again.
void windowClosing();
bool windowClosed();
// Calls windowClosing() when window is closed (any QObject that gets the close event).
void endWaitsWithWindow(QObject* window);

// While one is alive, waits give up after the first moment (TimedOut): for
// work the user has not asked for, such as reading ahead, which must never
// hold up the window.
class AtOnceOnly {
public:
    AtOnceOnly();
    ~AtOnceOnly();
    AtOnceOnly(const AtOnceOnly&) = delete;
    AtOnceOnly& operator=(const AtOnceOnly&) = delete;
    static bool active();
};

struct WaitRules {
    Strand strand = Strand::Browse;
    bool takesInput = true;  // false: input waits in the queue, in order, until the call ends
    int deadlineMs = -1;     // -1: as long as the call takes, unless overtaken
};

enum class Waited { Done, Overtaken, TimedOut };

// Set once by the job, waited for by the window.
class Completion {
public:
    void finish();
    bool waitFor(int ms);  // true once finished

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
};

// Waits until ready(ms), which may block up to ms, says the awaited thing is there.
Waited waitFor(const std::function<bool(int ms)>& ready, const WaitRules& rules);
inline Waited waitFor(Completion& completion, const WaitRules& rules)
{
    return waitFor([&](int ms) { return completion.waitFor(ms); }, rules);
}

// The result of call() run on an I/O thread; nullopt when the wait ended first
// (how says why). call owns what it uses: it may outlive the wait.
template <class F>
auto offLoop(F call, const WaitRules& rules, Waited* how = nullptr) -> std::optional<decltype(call())>
{
    using Result = decltype(call());
    struct Shared {
        Completion completion;
        std::optional<Result> result;
    };
    auto shared = std::make_shared<Shared>();
    post([shared, call = std::move(call)]() mutable {
        shared->result.emplace(call());
        shared->completion.finish();
    });
    const Waited waited = waitFor(shared->completion, rules);
    if (how != nullptr) *how = waited;
    if (waited != Waited::Done) return std::nullopt;
    return std::move(shared->result);
}

}  // namespace qm::io
