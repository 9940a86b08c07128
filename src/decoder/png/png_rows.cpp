#include "decoder/png/png_rows.h"

#include "decoder/process/declared_size.h"
#include "decoder/shrink/background_shrinker.h"
#include "decoder_protocol/decode_budget.h"

#include <QIODevice>

#include <png.h>

#include <optional>
#include <vector>

namespace qm {

namespace {

void readFromDevice(png_structp png, png_bytep data, size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length)) png_error(png, "cut short");
}

// libpng would print each; a failure is the null picture, a warning nothing.
[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

// What outlives a libpng failure: readRows() longjmps out of libpng into its
// own frame, which holds nothing that needs destroying.
struct Rows {
    QSize size;
    std::optional<BackgroundShrinker> shrinker;
    std::vector<png_byte> row;
};

bool readRows(png_structp png, png_infop info, Rows& rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    // Palette and grey below 8 bits become 8-bit samples, tRNS an alpha channel.
    png_set_expand(png);
    if (png_get_bit_depth(png, info) == 16 && Q_BYTE_ORDER == Q_LITTLE_ENDIAN) png_set_swap(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const RowLayout layout{QSize(int(width), int(height)), png_get_channels(png, info), png_get_bit_depth(png, info)};
    const QSize output = rows.size.isValid() ? rows.size : layout.size;
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Our row beside libpng's two (the row and the one before it, for the filters).
    const qint64 need = BackgroundShrinker::memoryNeed(layout, output);
    if (need < 0 || rowBytes > size_t(kDecodeMemoryBudgetBytes) || !withinDecodeBudget(need + 3 * qint64(rowBytes)))
        return false;
    declareSize(layout.size);
    rows.shrinker.emplace(layout, output);
    rows.row.resize(rowBytes);
    if (!rows.shrinker->isValid()) return false;
    const int pixelBytes = layout.channels * layout.bits / 8;
    for (int pass = 0; pass < passes; ++pass) {
        // Each pass's pixels land at their own places in the row, between
        // stale ones, so only they are taken.
        const int first = passes > 1 ? PNG_PASS_START_COL(pass) : 0, step = passes > 1 ? PNG_PASS_COL_OFFSET(pass) : 1;
        const int count = passes > 1 ? int(PNG_PASS_COLS(width, pass)) : int(width);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, rows.row.data(), nullptr);
            if (passes > 1 && !PNG_ROW_IN_INTERLACE_PASS(y, pass)) continue;
            if (count > 0) rows.shrinker->addPixels(int(y), first, count, step, rows.row.data() + size_t(first) * pixelBytes);
        }
    }
    return true;
}

}  // namespace

QImage decodePngRows(QIODevice* device, qint64 start, const QSize& size)
{
    if (!device->seek(start)) return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return {};
    }
    png_set_read_fn(png, device, readFromDevice);
    Rows rows{size, std::nullopt, {}};
    const bool read = readRows(png, info, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return read ? rows.shrinker->take() : QImage();
}

}  // namespace qm
