/*
 * Builds ICC profiles with lcms2 and returns them as bytes, puts such bytes into a JPEG, and
 * converts single colours through them for comparison. The matrix profiles go through rgb(), the
 * table ones through labTableProfile(), and both end in saved(), which serialises a profile and
 * closes it. The conversions reopen the bytes with opened() and share convertedPixel(). lcms2
 * handles are freed by hand, so each helper that takes over a handle or curve ends its life, and
 * callers must not use it again.
 */
#include "support/test_profiles.h"

#include <lcms2.h>

namespace qm::test {

namespace {

constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};

// Takes over the profile. The first save call gets no buffer and only reports the size, the second
// fills the buffer allocated from it.
QByteArray saved(cmsHPROFILE profile)
{
    cmsUInt32Number bytes = 0;
    cmsSaveProfileToMem(profile, nullptr, &bytes);
    QByteArray out(qsizetype(bytes), '\0');
    cmsSaveProfileToMem(profile, out.data(), &bytes);
    cmsCloseProfile(profile);
    return out;
}

// Takes over the curve, which serves all three channels and is freed once, after the profile has
// been serialised.
QByteArray rgb(const cmsCIExyY& white, const cmsCIExyYTRIPLE& primaries, cmsToneCurve* curve)
{
    cmsToneCurve* curves[3] = {curve, curve, curve};
    QByteArray profile = saved(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return profile;
}

cmsToneCurve* srgbCurve()
{
    // lcms2's parametric type 4 takes g, a, b, c, d: (a*x + b)^g from d upwards and c*x below it.
    // An input of 0.02 is under 0.04045, so it gives 0.02 / 12.92, about 0.00155.
    const cmsFloat64Number p[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, p);
}

cmsHPROFILE opened(const QByteArray& icc)
{
    return icc.isEmpty() ? cmsCreate_sRGBProfile() : cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
}

// The Lab colour of a grid point of cmykProfile()'s table, in lcms2's 16-bit encoding.
cmsInt32Number inkToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* toLab)
{
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    // Each ink scales down one channel and black scales down all three. Full cyan alone gives (1,
    // 1, 0), which is yellow, and full black gives (0, 0, 0) whatever the other inks are.
    const double rgb[3] = {(1 - m) * (1 - k), (1 - y) * (1 - k), (1 - c) * (1 - k)};
    cmsCIELab lab;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(toLab), rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    // A zero return would stop lcms2's walk over the grid and leave the remaining points unfilled.
    return TRUE;
}

// One pixel from a profile, which it closes, to another (empty: sRGB), perceptual.
QRgb convertedPixel(cmsHPROFILE in, cmsUInt32Number inType, const QByteArray& to, const void* pixel)
{
    cmsHPROFILE out = opened(to);
    cmsHTRANSFORM transform = cmsCreateTransform(in, inType, out, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    unsigned char result[3] = {};
    cmsDoTransform(transform, pixel, result, 1);
    cmsDeleteTransform(transform);
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return qRgb(result[0], result[1], result[2]);
}

// The cargo is a 16-bit to 16-bit transform, so grid values pass through unscaled. Device red
// (65535, 0, 0) is looked up as sRGB green.
int swappedToLab(const cmsUInt16Number in[], cmsUInt16Number out[], void* toLab)
{
    const cmsUInt16Number swapped[3] = {in[1], in[0], in[2]};
    cmsDoTransform(toLab, swapped, out, 1);
    return 1;
}

// A profile whose AToB0 is a table from the device's channels to Lab, between
// identity curves (the table type holds curves on both sides of the grid). The
// sampler gives each grid point's Lab, handed an sRGB to Lab transform.
struct LabTable {
    cmsColorSpaceSignature space;
    cmsProfileClassSignature deviceClass;
    cmsUInt32Number inputs, gridPoints;
    cmsSAMPLER16 sampler;
    // The two types must match what the sampler passes: inkToLab() hands over doubles,
    // swappedToLab() 16-bit values.
    cmsUInt32Number rgbType, labType, intent;  // of the transform handed to the sampler
};

QByteArray labTableProfile(const LabTable& t)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile(), lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, t.rgbType, lab, t.labType, t.intent, 0);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, t.gridPoints, t.inputs, 3, nullptr);
    // Calls the sampler once per grid point, so toLab has to stay alive until here: 9^4 = 6561
    // calls for the CMYK table, 17^3 = 4913 for the RGB one.
    cmsStageSampleCLut16bit(clut, t.sampler, toLab, 0);
    cmsPipeline* table = cmsPipelineAlloc(nullptr, t.inputs, 3);
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, t.inputs, nullptr));
    // The pipeline owns its stages from here on, so cmsPipelineFree() releases clut too.
    cmsPipelineInsertStage(table, cmsAT_END, clut);
    cmsPipelineInsertStage(table, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    // With a version of 4 or more lcms2 writes AToB0 as lutAtoBType; below that it would choose
    // one of the older table types.
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, t.deviceClass);
    cmsSetColorSpace(profile, t.space);
    cmsSetPCS(profile, cmsSigLabData);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsWriteTag(profile, cmsSigAToB0Tag, table);
    cmsPipelineFree(table);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return saved(profile);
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

