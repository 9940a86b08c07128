#include "decoder/heif_decoder.h"

#include "decoder/colour/heif_colour.h"
#include "decoder/heif/codec_planes.h"
#include "decoder/heif/item_properties.h"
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

// Samples a pixel of the codec's planes holds, in quarters.
int quarterSamples(heif_chroma chroma)
{
    switch (chroma) {
    case heif_chroma_monochrome: return 4;
    case heif_chroma_420: return 6;
    case heif_chroma_422: return 8;
    default: return 12;  // 4:4:4, or unknown
    }
}

// Whether the codec's planes can be taken as decoded (KeptPlanes): an image
// coded alone, with no transformation or alpha for libheif to apply.
bool planesAsDecoded(const heif_image_handle* handle, const ItemProperties& item)
{
    return item.codedAlone && !item.transformed && !heif_image_handle_has_alpha_channel(handle);
}

// Bytes a decode needs at its peak, measured. Planes taken as decoded: the
// codec's (at the coded subsampling and depth) and our plugin's copy of them,
// of which dav1d's go plane by plane, so only its luma is held twice.
// Otherwise libheif's copy while it converts it to planar R'G'B' at that depth
// (the codec is freed by then), and the alpha plane and its copy. Either way
// our picture at the size shown, 16 bits a sample for a deep picture.
qint64 decodeNeed(const heif_image_handle* handle, const ItemProperties& item, const QSize& shown)
{
    const QSize size = sizeOf(handle);
    const qint64 pixels = qint64(size.width()) * size.height();
    const bool deep = heif_image_handle_get_luma_bits_per_pixel(handle) > 8;
    const qint64 sample = deep ? 2 : 1;
    const qint64 planes = pixels * quarterSamples(item.chroma) / 4 * sample;
    const qint64 picture = qint64(shown.width()) * shown.height() * (deep ? 8 : 4);
    if (planesAsDecoded(handle, item)) return planes + (item.av1 ? pixels * sample : planes) + picture;
    const qint64 alpha = heif_image_handle_has_alpha_channel(handle) ? 2 * pixels * sample : 0;
    return planes + 3 * pixels * sample + alpha + picture;
}

