/*
 * Estimates from the header alone how many bytes a JPEG decode will take, so that callers can
 * compare it with their budget before allocating. The sum covers the scaled output, the picture at
 * the requested size and, for files with several scans, the coefficient buffer. The device
 * overload reads the header and passes it to the other one.
 */
#include "decoder/jpeg/memory_need.h"

#include "decoder/jpeg/decompressor.h"

#include <QIODevice>

namespace qm {

namespace {

qint64 roundUp(qint64 value, qint64 step) { return (value + step - 1) / step * step; }

// Rounds up: a length of 1001 at 1/8 gives 1008 / 8 = 126.
qint64 scaled(qint64 length, int m) { return (length * m + 7) / 8; }

// One coefficient is a 16-bit JCOEF; a block has 64.
qint64 coefficientBufferBytes(const jpeg_decompress_struct& header)
{
    qint64 bytes = 0;
    for (int c = 0; c < header.num_components; ++c) {
        const jpeg_component_info& comp = header.comp_info[c];
        // The buffer holds whole MCUs, so 5 blocks across with a sampling factor of 2 count as 6.
        bytes += roundUp(comp.width_in_blocks, comp.h_samp_factor) * roundUp(comp.height_in_blocks, comp.v_samp_factor) *
                 DCTSIZE2 * qint64(sizeof(JCOEF));
    }
    return bytes;
}

bool readHeader(JpegDecompressor& jpeg)
{
    // The decompressor belongs to the caller, so a jump back here skips no destructor.
    if (setjmp(jpeg.jump()) != 0) return false;
    return jpeg_read_header(&jpeg.info(), TRUE) == JPEG_HEADER_OK;
}

}  // namespace

int jpegScaleReaching(const QSize& stored, const QSize& wanted)
{
    // Finds the smallest m/8 covering both sides, or 8: for 4000 x 3000 stored and 1000 x 700
    // wanted, m = 2 gives 1000 x 750.
    int m = 1;
    while (m < 8 && (scaled(stored.width(), m) < wanted.width() || scaled(stored.height(), m) < wanted.height())) ++m;
    return m;
}

qint64 jpegMemoryNeed(jpeg_decompress_struct& header, const QSize& decodeSize)
{
    const QSize stored(int(header.image_width), int(header.image_height));
    const int m = jpegScaleReaching(stored, decodeSize);
    const qint64 output = scaled(stored.width(), m) * scaled(stored.height(), m) * 4;
    const qint64 picture = qint64(decodeSize.width()) * decodeSize.height() * 4;
    return (jpeg_has_multiple_scans(&header) ? coefficientBufferBytes(header) : 0) + output + picture;
}

std::optional<qint64> jpegMemoryNeed(QIODevice* device, const QSize& decodeSize)
{
    const qint64 back = device->pos();
    std::optional<qint64> need;
    {
        JpegDecompressor jpeg(device);
        if (readHeader(jpeg)) need = jpegMemoryNeed(jpeg.info(), decodeSize);
    }
    // The decompressor reads in blocks and so runs past the header; callers rely on the position
    // being restored, even when the header fails.
    device->seek(back);
    return need;
}

}  // namespace qm
