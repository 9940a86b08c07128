// A RowShrinker fed from the reader's thread and run on a thread of its own:
// each span is copied into a batch, and while the reader decodes the next
// rows the worker adds the batch before, so the reduction costs the reader
// little more than the copy. An output of the source's own size, a plain copy,
// is made on the reader's thread. The same calls as RowShrinker's.
#pragma once

#include "decoder/shrink/row_shrinker.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qm {

class BackgroundShrinker {
public:
    BackgroundShrinker(const RowLayout& source, const QSize& output);
    ~BackgroundShrinker();  // stops the worker, whatever was added
    BackgroundShrinker(const BackgroundShrinker&) = delete;
    BackgroundShrinker& operator=(const BackgroundShrinker&) = delete;

    // RowShrinker's need and two batches.
    static qint64 memoryNeed(const RowLayout& source, const QSize& output);

    bool isValid() const { return valid_; }
    void addRow(int y, const void* samples) { addPixels(y, 0, layout_.size.width(), 1, samples); }
    void addPixels(int y, int x, int count, int step, const void* first);
    QImage take();  // once every span added is in

private:
    struct Span {
        int y, x, count, step;
        size_t offset;
    };
    struct Batch {
        std::vector<uint8_t> bytes;
        std::vector<Span> spans;
    };
    void handOver();
    void work();

    RowLayout layout_;
    RowShrinker shrinker_;  // the worker's alone until take()
    bool valid_;
    Batch filling_, full_;
    bool ready_ = false, done_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread worker_;
};

}  // namespace qm
