/*
 * Copies a codec's planes into a new libheif image and decides who receives that image. A plugin
 * converts its picture first and then passes the result to handOut, which gives it to libheif or,
 * if a KeptPlanes lives on the calling thread, stores it there and reports a failure. The link
 * between the two is a thread-local pointer, so the object has to live on the thread that runs the
 * plugin's decode.
 */
#include "decoder/heif/codec_planes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace qm {

const heif_error kPluginOk{heif_error_Ok, heif_suberror_Unspecified, "Success"};

heif_error pluginError(heif_error_code code, const char* message) { return {code, heif_suberror_Unspecified, message}; }

namespace {

// The innermost living KeptPlanes of this thread; the outer ones hang on it through previous_, so
// they must be destroyed in reverse order of creation.
thread_local KeptPlanes* keptHere = nullptr;

}  // namespace

KeptPlanes::KeptPlanes() : previous_(keptHere) { keptHere = this; }

KeptPlanes::~KeptPlanes()
{
    keptHere = previous_;
    heif_image_release(image_);
}

heif_image* KeptPlanes::take() { return std::exchange(image_, nullptr); }

heif_error KeptPlanes::handOut(heif_image* image, heif_image** out)
{
    if (keptHere == nullptr) {
        *out = image;
        return kPluginOk;
    }
    // A second picture replaces the first, so take returns the latest one.
    heif_image_release(keptHere->image_);
    keptHere->image_ = image;
    *out = nullptr;
    return pluginError(heif_error_Decoder_plugin_error, "planes kept by the caller");
}

heif_error toHeifImage(const std::vector<CodecPlane>& planes, heif_chroma chroma, heif_image** out,
                       const std::function<void(size_t)>& copied)
{
    const bool mono = chroma == heif_chroma_monochrome;
    if (planes.size() != (mono ? 1u : 3u)) return pluginError(heif_error_Decoder_plugin_error, "planes missing");
    heif_image* image = nullptr;
    heif_error error = heif_image_create(planes[0].width, planes[0].height,
                                         mono ? heif_colorspace_monochrome : heif_colorspace_YCbCr, chroma, &image);
    if (error.code != heif_error_Ok) return error;
    const heif_channel channels[] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    for (size_t c = 0; c < std::min(planes.size(), std::size(channels)); ++c) {
        const CodecPlane& plane = planes[c];
        error = plane.data == nullptr ? pluginError(heif_error_Decoder_plugin_error, "no plane")
                                      : heif_image_add_plane(image, channels[c], plane.width, plane.height, plane.bits);
        if (error.code != heif_error_Ok) {
            heif_image_release(image);
            return error;
        }
        int stride = 0;
        uint8_t* target = heif_image_get_plane(image, channels[c], &stride);
        // Samples over 8 bits take two bytes: 4000 samples of 10 bits are 8000 bytes. Only these
        // are copied, as the two strides may differ.
        const size_t rowBytes = size_t(plane.width) * size_t((plane.bits + 7) / 8);
        for (int y = 0; y < plane.height; ++y)
            std::memcpy(target + ptrdiff_t(y) * stride, plane.data + ptrdiff_t(y) * plane.stride, rowBytes);
        // Called after the last row, when the source plane is no longer read.
        if (copied) copied(c);
    }
    *out = image;
    return kPluginOk;
}

}  // namespace qm
