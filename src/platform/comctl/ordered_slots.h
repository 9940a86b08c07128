// The display order of a list: item slots in a counted B+-tree, so the slot at
// a position, the position of a slot and an insertion in order all cost about
// log n, a whole new order is linear and a clear is constant.
//
//   inner    count [ 40 | 37 | 52 ]  last [ e | k | r ]  one entry per child
//                    |      |      |
//   leaves       [a .. e] [f .. k] [l .. r]   linked left to right for visiting
//   home_    slot -> its leaf, so finding a slot needs no comparison
//
// Each slot's sort-key prefix sits next to it, in its leaf and as a child's
// last in the inner nodes, so a sorted insert reads a few cache lines per level
// and never an entry elsewhere. Small nodes keep what an insert moves under a
// kilobyte: in a large list that move, not the search, was the cost.
#pragma once

#include "platform/comctl/natural_key.h"
#include "platform/comctl/node_pool.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

class OrderedSlots {
public:
    static constexpr uint32_t kLeafSlots = 64;
    static constexpr uint32_t kFanout = 64;  // children of an inner node

    // A slot and its key prefix in 24 bytes: the slot takes the prefix's padding.
    struct Item {
        uint64_t high;
        uint64_t low;
        uint32_t length;
        uint32_t slot;
        KeyPrefix key() const { return {high, low, length}; }
    };
    static Item item(uint32_t slot, const KeyPrefix& key) { return {key.high, key.low, key.length, slot}; }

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
    void assign(const std::vector<Item>& order);  // items by position

    // Calls f(slot) for count slots from position on.
    template <class F>
    void visit(size_t from, size_t count, F f) const;

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    struct Leaf {
        uint32_t size = 0;
        uint32_t parent = kNone;
        uint32_t prev = kNone;  // neighbouring leaves in the order
        uint32_t next = kNone;
        std::array<Item, kLeafSlots> items;
    };
    struct Inner {
        uint32_t size = 0;  // children
        uint32_t parent = kNone;
        std::array<uint32_t, kFanout> child;  // leaves_ or inners_, by level
        std::array<uint32_t, kFanout> count;  // slots under each child
        std::array<Item, kFanout> last;       // each child's last slot
    };

    // Where an item goes among n sorted ones: the first it comes before, or n.
    struct Search {
        uint32_t (*run)(const void* context, const Item* items, uint32_t n);
        const void* context;
        uint32_t operator()(const Item* items, uint32_t n) const { return run(context, items, n); }
    };

    size_t insert(const Item& item, const Search& search);
    std::pair<uint32_t, uint32_t> locate(size_t position) const;  // leaf, offset
    void prefetch(uint32_t node, uint32_t level) const;
    bool full(uint32_t node, uint32_t level) const;
    uint32_t sizeOf(uint32_t node, uint32_t level) const;
    Item lastOf(uint32_t node, uint32_t level) const;
    uint32_t parentOf(uint32_t node, uint32_t level) const;
    void setParent(uint32_t node, uint32_t level, uint32_t parent);
    uint32_t indexIn(uint32_t parent, uint32_t child) const;
    void growRoot();
    void split(uint32_t parent, uint32_t index, uint32_t level, bool atEnd);
    void merge(uint32_t parent, uint32_t index, uint32_t level);  // child index+1 into child index
    void rebalance(uint32_t leaf);
    void drop(uint32_t node, uint32_t level);
    void refreshLasts(uint32_t leaf);
    uint32_t newLeaf();
    uint32_t newInner();
    void setHome(uint32_t slot, uint32_t leaf);

    NodePool<Leaf> leaves_;
    NodePool<Inner> inners_;
    std::vector<uint32_t> home_;  // kNone for slots not in the order
    uint32_t root_ = kNone;
    uint32_t height_ = 0;  // inner levels above the leaves
    size_t size_ = 0;
};

template <class Less>
size_t OrderedSlots::insertSorted(uint32_t slot, const KeyPrefix& key, Less less)
{
    struct Context {
        const KeyPrefix& key;
        uint32_t slot;
        Less& less;
    };
    const Context context{key, slot, less};
    const auto firstAfter = [](const void* self, const Item* items, uint32_t n) {
        const Context& c = *static_cast<const Context*>(self);
        uint32_t from = 0;
        uint32_t to = n;
        while (from < to) {
            const uint32_t mid = (from + to) / 2;
            if (c.less(c.key, c.slot, items[mid].key(), items[mid].slot)) {
                to = mid;
            } else {
                from = mid + 1;
            }
        }
        return from;
    };
    return insert(item(slot, key), Search{firstAfter, &context});
}

template <class F>
void OrderedSlots::visit(size_t from, size_t count, F f) const
{
    if (from >= size_) return;
    auto [leaf, offset] = locate(from);
    for (; count > 0 && leaf != kNone; leaf = leaves_[leaf].next, offset = 0) {
        const Leaf& run = leaves_[leaf];
        for (; count > 0 && offset < run.size; ++offset, --count) f(run.items[offset].slot);
    }
}

}  // namespace qm