// The same through libheif's interleaved RGBA at full size.
qint64 rgbNeed(const heif_image_handle* handle, ItemProperties item)
{
    const QSize size = sizeOf(handle);
    item.codedAlone = false;  // libheif's own way
    return decodeNeed(handle, item, {}) + qint64(size.width()) * size.height() * 4;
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

// An image of the file with what its properties say.
struct Item {
    Handle handle{nullptr, heif_image_handle_release};
    ItemProperties properties;
};

std::vector<Item> thumbnailsOf(const heif_image_handle* primary, const QByteArray& file)
{
    const int count = heif_image_handle_get_number_of_thumbnails(primary);
    if (count <= 0) return {};
    std::vector<heif_item_id> ids(static_cast<size_t>(count));
    heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
    std::vector<Item> thumbnails;
    for (const heif_item_id id : ids) {
        heif_image_handle* raw = nullptr;
        if (heif_image_handle_get_thumbnail(primary, id, &raw).code == heif_error_Ok)
            thumbnails.push_back({Handle(raw, heif_image_handle_release), itemProperties(file, id)});
    }
    return thumbnails;
}

// A thumbnail as large as the target looks the same stretched into it as the
// primary image does, and decodes in a fraction of the time.
Item smallestCovering(Item primary, const QSize& target, const QByteArray& file)
{
    if (!target.isValid()) return primary;
    Item best;
    for (Item& thumbnail : thumbnailsOf(primary.handle.get(), file)) {
        if (covers(sizeOf(thumbnail.handle.get()), target) && (!best.handle || area(thumbnail.handle.get()) < area(best.handle.get())))
            best = std::move(thumbnail);
    }
    return best.handle && area(best.handle.get()) < area(primary.handle.get()) ? std::move(best) : std::move(primary);
}

// For a picture over the budget: its largest thumbnail within the budget that
// is at least a quarter of the target's area, stretched by the preview as any
// smaller picture is; a null handle when the file holds none.
Item standIn(const heif_image_handle* primary, const QSize& target, const QByteArray& file)
{
    Item best;
    if (!target.isValid()) return best;
    for (Item& thumbnail : thumbnailsOf(primary, file)) {
        const heif_image_handle* handle = thumbnail.handle.get();
        const bool fits = 4 * area(handle) >= qint64(target.width()) * target.height() &&
                          withinDecodeBudget(file.size() + decodeNeed(handle, thumbnail.properties, decodeSize(sizeOf(handle), target)));
        if (fits && (!best.handle || area(handle) > area(best.handle.get()))) best = std::move(thumbnail);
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
    // A grid's tiles decode side by side, each codec on its tile's thread.
    heif_context_set_max_decoding_threads(context.get(), workerCount());
    if (
        heif_context_read_from_memory_without_copy(context.get(), bytes->constData(), size_t(bytes->size()), nullptr).code !=
            heif_error_Ok)
        return {};
    heif_image_handle* raw = nullptr;
    heif_item_id primaryId = 0;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok) return {};
    Item item{Handle(raw, heif_image_handle_release), {}};
    if (heif_context_get_primary_image_ID(context.get(), &primaryId).code == heif_error_Ok)
        item.properties = itemProperties(*bytes, primaryId);
    if (colours) *colours = heifColourSource(raw);  // the primary's: a thumbnail may carry no colr box
    item = smallestCovering(std::move(item), target, *bytes);
    if (sizeOf(item.handle.get()).isEmpty()) return {};
    if (!withinDecodeBudget(bytes->size() + decodeNeed(item.handle.get(), item.properties, decodeSize(sizeOf(item.handle.get()), target)))) {
        item = standIn(item.handle.get(), target, *bytes);
        if (!item.handle) return {};
    }
    const Handle& handle = item.handle;
    const QSize stored = sizeOf(handle.get());
    const QSize shown = decodeSize(stored, target);
    declareSize(stored);

    // libheif 1.15 converts whatever it is asked for: its planar R'G'B' is
    // its quickest and smallest (a 48 MP 10-bit HEIC took 879 ms and a 448 MiB
    // peak that way, 1285 ms and 727 MiB asked for Y'CbCr at the coded
    // layout). Where it would add nothing but that, the planes are taken from
    // our plugin as the codec made them. planesToPicture brings either to the
    // size shown in one pass.
    heif_image* decoded = nullptr;
    {
        const CodecThreads threads(workerCount());  // one image on this thread; a grid's tiles on libheif's
        std::optional<KeptPlanes> kept;
        if (planesAsDecoded(handle.get(), item.properties)) kept.emplace();
        const heif_error error = heif_decode_image(handle.get(), &decoded, heif_colorspace_undefined, heif_chroma_undefined, nullptr);
        if (kept && decoded == nullptr) decoded = kept->take();
        if (decoded == nullptr || (!kept && error.code != heif_error_Ok)) return {};
    }
    Image planes(decoded, heif_image_release);
    if (colours) colours->peakNits = heifPeakNits(decoded);
    // The file's colr box rules over the coded stream's. libheif 1.15 hands a
    // box with codes it does not know back as an error, and the profile too.
    heif_color_profile_nclx* declared = nullptr;
    const bool known = heif_image_handle_get_nclx_color_profile(handle.get(), &declared).code == heif_error_Ok;
    const std::unique_ptr<heif_color_profile_nclx, decltype(&heif_nclx_color_profile_free)> nclx(declared, heif_nclx_color_profile_free);
    if (std::optional<QImage> picture = planesToPicture(planes.get(), shown, known ? nclx.get() : nullptr))
        return std::move(*picture);
    planes.reset();
    if (!withinDecodeBudget(bytes->size() + rgbNeed(handle.get(), item.properties))) return {};
    const CodecThreads threads(workerCount());
    return decodeToRgb(handle.get(), target);
}

}  // namespace qm
