// A Huffman table of a DHT segment, ready to decode: codes up to 9 bits long by
// one lookup, longer ones by their length's last code.
#pragma once

#include "decoder/jpeg/bit_reader.h"

#include <array>
#include <cstdint>

namespace qm {

class JpegHuffmanTable {
public:
    // From the DHT counts of codes of each length 1 to 16 and the symbols in
    // code order; false for a table whose codes overflow their lengths, or a DC
    // table with a category over 15.
    bool build(const uint8_t (&counts)[16], const uint8_t* symbols, bool dc);
    bool defined() const { return defined_; }

    // A DC difference: its category's code and the bits after it. False for a
    // code the table does not have.
    bool decodeDifference(JpegBitReader& bits, int32_t* difference) const
    {
        const int32_t fast = fastDifference_[bits.peek(kFastBits)];
        if (fast != 0) {
            bits.drop(fast & 0xFF);
            *difference = fast >> 8;
            return true;
        }
        const int category = decode(bits);
        if (category < 0) return false;
        *difference = bits.extended(category);
        return true;
    }

    // The next symbol, or -1 for a code the table does not have.
    int decode(JpegBitReader& bits) const
    {
        const uint16_t fast = fast_[bits.peek(kFastBits)];
        if (fast != 0) {
            bits.drop(fast >> 8);
            return fast & 0xFF;
        }
        return decodeLong(bits);
    }

private:
    static constexpr int kFastBits = 9;

    int decodeLong(JpegBitReader& bits) const;
    void fillFastDifferences();

    bool defined_ = false;
    std::array<uint16_t, 1 << kFastBits> fast_{};  // length << 8 | symbol, 0 when longer
    // For a DC table: difference << 8 | length of code and bits together, 0 when longer.
    std::array<int32_t, 1 << kFastBits> fastDifference_{};
    std::array<int32_t, 17> lastCode_{};           // by length, -1 when none
    std::array<int32_t, 17> firstIndex_{};         // symbol index of the length's first code, less that code
    std::array<uint8_t, 256> symbols_{};
};

}  // namespace qm
