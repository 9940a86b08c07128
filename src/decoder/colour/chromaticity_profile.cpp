/*
 * Turns a white point, three primaries and one tone curve into the bytes of an ICC profile. The
 * overload with optional values fills in sRGB's and wraps the gamma in a curve maker; the other
 * checks the points, opens a context and calls the maker in it. A step that fails gives an empty
 * array.
 */
#include "decoder/colour/chromaticity_profile.h"

namespace qm {

namespace {

// y must be above 0 because going from xyY to XYZ divides by it. A NaN fails these comparisons, so
// it counts as outside.
bool inDiagram(const Chromaticity& c) { return c.x >= 0 && c.y > 0 && c.x + c.y <= 1; }

cmsCIExyY xyY(const Chromaticity& c) { return {c.x, c.y, 1.0}; }

}  // namespace

ToneCurve srgbCurve(cmsContext context)
{
    // lcms2's type 4 is (a * x + b)^g from d upwards and c * x below, given as g, a, b, c, d: a
    // stored 0.5 becomes about 0.214.
    const cmsFloat64Number p[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return ToneCurve(cmsBuildParametricToneCurve(context, 4, p));
}

QByteArray chromaticityProfile(const WhiteAndPrimaries& p, const CurveMaker& curve)
{
    for (const Chromaticity& c : {p.white, p.red, p.green, p.blue})
        if (!inDiagram(c)) return {};
    const LcmsContext context = quietContext();
    if (!context) return {};
    const ToneCurve tone = curve(context.get());
    if (!tone) return {};
    const cmsCIExyY white = xyY(p.white);
    const cmsCIExyYTRIPLE rgb{xyY(p.red), xyY(p.green), xyY(p.blue)};
    cmsToneCurve* curves[3] = {tone.get(), tone.get(), tone.get()};
    // lcms2 refuses primaries whose matrix has no inverse.
    const Profile profile(cmsCreateRGBProfileTHR(context.get(), &white, &rgb, curves));
    return profile ? savedProfile(profile.get()) : QByteArray();
}

QByteArray chromaticityProfile(const std::optional<WhiteAndPrimaries>& primaries, std::optional<double> gamma)
{
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (gamma && !(*gamma >= 0.1 && *gamma <= 10)) return {};
    const CurveMaker curve = [gamma](cmsContext context) {
        return gamma ? ToneCurve(cmsBuildGamma(context, *gamma)) : srgbCurve(context);
    };
    return chromaticityProfile(primaries.value_or(kSrgbPrimaries), curve);
}

}  // namespace qm
