/*
 * Moves the summing of rows to a second thread with two batches that trade places. The reader
 * fills filling_ without a lock; handOver() waits until the worker is done with full_, then swaps
 * them. ready_ says that full_ belongs to the worker, done_ that no more will come.
 */
#include "decoder/shrink/background_shrinker.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

// Large enough that handing over costs nothing beside the rows, small
// enough that two stay well within a preview's memory.
constexpr size_t kBatchBytes = size_t{2} << 20;

}  // namespace

BackgroundShrinker::BackgroundShrinker(const RowLayout& source, const QSize& output)
    : layout_(source), shrinker_(source, output), valid_(shrinker_.isValid())
{
    // Without a worker, addPixels() and take() go straight to the shrinker.
    if (!shrinker_.isValid() || output == source.size) return;
    filling_.bytes.reserve(kBatchBytes);
    worker_ = std::thread([this] { work(); });
}

BackgroundShrinker::~BackgroundShrinker()
{
    if (!worker_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

qint64 BackgroundShrinker::memoryNeed(const RowLayout& source, const QSize& output)
{
    const qint64 need = RowShrinker::memoryNeed(source, output);
    if (need < 0 || output == source.size) return need;
    const qint64 row = qint64(source.size.width()) * source.channels * source.bits / 8;
    // A row can outgrow a batch: 300000 RGBA pixels of 16 bits take 2,400,000 bytes, over the
    // 2,097,152 reserved.
    return need + 2 * std::max<qint64>(qint64(kBatchBytes), row);
}

void BackgroundShrinker::addPixels(int y, int x, int count, int step, const void* first)
{
    if (!worker_.joinable()) return shrinker_.addPixels(y, x, count, step, first);
    if (count <= 0 || step < 1) return;
    // The pixels from the first to the last, those between included.
    const size_t pixelBytes = size_t(layout_.channels * layout_.bits / 8);
    // Nothing is copied after the last pixel: count 3 and step 4 make 9 pixels, not 12.
    const size_t bytes = (size_t(count - 1) * size_t(step) + 1) * pixelBytes;
    if (!filling_.spans.empty() && filling_.bytes.size() + bytes > kBatchBytes) handOver();
    const size_t offset = filling_.bytes.size();
    filling_.bytes.resize(offset + bytes);
    std::memcpy(filling_.bytes.data() + offset, first, bytes);
    // An offset, since a later resize may move the bytes.
    filling_.spans.push_back({y, x, count, step, offset});
}

void BackgroundShrinker::handOver()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_; });
    std::swap(filling_, full_);
    ready_ = true;
    lock.unlock();
    changed_.notify_all();
    filling_.bytes.clear();
    filling_.spans.clear();
}

void BackgroundShrinker::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ready_ || done_; });
        // ready_ is tested before done_ counts, so a batch handed over is still added.
        if (!ready_) return;
        lock.unlock();
        // Runs unlocked; ready_ stays true and keeps handOver() away from full_.
        for (const Span& s : full_.spans) shrinker_.addPixels(s.y, s.x, s.count, s.step, full_.bytes.data() + s.offset);
        lock.lock();
        ready_ = false;
        changed_.notify_all();
    }
}

QImage BackgroundShrinker::take()
{
    if (!worker_.joinable()) return shrinker_.take();
    if (!filling_.spans.empty()) handOver();
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !ready_; });
        done_ = true;
    }
    changed_.notify_all();
    worker_.join();
    return shrinker_.take();
}

}  // namespace qm
