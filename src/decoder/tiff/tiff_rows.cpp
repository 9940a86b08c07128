/*
 * Decodes a TIFF through libtiff callbacks on a device, feeding rows to a BackgroundShrinker so
 * that the full-size picture is never held here. decodeTiffRows opens the handle, levels lists the
 * usable directories, and the smallest one covering the output is selected again and its layout
 * reread. bufferBytes then sizes one read unit, and readPixels passes each row through
 * RowConverter into the shrinker. libtiff keeps one current directory, which levels moves, so the
 * chosen directory must be set before its layout, sizes or pixels are read. Unsupported layouts
 * end in nullopt, failures in a null image.
 */
#include "decoder/tiff/tiff_rows.h"

#include "decoder/process/declared_size.h"
#include "decoder/shrink/background_shrinker.h"
#include "decoder_protocol/decode_budget.h"

#include <QIODevice>

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace qm {

namespace {

// A strip up to this size is read whole; a larger one a scanline at a time.
constexpr qint64 kWholeStripBytes = qint64{16} << 20;
// More directories than any pyramid has: the walk stops there.
constexpr int kMostDirectories = 64;

// What the callbacks get as their handle. libtiff counts offsets from the TIFF's own first byte,
// so start is added on the way to the device and taken off on the way back.
struct Device {
    QIODevice* device;
    qint64 start;
};

tmsize_t readDevice(thandle_t handle, void* data, tmsize_t size)
{
    // A failed QIODevice read gives -1, which libtiff also takes as an error, so the result passes
    // through unchanged.
    return tmsize_t(static_cast<Device*>(handle)->device->read(static_cast<char*>(data), qint64(size)));
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekDevice(thandle_t handle, toff_t offset, int whence)
{
    const Device& d = *static_cast<Device*>(handle);
    // The base is relative to start. With start 100 in a device of 1100 bytes, SEEK_END with
    // offset 0 gives 1000, seeks the device to 1100 and returns 1000.
    const qint64 base = whence == SEEK_CUR ? d.device->pos() - d.start : whence == SEEK_END ? d.device->size() - d.start : 0;
    // toff_t is unsigned, so a backward step arrives as a huge number; the cast to qint64 makes it
    // negative again.
    const qint64 to = base + qint64(offset);
    // Past the end is no place to read from (and a buffer warns of it).
    if (to < 0 || d.start + to > d.device->size() || !d.device->seek(d.start + to)) return toff_t(-1);
    return toff_t(to);
}

// TIFFClose calls this. The device belongs to the caller and stays open.
int closeNothing(thandle_t) { return 0; }
toff_t deviceSize(thandle_t handle)
{
    const Device& d = *static_cast<Device*>(handle);
    return toff_t(d.device->size() - d.start);
}
// Zero tells libtiff that mapping failed, so it goes on with the read callback.
int mapNothing(thandle_t, void**, toff_t*) { return 0; }
void unmapNothing(thandle_t, void*, toff_t) {}

// libtiff would print each; a failure shows in the call's result.
int quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct CloseTiff {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffPtr = std::unique_ptr<TIFF, CloseTiff>;

// The handle keeps the Device pointer for its callbacks, TIFFClose included, so the Device must
// outlive the returned pointer. Null when the options cannot be allocated or libtiff rejects the
// header or first directory.
TiffPtr openTiff(Device* device)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return nullptr;
    // The handler's return of 1 marks the message as dealt with, which keeps libtiff from passing
    // it on to its global handler.
    TIFFOpenOptionsSetErrorHandlerExtR(options, quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, quiet, nullptr);
    // Caps a single libtiff allocation at 256 MiB, half the budget, so a corrupt count in the file
    // cannot ask for more in one go.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kDecodeMemoryBudgetBytes / 2);
    // "m": no memory mapping, which the device cannot give.
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", device, readDevice, writeNothing, seekDevice, closeNothing, deviceSize,
                                   mapNothing, unmapNothing, options);
    // libtiff has copied the settings by now, so the options can go whether or not the open
    // succeeded.
    TIFFOpenOptionsFree(options);
    return TiffPtr(tiff);
}

// How one directory's pixels are stored, when they are stored in a way read here.
struct Layout {
    QSize size;
    int bits = 0, samples = 0, colours = 0;  // colours: 1 grey or palette index, 3 RGB
    bool alpha = false, premultiplied = false, palette = false, inverted = false, tiled = false;
    std::vector<uint16_t> red, green, blue;  // the palette
    QSize tile;
    int rowsPerStrip = 0;

    // Samples per pixel as handed to the shrinker, not as stored: a palette index with alpha is 2
    // stored samples but 4 channels.
    int channels() const { return (palette ? 3 : colours) + (alpha ? 1 : 0); }
    // Sub-byte samples and palette colours come out as 8 bits.
    int outBits() const { return bits == 16 ? 16 : 8; }
    // Rows go to the shrinker as stored.
    bool direct() const { return bits >= 8 && !palette && !inverted && samples == channels(); }
};

std::optional<Layout> readLayout(TIFF* tiff)
{
    uint32_t width = 0, height = 0;
    // These start at TIFF's defaults, since a file may leave the tags out; photometric has no
    // default and is required below.
    uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, format = SAMPLEFORMAT_UINT, compression = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return std::nullopt;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    // QSize holds ints, hence the INT_MAX limits. Separate planes matter only with several
    // samples: with one, both arrangements are the same.
    if (width == 0 || height == 0 || width > uint32_t(INT_MAX) || height > uint32_t(INT_MAX) || format != SAMPLEFORMAT_UINT ||
        (planar != PLANARCONFIG_CONTIG && samples > 1))
        return std::nullopt;
    Layout layout;
    layout.size = QSize(int(width), int(height));
    layout.bits = bits;
    layout.samples = samples;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
        layout.inverted = true;
        [[fallthrough]];
    case PHOTOMETRIC_MINISBLACK: layout.colours = 1; break;
    case PHOTOMETRIC_RGB: layout.colours = 3; break;
    case PHOTOMETRIC_YCBCR:
        // libjpeg's own colour conversion; other YCbCr is left to Qt.
        if (compression != COMPRESSION_JPEG || bits != 8 || !TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
            return std::nullopt;
        layout.colours = 3;
        break;
    case PHOTOMETRIC_PALETTE: {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (bits > 8 || !TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue)) return std::nullopt;
        // One entry per possible index, 256 at 8 bits, so a stored index cannot run past the
        // table. The arrays are copied because libtiff's own go away when another directory is
        // read.
        const size_t entries = size_t(1) << bits;
        layout.red.assign(red, red + entries);
        layout.green.assign(green, green + entries);
        layout.blue.assign(blue, blue + entries);
        layout.palette = true;
        layout.colours = 1;
        break;
    }
    default: return std::nullopt;
    }
    // Sub-byte pixels are accepted with one sample each, because RowConverter finds pixel x at bit
    // x * bits.
    const bool sub = bits == 1 || bits == 2 || bits == 4;
    if (!(bits == 8 || bits == 16 || (sub && samples == 1)) || samples < layout.colours) return std::nullopt;
    uint16_t extraCount = 0;
    uint16_t* extras = nullptr;
    // The first extra sample alone decides about alpha; an unspecified one leaves alpha false and
    // is dropped in conversion.
    if (samples > layout.colours && TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extras) && extraCount > 0) {
        layout.alpha = extras[0] == EXTRASAMPLE_ASSOCALPHA || extras[0] == EXTRASAMPLE_UNASSALPHA;
        layout.premultiplied = extras[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    layout.tiled = TIFFIsTiled(tiff);
    if (layout.tiled) {
        // A tile may overhang the picture, but by no more than 65536 pixels: a picture 100 wide
        // takes tiles up to 65636 wide.
        uint32_t tw = 0, th = 0;
        if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tw) || !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &th) || tw == 0 || th == 0 ||
            tw > width + 65536u || th > height + 65536u)
            return std::nullopt;
        layout.tile = QSize(int(tw), int(th));
    } else {
        uint32_t rows = height;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
        // The tag's default is the largest 32-bit number, meaning one strip for the whole picture;
        // at height 600 it becomes 600. A stored 0 becomes 1, so the strip loop in readPixels
        // still advances.
        layout.rowsPerStrip = int(std::clamp<uint32_t>(rows, 1, height));
    }
    return layout;
}

