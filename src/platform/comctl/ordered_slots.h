// The display order of a list: item slots in a blocked vector with a Fenwick tree
// over the block sizes, so the slot at a position, the position of a slot and an
// insertion in order all cost about log n, and a whole new order or a clear is
// linear.
//
//   blocks_  [ 7 3 9 .. ] [ 12 0 4 .. ] [ .. ]   runs of at most kMaxBlock slots
//   tree_    Fenwick sums of the block sizes: position <-> (block, offset)
//   home_    slot -> its block, so finding a slot needs no comparison
//   lasts_   [ .. 9 ] [ .. 4 ]   each block's last slot, where a sorted insert looks first
//
// Each slot's sort-key prefix sits next to it, in its block and among the
// lasts, so a sorted insert's search reads adjacent memory and not one random
// entry per step.
#pragma once

#include "platform/comctl/natural_key.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qm {

class OrderedSlots {
public:
    static constexpr size_t kMaxBlock = 512;

    size_t size() const { return size_; }
    void clear();

    uint32_t at(size_t position) const;
    size_t positionOf(uint32_t slot) const;  // the slot must be in the order

    void append(uint32_t slot);  // with an empty key
    // Places the slot before the first one that it is less than; the order must
    // already be sorted by less(keyA, a, keyB, b), a strict total order.
    template <class Less>
    size_t insertSorted(uint32_t slot, const KeyPrefix& key, Less less);
    void erase(uint32_t slot);
    // keys by position, or none for empty keys
    void assign(const std::vector<uint32_t>& order, const std::vector<KeyPrefix>& keys = {});

    // Calls f(slot) for count slots from position on.
    template <class F>
    void visit(size_t from, size_t count, F f) const;

private:
    struct Block {
        std::vector<uint32_t> ids;
        std::vector<KeyPrefix> keys;  // by position, as ids
        size_t index = 0;
    };

    std::pair<size_t, size_t> locate(size_t position) const;  // block, offset
    size_t blockStart(size_t block) const;
    void grow(size_t block, size_t offset, uint32_t slot, const KeyPrefix& key);
    void setLast(size_t block);
    void split(size_t block);
    void newBlock(size_t at);
    void reindex(size_t from);
    void rebuildTree();
    void addToTree(size_t block, std::ptrdiff_t delta);  // to the block's size
    void setHome(uint32_t slot, Block* block);

    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<uint32_t> lasts_;  // each block's last slot, side by side for the search among blocks
    std::vector<KeyPrefix> lastKeys_;  // and its key
    std::vector<size_t> tree_;  // 1-based Fenwick tree over blocks_' sizes
    std::vector<Block*> home_;
    size_t size_ = 0;
};

template <class Less>
size_t OrderedSlots::insertSorted(uint32_t slot, const KeyPrefix& key, Less less)
{
    if (size_ == 0) {
        newBlock(0);
        grow(0, 0, slot, key);
        return 0;
    }
    // The first position in [from, to) whose slot comes after the new one.
    const auto firstAfter = [&](const std::vector<uint32_t>& ids, const std::vector<KeyPrefix>& keys) {
        size_t from = 0;
        size_t to = ids.size();
        while (from < to) {
            const size_t mid = from + (to - from) / 2;
            // Both keys the next step may read are fetched while this one is compared:
            // in a large list a block's keys are rarely in the cache.
            __builtin_prefetch(&keys[from + (mid - from) / 2]);
            __builtin_prefetch(&keys[std::min(to - 1, mid + 1 + (to - mid - 1) / 2)]);
            if (less(key, slot, keys[mid], ids[mid])) {
                to = mid;
            } else {
                from = mid + 1;
            }
        }
        return from;
    };
    // Blocks are never empty. The first block whose last slot comes after the new one; else the last block.
    const size_t block = std::min(firstAfter(lasts_, lastKeys_), lasts_.size() - 1);
    const size_t offset = firstAfter(blocks_[block]->ids, blocks_[block]->keys);
    const size_t position = blockStart(block) + offset;
    grow(block, offset, slot, key);
    return position;
}

template <class F>
void OrderedSlots::visit(size_t from, size_t count, F f) const
{
    if (from >= size_) return;
    auto [block, offset] = locate(from);
    for (; count > 0 && block < blocks_.size(); ++block, offset = 0) {
        const std::vector<uint32_t>& run = blocks_[block]->ids;
        for (; count > 0 && offset < run.size(); ++offset, --count) f(run[offset]);
    }
}

}  // namespace qm
