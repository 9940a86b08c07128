#include "platform/io/io_threads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>
#include <QtGlobal>

namespace qm::io {

namespace {

// Enough for the lookups a network share serves side by side; past it, jobs
// queue. Jobs stuck on a dead drive count too, so the cap is generous.
constexpr int kMaxThreads = 96;
constexpr auto kIdleEnd = std::chrono::seconds(10);

class Pool {
public:
    void post(std::function<void()> job)
    {
        // A child forked from a process with threads has none of them (and
        // maybe a lock held by one): it makes its calls itself.
        if (::getpid() != pid_) {
            job();
            return;
        }
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
        // Idle threads that are already woken but not yet running count as idle
        // until they take a job: a new thread only when jobs outnumber them.
        if (qsizetype(queue_.size()) > idle_ && threads_ < kMaxThreads) {
            ++threads_;
            std::thread([this] { loop(); }).detach();
        }
        wake_.notify_one();
    }
    int threads()
    {
        const std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    void loop()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            const bool work = wake_.wait_for(lock, kIdleEnd, [&] { return !queue_.empty(); });
            --idle_;
            if (!work) break;
            std::function<void()> job = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            job();
            job = nullptr;  // what it owns goes here, outside the lock
            lock.lock();
        }
        --threads_;
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    int threads_ = 0;
    int idle_ = 0;
    const pid_t pid_ = ::getpid();
};

// Never destroyed: a thread may still be inside a call when the program ends.
Pool& pool()
{
    static Pool& instance = *new Pool;
    return instance;
}

}  // namespace

void post(std::function<void()> job) { pool().post(std::move(job)); }

void onWindowThread(const QPointer<QObject>& context, std::function<void()> then)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [context, then = std::move(then)] {
            if (context) then();
        },
        Qt::QueuedConnection);
}

int threadCount() { return pool().threads(); }

}  // namespace qm::io