// Brings a stored row to the shrinker's samples: sub-byte samples widened,
// palette indices looked up, white-is-zero grey turned round, extra samples
// beyond colours and alpha left out.
class RowConverter {
public:
    // Keeps a reference to the layout, which must outlive the converter. The output row has two
    // bytes per channel, enough for 16-bit samples and twice what 8-bit ones need.
    explicit RowConverter(const Layout& layout) : layout_(layout)
    {
        if (!layout.direct()) out_.resize(size_t(layout.size.width()) * size_t(layout.channels()) * 2);
        // A palette of 8-bit values in 16-bit entries, as some writers make.
        const auto small = [](const std::vector<uint16_t>& v) { return std::all_of(v.begin(), v.end(), [](uint16_t c) { return c < 256; }); };
        narrowPalette_ = layout.palette && small(layout.red) && small(layout.green) && small(layout.blue);
    }

    // Returns the row itself when the layout is direct, else the shared output row, which the next
    // call overwrites. The result must be used before converting again.
    const void* convert(const uint8_t* row, int pixels)
    {
        if (layout_.direct()) return row;
        // libtiff has already put 16-bit samples in the machine's byte order, so they can be read
        // as numbers.
        if (layout_.bits == 16) {
            convertSamples(reinterpret_cast<const uint16_t*>(row), reinterpret_cast<uint16_t*>(out_.data()), pixels, 65535);
        } else if (layout_.bits == 8) {
            convertSamples(row, out_.data(), pixels, 255);
        } else {
            const int bits = layout_.bits, top = (1 << bits) - 1;
            for (int x = 0; x < pixels; ++x) {
                const int bit = x * bits;
                // The leftmost pixel sits in the highest bits. At 2 bits, pixel 5 starts at bit
                // 10: byte 1, shifted right by 4. A value of 2 out of 3 becomes 170, or 85 when
                // inverted.
                const int v = (row[bit / 8] >> (8 - bits - bit % 8)) & top;
                if (layout_.palette) paletteColour(v, out_.data() + qsizetype(x) * 3);
                else out_[size_t(x)] = uint8_t((layout_.inverted ? top - v : v) * 255 / top);
            }
        }
        return out_.data();
    }

private:
    void paletteColour(int index, uint8_t* to) const
    {
        // Scales 0..65535 to 0..255 with rounding, so 32768 gives 128; a narrow palette is taken
        // as it is, since scaling would turn it almost black.
        const auto level = [this](uint16_t c) { return uint8_t(narrowPalette_ ? c : (c * 255 + 32767) / 65535); };
        to[0] = level(layout_.red[size_t(index)]);
        to[1] = level(layout_.green[size_t(index)]);
        to[2] = level(layout_.blue[size_t(index)]);
    }

