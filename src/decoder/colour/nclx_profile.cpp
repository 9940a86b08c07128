/*
 * Turns a pair of nclx codes into an ICC profile: one switch gives the white point and primaries,
 * another the tone curve, and nclxProfile passes both to chromaticityProfile. A code absent from
 * either switch gives an empty profile, and knowsNclx consults the same switches, so the two agree
 * on what is known. Unspecified codes are treated as sRGB's.
 */
#include "decoder/colour/nclx_profile.h"

namespace qm {

namespace {

enum Primaries : uint16_t { kBt709 = 1, kUnspecified = 2, kBt470Bg = 5, kSmpte170 = 6, kSmpte240 = 7, kBt2020 = 9,
                            kDciP3 = 11, kDisplayP3 = 12 };
enum Transfer : uint16_t { kBt709Transfer = 1, kUnspecifiedTransfer = 2, kGamma22 = 4, kGamma28 = 5,
                           kSmpte170Transfer = 6, kLinear = 8, kSrgb = 13, kBt2020Ten = 14, kBt2020Twelve = 15 };

enum class Curve { Bt709, Srgb, Gamma22, Gamma28, Linear };

// The curve a transfer code names; none for codes not known here. PQ and HLG have sRGB's by the time they
// are converted.
std::optional<Curve> curveNamed(uint16_t code)
{
    switch (code) {
    case kBt709Transfer:
    case kSmpte170Transfer:
    case kBt2020Ten:
    case kBt2020Twelve: return Curve::Bt709;
    case kUnspecifiedTransfer:
    case kSrgb:
    case kPqTransfer:
    case kHlgTransfer: return Curve::Srgb;
    case kGamma22: return Curve::Gamma22;
    case kGamma28: return Curve::Gamma28;
    case kLinear: return Curve::Linear;
    default: return std::nullopt;
    }
}

// From stored value to linear light.
ToneCurve built(cmsContext context, Curve curve)
{
    switch (curve) {
    case Curve::Bt709: {
        // The inverse of the BT.709 camera curve.
        const cmsFloat64Number p[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        // Type 4 is (a*x + b)^g from d upwards and c*x below it, with p in the order g, a, b, c,
        // d. The pieces meet at d: 0.081 / 4.5 is 0.018, and (0.18 / 1.099)^(1 / 0.45) is about
        // 0.018 too.
        return ToneCurve(cmsBuildParametricToneCurve(context, 4, p));
    }
    case Curve::Srgb: return srgbCurve(context);
    case Curve::Gamma22: return ToneCurve(cmsBuildGamma(context, 2.2));
    case Curve::Gamma28: return ToneCurve(cmsBuildGamma(context, 2.8));
    case Curve::Linear: return ToneCurve(cmsBuildGamma(context, 1.0));
    }
    return ToneCurve(nullptr);
}

}  // namespace

std::optional<WhiteAndPrimaries> nclxPrimaries(uint16_t code)
{
    switch (code) {
    case kBt709:
    case kUnspecified: return kSrgbPrimaries;
    case kBt470Bg: return WhiteAndPrimaries{kD65, {0.64, 0.33}, {0.29, 0.60}, {0.15, 0.06}};
    case kSmpte170:
    case kSmpte240: return WhiteAndPrimaries{kD65, {0.630, 0.340}, {0.310, 0.595}, {0.155, 0.070}};
    case kBt2020: return WhiteAndPrimaries{kD65, {0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}};
    // The same red, green and blue as kDisplayP3; only the white point differs.
    case kDciP3: return WhiteAndPrimaries{{0.314, 0.351}, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}};
    case kDisplayP3: return WhiteAndPrimaries{kD65, {0.680, 0.320}, {0.265, 0.690}, {0.150, 0.060}};
    default: return std::nullopt;
    }
}

bool isSrgb(const Nclx& nclx)
{
    // BT.709's own transfer does not count, as its curve differs from sRGB's: codes 1/13 and 2/2
    // pass, 1/1 does not.
    return (nclx.primaries == kBt709 || nclx.primaries == kUnspecified) &&
           (nclx.transfer == kSrgb || nclx.transfer == kUnspecifiedTransfer);
}

bool knowsNclx(const Nclx& nclx) { return nclxPrimaries(nclx.primaries) && curveNamed(nclx.transfer); }

// The transfer alone decides; BT.2020 primaries with an ordinary curve are not HDR.
bool isHdr(const Nclx& nclx) { return nclx.transfer == kPqTransfer || nclx.transfer == kHlgTransfer; }

QByteArray nclxProfile(const Nclx& nclx)
{
    const std::optional<WhiteAndPrimaries> primaries = nclxPrimaries(nclx.primaries);
    const std::optional<Curve> curve = curveNamed(nclx.transfer);
    if (!primaries || !curve) return {};
    // The curve is built inside the callback because it needs the lcms2 context that arrives
    // there.
    return chromaticityProfile(*primaries, [curve](cmsContext context) { return built(context, *curve); });
}

}  // namespace qm
