#include "decoder/colour/nclx_profile.h"

#include "decoder/colour/lcms_handles.h"

#include <cmath>
#include <optional>
#include <vector>

namespace qm {

namespace {

enum Primaries : uint16_t { kBt709 = 1, kUnspecified = 2, kBt470Bg = 5, kSmpte170 = 6, kSmpte240 = 7, kBt2020 = 9,
                            kDciP3 = 11, kDisplayP3 = 12 };
enum Transfer : uint16_t { kBt709Transfer = 1, kUnspecifiedTransfer = 2, kGamma22 = 4, kGamma28 = 5,
                           kSmpte170Transfer = 6, kLinear = 8, kSrgb = 13, kBt2020Ten = 14, kBt2020Twelve = 15,
                           kPq = 16, kHlg = 18 };

struct Chromaticities {
    cmsCIExyY white;
    cmsCIExyYTRIPLE rgb;
};

constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};

std::optional<Chromaticities> chromaticitiesOf(uint16_t code)
{
    switch (code) {
    case kBt709:
    case kUnspecified: return Chromaticities{kD65, {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}}};
    case kBt470Bg: return Chromaticities{kD65, {{0.64, 0.33, 1}, {0.29, 0.60, 1}, {0.15, 0.06, 1}}};
    case kSmpte170:
    case kSmpte240: return Chromaticities{kD65, {{0.630, 0.340, 1}, {0.310, 0.595, 1}, {0.155, 0.070, 1}}};
    case kBt2020: return Chromaticities{kD65, {{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}}};
    case kDciP3: return Chromaticities{{0.314, 0.351, 1}, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}};
    case kDisplayP3: return Chromaticities{kD65, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}};
    default: return std::nullopt;
    }
}

// SMPTE ST 2084: code value to cd/m².
double pqToNits(double v)
{
    constexpr double m1 = 2610.0 / 16384, m2 = 2523.0 / 4096 * 128, c1 = 3424.0 / 4096, c2 = 2413.0 / 4096 * 32,
                     c3 = 2392.0 / 4096 * 32;
    const double p = std::pow(v, 1 / m2);
    return 10000 * std::pow(std::max(p - c1, 0.0) / (c2 - c3 * p), 1 / m1);
}

// ARIB STD-B67: code value to scene light in [0, 1], then the display's
// system gamma of 1.2 at 1000 cd/m², per channel.
double hlgToNits(double v)
{
    constexpr double a = 0.17883277, b = 1 - 4 * a;
    const double c = 0.5 - a * std::log(4 * a);
    const double scene = v <= 0.5 ? v * v / 3 : (std::exp((v - c) / a) + b) / 12;
    return 1000 * std::pow(scene, 1.2);
}

constexpr double kReferenceWhiteNits = 203;

ToneCurve tabulated(cmsContext context, double (*toNits)(double))
{
    std::vector<cmsFloat32Number> table(4096);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = cmsFloat32Number(std::min(1.0, toNits(double(i) / double(table.size() - 1)) / kReferenceWhiteNits));
    return ToneCurve(cmsBuildTabulatedToneCurveFloat(context, cmsUInt32Number(table.size()), table.data()));
}

ToneCurve curveOf(cmsContext context, uint16_t code)
{
    switch (code) {
    case kBt709Transfer:
    case kSmpte170Transfer:
    case kBt2020Ten:
    case kBt2020Twelve: {
        // The inverse of the BT.709 camera curve.
        const cmsFloat64Number p[] = {1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081};
        return ToneCurve(cmsBuildParametricToneCurve(context, 4, p));
    }
    case kUnspecifiedTransfer:
    case kSrgb: {
        const cmsFloat64Number p[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        return ToneCurve(cmsBuildParametricToneCurve(context, 4, p));
    }
    case kGamma22: return ToneCurve(cmsBuildGamma(context, 2.2));
    case kGamma28: return ToneCurve(cmsBuildGamma(context, 2.8));
    case kLinear: return ToneCurve(cmsBuildGamma(context, 1.0));
    case kPq: return tabulated(context, pqToNits);
    case kHlg: return tabulated(context, hlgToNits);
    default: return ToneCurve(nullptr);
    }
}

}  // namespace

bool isSrgb(const Nclx& nclx)
{
    return (nclx.primaries == kBt709 || nclx.primaries == kUnspecified) &&
           (nclx.transfer == kSrgb || nclx.transfer == kUnspecifiedTransfer);
}

QByteArray nclxProfile(const Nclx& nclx)
{
    const std::optional<Chromaticities> chromaticities = chromaticitiesOf(nclx.primaries);
    const LcmsContext context = quietContext();
    const ToneCurve curve = curveOf(context.get(), nclx.transfer);
    if (!chromaticities || !context || !curve) return {};
    cmsToneCurve* curves[3] = {curve.get(), curve.get(), curve.get()};
    const Profile profile(cmsCreateRGBProfileTHR(context.get(), &chromaticities->white, &chromaticities->rgb, curves));
    return profile ? savedProfile(profile.get()) : QByteArray();
}

}  // namespace qm
