// Writes the fuzzers' seed corpus: one small valid file per PCX layout, per
// format that QImageReader reads, progressive JPEGs, and one per codec
// library's format (written by the formats' own encoders), into the folder
// given as the argument.
#include "decoder/dng_bytes.h"
#include "decoder/pcx/pcx_bytes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>

#include "support/bmp_bytes.h"
#include "support/colour_files.h"
#include "support/exif_bytes.h"
#include "support/row_pictures.h"
#include "support/test_profiles.h"
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <tuple>

namespace {

constexpr int kWidth = 13;  // odd: odd BytesPerLine in 8-bit layouts
constexpr int kHeight = 7;

// One RLE stream over all scanlines, so runs cross planes and rows.
QByteArray rle(const QByteArray& raw)
{
    QByteArray out;
    for (qsizetype i = 0; i < raw.size();) {
        // A count byte carries its run in the low six bits, hence the limit of 63. Three bytes of
        // 0x25 become C3 25, and 70 equal bytes become a run of 63 and one of 7.
        qsizetype run = 1;
        while (i + run < raw.size() && run < 63 && raw[i + run] == raw[i]) ++run;
        // A byte with both top bits set would itself be read as a count, so even a single one gets
        // a count in front: 0xDE alone is written as C1 DE, while 0x25 alone stays one byte.
        if (run > 1 || (uchar(raw[i]) & 0xC0) == 0xC0) out += char(0xC0 | run);
        out += raw[i];
        i += run;
    }
    return out;
}

QByteArray pcx(int bits, int planes, bool compressed)
{
    const int bytesPerLine = (kWidth * bits + 7) / 8;
    QByteArray raw;
    // Each value repeats for five bytes, which does not divide the 13-byte lines of the 8-bit
    // layouts: bytes 10 to 14 hold 74, so that run passes the end of the first line. Values wrap
    // at 256, and some have both top bits set, such as 222 at bytes 30 to 34.
    for (int i = 0; i < bytesPerLine * planes * kHeight; ++i) raw += char(i / 5 * 37);
    QByteArray palette;
    for (int i = 0; i < 48; ++i) palette += char(i * 5);
    QByteArray file = qm::test::PcxBytes()
                          .encoding(compressed ? 1 : 0)
                          .layout(bits, planes)
                          .size(kWidth, kHeight)
                          .bytesPerLine(bytesPerLine)
                          .palette(palette)
                          .with(compressed ? rle(raw) : raw);
    // 256 colours do not fit the header's 48 bytes, so PCX puts them after the pixels, behind a
    // 0x0C marker. Dividing by 3 gives the three bytes of a colour one value: a grey ramp from 255
    // at index 0 down to 0 at index 255.
    if (bits == 8 && planes == 1) {
        file += char(0x0C);
        for (int i = 0; i < 768; ++i) file += char(255 - i / 3);
    }
    return file;
}

QByteArray written(const char* format)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    // The factors keep the channels within a byte at this size: at x = 12, y = 6 they are 228,
    // 216, 90 and an alpha of 219.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) image.setPixel(x, y, qRgba(x * 19, y * 36, 90, 255 - x * 3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha, so its picture is made opaque first. The QByteArray operand makes this a
    // comparison of text, not of pointers.
    QImageWriter(&buffer, format).write(format == QByteArrayLiteral("jpeg") ? image.convertToFormat(QImage::Format_RGB32) : image);
    return bytes;
}

