#include "decoder/colour/chromaticity_profile.h"

#include "decoder/colour/lcms_handles.h"

namespace qm {

namespace {

constexpr WhiteAndPrimaries kSrgb{{0.3127, 0.3290}, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};

bool inDiagram(const Chromaticity& c) { return c.x >= 0 && c.y > 0 && c.x + c.y <= 1; }

cmsCIExyY xyY(const Chromaticity& c) { return {c.x, c.y, 1.0}; }

ToneCurve curve(cmsContext context, std::optional<double> gamma)
{
    if (gamma) return ToneCurve(cmsBuildGamma(context, *gamma));
    const cmsFloat64Number p[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return ToneCurve(cmsBuildParametricToneCurve(context, 4, p));
}

}  // namespace

QByteArray chromaticityProfile(const std::optional<WhiteAndPrimaries>& primaries, std::optional<double> gamma)
{
    const WhiteAndPrimaries& p = primaries ? *primaries : kSrgb;
    for (const Chromaticity& c : {p.white, p.red, p.green, p.blue})
        if (!inDiagram(c)) return {};
    if (gamma && !(*gamma >= 0.1 && *gamma <= 10)) return {};
    const LcmsContext context = quietContext();
    if (!context) return {};
    const ToneCurve tone = curve(context.get(), gamma);
    if (!tone) return {};
    const cmsCIExyY white = xyY(p.white);
    const cmsCIExyYTRIPLE rgb{xyY(p.red), xyY(p.green), xyY(p.blue)};
    cmsToneCurve* curves[3] = {tone.get(), tone.get(), tone.get()};
    // lcms2 refuses primaries whose matrix has no inverse.
    const Profile profile(cmsCreateRGBProfileTHR(context.get(), &white, &rgb, curves));
    return profile ? savedProfile(profile.get()) : QByteArray();
}

}  // namespace qm
