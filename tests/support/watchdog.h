// Ends the test program when a step runs longer than a generous bound, naming
// the step: a hang shows as a failure instead of a stalled run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace qm::test {

class Watchdog {
public:
    explicit Watchdog(std::string step, std::chrono::seconds bound = std::chrono::seconds(10))
        : thread_([this, step = std::move(step), bound] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, bound, [this] { return finished_; })) {
                  std::fprintf(stderr, "hang: %s took longer than %llds\n", step.c_str(),
                               static_cast<long long>(bound.count()));
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;  // last: starts once the members it uses exist
};

}  // namespace qm::test
