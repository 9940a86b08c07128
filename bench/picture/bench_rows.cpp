// Previews of large and deep PNG and TIFF pictures, whose rows the decoder
// reduces while it reads them.
//
//   figure preview_png_24mp_vs_libpng_rows  preview load of a 24 MP RGB PNG / a plain
//                                           libpng decode of its rows into one row
//                                           buffer, in this process (target <= 1.1)
//   figure preview_png_200mp_peak_mib       peak resident growth of the decoder process
//                                           previewing a 20000 x 10000 PNG (target <= 128)
//   figure preview_tiff_256mp_peak_mib      the same for a 16384 x 16384 tiled TIFF (<= 128)
//   figure preview_tiff16_24mp_peak_mib     the same for a 6000 x 4000 16-bit RGB LZW
//                                           TIFF in strips, as raw converters write (<= 128)
//
// Run with --peak <file> <tiny> it is the child process of a peak figure.
#include "../support/bench_main.h"
#include "../support/child_figure.h"
#include "../support/preview_load.h"
#include "../support/process_memory.h"
#include "../support/timing.h"
#include "platform/core/failure.h"
#include "platform/picture/load_picture.h"

#include <QFile>
#include <QTemporaryDir>

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using qm::bench::pairedRatio;

using qm::bench::fail;
using qm::bench::preview;

// A photo's texture: gradients with a little noise, which deflate and LZW
// cannot squeeze to nothing.
template <typename T>
void photoRow(std::vector<T>& row, int y, int width, int height, int channels, int top)
{
    uint32_t noise = 2463534242u ^ uint32_t(y) * 2654435761u;
    for (int x = 0; x < width; ++x) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const int n = int(noise % 17) - 8;
        const int base[3] = {int(qint64(x) * top / width), int(qint64(y) * top / height), int(qint64(x + y) * top / (width + height))};
        for (int c = 0; c < channels; ++c) row[size_t(x) * channels + c] = T(std::clamp(base[c] + n * (top / 255), 0, top));
    }
}

void writePng(const QByteArray& path, int width, int height, int level)
{
    FILE* file = std::fopen(path.constData(), "wb");
    if (!file) fail("cannot write PNG");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        photoRow(row, y, width, height, 3, 255);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

void writeTiff(const QByteArray& path, int width, int height, int bits, QSize tile, int compression)
{
    TIFF* tiff = TIFFOpen(path.constData(), "w8");
    if (!tiff) fail("cannot write TIFF");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(compression));
    if (compression == COMPRESSION_ADOBE_DEFLATE) TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 1);
    const auto rows = [&](auto sample, int y0, int count, int x0, int w, std::vector<uint8_t>& out) {
        using T = decltype(sample);
        std::vector<T> row(size_t(width) * 3);
        out.clear();
        for (int y = y0; y < y0 + count; ++y) {
            photoRow(row, std::min(y, height - 1), width, height, 3, bits == 16 ? 65535 : 255);
            const auto* bytes = reinterpret_cast<const uint8_t*>(row.data() + size_t(x0) * 3);
            out.insert(out.end(), bytes, bytes + size_t(w) * 3 * sizeof(T));
        }
    };
    std::vector<uint8_t> bytes;
    if (!tile.isEmpty()) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, uint32_t(tile.width()));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, uint32_t(tile.height()));
        // A band of rows a tile high at a time, cut into its tiles.
        std::vector<uint8_t> band, part;
        for (int ty = 0; ty < height; ty += tile.height()) {
            rows(uint8_t{}, ty, tile.height(), 0, width, band);
            for (int tx = 0; tx < width; tx += tile.width()) {
                part.clear();
                for (int r = 0; r < tile.height(); ++r) {
                    const uint8_t* from = band.data() + (size_t(r) * width + size_t(tx)) * 3;
                    part.insert(part.end(), from, from + size_t(tile.width()) * 3);
                }
                TIFFWriteEncodedTile(tiff, TIFFComputeTile(tiff, uint32_t(tx), uint32_t(ty), 0, 0), part.data(), tmsize_t(part.size()));
            }
        }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(8));
        for (int y = 0; y < height; ++y) {
            if (bits == 16) rows(uint16_t{}, y, 1, 0, width, bytes);
            else rows(uint8_t{}, y, 1, 0, width, bytes);
            TIFFWriteScanline(tiff, bytes.data(), uint32_t(y), 0);
        }
    }
    TIFFClose(tiff);
}

// libpng on its own: every row read into one buffer, nothing kept.
void decodeWithLibpng(const QByteArray& path)
{
    FILE* file = std::fopen(path.constData(), "rb");
    if (!file) fail("cannot read PNG");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) png_read_row(png, row.data(), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
}

// Counts from a running decoder process (a tiny picture started it), so what
// grows is what this picture costs the process.
int peakChild(const QByteArray& path, const QByteArray& tiny)
{
    preview(tiny);
    const pid_t decoder = qm::bench::decoderProcess();
    const long before = qm::bench::peakKib(decoder);
    preview(path);
    std::printf("%.1f\n", double(qm::bench::peakKib(decoder) - before) / 1024.0);
    return 0;
}

double peak(const QByteArray& path, const QByteArray& tiny)
{
    return qm::bench::childFigure({QStringLiteral("--peak"), QFile::decodeName(path), QFile::decodeName(tiny)});
}

int run()
{
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray png24 = base + "/24mp.png", png200 = base + "/200mp.png", tiny = base + "/tiny.png";
    const QByteArray tiff256 = base + "/256mp.tif", tiff16 = base + "/24mp16.tif";
    writePng(png24, 6000, 4000, 6);
    writePng(tiny, 64, 48, 6);
    preview(png24);  // warm: page cache, decoder started
    const double pngRatio = pairedRatio(9, [&] { preview(png24); }, [&] { decodeWithLibpng(png24); });
    writePng(png200, 20000, 10000, 1);
    const double png200Peak = peak(png200, tiny);
    QFile::remove(QFile::decodeName(png200));
    writeTiff(tiff256, 16384, 16384, 8, {256, 256}, COMPRESSION_ADOBE_DEFLATE);
    const double tiff256Peak = peak(tiff256, tiny);
    QFile::remove(QFile::decodeName(tiff256));
    writeTiff(tiff16, 6000, 4000, 16, {}, COMPRESSION_LZW);
    const double tiff16Peak = peak(tiff16, tiny);

    std::printf("figure preview_png_24mp_vs_libpng_rows %.3f\n", pngRatio);
    std::printf("figure preview_png_200mp_peak_mib %.1f\n", png200Peak);
    std::printf("figure preview_tiff_256mp_peak_mib %.1f\n", tiff256Peak);
    std::printf("figure preview_tiff16_24mp_peak_mib %.1f\n", tiff16Peak);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return qm::bench::benchMain(
        argc, argv, 2, [](char** arguments) { return peakChild(arguments[0], arguments[1]); }, run);
}
