// Threads for the calls that may wait on a drive: listings, lookups, opens and
// reads. A call on a stalled network share or a sleeping disk may take seconds
// or never return, so a busy pool starts another thread rather than queue
// behind it; threads that stay idle end.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

namespace qm::io {

// Runs job on an I/O thread. The job must own what it uses: its caller may
// have given up on it long before it ends.
void post(std::function<void()> job);

// Runs then on the window's thread, from any thread, unless context is gone
// by then: how a job hands its result back. The pointer is made where
// context is known to live (on the window's thread).
void onWindowThread(const QPointer<QObject>& context, std::function<void()> then);

// Threads started and not yet ended (for tests).
int threadCount();

}  // namespace qm::io
