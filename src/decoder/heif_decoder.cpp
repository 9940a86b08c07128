#include "decoder/heif_decoder.h"

#include "decoder/colour/heif_colour.h"
#include "decoder/process/declared_size.h"
#include "decoder/heif/planes_to_picture.h"
#include "decoder/process/worker_count.h"
#include "decoder/target_size.h"
#include "decoder/whole_device.h"
#include "decoder_protocol/decode_budget.h"

#include <QtEndian>

#include <libheif/heif.h>

#include <memory>
#include <vector>

namespace qm {

namespace {

using Context = std::unique_ptr<heif_context, decltype(&heif_context_free)>;
using Handle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;
using Image = std::unique_ptr<heif_image, decltype(&heif_image_release)>;

// The longest side libheif may decode for any image of a file (its own limit is 32768).
constexpr int kMaximumSide = 16384;

bool isHeifBrand(const QByteArray& brand)
{
    for (const char* known : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"})
        if (brand == known) return true;
    return false;
}

// The handle's size after its rotations, in pixels.
QSize sizeOf(const heif_image_handle* handle)
{
    return {heif_image_handle_get_width(handle), heif_image_handle_get_height(handle)};
}

// Bytes a decode needs: the codec's planes and libheif's copy of them at the
// coded depth (as if unsubsampled), and the picture made from them: RGBA at
// full size from libheif, or ours at the size shown.
qint64 decodeNeed(const heif_image_handle* handle, const QSize& shown)
{
    const QSize size = sizeOf(handle);
    const qint64 pixels = qint64(size.width()) * size.height();
    const int sample = heif_image_handle_get_luma_bits_per_pixel(handle) > 8 ? 2 : 1;
    const int planes = heif_image_handle_has_alpha_channel(handle) ? 4 : 3;
    return pixels * 2 * planes * sample + qint64(shown.width()) * shown.height() * 4;
}

// The picture through libheif's own RGB conversion, at full size, then scaled.
QImage decodeToRgb(const heif_image_handle* handle, const QSize& target)
{
    const bool alpha = heif_image_handle_has_alpha_channel(handle);
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle, &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
            .code != heif_error_Ok)
        return {};
    const Image image(decoded, heif_image_release);
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (pixels == nullptr || width <= 0 || height <= 0) return {};
    // A view of libheif's buffer: scaling or copying it makes the picture our own.
    const QImage view(pixels, width, height, stride, alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    return decodeSize(view.size(), target) == view.size() ? view.copy() : fitToTarget(view, target);
}

bool covers(const QSize& size, const QSize& target)
{
    return size.width() >= target.width() && size.height() >= target.height();
}

qint64 area(const heif_image_handle* handle)
{
    const QSize size = sizeOf(handle);
    return qint64(size.width()) * size.height();
}

std::vector<Handle> thumbnailsOf(const heif_image_handle* primary)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0) return {};
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    std::vector<Handle> thumbnails;
    for (const heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &raw).code == heif_error_Ok)
            thumbnails.emplace_back(raw, heif_image_handle_release);
    }
    return thumbnails;
}

// A thumbnail as large as the target looks the same stretched into it as the
// primary image does, and decodes in a fraction of the time.
Handle smallestCovering(Handle primary, const QSize& target)
{
    if (!target.isValid()) return primary;
    Handle best(nullptr, heif_image_handle_release);
    for (Handle& thumbnail : thumbnailsOf(primary.get())) {
        if (covers(sizeOf(thumbnail.get()), target) && (!best || area(thumbnail.get()) < area(best.get())))
            best = std::move(thumbnail);
    }
    return best && area(best.get()) < area(primary.get()) ? std::move(best) : std::move(primary);
}

// For a picture over the budget: its largest thumbnail within the budget that
// is at least a quarter of the target's area, stretched by the preview as any
// smaller picture is; null when the file holds none.
Handle standIn(const heif_image_handle* primary, const QSize& target, qint64 fileBytes)
{
    Handle best(nullptr, heif_image_handle_release);
    if (!target.isValid()) return best;
    for (Handle& thumbnail : thumbnailsOf(primary)) {
        const bool fits = 4 * area(thumbnail.get()) >= qint64(target.width()) * target.height() &&
                          withinDecodeBudget(fileBytes + decodeNeed(thumbnail.get(), decodeSize(sizeOf(thumbnail.get()), target)));
        if (fits && (!best || area(thumbnail.get()) > area(best.get()))) best = std::move(thumbnail);
    }
    return best;
}

}  // namespace

bool isHeif(const QByteArray& head)
{
    if (head.size() < 16 || head.mid(4, 4) != "ftyp") return false;
    const qsizetype boxSize = std::min<qsizetype>(qFromBigEndian<quint32>(head.constData()), head.size());
    if (isHeifBrand(head.mid(8, 4))) return true;
    for (qsizetype at = 16; at + 4 <= boxSize; at += 4)  // the compatible brands
        if (isHeifBrand(head.mid(at, 4))) return true;
    return false;
}

QImage decodeHeif(QIODevice* device, const QSize& target, ColourSource* colours)
{
    const std::optional<QByteArray> bytes = readWholeDevice(device);
    if (!bytes) return {};
    const Context context(heif_context_alloc(), heif_context_free);
    if (!context) return {};
    // Our budget check sees the size the picture declares; a grid may claim a
    // far larger canvas in its own data, and libheif allocates what it claims.
    heif_context_set_maximum_image_size_limit(context.get(), kMaximumSide);
    // A grid's tiles decode side by side.
    heif_context_set_max_decoding_threads(context.get(), workerCount());
    if (
        heif_context_read_from_memory_without_copy(context.get(), bytes->constData(), size_t(bytes->size()), nullptr).code !=
            heif_error_Ok)
        return {};
    heif_image_handle* raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok) return {};
    if (colours) *colours = heifColourSource(raw);  // the primary's: a thumbnail may carry no colr box
    Handle handle = smallestCovering(Handle(raw, heif_image_handle_release), target);
    if (sizeOf(handle.get()).isEmpty()) return {};
    if (!withinDecodeBudget(bytes->size() + decodeNeed(handle.get(), decodeSize(sizeOf(handle.get()), target)))) {
        handle = standIn(handle.get(), target, bytes->size());
        if (!handle) return {};
    }
    const QSize stored = sizeOf(handle.get());
    const QSize shown = decodeSize(stored, target);
    declareSize(stored);

    // The codec's own planes, brought to the size shown in one pass.
    heif_image* decoded = nullptr;
    if (heif_decode_image(handle.get(), &decoded, heif_colorspace_undefined, heif_chroma_undefined, nullptr).code !=
        heif_error_Ok)
        return {};
    Image planes(decoded, heif_image_release);
    if (std::optional<QImage> picture = planesToPicture(planes.get(), shown)) return std::move(*picture);
    planes.reset();
    if (!withinDecodeBudget(bytes->size() + decodeNeed(handle.get(), stored))) return {};
    return decodeToRgb(handle.get(), target);
}

}  // namespace qm
