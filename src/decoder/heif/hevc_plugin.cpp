#include "decoder/heif/hevc_plugin.h"

#include "decoder/worker_count.h"

#include <libde265/de265.h>
#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include <cstring>

namespace qm {

namespace {

// libheif's own libde265 plugin answers with 100.
constexpr int kPriority = 200;

heif_error failure(heif_error_code code, heif_suberror_code sub, const char* message) { return {code, sub, message}; }

const heif_error kOk{heif_error_Ok, heif_suberror_Unspecified, "Success"};

const char* pluginName() { return "quelmaro libde265, threaded"; }

int supports(heif_compression_format format) { return format == heif_compression_HEVC ? kPriority : 0; }

heif_error newDecoder(void** decoder)
{
    de265_decoder_context* context = de265_new_decoder();
    if (context == nullptr) return failure(heif_error_Memory_allocation_error, heif_suberror_Unspecified, "no libde265 decoder");
    // Without workers libde265 decodes on the calling thread, which is what a
    // decoder that cannot start threads falls back to.
    (void)de265_start_worker_threads(context, workerCount());
    *decoder = context;
    return kOk;
}

void freeDecoder(void* decoder) { de265_free_decoder(static_cast<de265_decoder_context*>(decoder)); }

void setStrict(void*, int) {}

// libheif hands the NAL units each after its 4-byte big-endian length.
heif_error pushData(void* decoder, const void* data, size_t size)
{
    auto* context = static_cast<de265_decoder_context*>(decoder);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t at = 0; at < size;) {
        if (size - at < 4) return failure(heif_error_Decoder_plugin_error, heif_suberror_End_of_data, "NAL length cut short");
        const size_t length = size_t(bytes[at]) << 24 | size_t(bytes[at + 1]) << 16 | size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        at += 4;
        if (length > size - at) return failure(heif_error_Decoder_plugin_error, heif_suberror_End_of_data, "NAL past the data");
        if (de265_push_NAL(context, bytes + at, int(length), 0, nullptr) != DE265_OK)
            return failure(heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "libde265 refused a NAL");
        at += length;
    }
    return kOk;
}

heif_chroma chromaOf(de265_chroma chroma)
{
    switch (chroma) {
    case de265_chroma_mono: return heif_chroma_monochrome;
    case de265_chroma_420: return heif_chroma_420;
    case de265_chroma_422: return heif_chroma_422;
    case de265_chroma_444: return heif_chroma_444;
    }
    return heif_chroma_undefined;
}

// The decoded planes copied into an image of libheif's.
heif_error toHeifImage(const de265_image* picture, heif_image** out)
{
    const heif_chroma chroma = chromaOf(de265_get_chroma_format(picture));
    if (chroma == heif_chroma_undefined) return failure(heif_error_Unsupported_feature, heif_suberror_Unsupported_color_conversion, "chroma");
    const bool mono = chroma == heif_chroma_monochrome;
    heif_image* image = nullptr;
    heif_error error = heif_image_create(de265_get_image_width(picture, 0), de265_get_image_height(picture, 0),
                                         mono ? heif_colorspace_monochrome : heif_colorspace_YCbCr, chroma, &image);
    if (error.code != heif_error_Ok) return error;
    const heif_channel channels[] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    for (int c = 0; c < (mono ? 1 : 3); ++c) {
        const int width = de265_get_image_width(picture, c), height = de265_get_image_height(picture, c);
        const int bits = de265_get_bits_per_pixel(picture, c);
        int sourceStride = 0;
        const uint8_t* source = de265_get_image_plane(picture, c, &sourceStride);
        error = heif_image_add_plane(image, channels[c], width, height, bits);
        if (error.code != heif_error_Ok || source == nullptr) {
            heif_image_release(image);
            return error.code != heif_error_Ok ? error : failure(heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "no plane");
        }
        int stride = 0;
        uint8_t* target = heif_image_get_plane(image, channels[c], &stride);
        const size_t rowBytes = size_t(width) * size_t((bits + 7) / 8);
        for (int y = 0; y < height; ++y)
            std::memcpy(target + ptrdiff_t(y) * stride, source + ptrdiff_t(y) * sourceStride, rowBytes);
    }
    *out = image;
    return kOk;
}

heif_error decodeImage(void* decoder, heif_image** out)
{
    auto* context = static_cast<de265_decoder_context*>(decoder);
    *out = nullptr;
    if (de265_flush_data(context) != DE265_OK)
        return failure(heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "libde265 flush");
    for (int more = 1; more != 0;) {
        more = 0;
        const de265_error error = de265_decode(context, &more);
        if (error != DE265_OK && error != DE265_ERROR_WAITING_FOR_INPUT_DATA) break;
        if (const de265_image* picture = de265_get_next_picture(context)) {
            if (*out != nullptr) heif_image_release(*out);  // the last picture is the one
            const heif_error converted = toHeifImage(picture, out);
            de265_release_next_picture(context);
            if (converted.code != heif_error_Ok) return converted;
        }
    }
    return *out != nullptr ? kOk : failure(heif_error_Decoder_plugin_error, heif_suberror_Unspecified, "libde265 made no picture");
}

const heif_decoder_plugin kPlugin{
    .plugin_api_version = 3,
    .get_plugin_name = pluginName,
    .init_plugin = nullptr,
    .deinit_plugin = nullptr,
    .does_support_format = supports,
    .new_decoder = newDecoder,
    .free_decoder = freeDecoder,
    .push_data = pushData,
    .decode_image = decodeImage,
    .set_strict_decoding = setStrict,
    .id_name = "quelmaro-libde265",
};

}  // namespace

void registerHevcPlugin() { (void)heif_register_decoder_plugin(&kPlugin); }

}  // namespace qm
