#include "support/test_profiles.h"

#include <lcms2.h>

namespace qm::test {

namespace {

constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};

QByteArray saved(cmsHPROFILE profile)
{
    cmsUInt32Number bytes = 0;
    cmsSaveProfileToMem(profile, nullptr, &bytes);
    QByteArray out(qsizetype(bytes), '\0');
    cmsSaveProfileToMem(profile, out.data(), &bytes);
    cmsCloseProfile(profile);
    return out;
}

QByteArray rgb(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve)
{
    cmsToneCurve* curves[3] = {curve, curve, curve};
    QByteArray profile = saved(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return profile;
}

cmsToneCurve* srgbCurve()
{
    const cmsFloat64Number p[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, p);
}

cmsHPROFILE opened(const QByteArray& icc)
{
    return icc.isEmpty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
}

}  // namespace

QByteArray srgbProfile() { return saved(cmsCreate_sRGBProfile()); }

QByteArray adobeRgbProfile()
{
    return rgb(kD65, {{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, cmsBuildGamma(nullptr, 563.0 / 256));
}

QByteArray proPhotoProfile()
{
    return rgb({0.3457, 0.3585, 1}, {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}},
               cmsBuildGamma(nullptr, 1.8));
}

QByteArray wideGamutProfile()
{
    return rgb({0.3457, 0.3585, 1}, {{0.7347, 0.2653, 1}, {0.1152, 0.8264, 1}, {0.1566, 0.0177, 1}},
               cmsBuildGamma(nullptr, 2.2));
}

QByteArray displayP3Profile()
{
    return rgb(kD65, {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}}, srgbCurve());
}

QByteArray swappedRedGreenProfile()
{
    return rgb(kD65, {{0.30, 0.60, 1}, {0.64, 0.33, 1}, {0.15, 0.06, 1}}, srgbCurve());
}

QByteArray grayProfile()
{
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    QByteArray profile = saved(cmsCreateGrayProfile(cmsD50_xyY(), linear));
    cmsFreeToneCurve(linear);
    return profile;
}

QByteArray jpegWithIcc(const QByteArray& jpeg, const QByteArray& icc, int chunkBytes)
{
    const int count = int((icc.size() + chunkBytes - 1) / chunkBytes);
    QByteArray segments;
    for (int i = count - 1; i >= 0; --i) {
        const QByteArray chunk = icc.mid(qsizetype(i) * chunkBytes, chunkBytes);
        const int length = 2 + 12 + 2 + int(chunk.size());
        segments += QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) + QByteArray("ICC_PROFILE", 12) +
                    char(i + 1) + char(count) + chunk;
    }
    return jpeg.left(2) + segments + jpeg.mid(2);
}

QRgb lcmsConverted(const QByteArray& from, const QByteArray& to, QRgb colour)
{
    cmsHPROFILE in = opened(from), out = opened(to);
    const bool gray = cmsGetColorSpace(in) == cmsSigGrayData;
    cmsHTRANSFORM transform =
        cmsCreateTransform(in, gray ? TYPE_GRAY_8 : TYPE_RGB_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const unsigned char pixel[3] = {uchar(qRed(colour)), uchar(qGreen(colour)), uchar(qBlue(colour))};
    unsigned char result[3] = {};
    cmsDoTransform(transform, pixel, result, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return qRgb(result[0], result[1], result[2]);
}

}  // namespace qm::test
