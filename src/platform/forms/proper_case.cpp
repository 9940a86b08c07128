// StrConv: only proper case is needed; other conversions fail.
#include "platform/core/failure.h"
#include "platform/forms/runtime.h"

namespace qm {

namespace {
bool breaksWord(char32_t c)
{
    return c == u' ' || c == u'\0' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}
}  // namespace

// Character by character with the one-to-one case mappings, so the text keeps its
// length and the escaped bytes of undecodable file names (lone surrogates) stay.
QString StrConv(const QString& text, int mode)
{
    if (mode != vbProperCase) Raise(kErrInvalidProcedureCall);
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (breaksWord(c)) {
            wordStart = true;
        } else {
            c = wordStart ? QChar::toUpper(c) : QChar::toLower(c);
            wordStart = false;
        }
        if (QChar::requiresSurrogates(c)) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
    return out;
}

}  // namespace qm
