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
// insert without a cache miss on the keys themselves.
struct KeyPrefix {
    uint64_t high = 0;
    uint64_t low = 0;
    uint32_t length = 0;
    explicit KeyPrefix(const QByteArray& key = {});
    // <0, 0, >0 where the prefixes decide; otherwise 0 with settled false.
    int compare(const KeyPrefix& other, bool& settled) const;
};

}  // namespace qm
