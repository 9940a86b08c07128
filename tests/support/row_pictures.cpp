/*
 * Writes PNG and TIFF pictures sample by sample from a callback that gives the colour at a pixel.
 * samplesOf reduces a colour to the layout's samples and pack lays them into row bytes; both
 * writers share these two. writePng collects libpng's output in memory, while writeTiff goes
 * through a temporary file, with writeDirectory run once for the full picture and once per reduced
 * size. Both libraries need the fields set before the pixels, which fixes the order of calls.
 */
#include "support/row_pictures.h"

#include <QTemporaryDir>
#include <QFile>

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>

namespace qm::test {

const QRgb kPalette[16] = {qRgb(0, 0, 0),     qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),
                           qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 255),
                           qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(0, 0, 128),   qRgb(128, 128, 128),
                           qRgb(200, 100, 50), qRgb(50, 100, 200), qRgb(10, 20, 30), qRgb(240, 230, 220)};

namespace {

// The samples of one pixel at the bit depth, in the order of the layout.
std::vector<uint16_t> samplesOf(QRgba64 c, int colours, bool alpha, int bits, bool palette)
{
    // Keeps the top bits: 0xFFFF at 4 bits gives 15, and 16 bits pass unchanged.
    const auto at = [bits](uint16_t v) { return uint16_t(v >> (16 - bits)); };
    std::vector<uint16_t> out;
    // For a palette the red channel carries the index in its top four bits: red 0x5000 is entry 5,
    // masked to the depth, so it becomes 1 at 2 bits.
    if (palette) out.push_back(uint16_t(c.red() >> 12) & uint16_t((1 << bits) - 1));
    else if (colours == 1) out.push_back(at(c.red()));
    else {
        out.push_back(at(c.red()));
        out.push_back(at(c.green()));
        out.push_back(at(c.blue()));
    }
    if (alpha) out.push_back(at(c.alpha()));
    return out;
}

// Samples packed into bytes as both formats store them: high bits first, 16-bit big-endian for PNG.
void pack(std::vector<uint8_t>& row, const std::vector<uint16_t>& samples, int bits, bool bigEndian, size_t& bit)
{
    for (uint16_t s : samples) {
        if (bits == 16) {
            row.push_back(uint8_t(bigEndian ? s >> 8 : s & 0xff));
            row.push_back(uint8_t(bigEndian ? s & 0xff : s >> 8));
        } else if (bits == 8) {
            row.push_back(uint8_t(s));
        } else {
            // A new byte starts at each multiple of 8 bits, and samples fill it from the high end:
            // at 2 bits the shifts run 6, 4, 2, 0. The caller starts bit at 0 for a row, so rows
            // begin on a byte boundary.
            if (bit % 8 == 0) row.push_back(0);
            row.back() |= uint8_t(s << (8 - bits - bit % 8));
            bit += size_t(bits);
        }
    }
}

void appendToBytes(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

}  // namespace

QByteArray writePng(const PngLayout& layout, const PixelAt& pixel)
{
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_compression_level(png, layout.compression);
    const bool palette = layout.colourType == PNG_COLOR_TYPE_PALETTE;
    const bool alpha = layout.colourType & PNG_COLOR_MASK_ALPHA;
    // PNG's palette type includes the colour bit, so palettes are ruled out here to get one sample
    // per pixel.
    const int colours = layout.colourType & PNG_COLOR_MASK_COLOR && !palette ? 3 : 1;
    png_set_IHDR(png, info, png_uint_32(layout.size.width()), png_uint_32(layout.size.height()), layout.bits, layout.colourType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (palette) {
        png_color entries[16];
        for (int i = 0; i < 16; ++i) entries[i] = {png_byte(qRed(kPalette[i])), png_byte(qGreen(kPalette[i])), png_byte(qBlue(kPalette[i]))};
        // The table may hold no more entries than the depth can index: 2 at 1 bit, 4 at 2 bits, 16
        // from 4 bits on.
        png_set_PLTE(png, info, entries, std::min(16, 1 << layout.bits));
    }
    if (layout.transparentKey) {
        png_byte clear = 0;
        // The pixel at (0, 0) names the transparent colour; for grey its one sample fills the red,
        // green and blue fields too. In a palette picture entry 0 is the transparent one instead.
        const std::vector<uint16_t> key = samplesOf(pixel(0, 0), colours, false, layout.bits, false);
        png_color_16 colour{0, key[0], colours == 3 ? key[1] : key[0], colours == 3 ? key[2] : key[0], key[0]};
        if (palette) png_set_tRNS(png, info, &clear, 1, nullptr);
        else png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (!layout.icc.isEmpty())
        png_set_iCCP(png, info, "test", 0, reinterpret_cast<png_const_bytep>(layout.icc.constData()), png_uint_32(layout.icc.size()));
    // Writes the chunks that precede the pixels, so palette, transparency and profile have to be
    // set by now.
    png_write_info(png, info);
    std::vector<std::vector<uint8_t>> rows(size_t(layout.size.height()));
    for (int y = 0; y < layout.size.height(); ++y) {
        size_t bit = 0;
        for (int x = 0; x < layout.size.width(); ++x)
            pack(rows[size_t(y)], samplesOf(pixel(x, y), colours, alpha, layout.bits, palette), layout.bits, true, bit);
    }
    // png_write_image takes pointers to the rows of the whole picture and makes the interlacing
    // passes itself, so the rows are built first.
    std::vector<png_bytep> pointers(rows.size());
    std::transform(rows.begin(), rows.end(), pointers.begin(), [](std::vector<uint8_t>& row) { return row.data(); });
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

void writeDirectory(TIFF* tiff, const TiffLayout& layout, QSize size, const PixelAt& pixel, bool reduced)
{
    const bool palette = layout.photometric == PHOTOMETRIC_PALETTE;
    const int colours = layout.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    const int samples = colours + (layout.extra ? 1 : 0);
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, reduced ? FILETYPE_REDUCEDIMAGE : 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(size.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(size.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(layout.bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(layout.photometric));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(layout.compression));
    if (!reduced) TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(layout.orientation));
    if (layout.extra) {
        const uint16_t kind = uint16_t(layout.extra);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (palette) {
        // A colour map needs 2^bits entries per channel; those past the sixteenth stay 0.
        // Multiplying by 257 spreads 8 bits over 16, so 255 becomes 65535.
        std::vector<uint16_t> red(size_t(1) << layout.bits), green(red.size()), blue(red.size());
        for (size_t i = 0; i < red.size() && i < 16; ++i) {
            red[i] = uint16_t(qRed(kPalette[i]) * 257);
            green[i] = uint16_t(qGreen(kPalette[i]) * 257);
            blue[i] = uint16_t(qBlue(kPalette[i]) * 257);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    if (!layout.icc.isEmpty() && !reduced) TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(layout.icc.size()), layout.icc.constData());
    if (!reduced && !layout.reduced.empty() && layout.reducedAsSubIfds) {
        // The zero offsets only reserve room: libtiff makes the next directories written SubIFDs
        // of this one, as many as the count, and fills in their offsets.
        std::vector<uint64_t> offsets(layout.reduced.size(), 0);
        TIFFSetField(tiff, TIFFTAG_SUBIFD, uint16_t(offsets.size()), offsets.data());
    }
    // A scaled-down image takes the pixel of the full picture at its place.
    const QSize full = layout.size;
    const auto at = [&](int x, int y) {
        if (reduced && layout.reducedPixel) return layout.reducedPixel(size, x, y);
        // With a full width of 100 and a reduced width of 25, x = 3 reads column 12; the 64-bit
        // product keeps large sizes from overflowing.
        return pixel(int(qint64(x) * full.width() / size.width()), int(qint64(y) * full.height() / size.height()));
    };
    const auto row = [&](int y, int x0, int width) {
        std::vector<uint8_t> bytes;
        size_t bit = 0;
        for (int x = x0; x < x0 + width; ++x) {
            // Tiles can reach past the right and bottom edges; places there take transparent black
            // instead of asking the pixel source.
            const QRgba64 c = x < size.width() && y < size.height() ? at(x, y) : QRgba64::fromRgba64(0, 0, 0, 0);
            QRgba64 stored = c;
            if (layout.photometric == PHOTOMETRIC_MINISWHITE) stored.setRed(uint16_t(65535 - c.red()));
            // Associated alpha stores colours already multiplied: red 65535 at alpha 32768 becomes
            // 32768. The unsigned 32-bit product still holds 65535 * 65535.
            if (layout.extra == EXTRASAMPLE_ASSOCALPHA)
                stored = QRgba64::fromRgba64(uint16_t(c.red() * uint32_t(c.alpha()) / 65535), uint16_t(c.green() * uint32_t(c.alpha()) / 65535),
                                             uint16_t(c.blue() * uint32_t(c.alpha()) / 65535), c.alpha());
            // libtiff expects samples in the machine's byte order, so 16-bit ones are given low
            // byte first, as on a little-endian machine.
            pack(bytes, samplesOf(stored, colours, layout.extra != 0, layout.bits, palette), layout.bits, false, bit);
        }
        return bytes;
    };
    if (!layout.tile.isEmpty()) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, uint32_t(layout.tile.width()));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, uint32_t(layout.tile.height()));
        for (int ty = 0; ty < size.height(); ty += layout.tile.height()) {
            for (int tx = 0; tx < size.width(); tx += layout.tile.width()) {
                std::vector<uint8_t> tile;
                for (int r = 0; r < layout.tile.height(); ++r) {
                    // Rows keep the full tile width and height even at the edges, since a tile is
                    // stored whole.
                    const std::vector<uint8_t> bytes = row(ty + r, tx, layout.tile.width());
                    tile.insert(tile.end(), bytes.begin(), bytes.end());
                }
                TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, uint32_t(tx), uint32_t(ty), 0, 0), tile.data(), tmsize_t(tile.size()));
            }
        }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(layout.rowsPerStrip));
        for (int y = 0; y < size.height(); ++y) {
            std::vector<uint8_t> bytes = row(y, 0, size.width());
            TIFFWriteScanline(tiff, bytes.data(), uint32_t(y), 0);
        }
    }
    // Ends this directory, so that fields set afterwards belong to the next one.
    TIFFWriteDirectory(tiff);
}

}  // namespace

QByteArray writeTiff(const TiffLayout& layout, const PixelAt& pixel)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("picture.tif")));
    TIFF* tiff = TIFFOpen(path.constData(), "w");
    if (!tiff) return {};
    writeDirectory(tiff, layout, layout.size, pixel, false);
    // The reduced pictures follow the full one, as its SubIFDs or as further directories in the
    // chain.
    for (const QSize& size : layout.reduced) writeDirectory(tiff, layout, size, pixel, true);
    TIFFClose(tiff);
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace qm::test