    template <typename T>
    void convertSamples(const T* from, T* to, int pixels, int top) const
    {
        // The source advances by the stored sample count and the target by the channels written,
        // which is how surplus samples drop out. Palette rows get here with 8-bit T, so the cast
        // below changes nothing.
        const int samples = layout_.samples, colours = layout_.colours;
        for (int x = 0; x < pixels; ++x, from += samples) {
            if (layout_.palette) {
                paletteColour(from[0], reinterpret_cast<uint8_t*>(to));
                to += 3;
            } else {
                for (int c = 0; c < colours; ++c) *to++ = T(layout_.inverted ? top - from[c] : from[c]);
            }
            // Alpha follows the colours and is not inverted, even for white-is-zero grey.
            if (layout_.alpha) *to++ = from[colours];
        }
    }

    const Layout& layout_;
    std::vector<uint8_t> out_;
    bool narrowPalette_ = false;
};

// A directory's file offset, by which decodeTiffRows returns to it, and the layout found there.
struct Level {
    uint64_t offset;
    Layout layout;
};

// The first directory, then the reduced-resolution ones that follow it or
// that it names as SubIFDs, each where it is read here.
std::vector<Level> levels(TIFF* tiff)
{
    std::vector<Level> found;
    std::vector<uint64_t> subs;
    // Looks at the current directory. The first is recorded even if unreadable, so index 0 always
    // stands for the main picture; later ones must be marked reduced and have a usable layout.
    const auto add = [&](bool first) {
        uint32_t type = 0;
        TIFFGetField(tiff, TIFFTAG_SUBFILETYPE, &type);
        if (!first && !(type & FILETYPE_REDUCEDIMAGE)) return;
        if (std::optional<Layout> layout = readLayout(tiff)) found.push_back({TIFFCurrentDirOffset(tiff), std::move(*layout)});
        else if (first) found.push_back({0, {}});  // marks the picture as left to Qt
    };
    add(true);
    uint16_t count = 0;
    uint64_t* offsets = nullptr;
    // Copied before the walk, because the array belongs to the first directory and
    // TIFFReadDirectory replaces it.
    if (TIFFGetField(tiff, TIFFTAG_SUBIFD, &count, &offsets)) subs.assign(offsets, offsets + std::min<int>(count, kMostDirectories));
    // The main chain is walked before the SubIFDs, since jumping to one would change which
    // directory comes next.
    for (int i = 1; i < kMostDirectories && TIFFReadDirectory(tiff); ++i) add(false);
    for (uint64_t offset : subs)
        if (TIFFSetSubDirectory(tiff, offset)) add(false);
    return found;
}

