// Case changes one code point at a time with the one-to-one mappings, so a text
// keeps its length and the escaped bytes of undecodable file names (lone
// surrogates, see ansi.h) stay as they are. QString's own case conversions turn
// lone surrogates into U+FFFD, which would make different names equal.
#pragma once

#include <QChar>
#include <QString>

#include <utility>

namespace qm {

template <class Map>
QString MapCodePoints(const QString& text, Map map)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            out += QChar(char16_t(c));
            continue;
        }
        c = map(c);
        if (QChar::requiresSurrogates(c)) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
    return out;
}

inline bool HasSurrogates(const QString& text)
{
    for (const QChar c : text)
        if (c.isSurrogate()) return true;
    return false;
}

// A to Z lowered, every other character kept.
template <class Char>
constexpr Char LowerAsciiLetter(Char c)
{
    return c >= Char('A') && c <= Char('Z') ? Char(c + 32) : c;
}

// Most file names are ASCII: only A to Z change. The text is lowered where it
// is, copied only when it has capitals and is shared; false, and untouched,
// when it is not ASCII.
inline bool LowerAscii(QString& text)
{
    qsizetype upper = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80) return false;
        if (upper < 0 && c >= u'A' && c <= u'Z') upper = i;
    }
    if (upper < 0) return true;
    char16_t* p = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = upper; i < text.size(); ++i) p[i] = LowerAsciiLetter(p[i]);
    return true;
}

inline QString LowerCodePoints(const QString& text)
{
    if (QString ascii = text; LowerAscii(ascii)) return ascii;
    return HasSurrogates(text) ? MapCodePoints(text, [](char32_t c) { return QChar::toLower(c); }) : text.toLower();
}

// A text nobody else holds is lowered in its own buffer.
inline QString LowerCodePoints(QString&& text)
{
    if (LowerAscii(text)) return std::move(text);
    return LowerCodePoints(std::as_const(text));
}

inline QString FoldCodePoints(const QString& text)
{
    return HasSurrogates(text) ? MapCodePoints(text, [](char32_t c) { return QChar::toCaseFolded(c); })
                               : text.toCaseFolded();
}

}  // namespace qm
