// Nodes of a tree by number, kept in chunks that never move: growing the pool
// copies nothing, and a freed number is handed out again first. A clear keeps
// the chunks for the next fill.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

template <class Node>
class NodePool {
public:
    Node& operator[](uint32_t n) { return chunks_[n >> kShift][n & kMask]; }
    const Node& operator[](uint32_t n) const { return chunks_[n >> kShift][n & kMask]; }

    // The number of a node to use; it holds whatever it last held.
    uint32_t add()
    {
        if (!free_.empty()) {
            const uint32_t n = free_.back();
            free_.pop_back();
            return n;
        }
        if ((used_ >> kShift) == chunks_.size()) chunks_.emplace_back(new Node[kChunk]);
        return used_++;
    }
    void free(uint32_t n) { free_.push_back(n); }
    void clear()
    {
        used_ = 0;
        free_.clear();
    }

private:
    static constexpr uint32_t kShift = 6;
    static constexpr uint32_t kChunk = 1u << kShift;
    static constexpr uint32_t kMask = kChunk - 1;

    std::vector<std::unique_ptr<Node[]>> chunks_;
    std::vector<uint32_t> free_;
    uint32_t used_ = 0;
};

}  // namespace qm
