#include "platform/win32/stat_ahead.h"

#include <condition_variable>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace qm::listing {

// The one thread, started by the first batch. It is never stopped: it only
// ever holds batches of its own, and the program may end while it looks.
class StatThread {
public:
    static StatThread& get()
    {
        static StatThread& thread = *new StatThread;
        return thread;
    }
    // A child forked after the thread started has no such thread.
    bool inThisProcess() const { return ::getpid() == pid_; }
    void push(std::shared_ptr<StatBatch> batch)
    {
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(batch));
        }
        wake_.notify_one();
    }
    ~StatThread() = delete;
    StatThread(const StatThread&) = delete;
    StatThread& operator=(const StatThread&) = delete;

private:
    StatThread() { std::thread([this] { loop(); }).detach(); }
    [[noreturn]] void loop()
    {
        for (;;) {
            std::shared_ptr<StatBatch> batch;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !queue_.empty(); });
                batch = std::move(queue_.front());
                queue_.pop_front();
            }
            batch->run();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<StatBatch>> queue_;
    const pid_t pid_ = ::getpid();
};

StatBatch::StatBatch(int folderFd) : folderFd_(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0)) {}

StatBatch::~StatBatch()
{
    if (folderFd_ >= 0) ::close(folderFd_);
}

size_t StatBatch::add(const char* name)
{
    names_.emplace_back(name);
    return names_.size() - 1;
}

void StatBatch::submit(const std::shared_ptr<StatBatch>& batch)
{
    batch->answers_.resize(batch->names_.size());
    batch->found_.resize(batch->names_.size());
    StatThread& thread = StatThread::get();
    if (thread.inThisProcess()) {
        thread.push(batch);
    } else {
        batch->run();
    }
}

void StatBatch::run()
{
    for (size_t i = 0; i < names_.size(); ++i) {
        // A dropped batch still counts its names as done; nobody waits for them.
        const bool found = !dropped_.load(std::memory_order_relaxed) && folderFd_ >= 0 &&
                           ::fstatat(folderFd_, names_[i].c_str(), &answers_[i], AT_SYMLINK_NOFOLLOW) == 0;
        found_[i] = found ? 1 : 0;
        done_.store(i + 1, std::memory_order_release);
        done_.notify_all();
    }
}

bool StatBatch::take(size_t index, struct stat& st) const
{
    for (size_t done = done_.load(std::memory_order_acquire); done <= index;
         done = done_.load(std::memory_order_acquire))
        done_.wait(done, std::memory_order_acquire);
    if (found_[index] == 0) return false;
    st = answers_[index];
    return true;
}

}  // namespace qm::listing
