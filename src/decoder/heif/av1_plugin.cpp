/*
 * Decodes one AV1 still picture with dav1d and hands it to libheif through a plugin table. libheif
 * creates a decoder, pushes bytes that are gathered in one buffer, then asks for the image; the
 * decode wraps that buffer, feeds it to dav1d until a picture comes out and copies the planes into
 * a libheif image. The picture memory comes from the allocator here, whose record of blocks
 * travels in allocator_data, so the copy can free planes early and dav1d's later release call
 * finds what is left.
 */
#include "decoder/heif/av1_plugin.h"

#include "decoder/heif/codec_planes.h"
#include "decoder/process/worker_count.h"

#include <dav1d/dav1d.h>
#include <libheif/heif.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace qm {

namespace {

// libheif's own dav1d plugin answers with 150, its aom plugin with 100.
constexpr int kPriority = 200;
// As large as libheif lets any image of a file be on a side (heif_decoder).
constexpr unsigned kLargestFrame = 16384u * 16384u;

// dav1d's pictures in three blocks, one a plane, where its own allocator makes
// one: each plane goes once it is in libheif's image, so a picture never needs
// twice its planes at once (a 50 MP 12-bit 4:4:4 picture's 300 MB would be 600).
struct PictureBlocks {
    // A null entry is a plane that was not made or is already freed; release leaves null behind,
    // so releasing a plane twice does nothing.
    void* planes[3] = {};
    void release(int plane)
    {
        std::free(planes[plane]);
        planes[plane] = nullptr;
    }
};

int allocatePicture(Dav1dPicture* picture, void*)
{
    // dav1d's own rules: 128-pixel multiples, aligned rows and padding, no
    // stride a multiple of 1024 bytes (cache sets).
    const int wide = picture->p.bpc > 8;
    const Dav1dPixelLayout layout = picture->p.layout;
    const int width = (picture->p.w + 127) & ~127, height = (picture->p.h + 127) & ~127;
    const bool chroma = layout != DAV1D_PIXEL_LAYOUT_I400;
    const int halfWide = layout != DAV1D_PIXEL_LAYOUT_I444, halfHigh = layout == DAV1D_PIXEL_LAYOUT_I420;
    // The chroma stride is taken from the luma stride before either is padded. An 8-bit 4:2:0
    // picture 4000 wide has width 4096 and strides 4096 and 2048; both are multiples of 1024, so
    // with an alignment of 64 they become 4160 and 2112.
    ptrdiff_t lumaStride = ptrdiff_t(width) << wide, chromaStride = chroma ? lumaStride >> halfWide : 0;
    if ((lumaStride & 1023) == 0) lumaStride += DAV1D_PICTURE_ALIGNMENT;
    if (chroma && (chromaStride & 1023) == 0) chromaStride += DAV1D_PICTURE_ALIGNMENT;
    const auto block = [](size_t bytes) {
        // Rounds up to a multiple of the alignment, as aligned_alloc wants its size, and adds one
        // alignment more as padding: with 64, 100 bytes become 192.
        const size_t padded = (bytes + size_t(2) * DAV1D_PICTURE_ALIGNMENT - 1) / DAV1D_PICTURE_ALIGNMENT * DAV1D_PICTURE_ALIGNMENT;
        return std::aligned_alloc(DAV1D_PICTURE_ALIGNMENT, padded);
    };
    auto* blocks = new PictureBlocks;
    blocks->planes[0] = block(size_t(lumaStride) * size_t(height));
    for (int c = 1; chroma && c <= 2; ++c) blocks->planes[c] = block(size_t(chromaStride) * size_t(height >> halfHigh));
    // Monochrome needs the luma block alone and leaves the chroma pointers null. After a partial
    // failure all three can be released, since free accepts null.
    if (blocks->planes[0] == nullptr || (chroma && (blocks->planes[1] == nullptr || blocks->planes[2] == nullptr))) {
        for (int c = 0; c < 3; ++c) blocks->release(c);
        delete blocks;
        return DAV1D_ERR(ENOMEM);
    }
    for (int c = 0; c < 3; ++c) picture->data[c] = blocks->planes[c];
    picture->stride[0] = lumaStride;
    picture->stride[1] = chromaStride;
    // Through this pointer toHeifImage and releasePicture find the blocks again.
    picture->allocator_data = blocks;
    return 0;
}

// dav1d calls this when the last reference to the picture goes. Planes toHeifImage has freed are
// null by then, so this frees the others and the record itself.
void releasePicture(Dav1dPicture* picture, void*)
{
    auto* blocks = static_cast<PictureBlocks*>(picture->allocator_data);
    for (int c = 0; c < 3; ++c) blocks->release(c);
    delete blocks;
}

struct Decoder {
    Dav1dContext* context = nullptr;
    // The pushed bytes in order. dav1d reads them in place, so they must outlive its use of them.
    std::vector<uint8_t> data;
};

const char* pluginName() { return "quelmaro dav1d, one picture threaded"; }

int supports(heif_compression_format format) { return format == heif_compression_AV1 ? kPriority : 0; }

heif_error newDecoder(void** out)
{
    Dav1dSettings settings;
    dav1d_default_settings(&settings);
    settings.n_threads = codecThreads();
    settings.max_frame_delay = 1;
    // A stream with several spatial layers then gives its highest one alone, which suits
    // decodeImage taking a single picture.
    settings.all_layers = 0;
    // The limit counts pixels, not a side: 16384 by 16384 is 268435456, and dav1d refuses a larger
    // frame.
    settings.frame_size_limit = kLargestFrame;
    settings.allocator = {nullptr, allocatePicture, releasePicture};
    auto* decoder = new Decoder;
    if (dav1d_open(&decoder->context, &settings) != 0) {
        delete decoder;
        return pluginError(heif_error_Memory_allocation_error, "no dav1d decoder");
    }
    *out = decoder;
    return kPluginOk;
}

void freeDecoder(void* raw)
{
    auto* decoder = static_cast<Decoder*>(raw);
    // The context closes before the decoder is deleted, as it may still refer to bytes in
    // decoder->data.
    dav1d_close(&decoder->context);
    delete decoder;
}

// libheif hands the configuration's OBUs, then the picture's.
heif_error pushData(void* raw, const void* data, size_t size)
{
    auto* decoder = static_cast<Decoder*>(raw);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Everything is gathered before decoding because decodeImage wraps the vector without a copy,
    // and growing it later could move the bytes.
    decoder->data.insert(decoder->data.end(), bytes, bytes + size);
    return kPluginOk;
}

heif_chroma chromaOf(Dav1dPixelLayout layout)
{
    switch (layout) {
    case DAV1D_PIXEL_LAYOUT_I400: return heif_chroma_monochrome;
    case DAV1D_PIXEL_LAYOUT_I420: return heif_chroma_420;
    case DAV1D_PIXEL_LAYOUT_I422: return heif_chroma_422;
    case DAV1D_PIXEL_LAYOUT_I444: return heif_chroma_444;
    }
    // Reached for a layout value outside the four above; toHeifImage turns it into an error.
    return heif_chroma_undefined;
}

heif_error toHeifImage(const Dav1dPicture& picture, heif_image** out)
{
    const heif_chroma chroma = chromaOf(picture.p.layout);
    if (chroma == heif_chroma_undefined) return pluginError(heif_error_Unsupported_feature, "chroma");
    // Odd sizes round up so the last column or row keeps its chroma: a width of 4001 gives 2001.
    const int halfWidth = (picture.p.w + 1) / 2, halfHeight = (picture.p.h + 1) / 2;
    const int chromaWidth = chroma == heif_chroma_444 ? picture.p.w : halfWidth;
    const int chromaHeight = chroma == heif_chroma_420 ? halfHeight : picture.p.h;
    std::vector<CodecPlane> planes{{static_cast<const uint8_t*>(picture.data[0]), picture.stride[0], picture.p.w, picture.p.h, picture.p.bpc}};
    if (chroma != heif_chroma_monochrome) {
        for (int c = 1; c <= 2; ++c)
            planes.push_back({static_cast<const uint8_t*>(picture.data[c]), picture.stride[1], chromaWidth, chromaHeight, picture.p.bpc});
    }
    // The picture is the last dav1d makes here: nothing reads its planes again.
    auto* blocks = static_cast<PictureBlocks*>(picture.allocator_data);
    // Should a later plane fail, the blocks not yet released here stay in the record for
    // releasePicture.
    const heif_error error = qm::toHeifImage(planes, chroma, out, [blocks](size_t c) { blocks->release(int(c)); });
    // With no sequence header the image goes out without a colour profile; failing to allocate or
    // set the profile below is no error either.
    if (error.code != heif_error_Ok || picture.seq_hdr == nullptr) return error;
    // What the sequence says of its colours; a colr box of the file overrides it.
    if (heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc()) {
        nclx->color_primaries = heif_color_primaries(picture.seq_hdr->pri);
        nclx->transfer_characteristics = heif_transfer_characteristics(picture.seq_hdr->trc);
        nclx->matrix_coefficients = heif_matrix_coefficients(picture.seq_hdr->mtrx);
        nclx->full_range_flag = uint8_t(picture.seq_hdr->color_range);
        (void)heif_image_set_nclx_color_profile(*out, nclx);
        heif_nclx_color_profile_free(nclx);
    }
    return kPluginOk;
}

void keepOurs(const uint8_t*, void*) {}  // the bytes stay the decoder's until it is freed

heif_error decodeImage(void* raw, heif_image** out)
{
    auto* decoder = static_cast<Decoder*>(raw);
    *out = nullptr;
    Dav1dData data{};
    if (dav1d_data_wrap(&data, decoder->data.data(), decoder->data.size(), keepOurs, nullptr) != 0)
        return pluginError(heif_error_Decoder_plugin_error, "no AV1 data");
    Dav1dPicture picture{};
    // Each turn offers the remaining data, then asks for a picture. EAGAIN from sending means a
    // picture has to be fetched first, EAGAIN from fetching that more input is wanted. The first
    // picture ends the loop.
    for (bool drained = false;;) {
        const int sent = dav1d_send_data(decoder->context, &data);
        if (sent < 0 && sent != DAV1D_ERR(EAGAIN)) {
            dav1d_data_unref(&data);
            return pluginError(heif_error_Decoder_plugin_error, "dav1d refused the data");
        }
        const int got = dav1d_get_picture(decoder->context, &picture);
        if (got == 0) break;
        if (got != DAV1D_ERR(EAGAIN) || drained) {
            dav1d_data_unref(&data);
            return pluginError(heif_error_Decoder_plugin_error, "dav1d made no picture");
        }
        // Once dav1d has taken all the data, one further turn lets it finish what it holds;
        // another EAGAIN then means no picture will come.
        drained = data.sz == 0;
    }
    // Drops any data dav1d had not taken when the picture came out.
    dav1d_data_unref(&data);
    heif_image* image = nullptr;
    const heif_error error = toHeifImage(picture, &image);
    dav1d_picture_unref(&picture);
    return error.code != heif_error_Ok ? error : KeptPlanes::handOut(image, out);
}

constexpr heif_decoder_plugin kPlugin =
    decoderPlugin({pluginName, supports, newDecoder, freeDecoder, pushData, decodeImage, "quelmaro-dav1d"});

}  // namespace

void registerAv1Plugin() { (void)heif_register_decoder_plugin(&kPlugin); }

}  // namespace qm
