/*
 * Brings a picture to the target's colours in 8 bits a channel. It settles the source and display
 * profiles first, with sRGB in place of whichever is missing, then chooses lcms2's pixel types,
 * makes the transform and only then reshapes the pixels to match those types. Where no conversion
 * is needed or lcms2 cannot set one up, the picture goes through unconverted(), which changes
 * nothing but the depth of deep pictures.
 */
#include "decoder/colour/convert_colours.h"

#include "decoder/colour/cmyk_colours.h"
#include "decoder/colour/lcms_handles.h"
#include "decoder/colour/nclx_profile.h"
#include "decoder/colour/opened_profile.h"

#include <QRgba64>

namespace qm {

namespace {

// The picture's own profile; null when it is sRGB or unreadable.
Profile sourceProfile(cmsContext context, const ColourSource& source)
{
    // An ICC profile takes precedence, and one that does not open is not replaced by the nclx
    // codes.
    if (!source.icc.isEmpty()) return opened(context, source.icc);
    if (source.nclx && !isSrgb(*source.nclx)) return opened(context, nclxProfile(*source.nclx));
    return nullptr;
}

bool isDeep(QImage::Format format)
{
    return format == QImage::Format_RGBA64 || format == QImage::Format_RGBX64 ||
           format == QImage::Format_RGBA64_Premultiplied || format == QImage::Format_Grayscale16;
}

// The nearest 8-bit level: value * 255 / 65535, rounded.
uchar eightBits(quint16 value) { return uchar((uint(value) * 255 + 65535 / 2) / 65535); }

// A picture that keeps its colours: deep ones have their numbers rounded to 8 bits and nothing else.
QImage unconverted(QImage image)
{
    if (!isDeep(image.format())) return image;
    if (image.format() == QImage::Format_Grayscale16) {
        QImage grey(image.size(), QImage::Format_Grayscale8);
        if (grey.isNull()) return {};
        for (int y = 0; y < image.height(); ++y) {
            const auto* in = reinterpret_cast<const quint16*>(image.constScanLine(y));
            uchar* out = grey.scanLine(y);
            // Rounds to the nearest level: 32767 gives 127 and 32768 gives 128.
            for (int x = 0; x < image.width(); ++x) out[x] = eightBits(in[x]);
        }
        return grey;
    }
    // The output formats hold colours not multiplied by alpha, so the division is done here, while
    // there are still 16 bits to divide.
    if (image.format() == QImage::Format_RGBA64_Premultiplied) image.convertTo(QImage::Format_RGBA64);
    // RGBX64 has a fourth channel too, but it carries no opacity, so 255 is written for it below.
    const bool alpha = image.format() == QImage::Format_RGBA64;
    QImage rgb(image.size(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (rgb.isNull()) return {};
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(rgb.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out[x] = qRgba(eightBits(in[x].red()), eightBits(in[x].green()), eightBits(in[x].blue()),
                           alpha ? eightBits(in[x].alpha()) : 255);
    }
    return rgb;
}

}  // namespace

QImage toTargetColours(QImage image, const ColourSource& source, const ColourTarget& target)
{
    if (image.isNull() || (source.untagged() && target.icc.isEmpty())) return unconverted(std::move(image));
    const LcmsContext context = quietContext();
    if (!context) return unconverted(std::move(image));
    if (source.pixels != ColourSource::Pixels::Rgb) return cmykToRgb(context.get(), image, source, target);
    Profile from = sourceProfile(context.get(), source);
    // The profile decides this, not the pixels: an RGB picture with a grey profile is reduced to
    // one channel below.
    const bool gray = from && cmsGetColorSpace(from.get()) == cmsSigGrayData;
    if (from && !gray && cmsGetColorSpace(from.get()) != cmsSigRgbData) from.reset();  // CMYK pixels are RGB by now
    Profile to = displayProfile(context.get(), target);
    // Both null means sRGB to sRGB, so the pixels keep their values. With just one null, sRGB
    // takes its place below.
    if (!from && !to) return unconverted(std::move(image));
    if (!from) from.reset(cmsCreate_sRGBProfileTHR(context.get()));
    if (!to) to.reset(cmsCreate_sRGBProfileTHR(context.get()));
    if (!from || !to) return unconverted(std::move(image));

    // Deep pictures go through lcms2 at 16 bits, so they are rounded to the display's 8 once.
    const bool deep = isDeep(image.format());
    // The one-channel formats have no room for alpha, so a picture with a grey profile comes out
    // opaque.
    const bool alpha = !gray && image.hasAlphaChannel();
    // Each type has to describe the memory layout of the format the picture is converted to below;
    // change the two together.
    const cmsUInt32Number inType = deep ? (gray ? TYPE_GRAY_16 : TYPE_RGBA_16) : (gray ? TYPE_GRAY_8 : kRgb32LcmsType);
    // lcms2 leaves a linear RGB source at 16 bits unoptimised itself; a grey one's table would flatten its shadows.
    const cmsUInt32Number flags = (alpha ? cmsFLAGS_COPY_ALPHA : 0) | (deep && gray ? cmsFLAGS_NOOPTIMIZE : 0);
    const Transform transform(cmsCreateTransformTHR(context.get(), from.get(), inType, to.get(), kRgb32LcmsType,
                                                    INTENT_PERCEPTUAL, flags));
    if (!transform) return unconverted(std::move(image));
    // Done only once the transform exists, so that the failures above return the picture from its
    // own format. This also undoes premultiplied alpha, since the profile's curves apply to the
    // plain colour values.
    if (deep)
        image.convertTo(gray ? QImage::Format_Grayscale16 : alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    else
        image.convertTo(gray ? QImage::Format_Grayscale8 : alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage converted(image.size(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // A conversion that ran out of memory leaves a null image, which unconverted() passes on; if
    // only the result is null, the reshaped picture is returned in its own colours.
    if (image.isNull() || converted.isNull()) return unconverted(std::move(image));
    if (!alpha) converted.fill(Qt::black);  // the padding byte lcms2 leaves alone: opaque
    cmsDoTransformLineStride(transform.get(), image.constBits(), converted.bits(), cmsUInt32Number(image.width()),
                             cmsUInt32Number(image.height()), cmsUInt32Number(image.bytesPerLine()),
                             cmsUInt32Number(converted.bytesPerLine()), 0, 0);
    return converted;
}

}  // namespace qm
