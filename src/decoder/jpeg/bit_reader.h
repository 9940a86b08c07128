// The bits of one scan's entropy-coded data, most significant first, from a
// copy with the stuffed bytes removed and the restart markers taken out (their
// places kept). Reading on past the end gives zeros, as a decoder must to finish
// a code; a block costs at most kMaxBlockBytes, so a check per block is enough
// to catch a scan that ran past its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qm {

class JpegBitReader {
public:
    static constexpr size_t kMaxBlockBytes = 512;  // 64 codes of 16 bits, their values and corrections, and more

    // data: the segments one after the other, each restart's offset in restarts.
    JpegBitReader(std::vector<uint8_t> data, std::vector<size_t> restarts);

    // The next count (1 to 16) bits, left in place.
    uint32_t peek(int count) const
    {
        uint64_t word;
        std::memcpy(&word, data_.data() + (pos_ >> 3), sizeof word);
        return uint32_t((__builtin_bswap64(word) << (pos_ & 7)) >> (64 - count));
    }
    void drop(int count) { pos_ += size_t(count); }
    uint32_t take(int count)
    {
        const uint32_t value = peek(count);
        drop(count);
        return value;
    }
    // The value of a coefficient coded in count (0 to 15) bits after its category.
    int32_t extended(int count)
    {
        if (count == 0) return 0;
        const auto raw = int32_t(take(count));
        return raw < (1 << (count - 1)) ? raw - (1 << count) + 1 : raw;
    }

    // Still within the current segment (zeros past its end not yet needed).
    bool within() const { return pos_ <= end_ * 8; }
    // The current segment ended exactly here (what is left is padding of its
    // last byte); on to the next one, false when there is none.
    bool restart();
    // The last segment ended exactly here.
    bool endedCleanly() const;

private:
    bool endsHere() const { return within() && end_ * 8 - pos_ < 8; }

    std::vector<uint8_t> data_;
    std::vector<size_t> restarts_;
    size_t segment_ = 0;
    size_t size_ = 0;  // of the data, without the padding
    size_t pos_ = 0;   // in bits
    size_t end_ = 0;   // of the current segment, in bytes
};

}  // namespace qm
