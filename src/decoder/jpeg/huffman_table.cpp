/*
 * Turns a table's code counts and symbols into lookups indexed by the next 9 bits, plus per-length
 * limits for longer codes. A DC table gets a second lookup, derived from the first, that yields
 * the whole difference at once. Decoding tries the lookups first and reaches the per-length search
 * only when they hold 0.
 */
#include "decoder/jpeg/huffman_table.h"

namespace qm {

bool JpegHuffmanTable::build(const uint8_t (&counts)[16], const uint8_t* symbols, bool dc)
{
    // Cleared first and set only at the end, so a table rejected halfway does not count as
    // defined, even if an earlier build succeeded.
    defined_ = false;
    fast_.fill(0);
    int total = 0;
    for (const uint8_t c : counts) total += c;
    if (total > 256) return false;
    int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[length - 1];
        // The all-ones code of a length is reserved.
        if (count > 0 && code + count >= (1 << length)) return false;
        // With two 2-bit codes and one 3-bit code, the 3-bit code is 4 and its symbol index 2, so
        // this stores -2 and decodeLong finds 4 - 2 = 2.
        firstIndex_[size_t(length)] = index - code;
        lastCode_[size_t(length)] = count == 0 ? -1 : code + count - 1;
        for (int i = 0; i < count; ++i, ++code, ++index) {
            const uint8_t symbol = symbols[index];
            if (dc && symbol > 15) return false;
            symbols_[size_t(index)] = symbol;
            if (length <= kFastBits) {
                const int spare = kFastBits - length;
                for (int fill = 0; fill < (1 << spare); ++fill)
                    fast_[size_t((code << spare) | fill)] = uint16_t(length << 8 | symbol);
            }
        }
        code <<= 1;
    }
    if (dc) fillFastDifferences();
    defined_ = true;
    return true;
}

void JpegHuffmanTable::fillFastDifferences()
{
    fastDifference_.fill(0);
    for (uint32_t bits = 0; bits < fast_.size(); ++bits) {
        const uint16_t entry = fast_[bits];
        const int length = entry >> 8;
        const int category = entry & 0xFF;
        if (entry == 0 || length + category > kFastBits) continue;
        // The category's bits follow the code within the same lookup.
        const auto raw = int32_t((bits >> (kFastBits - length - category)) & ((1u << category) - 1));
        // The lower half of a category's range stands for negative values: in category 3, raw 2
        // becomes 2 - 8 + 1 = -5, while raw 5 stays 5.
        const int32_t difference =
            category == 0 ? 0 : raw < (1 << (category - 1)) ? raw - (1 << category) + 1 : raw;
        fastDifference_[bits] = int32_t(uint32_t(difference) << 8) | (length + category);
    }
}

int JpegHuffmanTable::decodeLong(JpegBitReader& bits) const
{
    const uint32_t next = bits.peek(16);
    // The search can start at 10 bits because a shorter code would have hit the lookup. A length
    // without codes has a last code of -1, which no prefix can match.
    for (int length = kFastBits + 1; length <= 16; ++length) {
        const auto code = int32_t(next >> (16 - length));
        if (code <= lastCode_[size_t(length)]) {
            bits.drop(length);
            const int32_t index = code + firstIndex_[size_t(length)];
            return symbols_[size_t(index)];
        }
    }
    return -1;
}

}  // namespace qm
