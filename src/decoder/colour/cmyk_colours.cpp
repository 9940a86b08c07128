/*
 * Converts ink values to RGB through the picture's CMYK profile, and tells beforehand whether a
 * profile can do so. The check links a throwaway transform in a context of its own, while the
 * conversion takes its transform from the target's cache and builds one only on a miss. Both open
 * the profile through the same helper, so a profile of another colour space fails in both.
 */
#include "decoder/colour/cmyk_colours.h"

#include "decoder/colour/lcms_handles.h"
#include "decoder/colour/opened_profile.h"

namespace qm {

namespace {

Profile cmykProfile(cmsContext context, const QByteArray& icc)
{
    Profile profile = opened(context, icc);
    if (profile && cmsGetColorSpace(profile.get()) != cmsSigCmykData) profile.reset();
    return profile;
}

Transform fromCmyk(cmsContext context, cmsHPROFILE from, cmsHPROFILE to, cmsUInt32Number inType,
                   cmsUInt32Number flags = 0)
{
    return Transform(cmsCreateTransformTHR(context, from, inType, to, kRgb32LcmsType, INTENT_PERCEPTUAL, flags));
}

}  // namespace

bool convertsFromCmyk(const QByteArray& icc)
{
    const LcmsContext context = quietContext();
    if (!context) return false;
    const Profile from = cmykProfile(context.get(), icc);
    if (!from) return false;
    // The question is only whether the source side links, so sRGB serves as the output whatever
    // the display is.
    const Profile srgb(cmsCreate_sRGBProfileTHR(context.get()));
    // Linking reads every tag the conversion needs; the tables it would precompute are not needed to know
    // that.
    return srgb && fromCmyk(context.get(), from.get(), srgb.get(), TYPE_CMYK_8,
                            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
}

QImage cmykToRgb(const QImage& cmyk, const ColourSource& source, const ColourTarget& target)
{
    if (cmyk.format() != kCmykFormat) return {};
    const bool inverted = source.pixels == ColourSource::Pixels::InvertedCmyk;
    // One profile needs two transforms, as the ink bytes may be inverted; without the variant, a
    // plain picture could get the inverted one's.
    const ColourTransforms::Key key{ColourTransforms::profileKey(source.icc), inverted ? 1u : 0u};
    // The captures by reference hold because transform() runs the maker, if at all, before it
    // returns.
    const auto made = target.transforms->transform(key, [&](cmsContext context, cmsHPROFILE display, cmsHPROFILE srgb) {
        ColourTransforms::Made m;
        const Profile from = cmykProfile(context, source.icc);
        // The empty result is kept under the key as well, so the next picture with this profile
        // does not open it again.
        if (!from) return m;
        const cmsUInt32Number inType = inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8;
        if (display) m.transform = fromCmyk(context, from.get(), display, inType);
        // Reached both when there is no display profile and when lcms2 could not link to it.
        if (!m.transform) m.transform = fromCmyk(context, from.get(), srgb, inType);
        return m;
    });
    QImage rgb(cmyk.size(), QImage::Format_RGB32);
    if (!made || !made->transform || rgb.isNull()) return {};
    rgb.fill(Qt::black);  // the padding byte lcms2 leaves alone: opaque
    // Rows may end in padding, so both strides are passed.
    cmsDoTransformLineStride(made->transform.get(), cmyk.constBits(), rgb.bits(), cmsUInt32Number(cmyk.width()),
                             cmsUInt32Number(cmyk.height()), cmsUInt32Number(cmyk.bytesPerLine()),
                             cmsUInt32Number(rgb.bytesPerLine()), 0, 0);
    return rgb;
}

}  // namespace qm
