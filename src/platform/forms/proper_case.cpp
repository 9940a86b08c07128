// StrConv: only proper case is needed; other conversions fail.
#include "platform/core/code_points.h"
#include "platform/core/failure.h"
#include "platform/forms/runtime.h"

namespace qm {

namespace {
bool breaksWord(char32_t c)
{
    return c == u' ' || c == u'\0' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}
}  // namespace

// Character by character (see code_points.h), so escaped bytes of undecodable
// file names stay.
QString StrConv(const QString& text, int mode)
{
    if (mode != vbProperCase) Raise(kErrInvalidProcedureCall);
    bool wordStart = true;
    return MapCodePoints(text, [&wordStart](char32_t c) {
        if (breaksWord(c)) {
            wordStart = true;
            return c;
        }
        const char32_t changed = wordStart ? QChar::toUpper(c) : QChar::toLower(c);
        wordStart = false;
        return changed;
    });
}

}  // namespace qm