QByteArray cmykProfile()
{
    return labTableProfile({cmsSigCmykData, cmsSigOutputClass, 4, 9, inkToLab, TYPE_RGB_DBL, TYPE_Lab_DBL,
                            INTENT_RELATIVE_COLORIMETRIC});
}

QByteArray inkLimitingLinkProfile() { return saved(cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 300)); }

QByteArray d65Profile(const Xy (&primaries)[3], double gamma)
{
    const cmsCIExyYTRIPLE rgbPrimaries{{primaries[0].x, primaries[0].y, 1}, {primaries[1].x, primaries[1].y, 1},
                                       {primaries[2].x, primaries[2].y, 1}};
    // A negative gamma selects the sRGB curve as well as 0 does.
    return rgb(kD65, rgbPrimaries, gamma > 0 ? cmsBuildGamma(nullptr, gamma) : srgbCurve());
}

QByteArray lutProfile()
{
    return labTableProfile(
        {cmsSigRgbData, cmsSigInputClass, 3, 17, swappedToLab, TYPE_RGB_16, TYPE_Lab_16, INTENT_PERCEPTUAL});
}

QByteArray jpegWithIcc(const QByteArray& jpeg, const QByteArray& icc, int chunkBytes)
{
    // Rounds up: 100000 bytes in chunks of 65000 make 2, of 65000 and 35000 bytes. An empty
    // profile makes 0, and the JPEG comes back unchanged. The count is stored in one byte, so it
    // must not pass 255.
    const int count = int((icc.size() + chunkBytes - 1) / chunkBytes);
    QByteArray segments;
    for (int i = count - 1; i >= 0; --i) {
        const QByteArray chunk = icc.mid(qsizetype(i) * chunkBytes, chunkBytes);
        // The length counts its own two bytes, the 12 of the identifier with its closing NUL, and
        // the two numbering bytes, but not the marker. It has 16 bits, so a chunk may hold at most
        // 65519 bytes.
        const int length = 2 + 12 + 2 + int(chunk.size());
        segments += QByteArray("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) + QByteArray("ICC_PROFILE", 12) +
                    char(i + 1) + char(count) + chunk;
    }
    // The segments go right after the two-byte start-of-image marker.
    return jpeg.left(2) + segments + jpeg.mid(2);
}

QRgb lcmsConverted(const QByteArray& from, const QByteArray& to, QRgb colour)
{
    cmsHPROFILE in = opened(from);
    const bool gray = cmsGetColorSpace(in) == cmsSigGrayData;
    // A grey profile reads just the first byte, so the colour's red stands for the grey level.
    const unsigned char pixel[3] = {uchar(qRed(colour)), uchar(qGreen(colour)), uchar(qBlue(colour))};
    return convertedPixel(in, gray ? TYPE_GRAY_8 : TYPE_RGB_8, to, pixel);
}

QRgb lcmsConvertedInk(const QByteArray& from, const QByteArray& to, const uchar ink[4], bool inverted)
{
    return convertedPixel(opened(from), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, to, ink);
}

}  // namespace qm::test