// Stops at the first failed read; the caller then drops the partly filled shrinker. The buffer
// must have the size bufferBytes gave for this layout, as it also decides between strips and
// scanlines.
bool readPixels(TIFF* tiff, const Layout& layout, BackgroundShrinker& shrinker, std::vector<uint8_t>& buffer)
{
    RowConverter converter(layout);
    const int width = layout.size.width(), height = layout.size.height();
    if (layout.tiled) {
        const auto rowBytes = qsizetype(TIFFTileRowSize64(tiff));
        const int tw = layout.tile.width(), th = layout.tile.height();
        for (int ty = 0; ty < height; ty += th) {
            for (int tx = 0; tx < width; tx += tw) {
                if (TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, uint32_t(tx), uint32_t(ty), 0, 0), buffer.data(),
                                        tmsize_t(buffer.size())) < 0)
                    return false;
                // Edge tiles are stored full size, and the overhang is cut off here and in the row
                // loop. For width 600 and tiles of 256, the third tile gives 88 pixels.
                const int pixels = std::min(tw, width - tx);
                for (int r = 0; r < th && ty + r < height; ++r)
                    shrinker.addPixels(ty + r, tx, pixels, 1, converter.convert(buffer.data() + r * rowBytes, pixels));
            }
        }
        return true;
    }
    const auto rowBytes = qsizetype(TIFFScanlineSize64(tiff));
    // A buffer smaller than a strip means bufferBytes chose scanlines. They are read from the top
    // down, as compressed strips cannot be entered at an arbitrary row.
    if (qint64(buffer.size()) < qint64(layout.rowsPerStrip) * rowBytes) {
        for (int y = 0; y < height; ++y) {
            if (TIFFReadScanline(tiff, buffer.data(), uint32_t(y), 0) < 0) return false;
            shrinker.addRow(y, converter.convert(buffer.data(), width));
        }
        return true;
    }
    // The last strip may be short: at height 100 with 32 rows per strip, the one at row 96 gives 4
    // rows.
    for (int y = 0; y < height; y += layout.rowsPerStrip) {
        if (TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, uint32_t(y), 0), buffer.data(), tmsize_t(buffer.size())) < 0)
            return false;
        for (int r = 0; r < layout.rowsPerStrip && y + r < height; ++r)
            shrinker.addRow(y + r, converter.convert(buffer.data() + r * rowBytes, width));
    }
    return true;
}

