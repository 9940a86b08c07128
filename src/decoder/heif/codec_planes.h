// What our libheif decoder plugins share: the codec's decoded planes copied
// into an image of libheif's, the error values libheif expects and the plugin
// table libheif registers.
#pragma once

#include <libheif/heif.h>
#include <libheif/heif_plugin.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace qm {

struct CodecPlane {
    const uint8_t* data = nullptr;
    ptrdiff_t stride = 0;
    int width = 0, height = 0, bits = 8;
};

// planes: Y, then Cb and Cr unless the chroma is monochrome. copied(c) is
// called once plane c is in the image, so a codec may let its copy go.
heif_error toHeifImage(const std::vector<CodecPlane>& planes, heif_chroma chroma, heif_image** out,
                       const std::function<void(size_t)>& copied = {});

heif_error pluginError(heif_error_code code, const char* message);

// While one lives on a thread, the picture our plugins decode there is kept in
// it and libheif is told the decode failed, so that libheif converts nothing:
// the caller takes the codec's planes as they are. Only for an image libheif
// would hand back as decoded (no grid, alpha or transformation).
class KeptPlanes {
public:
    KeptPlanes();
    ~KeptPlanes();
    KeptPlanes(const KeptPlanes&) = delete;
    KeptPlanes& operator=(const KeptPlanes&) = delete;

    // Null where nothing was decoded; the caller releases it.
    heif_image* take();

    // What a plugin hands libheif for a decoded image: the image, or, where a
    // KeptPlanes lives on this thread, nothing.
    static heif_error handOut(heif_image* image, heif_image** out);

private:
    KeptPlanes* previous_;
    heif_image* image_ = nullptr;
};

extern const heif_error kPluginOk;

// The calls a plugin of ours provides; the rest of the table is the same for
// each: no global set-up, and strict decoding asked for is ignored.
struct PluginCalls {
    const char* (*name)();
    int (*supports)(heif_compression_format);
    heif_error (*newDecoder)(void**);
    void (*freeDecoder)(void*);
    heif_error (*pushData)(void*, const void*, size_t);
    heif_error (*decodeImage)(void*, heif_image**);
    const char* id;
};

constexpr heif_decoder_plugin decoderPlugin(const PluginCalls& calls)
{
    return {
        .plugin_api_version = 3,
        .get_plugin_name = calls.name,
        .init_plugin = nullptr,
        .deinit_plugin = nullptr,
        .does_support_format = calls.supports,
        .new_decoder = calls.newDecoder,
        .free_decoder = calls.freeDecoder,
        .push_data = calls.pushData,
        .decode_image = calls.decodeImage,
        .set_strict_decoding = [](void*, int) {},
        .id_name = calls.id,
    };
}

}  // namespace qm
