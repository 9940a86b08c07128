// Sort keys for list texts: compared bytewise, they order texts case-insensitively
// and numerically ("img2" before "img10"), by code point otherwise. Building the
// key once per text keeps each comparison of a sort a plain memory compare.
#pragma once

#include <QByteArray>
#include <QString>

#include <compare>
#include <cstdint>

namespace qm {

QByteArray NaturalKey(const QString& text);
int CompareNaturalKeys(const QByteArray& a, const QByteArray& b);  // <0, 0, >0

// The first 16 bytes of a key, zero-padded, as two big-endian words, and its
// length. Kept in one small array, these settle most comparisons of a sorted
// insert without a cache miss on the keys themselves, and every comparison of
// keys that fit in them, so those keys need not be kept at all.
struct KeyPrefix {
    static constexpr uint32_t kPrefixBytes = 16;
    uint64_t high = 0;
    uint64_t low = 0;
    uint32_t length = 0;
    KeyPrefix() = default;
    explicit KeyPrefix(const QByteArray& key);
    KeyPrefix(const char* key, qsizetype size);
    constexpr KeyPrefix(uint64_t highBytes, uint64_t lowBytes, uint32_t keyLength)
        : high(highBytes), low(lowBytes), length(keyLength)
    {
    }
    // <0, 0, >0 where the prefixes decide (always when a key fits in its
    // prefix); otherwise settled is false and the whole keys decide.
    int compare(const KeyPrefix& other, bool& settled) const
    {
        settled = true;
        if (high != other.high) return high < other.high ? -1 : 1;
        if (low != other.low) return low < other.low ? -1 : 1;
        // Zero padding hides the rest of a longer key. A key that fits in its
        // prefix is then the start of the other one, followed by zero bytes: the
        // shorter is first. Only two longer keys need to be read whole.
        settled = length <= kPrefixBytes || other.length <= kPrefixBytes;
        if (!settled || length == other.length) return 0;
        return length < other.length ? -1 : 1;
    }
};

// The prefix of a text's key; longKey gets the whole key only when the prefix
// does not hold it, and is emptied otherwise.
KeyPrefix NaturalKeyPrefix(const QString& text, QByteArray& longKey);

}  // namespace qm
