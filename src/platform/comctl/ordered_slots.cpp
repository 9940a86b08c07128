#include "platform/comctl/ordered_slots.h"

namespace qm {

void OrderedSlots::clear()
{
    blocks_.clear();
    lasts_.clear();
    lastKeys_.clear();
    tree_.clear();
    home_.clear();
    size_ = 0;
}

std::pair<size_t, size_t> OrderedSlots::locate(size_t position) const
{
    // Fenwick descent: the last block whose start is at or before position.
    size_t block = 0;
    size_t step = 1;
    while (step * 2 <= blocks_.size()) step *= 2;
    for (; step > 0; step /= 2) {
        if (block + step <= blocks_.size() && tree_[block + step] <= position) {
            block += step;
            position -= tree_[block];
        }
    }
    return {block, position};
}

size_t OrderedSlots::blockStart(size_t block) const
{
    size_t sum = 0;
    for (size_t i = block; i > 0; i -= i & (~i + 1)) sum += tree_[i];
    return sum;
}

uint32_t OrderedSlots::at(size_t position) const
{
    const auto [block, offset] = locate(position);
    return blocks_[block]->ids[offset];
}

size_t OrderedSlots::positionOf(uint32_t slot) const
{
    const Block* block = home_[slot];
    const auto offset = std::find(block->ids.begin(), block->ids.end(), slot) - block->ids.begin();
    return blockStart(block->index) + size_t(offset);
}

void OrderedSlots::append(uint32_t slot)
{
    if (blocks_.empty() || blocks_.back()->ids.size() >= kMaxBlock) newBlock(blocks_.size());
    grow(blocks_.size() - 1, blocks_.back()->ids.size(), slot, KeyPrefix());
}

void OrderedSlots::setLast(size_t block)
{
    lasts_[block] = blocks_[block]->ids.back();
    lastKeys_[block] = blocks_[block]->keys.back();
}

void OrderedSlots::grow(size_t block, size_t offset, uint32_t slot, const KeyPrefix& key)
{
    std::vector<uint32_t>& run = blocks_[block]->ids;
    run.insert(run.begin() + std::ptrdiff_t(offset), slot);
    std::vector<KeyPrefix>& keys = blocks_[block]->keys;
    keys.insert(keys.begin() + std::ptrdiff_t(offset), key);
    setLast(block);
    setHome(slot, blocks_[block].get());
    ++size_;
    addToTree(block, 1);
    if (run.size() > kMaxBlock) split(block);
}

void OrderedSlots::erase(uint32_t slot)
{
    Block* block = home_[slot];
    std::vector<uint32_t>& run = block->ids;
    const auto at = std::find(run.begin(), run.end(), slot);
    block->keys.erase(block->keys.begin() + (at - run.begin()));
    run.erase(at);
    home_[slot] = nullptr;
    --size_;
    if (run.empty()) {
        const size_t index = block->index;
        blocks_.erase(blocks_.begin() + std::ptrdiff_t(index));
        lasts_.erase(lasts_.begin() + std::ptrdiff_t(index));
        lastKeys_.erase(lastKeys_.begin() + std::ptrdiff_t(index));
        reindex(index);
        rebuildTree();
        return;
    }
    setLast(block->index);
    addToTree(block->index, -1);
}

void OrderedSlots::assign(const std::vector<uint32_t>& order, const std::vector<KeyPrefix>& keys)
{
    clear();
    // Half-full blocks leave room for the entries added in order afterwards.
    constexpr size_t kFill = kMaxBlock / 2;
    for (size_t from = 0; from < order.size(); from += kFill) {
        auto block = std::make_unique<Block>();
        block->index = blocks_.size();
        const size_t to = std::min(order.size(), from + kFill);
        block->ids.assign(order.begin() + std::ptrdiff_t(from), order.begin() + std::ptrdiff_t(to));
        if (keys.empty()) {
            block->keys.resize(block->ids.size());
        } else {
            block->keys.assign(keys.begin() + std::ptrdiff_t(from), keys.begin() + std::ptrdiff_t(to));
        }
        for (uint32_t slot : block->ids) setHome(slot, block.get());
        lasts_.push_back(block->ids.back());
        lastKeys_.push_back(block->keys.back());
        blocks_.push_back(std::move(block));
    }
    size_ = order.size();
    rebuildTree();
}

void OrderedSlots::split(size_t block)
{
    newBlock(block + 1);
    std::vector<uint32_t>& full = blocks_[block]->ids;
    std::vector<uint32_t>& half = blocks_[block + 1]->ids;
    half.assign(full.begin() + std::ptrdiff_t(full.size() / 2), full.end());
    std::vector<KeyPrefix>& fullKeys = blocks_[block]->keys;
    blocks_[block + 1]->keys.assign(fullKeys.begin() + std::ptrdiff_t(full.size() / 2), fullKeys.end());
    fullKeys.resize(full.size() / 2);
    full.resize(full.size() / 2);
    setLast(block);
    setLast(block + 1);
    for (uint32_t slot : half) home_[slot] = blocks_[block + 1].get();
    // newBlock sized the tree; only the moved half changes its sums.
    addToTree(block, -std::ptrdiff_t(half.size()));
    addToTree(block + 1, std::ptrdiff_t(half.size()));
}

void OrderedSlots::addToTree(size_t block, std::ptrdiff_t delta)
{
    for (size_t i = block + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] = size_t(std::ptrdiff_t(tree_[i]) + delta);
}

void OrderedSlots::newBlock(size_t at)
{
    auto block = std::make_unique<Block>();
    block->ids.reserve(kMaxBlock + 1);
    block->keys.reserve(kMaxBlock + 1);
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(at), std::move(block));
    // set once the block has a slot
    lasts_.insert(lasts_.begin() + std::ptrdiff_t(at), 0);
    lastKeys_.insert(lastKeys_.begin() + std::ptrdiff_t(at), KeyPrefix());
    reindex(at);
    rebuildTree();
}

void OrderedSlots::reindex(size_t from)
{
    for (size_t i = from; i < blocks_.size(); ++i) blocks_[i]->index = i;
}

void OrderedSlots::rebuildTree()
{
    // Linear build: each node passes its sum on to its parent.
    tree_.assign(blocks_.size() + 1, 0);
    for (size_t i = 1; i < tree_.size(); ++i) {
        tree_[i] += blocks_[i - 1]->ids.size();
        const size_t parent = i + (i & (~i + 1));
        if (parent < tree_.size()) tree_[parent] += tree_[i];
    }
}

void OrderedSlots::setHome(uint32_t slot, Block* block)
{
    if (slot >= home_.size()) home_.resize(std::max<size_t>(slot + 1, home_.size() * 2), nullptr);
    home_[slot] = block;
}

}  // namespace qm
