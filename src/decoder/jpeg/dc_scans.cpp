#include "decoder/jpeg/dc_scans.h"

#include "decoder/jpeg/decompressor.h"
#include "decoder/jpeg/eighth_pixels.h"
#include "decoder/jpeg/memory_need.h"
#include "decoder/jpeg/progressive_scans.h"
#include "decoder_protocol/decode_budget.h"

#include <QIODevice>

#include <vector>

namespace qm {

namespace {

constexpr J_COLOR_SPACE kRgb32Order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Every coefficient that the output at this scale reads has all its bits.
bool outputComplete(const jpeg_decompress_struct& cinfo)
{
    for (int c = 0; c < cinfo.num_components; ++c) {
        const int* bits = cinfo.coef_bits[c];
        const int used = cinfo.comp_info[c].DCT_scaled_size == 1 ? 1 : DCTSIZE2;
        for (int k = 0; k < used; ++k)
            if (bits[k] != 0) return false;
    }
    return true;
}

// Reads scans until the output is complete; false when it never is.
bool consumeNeededScans(JpegDecompressor& jpeg, const QSize& decodeSize)
{
    jpeg_decompress_struct& cinfo = jpeg.info();
    if (setjmp(jpeg.jump()) != 0) return false;
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || !cinfo.progressive_mode) return false;
    // At a larger scale every coefficient counts and nothing is saved.
    if (jpegScaleReaching(QSize(int(cinfo.image_width), int(cinfo.image_height)), decodeSize) != 1) return false;
    if (!withinDecodeBudget(jpegMemoryNeed(cinfo, decodeSize))) return false;
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        cinfo.out_color_space = JCS_GRAYSCALE;
    } else if (cinfo.jpeg_color_space == JCS_YCbCr || cinfo.jpeg_color_space == JCS_RGB) {
        cinfo.out_color_space = kRgb32Order;
    } else {
        return false;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = 8;
    cinfo.buffered_image = TRUE;
    // Smoothing guesses missing coefficients (DC included) from the neighbours;
    // the whole file's decode has nothing missing, so it never smooths.
    cinfo.do_block_smoothing = FALSE;
    jpeg_calc_output_dimensions(&cinfo);
    std::vector<int> dcOnly;
    for (int c = 0; c < cinfo.num_components; ++c)
        if (cinfo.comp_info[c].DCT_scaled_size == 1) dcOnly.push_back(cinfo.comp_info[c].component_id);
    jpeg.filter().dropAcScansOf(std::move(dcOnly));
    jpeg_start_decompress(&cinfo);
    for (;;) {
        const int status = jpeg_consume_input(&cinfo);
        if (status == JPEG_SUSPENDED || status == JPEG_REACHED_EOI || jpeg.warnings() > 0) return false;
        if (status == JPEG_SCAN_COMPLETED && outputComplete(cinfo)) break;
    }
    return jpeg_start_output(&cinfo, cinfo.input_scan_number) == TRUE;
}

// libjpeg in buffered-image mode, for the layouts our own reader leaves.
QImage libjpegDcScans(QIODevice* device, const QSize& decodeSize)
{
    JpegDecompressor jpeg(device);
    if (!consumeNeededScans(jpeg, decodeSize)) return {};
    const jpeg_decompress_struct& cinfo = jpeg.info();
    QImage image(int(cinfo.output_width), int(cinfo.output_height),
                 cinfo.out_color_space == JCS_GRAYSCALE ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull() || !jpeg.readRows(&image)) return {};
    return image;
}

}  // namespace

QImage decodeJpegDcScans(QIODevice* device, const QSize& decodeSize)
{
    const qint64 back = device->pos();
    QImage image;
    if (const std::optional<JpegEighthFrame> frame = readJpegEighthScans(device, decodeSize)) image = jpegEighthPixels(*frame);
    device->seek(back);
    if (image.isNull()) {
        image = libjpegDcScans(device, decodeSize);
        device->seek(back);
    }
    return image;
}

}  // namespace qm
