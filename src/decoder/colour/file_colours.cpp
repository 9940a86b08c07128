/*
 * Chooses the reader by format name. For TIFF and WebP an empty profile still gives a source, an
 * untagged one, while a format not listed gives none.
 */
#include "decoder/colour/file_colours.h"

#include "decoder/colour/png_colour.h"
#include "decoder/colour/tiff_icc.h"
#include "decoder/colour/webp_icc.h"

namespace qm {

std::optional<ColourSource> fileColourSource(const QByteArray& format, QIODevice* device, qint64 start)
{
    if (format == "png") return pngColourSource(device, start);
    ColourSource source;
    if (format == "tiff") source.icc = tiffIccProfile(device, start);
    else if (format == "webp") source.icc = webpIccProfile(device, start);
    else return std::nullopt;
    return source;
}

}  // namespace qm
