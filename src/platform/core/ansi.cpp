/*
 * Converts between bytes and QString and fills fixed char fields. Decoding and field copying share
 * one strict UTF-8 check: the decoder uses it to find the bytes to escape, the copier to see
 * whether its cut split a character. Encoding looks for the escapes alone.
 */
#include "platform/core/ansi.h"

#include <cstring>

namespace qm {

namespace {
// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not one.
int validSequence(const unsigned char* s, int i, int n)
{
    const unsigned char c = s[i];
    int len = 0;
    uint32_t cp = 0;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return 0;
    if (i + len > n) return 0;
    for (int k = 1; k < len; ++k) {
        if ((s[i + k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // Rejects overlong forms and encoded surrogates. Without the latter check, ED B2 80 would
    // decode to U+DC80, which ToAnsi turns into the single byte 80.
    if (len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
    if (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
    return len;
}
}  // namespace

QString FromAnsi(const QByteArray& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int n = static_cast<int>(bytes.size());
    // Most file names are ASCII: one pass, no validation needed.
    int ascii = 0;
    while (ascii < n && s[ascii] < 0x80) ++ascii;
    if (ascii == n) return QString::fromLatin1(bytes);
    QString out;
    out.reserve(n);
    int i = 0;
    while (i < n) {
        int run = i;
        int len = 0;
        while (run < n && (len = validSequence(s, run, n)) > 0) run += len;
        if (run > i) out += QString::fromUtf8(bytes.constData() + i, run - i);
        if (run < n) {
            // The byte is 0x80 or above here, as ASCII always validates: FF becomes U+DCFF.
            out += QChar(char16_t(0xDC00 + s[run]));
            ++run;
        }
        i = run;
    }
    return out;
}

QString FromAnsi(const char* nulTerminated) { return FromAnsi(QByteArray(nulTerminated)); }

QByteArray ToAnsi(const QString& text)
{
    QByteArray out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        // After a high surrogate, such a unit is the second half of a real pair and must stay with
        // it.
        const bool escaped = u >= 0xDC80 && u <= 0xDCFF &&
                             !(i > 0 && text.at(i - 1).isHighSurrogate());
        if (escaped) {
            out += QStringView(text).mid(start, i - start).toUtf8();
            out += char(u - 0xDC00);
            start = i + 1;
        }
    }
    // An escape sets start to at least 1, even one at index 0.
    if (start == 0) return text.toUtf8();  // nothing escaped
    out += QStringView(text).mid(start).toUtf8();
    return out;
}

void CopyToAnsiField(const QString& text, char* field, int size) { CopyToAnsiField(ToAnsi(text), field, size); }

void CopyToAnsiField(const QByteArray& bytes, char* field, int size)
{
    if (size <= 0) return;
    int len = static_cast<int>(qMin<qsizetype>(bytes.size(), size - 1));
    // Step back over a cut UTF-8 sequence.
    if (len < bytes.size()) {
        int k = len;
        while (k > 0 && (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80) --k;
        // Example: 61 C3 A9 into a field of 3 gives len 2, and byte 2 is a continuation, so k goes
        // back to 1. C3 needs two bytes but has one before the cut, so len becomes 1. A sequence
        // that ends before the cut is kept.
        if (k < len && validSequence(reinterpret_cast<const unsigned char*>(bytes.constData()), k, len) == 0) len = k;
    }
    std::memcpy(field, bytes.constData(), static_cast<size_t>(len));
    std::memset(field + len, 0, static_cast<size_t>(size - len));
}

}  // namespace qm
