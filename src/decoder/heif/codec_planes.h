// What our libheif decoder plugins share: the codec's decoded planes copied
// into an image of libheif's, and the error values libheif expects.
#pragma once

#include <libheif/heif.h>

#include <cstdint>
#include <vector>

namespace qm {

struct CodecPlane {
    const uint8_t* data = nullptr;
    ptrdiff_t stride = 0;
    int width = 0, height = 0, bits = 8;
};

// planes: Y, then Cb and Cr unless the chroma is monochrome.
heif_error toHeifImage(const std::vector<CodecPlane>& planes, heif_chroma chroma, heif_image** out);

heif_error pluginError(heif_error_code code, const char* message);

extern const heif_error kPluginOk;

}  // namespace qm
