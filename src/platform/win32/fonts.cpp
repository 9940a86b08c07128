// Font handles and LOGFONTA: heights in pixels at the 96 dpi Windows assumes,
// weights on the same 100..900 scale Qt uses.
#include "platform/core/ansi.h"
#include "platform/core/handles.h"
#include "platform/win32/gdi.h"

#include <QFont>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qm {

namespace {
constexpr double kPixelsPerPoint = 96.0 / 72.0;

LONG pixelHeight(const QFont& font)
{
    if (font.pixelSize() > 0) return font.pixelSize();
    return static_cast<LONG>(std::lround(font.pointSizeF() * kPixelsPerPoint));
}
}  // namespace

// ---- GetObjectA: fonts only; copies at most one LOGFONTA and returns the bytes written.
int GetObjectA(HGDIOBJ object, int bufferSize, void* buffer)
{
    const QFont* font = handles::font(object);
    if (!font) return 0;
    if (!buffer) return static_cast<int>(sizeof(LOGFONTA));
    if (bufferSize <= 0) return 0;
    LOGFONTA record{};
    record.lfHeight = -pixelHeight(*font);  // negative: the character height, without leading
    record.lfWeight = font->weight();
    record.lfItalic = font->italic() ? 1 : 0;
    record.lfUnderline = font->underline() ? 1 : 0;
    record.lfStrikeOut = font->strikeOut() ? 1 : 0;
    record.lfCharSet = 1;  // DEFAULT_CHARSET
    record.lfPitchAndFamily = font->fixedPitch() ? 1 : 2;  // FIXED_PITCH or VARIABLE_PITCH
    CopyToAnsiField(font->family(), record.lfFaceName, LF_FACESIZE);
    const int written = std::min(bufferSize, static_cast<int>(sizeof record));
    std::memcpy(buffer, &record, static_cast<size_t>(written));
    return written;
}

// ---- CreateFontIndirectA: width, escapement, orientation, precision and quality are not used.
HFONT CreateFontIndirectA(const LOGFONTA* logFont)
{
    if (!logFont) return 0;
    QFont font;
    const QByteArray face(logFont->lfFaceName, static_cast<qsizetype>(strnlen(logFont->lfFaceName, LF_FACESIZE)));
    if (!face.isEmpty()) font.setFamily(FromAnsi(face));
    // Either sign: a positive height is the cell height on Windows, close
    // enough to the pixel size here.
    if (logFont->lfHeight != 0) font.setPixelSize(std::abs(logFont->lfHeight));
    if (logFont->lfWeight > 0) font.setWeight(QFont::Weight(std::clamp<LONG>(logFont->lfWeight, 1, 1000)));
    font.setItalic(logFont->lfItalic != 0);
    font.setUnderline(logFont->lfUnderline != 0);
    font.setStrikeOut(logFont->lfStrikeOut != 0);
    return handles::addFont(font);
}

// ---- DeleteObject: fonts only; 0 and unknown handles are refused.
BOOL DeleteObject(HGDIOBJ object)
{
    if (object == 0) return 0;
    return handles::removeFont(object) ? 1 : 0;
}

}  // namespace qm
