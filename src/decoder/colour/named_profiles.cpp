#include "decoder/colour/named_profiles.h"

#include "decoder/colour/lcms_handles.h"

namespace qm {

namespace {

constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};
constexpr cmsCIExyY kD50{0.3457, 0.3585, 1.0};

QByteArray built(NamedSpace space)
{
    switch (space) {
    case NamedSpace::AdobeRgb:
        return gammaRgbProfile(kD65, {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, 563.0 / 256);
    case NamedSpace::WideGamutRgb:
        return gammaRgbProfile(kD50, {{0.7347, 0.2653, 1}, {0.1152, 0.8264, 1}, {0.1566, 0.0177, 1}}, 2.2);
    case NamedSpace::ProPhotoRgb:
        return gammaRgbProfile(kD50, {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}}, 1.8);
    }
    return {};
}

}  // namespace

QByteArray gammaRgbProfile(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, double gamma)
{
    const LcmsContext context = quietContext();
    const ToneCurve curve(cmsBuildGamma(context.get(), gamma));
    if (!context || !curve) return {};
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    const Profile profile(cmsCreateRGBProfileTHR(context.get(), &white, &primaries, curves));
    return profile ? savedProfile(profile.get()) : QByteArray();
}

QByteArray namedProfile(NamedSpace space)
{
    static const QByteArray profiles[] = {built(NamedSpace::AdobeRgb), built(NamedSpace::WideGamutRgb),
                                          built(NamedSpace::ProPhotoRgb)};
    return profiles[int(space)];
}

}  // namespace qm
