#include "platform/comctl/natural_key.h"

#include "platform/core/code_points.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

using KeyBuffer = QVarLengthArray<char, 64>;  // most keys fit: no allocation

void appendUtf8(KeyBuffer& key, char32_t c)
{
    if (c < 0x80) {
        key.append(char(c));
    } else if (c < 0x800) {
        key.append(char(0xC0 | (c >> 6)));
        key.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        key.append(char(0xE0 | (c >> 12)));
        key.append(char(0x80 | ((c >> 6) & 0x3F)));
        key.append(char(0x80 | (c & 0x3F)));
    } else {
        key.append(char(0xF0 | (c >> 18)));
        key.append(char(0x80 | ((c >> 12) & 0x3F)));
        key.append(char(0x80 | ((c >> 6) & 0x3F)));
        key.append(char(0x80 | (c & 0x3F)));
    }
}

// A run of digits becomes '0', the count of its significant digits and those
// digits: a shorter number sorts first, equal lengths compare digit by digit.
// '0' keeps digits where they were against other characters, and no other
// character of the key is a digit, so a run never meets a plain character tie.
void buildKey(const QString& text, KeyBuffer& key)
{
    key.reserve(text.size() + 4);
    const auto* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = p + text.size();
    while (p < end) {
        if (isDigit(*p)) {
            while (p < end && *p == u'0') ++p;
            const char16_t* first = p;
            while (p < end && isDigit(*p)) ++p;
            const auto length = std::min<std::ptrdiff_t>(p - first, 0xFF);
            key.append('0');
            key.append(char(length));
            for (const char16_t* d = first; d < first + length; ++d) key.append(char(*d));
            continue;
        }
        char32_t c = *p++;
        if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(char16_t(c), *p++);
        if (c < 0x80)
            appendUtf8(key, LowerAsciiLetter(c));
        else
            appendUtf8(key, QChar::toCaseFolded(c));
    }
}

}  // namespace

QByteArray NaturalKey(const QString& text)
{
    KeyBuffer key;
    buildKey(text, key);
    return QByteArray(key.constData(), key.size());
}

KeyPrefix NaturalKeyPrefix(const QString& text, QByteArray& longKey)
{
    KeyBuffer key;
    buildKey(text, key);
    const KeyPrefix prefix(key.constData(), key.size());
    longKey = prefix.length > KeyPrefix::kPrefixBytes ? QByteArray(key.constData(), key.size()) : QByteArray();
    return prefix;
}

KeyPrefix::KeyPrefix(const QByteArray& key) : KeyPrefix(key.constData(), key.size()) {}

KeyPrefix::KeyPrefix(const char* key, qsizetype size) : length(uint32_t(size))
{
    for (qsizetype i = 0; i < qsizetype(kPrefixBytes); ++i) {
        const uint64_t byte = i < size ? uint8_t(key[i]) : 0;
        (i < 8 ? high : low) |= byte << (8 * (7 - i % 8));
    }
}

int CompareNaturalKeys(const QByteArray& a, const QByteArray& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    if (const int c = std::memcmp(a.constData(), b.constData(), size_t(common)); c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace qm
