// Typing a listed file that its name does not settle takes one lstat. A search
// hands those names here as it reads them, a few hundred before it returns
// them, and one thread of the process looks at them meanwhile: the caller then
// finds the answer ready instead of waiting on the file system.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace qm::listing {

// The lstat answers for some names of one folder, in the order they were asked.
class StatBatch {
public:
    // The folder is duplicated: the batch may be looked at after its search closed.
    explicit StatBatch(int folderFd);
    ~StatBatch();
    StatBatch(const StatBatch&) = delete;
    StatBatch& operator=(const StatBatch&) = delete;

    size_t add(const char* name);  // before submit; the name's index
    // Looks at every name on the shared thread, in order.
    static void submit(const std::shared_ptr<StatBatch>& batch);
    // The answer for the name at index, once the thread has it: false when the
    // lstat failed. The search that made the batch is the only caller.
    bool take(size_t index, struct stat& st) const;
    // No answer of it is wanted any more: the thread skips the rest.
    void drop() { dropped_.store(true, std::memory_order_relaxed); }

private:
    friend class StatThread;
    void run();

    int folderFd_;
    std::vector<std::string> names_;
    std::vector<struct stat> answers_;
    std::vector<unsigned char> found_;  // not vector<bool>: the thread writes each on its own
    std::atomic<size_t> done_{0};
    std::atomic<bool> dropped_{false};
};

}  // namespace qm::listing