// Progressive scans in Qt's order; grey has one component, so no chroma scans.
QByteArray progressiveJpeg(QImage::Format format)
{
    // 65 x 35 pixels span 9 x 5 blocks of 8 x 8, where a 13 x 7 picture has 2 x 1, so the scans
    // run over several rows of blocks.
    QImage image(kWidth * 5, kHeight * 5, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 4, y * 7, (x ^ y) * 3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(image.convertToFormat(format));
    return bytes;
}

// A 16-bit picture as PNG, its samples not 8-bit ones (a deep source).
QByteArray deepPng(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBX64);
    // An 8-bit sample widened to 16 bits is a multiple of 257. The step of 997 is not: it would
    // come back from 8 bits as 4 * 257 = 1028, so a loss of depth shows in the values.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixelColor(x, y, QColor::fromRgba64(quint16(x * 997), quint16(y * 1499), 40001));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

// What an encoder makes of a PNG (heif-enc, avifenc, cjxl, cwebp, ImageMagick's
// convert; by default the 8-bit seed picture), with the options before the files.
QByteArray byEncoder(const QString& tool, const QString& suffix, QStringList options = {}, const QByteArray& source = written("png"))
{
    // The folder goes with this object, so the result has to be read into memory before the
    // return.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.png")), out = dir.filePath(QStringLiteral("out.") + suffix);
    QFile png(in);
    if (!png.open(QIODevice::WriteOnly) || png.write(source) <= 0) return {};
    // Closed before the tool starts, so that no bytes are still buffered when it opens the file.
    png.close();
    QStringList arguments = std::move(options);
    if (tool == QLatin1String("heif-enc")) arguments << QStringLiteral("-o") << out << in;
    else if (tool == QLatin1String("cwebp")) arguments << in << QStringLiteral("-o") << out;
    else arguments << in << out;
    // Waits for the tool. The value is negative when the tool cannot start or crashes, so a
    // missing encoder also ends here, with empty bytes for the caller.
    if (QProcess::execute(tool, arguments) != 0) return {};
    QFile result(out);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

// An uncompressed true-colour TGA, bottom row first, as most writers make it.
QByteArray tga()
{
    // The zeroed header leaves the origin at bottom left, which is why the rows below run from y =
    // 6 to 0. The dimensions are 16-bit little-endian, and 13 and 7 need just the low bytes.
    QByteArray file(18, '\0');
    file[2] = 2;
    file[12] = char(kWidth);
    file[14] = char(kHeight);
    file[16] = 24;
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x) {
            // TGA stores blue, green, red; the colours follow the same formula as in written().
            file += char(90);
            file += char(y * 36);
            file += char(x * 19);
        }
    return file;
}

// The smallest GIF there is (Qt writes none): 1 x 1, two colours.
const QByteArray kGif("GIF89a\x01\0\x01\0\x80\0\0\xFF\0\0\0\0\xFF\x2C\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0\x3B", 35);

}  // namespace

