#include "decoder/jpeg/cmyk.h"

#include "decoder/colour/cmyk_colours.h"
#include "decoder/jpeg/decompressor.h"
#include "decoder/jpeg/exif_turn.h"
#include "decoder/jpeg/memory_need.h"
#include "decoder_protocol/decode_budget.h"

#include <QIODevice>

namespace qm {

namespace {

// Reads the header and starts the output at the scale Qt's reader would use.
bool startInkOutput(JpegDecompressor& jpeg, const QSize& decodeSize)
{
    jpeg_decompress_struct& cinfo = jpeg.info();
    if (setjmp(jpeg.jump()) != 0) return false;
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || cinfo.num_components != 4) return false;
    if (cinfo.jpeg_color_space != JCS_CMYK && cinfo.jpeg_color_space != JCS_YCCK) return false;
    cinfo.out_color_space = JCS_CMYK;  // libjpeg turns YCCK into CMYK itself
    cinfo.scale_num =
        unsigned(jpegScaleReaching(QSize(int(cinfo.image_width), int(cinfo.image_height)), decodeSize));
    cinfo.scale_denom = 8;
    jpeg_calc_output_dimensions(&cinfo);
    // Beside what Qt's reader would hold: the RGB copy of the output that the conversion writes.
    const qint64 converted = qint64(cinfo.output_width) * cinfo.output_height * 4;
    if (!withinDecodeBudget(jpegMemoryNeed(cinfo, decodeSize) + converted)) return false;
    return jpeg_start_decompress(&cinfo) == TRUE;
}

}  // namespace

std::optional<QImage> decodeCmykJpeg(QIODevice* device, qint64 start, const QSize& decodeSize,
                                     QImageIOHandler::Transformations turn, ColourSource* source)
{
    if (!convertsFromCmyk(source->icc)) return std::nullopt;
    const qint64 resume = device->pos();
    if (!device->seek(start)) return std::nullopt;
    QImage ink;
    bool inverted = false;
    {
        JpegDecompressor jpeg(device);
        if (startInkOutput(jpeg, decodeSize)) {
            ink = QImage(int(jpeg.info().output_width), int(jpeg.info().output_height), kCmykFormat);
            if (!ink.isNull() && !jpeg.readRows(&ink)) ink = QImage();
            // Adobe's applications write inverted CMYK, and mark their files so.
            inverted = jpeg.info().saw_Adobe_marker == TRUE;
        }
    }
    device->seek(resume);
    if (ink.isNull()) return std::nullopt;
    source->pixels = inverted ? ColourSource::Pixels::InvertedCmyk : ColourSource::Pixels::Cmyk;
    return exifTurned(std::move(ink), turn);
}

}  // namespace qm
