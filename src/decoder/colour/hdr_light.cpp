#include "decoder/colour/hdr_light.h"

#include "decoder/colour/chromaticity_profile.h"
#include "decoder/colour/nclx_profile.h"

#include <QRgba64>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace qm {

namespace {

constexpr int kLevels = 65536;

// SMPTE ST 2084, both ways: code value (0 to 1) and cd/m².
constexpr double kM1 = 2610.0 / 16384, kM2 = 2523.0 / 4096 * 128, kC1 = 3424.0 / 4096, kC2 = 2413.0 / 4096 * 32,
                 kC3 = 2392.0 / 4096 * 32;

double pqToNits(double code)
{
    const double p = std::pow(code, 1 / kM2);
    return 10000 * std::pow(std::max(p - kC1, 0.0) / (kC2 - kC3 * p), 1 / kM1);
}

double nitsToPq(double nits)
{
    const double y = std::pow(std::clamp(nits / 10000, 0.0, 1.0), kM1);
    return std::pow((kC1 + kC2 * y) / (1 + kC3 * y), kM2);
}

// BT.2390's EETF for a source from black to peakNits and a target from black to the reference white, in
// cd/m².
double rolledOff(double nits, double peakNits)
{
    const double sourcePeak = nitsToPq(peakNits);
    const double e1 = std::min(nitsToPq(nits) / sourcePeak, 1.0);
    const double maxLum = nitsToPq(kReferenceWhiteNits) / sourcePeak;
    const double ks = 1.5 * maxLum - 0.5;
    double e2 = e1;
    if (e1 >= ks && ks < 1) {
        const double t = (e1 - ks) / (1 - ks), t2 = t * t, t3 = t2 * t;
        e2 = (2 * t3 - 3 * t2 + 1) * ks + (t3 - 2 * t2 + t) * (1 - ks) + (-2 * t3 + 3 * t2) * maxLum;
    }
    return std::min(pqToNits(e2 * sourcePeak), kReferenceWhiteNits);
}

// ARIB STD-B67 (BT.2100's HLG) inverse OETF: code value to scene light, 0 to 1.
double hlgToScene(double code)
{
    constexpr double a = 0.17883277, b = 1 - 4 * a;
    const double c = 0.5 - a * std::log(4 * a);
    return code <= 0.5 ? code * code / 3 : (std::exp((code - c) / a) + b) / 12;
}

// The Y row of the primaries' RGB to XYZ matrix: how much each channel adds to luminance.
std::array<double, 3> luminanceWeights(const WhiteAndPrimaries& p)
{
    const auto column = [](const Chromaticity& c) { return std::array<double, 3>{c.x / c.y, 1, (1 - c.x - c.y) / c.y}; };
    const std::array<double, 3> r = column(p.red), g = column(p.green), b = column(p.blue), w = column(p.white);
    const auto det = [](const std::array<double, 3>& u, const std::array<double, 3>& v, const std::array<double, 3>& x) {
        return u[0] * (v[1] * x[2] - v[2] * x[1]) - v[0] * (u[1] * x[2] - u[2] * x[1]) + x[0] * (u[1] * v[2] - u[2] * v[1]);
    };
    // Cramer's rule for the channels' scales that add up to the white.
    const double d = det(r, g, b);
    return {det(w, g, b) / d, det(r, w, b) / d, det(r, g, w) / d};
}

// 16-bit levels of sRGB's curve for display light in 1/65535 steps: fine enough in the shadows, where the
// curve is a straight line.
const std::vector<quint16>& srgbLevels()
{
    static const std::vector<quint16> levels = [] {
        std::vector<quint16> table(kLevels);
        // lcms2 reverses a parametric curve by its own formula, exactly.
        const LcmsContext context = quietContext();
        const ToneCurve curve = srgbCurve(context.get());
        const ToneCurve encode(curve ? cmsReverseToneCurve(curve.get()) : nullptr);
        for (int i = 0; i < kLevels; ++i)
            table[size_t(i)] = encode ? quint16(std::lround(65535 * cmsEvalToneCurveFloat(encode.get(), float(i / 65535.0)))) : 0;
        return table;
    }();
    return levels;
}

quint16 encoded(double light)
{
    return srgbLevels()[size_t(std::lround(std::clamp(light, 0.0, 1.0) * 65535))];
}

template <typename Light>
std::vector<float> tabulated(Light light)
{
    std::vector<float> table(kLevels);
    for (int i = 0; i < kLevels; ++i) table[size_t(i)] = float(light(i / 65535.0));
    return table;
}

// Each PQ level's cd/m²; each HLG level's scene light.
const std::vector<float>& pqLevels()
{
    static const std::vector<float> levels = tabulated(pqToNits);
    return levels;
}

const std::vector<float>& hlgLevels()
{
    static const std::vector<float> levels = tabulated(hlgToScene);
    return levels;
}

// For each PQ level, the factor its roll-off scales a pixel by whose brightest channel it is; kept for the
// last peak asked for, since a folder's HDR pictures mostly share one.
std::shared_ptr<const std::vector<float>> rollOffScales(double peak)
{
    static std::mutex mutex;
    static double keptPeak = 0;
    static std::shared_ptr<const std::vector<float>> kept;
    std::lock_guard lock(mutex);
    if (!kept || keptPeak != peak) {
        std::vector<float> scales(kLevels);
        for (size_t i = 0; i < scales.size(); ++i) {
            const double nits = pqLevels()[i];
            scales[i] = nits > 0 ? float(rolledOff(nits, peak) / nits / kReferenceWhiteNits) : 0.0F;
        }
        kept = std::make_shared<const std::vector<float>>(std::move(scales));
        keptPeak = peak;
    }
    return kept;
}

}  // namespace

QImage hdrToDisplay(const QImage& image, const ColourSource& source)
{
    if (!source.nclx || !isHdr(*source.nclx) || image.isNull()) return {};
    const std::optional<WhiteAndPrimaries> primaries = nclxPrimaries(source.nclx->primaries);
    if (!primaries) return {};
    const bool alpha = image.hasAlphaChannel();
    QImage light = image.convertToFormat(alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    if (light.isNull()) return {};
    const bool pq = source.nclx->transfer == kPqTransfer;
    const double peak = std::clamp(source.peakNits > 0 ? source.peakNits : kDefaultPqPeakNits, kReferenceWhiteNits, 10000.0);
    const std::vector<float>& linear = pq ? pqLevels() : hlgLevels();
    const std::shared_ptr<const std::vector<float>> scales = pq ? rollOffScales(peak) : nullptr;
    const std::array<double, 3> weights = luminanceWeights(*primaries);
    constexpr double kSystemGamma = 1.2;  // BT.2100's for a 1000 cd/m² display
    for (int y = 0; y < light.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgba64*>(light.scanLine(y));
        for (int x = 0; x < light.width(); ++x) {
            const QRgba64 p = pixel[x];
            const double r = linear[p.red()], g = linear[p.green()], b = linear[p.blue()];
            double gain;
            if (pq) {
                gain = (*scales)[std::max({p.red(), p.green(), p.blue()})];
            } else {
                const double luminance = weights[0] * r + weights[1] * g + weights[2] * b;
                gain = luminance > 0 ? kHlgDisplayPeakNits / kReferenceWhiteNits *
                                           std::pow(luminance, kSystemGamma - 1)
                                     : 0.0;
            }
            pixel[x] = QRgba64::fromRgba64(encoded(r * gain), encoded(g * gain), encoded(b * gain), p.alpha());
        }
    }
    return light;
}

}  // namespace qm
