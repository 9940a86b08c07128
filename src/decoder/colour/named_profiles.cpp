/*
 * Builds the profiles together on the first request and hands out the stored ones from then on.
 */
#include "decoder/colour/named_profiles.h"

#include "decoder/colour/chromaticity_profile.h"

namespace qm {

namespace {

constexpr Chromaticity kD50{0.3457, 0.3585};

QByteArray built(NamedSpace space)
{
    switch (space) {
    case NamedSpace::AdobeRgb:
        // 563/256 is 2.19921875, which an ICC curve's 8.8 fixed-point gamma holds exactly.
        return chromaticityProfile(WhiteAndPrimaries{kD65, {0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}}, 563.0 / 256);
    case NamedSpace::WideGamutRgb:
        return chromaticityProfile(WhiteAndPrimaries{kD50, {0.7347, 0.2653}, {0.1152, 0.8264}, {0.1566, 0.0177}}, 2.2);
    case NamedSpace::ProPhotoRgb:
        return chromaticityProfile(WhiteAndPrimaries{kD50, {0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}}, 1.8);
    }
    return {};
}

}  // namespace

QByteArray namedProfile(NamedSpace space)
{
    // The enum's value is the index, so this order must follow NamedSpace: ProPhotoRgb is 2, the
    // third entry.
    static const QByteArray profiles[] = {built(NamedSpace::AdobeRgb), built(NamedSpace::WideGamutRgb),
                                          built(NamedSpace::ProPhotoRgb)};
    return profiles[int(space)];
}

}  // namespace qm
