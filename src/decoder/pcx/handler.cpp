/*
 * Decodes a PCX picture row by row: the header is peeked and checked, a palette chosen, then each
 * scanline is read and unpacked straight into a 32-bit image. option() and read() go through the
 * same header check, so a size is reported only for a header that read() accepts too. Peeking
 * leaves the device's position alone, so asking canRead() or option() first does not disturb
 * read().
 */
#include "decoder/pcx/handler.h"

#include "decoder/pcx/header.h"
#include "decoder/pcx/palette.h"
#include "decoder/pcx/pixels.h"
#include "decoder/pcx/scanlines.h"

#include <QImage>
#include <QImageReader>
#include <QIODevice>
#include <QSize>
#include <QVariant>

#include <vector>

namespace qm {

namespace {

// The shift turns Qt's megabytes into bytes: 256 becomes 268435456, and 0 stays 0, which
// parseHeader() takes as no limit.
qint64 allocationLimitBytes() { return qint64(QImageReader::allocationLimit()) << 20; }

std::optional<pcx::Header> peekHeader(QIODevice* device)
{
    // The bytes left come from size() and pos(), which a sequential device cannot give.
    if (device == nullptr || device->isSequential()) return std::nullopt;
    return pcx::parseHeader(device->peek(pcx::kHeaderSize), device->size() - device->pos(), allocationLimitBytes());
}

}  // namespace

bool PcxHandler::canRead(QIODevice* device)
{
    return device != nullptr && pcx::looksLikePcx(device->peek(3));
}

bool PcxHandler::canRead() const
{
    if (!canRead(device())) return false;
    setFormat("pcx");
    return true;
}

bool PcxHandler::supportsOption(ImageOption option) const { return option == Size; }

QVariant PcxHandler::option(ImageOption option) const
{
    if (option != Size) return {};
    const auto header = peekHeader(device());
    return header ? QVariant(QSize(header->width, header->height)) : QVariant();
}

bool PcxHandler::read(QImage* image)
{
    QIODevice* dev = device();
    const auto header = peekHeader(dev);
    if (!header) return false;
    const qint64 start = dev->pos();
    const qint64 fileSize = dev->size() - start;
    // With 8 bits and 3 or 4 planes the pixels hold their colours directly and this palette goes
    // unused.
    const pcx::Palette palette = header->bitsPerPixel == 8 && header->planes == 1
                                     ? pcx::trailingPalette(dev, start, fileSize)
                                     : pcx::headerPalette(*header);
    const QImage::Format format = header->planes == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage result;
    if (!QImageIOHandler::allocateImage(QSize(header->width, header->height), format, &result)) return false;
    result.fill(Qt::black);

    if (!dev->seek(start + pcx::kHeaderSize)) return false;
    std::vector<uchar> line(static_cast<size_t>(header->lineBytes()));
    pcx::ScanlineReader scanlines(dev, header->rle, header->lineBytes());
    int rows = 0;
    for (; rows < header->height && scanlines.next(line.data()); ++rows)
        pcx::unpackScanline(*header, line.data(), palette, reinterpret_cast<QRgb*>(result.scanLine(rows)));
    // One decoded row is enough to succeed; on failure *image is left untouched.
    if (rows == 0) return false;
    *image = std::move(result);
    return true;
}

}  // namespace qm
