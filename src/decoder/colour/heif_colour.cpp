/*
 * Takes a HEIF picture's colour description and peak brightness from libheif. An ICC profile is
 * preferred and nclx codes are the fallback; for the peak, the content light level comes before
 * the mastering display's.
 */
#include "decoder/colour/heif_colour.h"

#include "decoder/colour/profile_limits.h"

#include <libheif/heif.h>

namespace qm {

ColourSource heifColourSource(const heif_image_handle* handle)
{
    ColourSource source;
    const size_t bytes = heif_image_handle_get_raw_color_profile_size(handle);
    // A profile over the limit is passed over like a missing one, and the nclx codes are tried.
    if (bytes > 0 && bytes <= size_t(kLargestProfileBytes)) {
        source.icc.resize(qsizetype(bytes));
        if (heif_image_handle_get_raw_color_profile(handle, source.icc.data()).code == heif_error_Ok) return source;
        // The buffer already has its full size, so left as it is it would pass for a profile.
        source.icc.clear();
    }
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx).code == heif_error_Ok && nclx != nullptr)
        source.nclx = Nclx{uint16_t(nclx->color_primaries), uint16_t(nclx->transfer_characteristics)};
    heif_nclx_color_profile_free(nclx);
    return source;
}

double heifPeakNits(const heif_image* image)
{
    if (heif_image_has_content_light_level(image)) {
        heif_content_light_level levels{};
        heif_image_get_content_light_level(image, &levels);
        // A level of 0 states nothing, so the mastering display is asked next.
        if (levels.max_content_light_level > 0) return levels.max_content_light_level;
    }
    if (heif_image_has_mastering_display_colour_volume(image)) {
        heif_mastering_display_colour_volume volume{};
        heif_image_get_mastering_display_colour_volume(image, &volume);
        // A stored 10000000 is 1000 cd/m².
        return volume.max_display_mastering_luminance / 10000.0;  // in 0.0001 cd/m²
    }
    return 0;
}

}  // namespace qm
