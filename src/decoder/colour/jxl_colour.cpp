/*
 * Describes the decoder's output as nclx codes when its structured encoding maps onto them, with
 * the intensity target as the peak. Otherwise control falls through to the ICC profile, and a
 * failure there leaves the source empty.
 */
#include "decoder/colour/jxl_colour.h"

#include "decoder/colour/profile_limits.h"

#include <optional>

namespace qm {

namespace {

constexpr uint16_t kNclxDisplayP3 = 12;

// libjxl's primaries and transfers carry the nclx numbers; its P3 has a white point of its own.
std::optional<Nclx> asNclx(const JxlColorEncoding& encoding)
{
    // A custom white point, custom primaries or a plain gamma has no nclx code to carry it, so
    // such encodings take the ICC path.
    if (encoding.color_space != JXL_COLOR_SPACE_RGB || encoding.white_point != JXL_WHITE_POINT_D65 ||
        encoding.primaries == JXL_PRIMARIES_CUSTOM || encoding.transfer_function == JXL_TRANSFER_FUNCTION_GAMMA ||
        encoding.transfer_function == JXL_TRANSFER_FUNCTION_UNKNOWN)
        return std::nullopt;
    // Code 11 would mean P3 with the DCI white point; D65 was required above, so P3 becomes 12.
    const uint16_t primaries = encoding.primaries == JXL_PRIMARIES_P3 ? kNclxDisplayP3 : uint16_t(encoding.primaries);
    return Nclx{primaries, uint16_t(encoding.transfer_function)};
}

}  // namespace

ColourSource jxlColourSource(const JxlDecoder* decoder)
{
    ColourSource source;
    JxlColorEncoding encoding{};
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
        JXL_DEC_SUCCESS) {
        source.nclx = asNclx(encoding);
        JxlBasicInfo info;
        if (source.nclx && JxlDecoderGetBasicInfo(decoder, &info) == JXL_DEC_SUCCESS) source.peakNits = info.intensity_target;
        if (source.nclx) return source;
    }
    size_t bytes = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &bytes) != JXL_DEC_SUCCESS ||
        bytes == 0 || bytes > size_t(kLargestProfileBytes))
        return source;
    source.icc.resize(qsizetype(bytes));
    // The buffer already has its full size, so after a failure it must be emptied or it would pass
    // for a profile.
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       reinterpret_cast<uint8_t*>(source.icc.data()), bytes) != JXL_DEC_SUCCESS)
        source.icc.clear();
    return source;
}

}  // namespace qm
