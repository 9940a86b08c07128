#include "decoder/gif/gif_decoder.h"

#include "decoder/process/declared_size.h"
#include "decoder/shrink/background_shrinker.h"
#include "decoder/target_size.h"
#include "decoder_protocol/decode_budget.h"

#include <QIODevice>

#include <gif_lib.h>

#include <array>
#include <memory>
#include <vector>

namespace qm {

namespace {

int readFromDevice(GifFileType* gif, GifByteType* buffer, int length)
{
    return int(static_cast<QIODevice*>(gif->UserData)->read(reinterpret_cast<char*>(buffer), length));
}

struct GifCloser {
    void operator()(GifFileType* gif) const { DGifCloseFile(gif, nullptr); }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Reads the records up to the first image descriptor; the transparent index
// of the graphic control extension before it, or -1.
bool seekFirstFrame(GifFileType* gif, int* transparent)
{
    *transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
        if (type == IMAGE_DESC_RECORD_TYPE) return DGifGetImageDesc(gif) == GIF_OK;
        if (type != EXTENSION_RECORD_TYPE) return false;  // the trailer: no frame
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
            GraphicsControlBlock control;
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) *transparent = control.TransparentColor;
        }
        while (block != nullptr)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
}

using Rgba = std::array<uint8_t, 4>;

// An entry of a colour map, opaque; black past its end.
Rgba colourAt(const ColorMapObject* map, int i)
{
    if (map == nullptr || i < 0 || i >= map->ColorCount) return {0, 0, 0, 255};
    return {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 255};
}

std::array<Rgba, 256> rgbaTable(const ColorMapObject* map, int transparent)
{
    std::array<Rgba, 256> table{};
    for (int i = 0; i < 256; ++i) table[size_t(i)] = colourAt(map, i);
    if (transparent >= 0 && transparent < 256) table[size_t(transparent)] = {0, 0, 0, 0};
    return table;
}

// The rows of an interlaced frame come in four passes: every eighth from 0,
// every eighth from 4, every fourth from 2, every second from 1.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> order;
    order.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
    return order;
}

// The preview with no transparency left: its pixels over the background.
QImage overBackground(const QImage& image, const Rgba& background)
{
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(in[x]);
            const auto mix = [a](int c, int b) { return (c * a + b * (255 - a) + 127) / 255; };
            line[x] = qRgb(mix(qRed(in[x]), background[0]), mix(qGreen(in[x]), background[1]), mix(qBlue(in[x]), background[2]));
        }
    }
    return out;
}

}  // namespace

bool isGif(const QByteArray& head) { return head.startsWith("GIF87a") || head.startsWith("GIF89a"); }

QImage decodeGif(QIODevice* device, const QSize& target)
{
    int error = 0;
    const GifFile gif(DGifOpen(device, readFromDevice, &error));
    int transparent = NO_TRANSPARENT_COLOR;
    if (!gif || gif->SWidth <= 0 || gif->SHeight <= 0 || !seekFirstFrame(gif.get(), &transparent)) return {};
    const QSize screen(gif->SWidth, gif->SHeight);
    const GifImageDesc& frame = gif->Image;
    if (frame.Width <= 0 || frame.Height <= 0) return {};
    // The frame's pixels go in unpremultiplied with their alpha; what is left
    // out stays transparent, and the background is laid under it at the end.
    const RowLayout layout{screen, 4, 8, false};
    const QSize size = decodeSize(screen, target);
    const qint64 need = BackgroundShrinker::memoryNeed(layout, size);
    if (need < 0 || !withinDecodeBudget(need + qint64(frame.Width) * 5)) return {};
    declareSize(screen);
    BackgroundShrinker shrinker(layout, size);
    if (!shrinker.isValid()) return {};

    const auto table = rgbaTable(frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap, transparent);
    std::vector<GifPixelType> indices(size_t(frame.Width));
    std::vector<uint8_t> rgba(size_t(frame.Width) * 4);
    int rows = 0;
    for (const int y : rowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif.get(), indices.data(), frame.Width) == GIF_ERROR) break;  // a cut file: what came shows
        for (size_t x = 0; x < indices.size(); ++x) std::copy_n(table[indices[x]].begin(), 4, &rgba[x * 4]);
        shrinker.addPixels(frame.Top + y, frame.Left, frame.Width, 1, rgba.data());
        ++rows;
    }
    if (rows == 0) return {};
    QImage image = shrinker.take();
    if (transparent != NO_TRANSPARENT_COLOR) return image;
    return overBackground(image, colourAt(gif->SColorMap, gif->SBackGroundColor));
}

}  // namespace qm
