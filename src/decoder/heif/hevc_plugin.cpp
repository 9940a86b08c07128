/*
 * Decodes HEVC pictures with libde265 on behalf of libheif. The libde265 context is itself the
 * decoder handle: pushed data is split into NAL units and queued in it, and the image request
 * flushes the queue, runs the decoder until it has no more to do and converts the pictures that
 * come out. The last picture wins, and it leaves through KeptPlanes::handOut, so a caller on the
 * same thread may keep it instead of libheif.
 */
#include "decoder/heif/hevc_plugin.h"

#include "decoder/heif/codec_planes.h"
#include "decoder/process/worker_count.h"

#include <libde265/de265.h>
#include <libheif/heif.h>

#include <utility>
#include <vector>

namespace qm {

namespace {

// libheif's own libde265 plugin answers with 100.
constexpr int kPriority = 200;

const char* pluginName() { return "quelmaro libde265, threaded"; }

// Zero tells libheif that the format is not handled here.
int supports(heif_compression_format format) { return format == heif_compression_HEVC ? kPriority : 0; }

heif_error newDecoder(void** decoder)
{
    de265_decoder_context* context = de265_new_decoder();
    if (context == nullptr) return pluginError(heif_error_Memory_allocation_error, "no libde265 decoder");
    // Without workers libde265 decodes on the calling thread: a grid's tile
    // threads' way, and what a decoder that cannot start threads falls back to.
    if (codecThreads() > 1) (void)de265_start_worker_threads(context, codecThreads());
    *decoder = context;
    return kPluginOk;
}

void freeDecoder(void* decoder) { de265_free_decoder(static_cast<de265_decoder_context*>(decoder)); }

// libheif hands the NAL units each after its 4-byte big-endian length.
heif_error pushData(void* decoder, const void* data, size_t size)
{
    auto* context = static_cast<de265_decoder_context*>(decoder);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t at = 0; at < size;) {
        // The checks subtract from size instead of adding to at, so a huge length cannot wrap
        // round.
        if (size - at < 4) return pluginError(heif_error_Decoder_plugin_error, "NAL length cut short");
        // The bytes 00 00 01 2C give 300, and the next length is then read 304 bytes after this
        // one.
        const size_t length = size_t(bytes[at]) << 24 | size_t(bytes[at + 1]) << 16 | size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        at += 4;
        if (length > size - at) return pluginError(heif_error_Decoder_plugin_error, "NAL past the data");
        if (de265_push_NAL(context, bytes + at, int(length), 0, nullptr) != DE265_OK)
            return pluginError(heif_error_Decoder_plugin_error, "libde265 refused a NAL");
        at += length;
    }
    return kPluginOk;
}

heif_chroma chromaOf(de265_chroma chroma)
{
    switch (chroma) {
    case de265_chroma_mono: return heif_chroma_monochrome;
    case de265_chroma_420: return heif_chroma_420;
    case de265_chroma_422: return heif_chroma_422;
    case de265_chroma_444: return heif_chroma_444;
    }
    // Reached for a value outside the four above; toHeifImage reports it as unsupported.
    return heif_chroma_undefined;
}

heif_error toHeifImage(const de265_image* picture, heif_image** out)
{
    const heif_chroma chroma = chromaOf(de265_get_chroma_format(picture));
    if (chroma == heif_chroma_undefined) return pluginError(heif_error_Unsupported_feature, "chroma");
    std::vector<CodecPlane> planes;
    // Size, stride and bit depth are asked for plane by plane, since chroma may differ from luma
    // in each of them.
    for (int c = 0; c < (chroma == heif_chroma_monochrome ? 1 : 3); ++c) {
        CodecPlane plane;
        int stride = 0;
        plane.data = de265_get_image_plane(picture, c, &stride);
        plane.stride = stride;
        plane.width = de265_get_image_width(picture, c);
        plane.height = de265_get_image_height(picture, c);
        plane.bits = de265_get_bits_per_pixel(picture, c);
        planes.push_back(plane);
    }
    return qm::toHeifImage(planes, chroma, out);
}

heif_error decodeImage(void* decoder, heif_image** out)
{
    auto* context = static_cast<de265_decoder_context*>(decoder);
    *out = nullptr;
    // Tells libde265 that no more input follows, so it also gives out the pictures it would
    // otherwise hold back.
    if (de265_flush_data(context) != DE265_OK)
        return pluginError(heif_error_Decoder_plugin_error, "libde265 flush");
    // libde265 sets more while there is work left. Waiting for input is no failure after the
    // flush; another error ends the loop, yet a picture converted before it is still used.
    for (int more = 1; more != 0;) {
        more = 0;
        const de265_error error = de265_decode(context, &more);
        if (error != DE265_OK && error != DE265_ERROR_WAITING_FOR_INPUT_DATA) break;
        if (const de265_image* picture = de265_get_next_picture(context)) {
            if (*out != nullptr) heif_image_release(*out);  // the last picture is the one
            *out = nullptr;  // a failed conversion below leaves none
            // The planes belong to libde265 until the picture is released, so the copy has to come
            // first.
            const heif_error converted = toHeifImage(picture, out);
            de265_release_next_picture(context);
            if (converted.code != heif_error_Ok) return converted;
        }
    }
    if (*out == nullptr) return pluginError(heif_error_Decoder_plugin_error, "libde265 made no picture");
    // Clears *out before handOut runs, which then writes either the image or null there, so a kept
    // image has one owner.
    return KeptPlanes::handOut(std::exchange(*out, nullptr), out);
}

// Registered by address, so the table has to last as long as libheif may use it.
constexpr heif_decoder_plugin kPlugin =
    decoderPlugin({pluginName, supports, newDecoder, freeDecoder, pushData, decodeImage, "quelmaro-libde265"});

}  // namespace

void registerHevcPlugin() { (void)heif_register_decoder_plugin(&kPlugin); }

}  // namespace qm