// The bytes one read unit (a tile, a strip within kWholeStripBytes, else a
// scanline) needs.
qint64 bufferBytes(TIFF* tiff, const Layout& layout)
{
    if (layout.tiled) return qint64(TIFFTileSize64(tiff));
    // With rows of 30000 bytes and 1000 rows per strip, the strip is 30000000 bytes, over the
    // 16777216 limit, so the buffer is one scanline.
    const qint64 strip = qint64(TIFFScanlineSize64(tiff)) * layout.rowsPerStrip;
    return strip > 0 && strip <= kWholeStripBytes ? strip : qint64(TIFFScanlineSize64(tiff));
}

}  // namespace

std::optional<QImage> decodeTiffRows(QIODevice* device, qint64 start, const QSize& size)
{
    // Declared before the TIFF handle so that it is destroyed after it: closing still goes through
    // the callbacks.
    Device io{device, start};
    if (!device->seek(start)) return QImage();
    const TiffPtr tiff = openTiff(&io);
    if (!tiff) return QImage();
    const std::vector<Level> found = levels(tiff.get());
    if (found.empty()) return QImage();
    // The empty layout that levels records for a main picture not read here.
    if (found[0].layout.size.isEmpty()) return std::nullopt;
    const QSize output = size.isValid() ? size : found[0].layout.size;
    // The smallest image that still covers the output on both sides.
    const Level* chosen = &found[0];
    // For output 1500x1125 and images of 8000x6000, 4000x3000 and 2000x1500, the last is chosen.
    // If none covers the output, the first image stays.
    for (const Level& level : found) {
        const QSize s = level.layout.size;
        if (s.width() >= output.width() && s.height() >= output.height() &&
            qint64(s.width()) * s.height() < qint64(chosen->layout.size.width()) * chosen->layout.size.height())
            chosen = &level;
    }
    if (!TIFFSetSubDirectory(tiff.get(), chosen->offset)) return QImage();
    const std::optional<Layout> read = readLayout(tiff.get());  // again: it sets the directory's JPEG colour mode
    if (!read) return QImage();
    const Layout& layout = *read;
    const RowLayout rows{layout.size, layout.channels(), layout.outBits(), layout.premultiplied};
    // Taken after readLayout, because the JPEG colour mode set there changes the row sizes libtiff
    // reports.
    const qint64 buffer = bufferBytes(tiff.get(), layout);
    // A negative need is refused below. The 8 bytes per pixel of width there cover a converted row
    // at its largest, four channels of 16 bits.
    const qint64 need = BackgroundShrinker::memoryNeed(rows, output);
    // Our read buffer and converted row, and libtiff's raw bytes of as much.
    if (need < 0 || buffer <= 0 || !withinDecodeBudget(need + 2 * buffer + qint64(layout.size.width()) * 8)) return QImage();
    // The main picture's size, even when a smaller image is the one decoded.
    declareSize(found[0].layout.size);
    BackgroundShrinker shrinker(rows, output);
    std::vector<uint8_t> bytes(static_cast<size_t>(buffer));
    if (!shrinker.isValid() || !readPixels(tiff.get(), layout, shrinker, bytes)) return QImage();
    return shrinker.take();
}

}  // namespace qm