// The streamed readers' layouts: PNG bit depths, palette and interlacing, TIFF
// strips, tiles, palette, alpha and a pyramid.
template <typename Save>
bool rowPictures(const Save& save)
{
    using namespace qm::test;
    // At 13 x 7 the largest samples are 60000, 54000, 50400 and 41200, which fit 16 bits.
    const auto pixel = [](int x, int y) { return QRgba64::fromRgba64(uint16_t(x * 5000), uint16_t(y * 9000), uint16_t(x * y * 700), uint16_t(40000 + x * 100)); };
    bool ok = true;
    const std::tuple<const char*, int, int, bool> pngs[] = {
        {"rgb8", 2, 8, false}, {"rgba16_interlaced", 6, 16, true}, {"grey1", 0, 1, false}, {"grey_alpha8", 4, 8, true},
        {"palette4", 3, 4, false}};
    for (const auto& [name, type, bits, interlaced] : pngs) {
        PngLayout layout({kWidth, kHeight}, type, bits, interlaced);
        layout.transparentKey = type == 3;
        ok &= save(QStringLiteral("rows_%1.png").arg(QLatin1String(name)), writePng(layout, pixel));
    }
    struct Tiff {
        const char* name;
        int photometric, bits, extra;
        QSize tile;
        int compression;
    };
    // Compression is the TIFF tag's value: 1 none, 5 LZW, 8 Deflate. A 16 x 16 tile is larger than
    // the 13 x 7 picture, so the tiled files hold padding to the right and below.
    const Tiff tiffs[] = {{"rgb8_strips", 2, 8, 0, {}, 8}, {"rgba16_tiles", 2, 16, 2, {16, 16}, 5},
                          {"white_is_zero1", 0, 1, 0, {}, 1}, {"palette8", 3, 8, 0, {}, 1}, {"grey16_tiles", 1, 16, 1, {16, 16}, 8}};
    for (const Tiff& t : tiffs) {
        TiffLayout layout;
        layout.size = QSize(kWidth, kHeight);
        layout.photometric = t.photometric;
        layout.bits = t.bits;
        layout.extra = t.extra;
        layout.tile = t.tile;
        layout.compression = t.compression;
        // Seven rows in strips of three make 3, 3 and 1, so a reader meets a short last strip.
        layout.rowsPerStrip = 3;
        ok &= save(QStringLiteral("rows_%1.tiff").arg(QLatin1String(t.name)), writeTiff(layout, pixel));
    }
    TiffLayout pyramid;
    pyramid.size = QSize(kWidth * 4, kHeight * 4);
    pyramid.tile = QSize(16, 16);
    pyramid.reduced = {{kWidth * 2, kHeight * 2}, {kWidth, kHeight}};
    pyramid.orientation = 6;
    ok &= save(QStringLiteral("rows_pyramid.tiff"), writeTiff(pyramid, pixel));
    // The layout is used again with this one change, so the two pyramid files differ just in how
    // the reduced images are attached.
    pyramid.reducedAsSubIfds = true;
    ok &= save(QStringLiteral("rows_sub_ifds.tiff"), writeTiff(pyramid, pixel));
    return ok;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QFile::decodeName(argv[1]));
    // Creates the folder itself, with its parents, and succeeds if it is already there.
    if (!dir.mkpath(QStringLiteral("."))) return 1;
    const auto save = [&dir](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    // The results are gathered with &=, which does not short-circuit: after a failure the later
    // seeds are still written, and the exit code reports it at the end.
    bool ok = true;
    for (const auto& [bits, planes] : {std::pair{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {4, 1}, {8, 1}, {8, 3}, {8, 4}})
        ok &= save(QStringLiteral("pcx_%1x%2.pcx").arg(bits).arg(planes), pcx(bits, planes, true));
    ok &= save(QStringLiteral("pcx_raw_8x3.pcx"), pcx(8, 3, false));
    for (const char* format : {"bmp", "png", "jpeg", "tiff", "webp"})
        ok &= save(QStringLiteral("seed.") + QLatin1String(format), written(format));
    ok &= save(QStringLiteral("seed.gif"), kGif);
    ok &= save(QStringLiteral("seed_progressive.jpeg"), progressiveJpeg(QImage::Format_RGB32));
    ok &= save(QStringLiteral("seed_progressive_grey.jpeg"), progressiveJpeg(QImage::Format_Grayscale8));
    for (const auto& [tool, suffix] : {std::pair{"heif-enc", "heic"}, {"avifenc", "avif"}, {"cjxl", "jxl"}}) {
        const QByteArray bytes = byEncoder(QLatin1String(tool), QLatin1String(suffix));
        // Empty bytes mean that the encoder failed; the check keeps an empty seed from being saved
        // and makes the run fail.
        ok &= !bytes.isEmpty() && save(QStringLiteral("seed.") + QLatin1String(suffix), bytes);
    }
    // Deep pictures (HEVC Main 10, 12-bit 4:4:4 AV1, 16-bit JPEG XL) and a grid of AV1 tiles.
    const QByteArray deep = deepPng(kWidth, kHeight);
    // The last entry has its own source because the cells of an AVIF grid must be at least 64
    // pixels a side: 128 x 64 in a 2x1 grid gives two cells of 64 x 64.
    const std::tuple<const char*, const char*, QStringList, QByteArray> deepSeeds[] = {
        {"heif-enc", "heic", {}, deep},
        {"avifenc", "avif", {QStringLiteral("-d"), QStringLiteral("12"), QStringLiteral("-y"), QStringLiteral("444")}, deep},
        {"cjxl", "jxl", {}, deep},
        {"avifenc", "avif", {QStringLiteral("-g"), QStringLiteral("2x1")}, deepPng(128, 64)},
    };
    int n = 0;
    for (const auto& [tool, suffix, options, source] : deepSeeds) {
        const QByteArray bytes = byEncoder(QLatin1String(tool), QLatin1String(suffix), options, source);
        // The number keeps names apart where two entries share a suffix: the AVIF ones become
        // seed_deep_2.avif and seed_deep_4.avif.
        ok &= !bytes.isEmpty() && save(QStringLiteral("seed_deep_%1.").arg(++n) + QLatin1String(suffix), bytes);
    }
    ok &= save(QStringLiteral("seed.tga"), tga());
    ok &= rowPictures(save);
    // Our own readers' kinds: WebP lossless, GIF interlaced with transparency, BMP layouts.
    ok &= save(QStringLiteral("seed_lossless.webp"), byEncoder(QStringLiteral("cwebp"), QStringLiteral("webp"), {QStringLiteral("-lossless")}));
    ok &= save(QStringLiteral("seed_interlaced.gif"), byEncoder(QStringLiteral("convert"), QStringLiteral("gif"), {QStringLiteral("-interlace"), QStringLiteral("GIF")}));
    // With a table of two colours the indices are 0 or 1, so this one picture fits the 1-, 4- and
    // 8-bit layouts alike.
    const QImage indexed = QImage::fromData(written("png")).convertToFormat(QImage::Format_Indexed8, {qRgb(200, 40, 0), qRgb(0, 90, 210)});
    // The two masked layouts reach both places where bmp::readHeader finds masks: behind a 40-byte
    // header for 16 bits, inside the 124-byte header for 32 bits.
    const qm::test::BmpLayout layouts[] = {
        {1}, {4, qm::test::BmpLayout::Rle4}, {8, qm::test::BmpLayout::Rle8}, {8, qm::test::BmpLayout::Rgb, 12},
        {16, qm::test::BmpLayout::Bitfields, 40, false, {0xF800, 0x07E0, 0x001F, 0}}, {24, qm::test::BmpLayout::Rgb, 40, true},
        {32, qm::test::BmpLayout::Bitfields, 124, false, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}}};
    for (const qm::test::BmpLayout& layout : layouts)
        ok &= save(QStringLiteral("seed_%1_%2_%3.bmp").arg(layout.bits).arg(int(layout.compression)).arg(layout.headerSize),
                   qm::test::bmpBytes(layout.bits <= 8 ? indexed : QImage::fromData(written("png")), layout));
    // The colour path's seeds: each kind of profile, bare and in a JPEG's APP2 segments.
    using namespace qm::test;
    const std::pair<const char*, QByteArray (*)()> profiles[] = {
        {"srgb", srgbProfile}, {"adobe", adobeRgbProfile}, {"prophoto", proPhotoProfile},
        {"p3", displayP3Profile}, {"swapped", swappedRedGreenProfile}, {"grey", grayProfile}};
    for (const auto& [name, profile] : profiles) {
        ok &= save(QStringLiteral("profile_") + QLatin1String(name) + QStringLiteral(".icc"), profile());
        ok &= save(QStringLiteral("profile_") + QLatin1String(name) + QStringLiteral(".jpeg"),
                   jpegWithIcc(written("jpeg"), profile(), 300));
    }
    // PNG colour chunks, as the colour path's fuzz target reads them: after the signature.
    const QByteArray chrm = pngChunk("cHRM", be32(31270) + be32(32900) + be32(64000) + be32(33000) + be32(21000) +
                                                 be32(71000) + be32(15000) + be32(6000));
    // gAMA holds the exponent times 100000, so 45455 is 1/2.2. The last entry has two chunks that
    // each describe the colours, so a reader has to choose between them.
    const std::pair<const char*, QByteArray> chunks[] = {
        {"gama_chrm", pngChunk("gAMA", be32(45455)) + chrm},
        {"iccp_table", iccpChunk(lutProfile())},
        {"cicp_srgb", pngChunk("cICP", QByteArray("\x0C\x0D\x00\x01", 4)) + pngChunk("sRGB", QByteArray(1, '\0'))},
    };
    for (const auto& [name, bytes] : chunks) ok &= save(QStringLiteral("chunks_") + QLatin1String(name) + QStringLiteral(".png"), bytes);
    ok &= save(QStringLiteral("profile_table.tiff"), flatTiff(qRgb(1, 2, 3), {2, 2}, lutProfile(), TiffOrder::Big));
    QImage opaque(kWidth, kHeight, QImage::Format_RGB32);  // a simple WebP: no alpha chunk
    opaque.fill(Qt::darkCyan);
    QByteArray webp;
    QBuffer webpBuffer(&webp);
    webpBuffer.open(QIODevice::WriteOnly);
    ok &= QImageWriter(&webpBuffer, "webp").write(opaque);
    ok &= save(QStringLiteral("profile_table.webp"), webpWithIcc(webp, {kWidth, kHeight}, lutProfile()));
    ok &= save(QStringLiteral("seed.dng"), qm::test::DngBytes::with(written("jpeg"), kWidth, kHeight, 6));
    // A camera's EXIF colour space (Adobe RGB: uncalibrated and "R03"), in both byte orders.
    for (const bool big : {true, false})
        ok &= save(QStringLiteral("exif_adobe_%1.jpeg").arg(big ? QStringLiteral("mm") : QStringLiteral("ii")),
                   withExif(written("jpeg"), exifColourSpace(0xFFFF, "R03", big)));
    return ok ? 0 : 1;
}
