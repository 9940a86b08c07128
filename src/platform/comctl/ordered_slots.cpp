#include "platform/comctl/ordered_slots.h"

#include <cstring>
#include <numeric>

namespace qm {

namespace {

// A node that falls below a quarter joins a neighbour when the two fill at most
// three quarters, so a merged node takes a quarter more before it splits again.
constexpr bool mergeable(uint32_t size, uint32_t neighbour, uint32_t capacity)
{
    return size < capacity / 4 && size + neighbour <= capacity / 4 * 3;
}

}  // namespace

void OrderedSlots::clear()
{
    // The nodes' memory stays for the next fill, as the entries' does.
    leaves_.clear();
    inners_.clear();
    home_.clear();
    root_ = kNone;
    height_ = 0;
    size_ = 0;
}

// The small helpers are inline: the library is built position-independent,
// where the compiler keeps a plain member function a call.
inline void OrderedSlots::prefetch(uint32_t node, uint32_t level) const
{
    // A search in a large list finds the node out of the cache: asking for all
    // of its lines at once waits for memory about once, not once per step.
    const char* from = level == 0 ? reinterpret_cast<const char*>(&leaves_[node])
                                  : reinterpret_cast<const char*>(&inners_[node].last);
    const size_t bytes = level == 0 ? sizeof(Leaf) : sizeof(Inner::last);
    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(from + at);
}

inline bool OrderedSlots::full(uint32_t node, uint32_t level) const
{
    return level == 0 ? leaves_[node].size == kLeafSlots : inners_[node].size == kFanout;
}

inline uint32_t OrderedSlots::sizeOf(uint32_t node, uint32_t level) const
{
    return level == 0 ? leaves_[node].size : inners_[node].size;
}

inline OrderedSlots::Item OrderedSlots::lastOf(uint32_t node, uint32_t level) const
{
    if (level == 0) return leaves_[node].items[leaves_[node].size - 1];
    return inners_[node].last[inners_[node].size - 1];
}

inline uint32_t OrderedSlots::parentOf(uint32_t node, uint32_t level) const
{
    return level == 0 ? leaves_[node].parent : inners_[node].parent;
}

inline void OrderedSlots::setParent(uint32_t node, uint32_t level, uint32_t parent)
{
    (level == 0 ? leaves_[node].parent : inners_[node].parent) = parent;
}

inline uint32_t OrderedSlots::indexIn(uint32_t parent, uint32_t child) const
{
    const Inner& in = inners_[parent];
    return uint32_t(std::find(in.child.begin(), in.child.begin() + in.size, child) - in.child.begin());
}

std::pair<uint32_t, uint32_t> OrderedSlots::locate(size_t position) const
{
    uint32_t node = root_;
    for (uint32_t level = height_; level > 0; --level) {
        const Inner& in = inners_[node];
        uint32_t i = 0;
        while (position >= in.count[i]) position -= in.count[i++];
        node = in.child[i];
    }
    return {node, uint32_t(position)};
}

uint32_t OrderedSlots::at(size_t position) const
{
    const auto [leaf, offset] = locate(position);
    return leaves_[leaf].items[offset].slot;
}

size_t OrderedSlots::positionOf(uint32_t slot) const
{
    uint32_t node = home_[slot];
    const Leaf& leaf = leaves_[node];
    size_t position = 0;
    while (leaf.items[position].slot != slot) ++position;
    for (uint32_t parent = leaf.parent; parent != kNone; node = parent, parent = inners_[parent].parent) {
        const Inner& in = inners_[parent];
        position = std::accumulate(in.count.begin(), in.count.begin() + indexIn(parent, node), position);
    }
    return position;
}

void OrderedSlots::append(uint32_t slot)
{
    const auto atTheEnd = [](const void*, const Item*, uint32_t n) { return n; };
    insert(item(slot, KeyPrefix()), Search{atTheEnd, nullptr});
}

size_t OrderedSlots::insert(const Item& item, const Search& search)
{
    if (root_ == kNone) root_ = newLeaf();
    if (full(root_, height_)) growRoot();
    // Down from the root, splitting a full node before entering it, so that a
    // split always finds room in its parent.
    size_t position = 0;
    uint32_t node = root_;
    for (uint32_t level = height_; level > 0; --level) {
        const uint32_t n = inners_[node].size;
        uint32_t i = search(inners_[node].last.data(), n);
        const bool atEnd = i == n;  // after every slot under this node
        if (atEnd) i = n - 1;
        prefetch(inners_[node].child[i], level - 1);
        if (full(inners_[node].child[i], level - 1)) {
            split(node, i, level - 1, atEnd);
            if (search(&inners_[node].last[i], 1) == 1) ++i;
        }
        Inner& in = inners_[node];
        position = std::accumulate(in.count.begin(), in.count.begin() + i, position);
        ++in.count[i];
        if (atEnd) in.last[i] = item;
        node = in.child[i];
    }
    Leaf& leaf = leaves_[node];
    const uint32_t offset = search(leaf.items.data(), leaf.size);
    std::memmove(&leaf.items[offset + 1], &leaf.items[offset], (leaf.size - offset) * sizeof(Item));
    leaf.items[offset] = item;
    ++leaf.size;
    setHome(item.slot, node);
    ++size_;
    return position + offset;
}

void OrderedSlots::growRoot()
{
    const uint32_t root = newInner();
    Inner& in = inners_[root];
    in.size = 1;
    in.child[0] = root_;
    in.count[0] = uint32_t(size_);
    in.last[0] = lastOf(root_, height_);
    setParent(root_, height_, root);
    root_ = root;
    ++height_;
}

void OrderedSlots::split(uint32_t parent, uint32_t index, uint32_t level, bool atEnd)
{
    // Adding at the end (appends, names that come in order) leaves the full
    // node full; elsewhere both halves get room.
    const uint32_t left = inners_[parent].child[index];
    const uint32_t keep = atEnd ? sizeOf(left, level) - 1 : sizeOf(left, level) / 2;
    const uint32_t right = level == 0 ? newLeaf() : newInner();
    uint32_t moved = 0;
    if (level == 0) {
        Leaf& from = leaves_[left];
        Leaf& to = leaves_[right];
        moved = from.size - keep;
        std::copy_n(&from.items[keep], moved, to.items.begin());
        to.size = moved;
        from.size = keep;
        to.prev = left;
        to.next = from.next;
        if (from.next != kNone) leaves_[from.next].prev = right;
        from.next = right;
        for (uint32_t i = 0; i < to.size; ++i) home_[to.items[i].slot] = right;
    } else {
        Inner& from = inners_[left];
        Inner& to = inners_[right];
        const uint32_t count = from.size - keep;
        std::copy_n(&from.child[keep], count, to.child.begin());
        std::copy_n(&from.count[keep], count, to.count.begin());
        std::copy_n(&from.last[keep], count, to.last.begin());
        to.size = count;
        from.size = keep;
        moved = std::accumulate(to.count.begin(), to.count.begin() + count, 0u);
        for (uint32_t i = 0; i < count; ++i) setParent(to.child[i], level - 1, right);
    }
    setParent(right, level, parent);
    Inner& in = inners_[parent];
    const uint32_t behind = in.size - index - 1;
    std::memmove(&in.child[index + 2], &in.child[index + 1], behind * sizeof(uint32_t));
    std::memmove(&in.count[index + 2], &in.count[index + 1], behind * sizeof(uint32_t));
    std::memmove(&in.last[index + 2], &in.last[index + 1], behind * sizeof(Item));
    ++in.size;
    in.child[index + 1] = right;
    in.count[index + 1] = moved;
    in.count[index] -= moved;
    in.last[index + 1] = in.last[index];
    in.last[index] = lastOf(left, level);
}

void OrderedSlots::erase(uint32_t slot)
{
    const uint32_t node = home_[slot];
    Leaf& leaf = leaves_[node];
    uint32_t offset = 0;
    while (leaf.items[offset].slot != slot) ++offset;
    // The slot before it becomes the last of whatever the erased one was last of.
    uint32_t before = kNone;
    if (offset + 1 == leaf.size) {
        if (offset > 0) {
            before = leaf.items[offset - 1].slot;
        } else if (leaf.prev != kNone) {
            before = lastOf(leaf.prev, 0).slot;
        }
    }
    std::memmove(&leaf.items[offset], &leaf.items[offset + 1], (leaf.size - offset - 1) * sizeof(Item));
    --leaf.size;
    home_[slot] = kNone;
    --size_;
    if (size_ == 0) {
        clear();
        return;
    }
    uint32_t child = node;
    for (uint32_t parent = leaf.parent; parent != kNone; child = parent, parent = inners_[parent].parent)
        --inners_[parent].count[indexIn(parent, child)];
    rebalance(node);
    if (before != kNone) refreshLasts(home_[before]);
}

void OrderedSlots::rebalance(uint32_t leaf)
{
    // Up from a leaf that lost a slot: an empty node leaves its parent, a small
    // one joins a neighbour.
    uint32_t node = leaf;
    for (uint32_t level = 0; level < height_; ++level) {
        const uint32_t parent = parentOf(node, level);
        const uint32_t size = sizeOf(node, level);
        if (inners_[parent].size == 1) {
            if (size > 0) break;
            // An empty only child leaves its parent empty, for the level above.
            drop(node, level);
            inners_[parent].size = 0;
            node = parent;
            continue;
        }
        const Inner& in = inners_[parent];
        const uint32_t index = indexIn(parent, node);
        const uint32_t neighbour = index + 1 < in.size ? index + 1 : index - 1;
        const uint32_t capacity = level == 0 ? kLeafSlots : kFanout;
        if (size > 0 && !mergeable(size, sizeOf(in.child[neighbour], level), capacity)) break;
        merge(parent, std::min(index, neighbour), level);
        node = parent;
    }
    // A root with one child gives way to it.
    while (height_ > 0 && inners_[root_].size == 1) {
        inners_.free(root_);
        root_ = inners_[root_].child[0];
        --height_;
        setParent(root_, height_, kNone);
    }
}

void OrderedSlots::drop(uint32_t node, uint32_t level)
{
    if (level > 0) {
        inners_.free(node);
        return;
    }
    const Leaf& leaf = leaves_[node];
    if (leaf.prev != kNone) leaves_[leaf.prev].next = leaf.next;
    if (leaf.next != kNone) leaves_[leaf.next].prev = leaf.prev;
    leaves_.free(node);
}

void OrderedSlots::merge(uint32_t parent, uint32_t index, uint32_t level)
{
    Inner& in = inners_[parent];
    const uint32_t left = in.child[index];
    const uint32_t right = in.child[index + 1];
    if (level == 0) {
        Leaf& to = leaves_[left];
        Leaf& from = leaves_[right];
        std::copy_n(from.items.begin(), from.size, &to.items[to.size]);
        for (uint32_t i = 0; i < from.size; ++i) home_[from.items[i].slot] = left;
        to.size += from.size;
    } else {
        Inner& to = inners_[left];
        Inner& from = inners_[right];
        std::copy_n(from.child.begin(), from.size, &to.child[to.size]);
        std::copy_n(from.count.begin(), from.size, &to.count[to.size]);
        std::copy_n(from.last.begin(), from.size, &to.last[to.size]);
        for (uint32_t i = 0; i < from.size; ++i) setParent(from.child[i], level - 1, left);
        to.size += from.size;
    }
    drop(right, level);
    // An emptied right child's last is the erased slot: erase puts the one before it there.
    in.last[index] = in.last[index + 1];
    in.count[index] += in.count[index + 1];
    const uint32_t behind = in.size - index - 2;
    std::memmove(&in.child[index + 1], &in.child[index + 2], behind * sizeof(uint32_t));
    std::memmove(&in.count[index + 1], &in.count[index + 2], behind * sizeof(uint32_t));
    std::memmove(&in.last[index + 1], &in.last[index + 2], behind * sizeof(Item));
    --in.size;
}

void OrderedSlots::refreshLasts(uint32_t leaf)
{
    // Up from a leaf, while its last is the last of the node above.
    const Item last = lastOf(leaf, 0);
    uint32_t child = leaf;
    for (uint32_t parent = leaves_[leaf].parent; parent != kNone; child = parent, parent = inners_[parent].parent) {
        Inner& in = inners_[parent];
        const uint32_t index = indexIn(parent, child);
        in.last[index] = last;
        if (index + 1 != in.size) break;
    }
}

void OrderedSlots::assign(const std::vector<Item>& order)
{
    clear();
    if (order.empty()) return;
    // Three quarters full, with room for the entries added in order afterwards.
    constexpr uint32_t kLeafFill = kLeafSlots / 4 * 3;
    constexpr uint32_t kInnerFill = kFanout / 4 * 3;
    // One level's nodes in order, each with its slot count and last item.
    struct Level {
        std::vector<uint32_t> nodes;
        std::vector<uint32_t> counts;
        std::vector<Item> lasts;
        void add(uint32_t node, uint32_t count, const Item& last)
        {
            nodes.push_back(node);
            counts.push_back(count);
            lasts.push_back(last);
        }
    };
    Level level;
    uint32_t prev = kNone;
    for (size_t from = 0; from < order.size(); from += kLeafFill) {
        const uint32_t node = newLeaf();
        Leaf& leaf = leaves_[node];
        leaf.size = uint32_t(std::min<size_t>(kLeafFill, order.size() - from));
        for (uint32_t i = 0; i < leaf.size; ++i) {
            leaf.items[i] = order[from + i];
            setHome(order[from + i].slot, node);
        }
        leaf.prev = prev;
        if (prev != kNone) leaves_[prev].next = node;
        prev = node;
        level.add(node, leaf.size, leaf.items[leaf.size - 1]);
    }
    // Each level groups the one below, until one node holds them all.
    height_ = 0;
    while (level.nodes.size() > 1) {
        Level above;
        for (size_t from = 0; from < level.nodes.size(); from += kInnerFill) {
            const uint32_t node = newInner();
            Inner& in = inners_[node];
            in.size = uint32_t(std::min<size_t>(kInnerFill, level.nodes.size() - from));
            std::copy_n(&level.nodes[from], in.size, in.child.begin());
            std::copy_n(&level.counts[from], in.size, in.count.begin());
            std::copy_n(&level.lasts[from], in.size, in.last.begin());
            for (uint32_t i = 0; i < in.size; ++i) setParent(in.child[i], height_, node);
            const uint32_t count = std::accumulate(in.count.begin(), in.count.begin() + in.size, 0u);
            above.add(node, count, in.last[in.size - 1]);
        }
        level = std::move(above);
        ++height_;
    }
    root_ = level.nodes[0];
    size_ = order.size();
}

uint32_t OrderedSlots::newLeaf()
{
    const uint32_t node = leaves_.add();
    Leaf& leaf = leaves_[node];
    leaf.size = 0;
    leaf.parent = leaf.prev = leaf.next = kNone;
    return node;
}

uint32_t OrderedSlots::newInner()
{
    const uint32_t node = inners_.add();
    inners_[node].size = 0;
    inners_[node].parent = kNone;
    return node;
}

inline void OrderedSlots::setHome(uint32_t slot, uint32_t leaf)
{
    if (slot >= home_.size()) home_.resize(std::max<size_t>(slot + 1, home_.size() * 2), kNone);
    home_[slot] = leaf;
}

}  // namespace qm
