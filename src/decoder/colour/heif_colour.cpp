#include "decoder/colour/heif_colour.h"

#include "decoder/colour/profile_limits.h"

#include <libheif/heif.h>

namespace qm {

ColourSource heifColourSource(const heif_image_handle* handle)
{
    ColourSource source;
    const size_t bytes = heif_image_handle_get_raw_color_profile_size(handle);
    if (bytes > 0 && bytes <= size_t(kLargestProfileBytes)) {
        source.icc.resize(qsizetype(bytes));
        if (heif_image_handle_get_raw_color_profile(handle, source.icc.data()).code == heif_error_Ok) return source;
        source.icc.clear();
    }
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx != nullptr)
        source.nclx = Nclx{uint16_t(nclx->color_primaries), uint16_t(nclx->transfer_characteristics)};
    heif_nclx_color_profile_free(nclx);
    return source;
}

}  // namespace qm
