#include "decoder/colour/convert_colours.h"

#include "decoder/colour/cmyk_colours.h"
#include "decoder/colour/hdr_light.h"
#include "decoder/colour/lcms_handles.h"
#include "decoder/colour/nclx_profile.h"
#include "decoder/colour/opened_profile.h"

#include <QRgba64>

namespace qm {

namespace {

// What names the picture's own colours for the kept transforms: its profile, else its nclx codes; empty
// when it is sRGB.
QByteArray sourceKey(const ColourSource& source)
{
    if (!source.icc.isEmpty()) return ColourTransforms::profileKey(source.icc);
    if (!source.nclx || isSrgb(*source.nclx)) return {};
    // Longer than a digest: this names no profile.
    return QByteArray("nclx codes of primaries and transfer: ") + QByteArray::number(source.nclx->primaries) + ' ' +
           QByteArray::number(source.nclx->transfer);
}

// The picture's own profile; null when it is sRGB or unreadable.
Profile sourceProfile(cmsContext context, const ColourSource& source)
{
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
            for (int x = 0; x < image.width(); ++x) out[x] = eightBits(in[x]);
        }
        return grey;
    }
    if (image.format() == QImage::Format_RGBA64_Premultiplied) image.convertTo(QImage::Format_RGBA64);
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
    if (source.pixels != ColourSource::Pixels::Rgb) return cmykToRgb(image, source, target);
    if (source.nclx && isHdr(*source.nclx)) {
        image = hdrToDisplay(image, source);
        if (image.isNull()) return {};
    }
    // Deep pictures go through lcms2 at 16 bits, so they are rounded to the display's 8 once.
    const bool deep = isDeep(image.format());
    const bool alpha = image.hasAlphaChannel();
    const ColourTransforms::Key key{sourceKey(source), uint32_t(deep) | uint32_t(alpha) << 1};
    const auto made = target.transforms->transform(key, [&](cmsContext context, cmsHPROFILE display, cmsHPROFILE srgb) {
        ColourTransforms::Made m;
        Profile from = sourceProfile(context, source);
        m.grey = from && cmsGetColorSpace(from.get()) == cmsSigGrayData;
        if (from && !m.grey && cmsGetColorSpace(from.get()) != cmsSigRgbData) from.reset();  // CMYK pixels are RGB by now
        if (!from && !display) return m;
        const bool copyAlpha = alpha && !m.grey;
        const cmsUInt32Number inType = deep ? (m.grey ? TYPE_GRAY_16 : TYPE_RGBA_16) : (m.grey ? TYPE_GRAY_8 : kRgb32LcmsType);
        // lcms2 leaves a linear RGB source at 16 bits unoptimised itself; a grey one's table would flatten its shadows.
        const cmsUInt32Number flags = (copyAlpha ? cmsFLAGS_COPY_ALPHA : 0) | (deep && m.grey ? cmsFLAGS_NOOPTIMIZE : 0);
        m.transform.reset(cmsCreateTransformTHR(context, from ? from.get() : srgb, inType, display ? display : srgb,
                                                kRgb32LcmsType, INTENT_PERCEPTUAL, flags));
        return m;
    });
    if (!made || !made->transform) return unconverted(std::move(image));
    const bool gray = made->grey;
    const bool keepsAlpha = alpha && !gray;
    if (deep)
        image.convertTo(gray ? QImage::Format_Grayscale16 : keepsAlpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    else
        image.convertTo(gray ? QImage::Format_Grayscale8 : keepsAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QImage converted(image.size(), keepsAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull() || converted.isNull()) return unconverted(std::move(image));
    if (!keepsAlpha) converted.fill(Qt::black);  // the padding byte lcms2 leaves alone: opaque
    cmsDoTransformLineStride(made->transform.get(), image.constBits(), converted.bits(), cmsUInt32Number(image.width()),
                             cmsUInt32Number(image.height()), cmsUInt32Number(image.bytesPerLine()),
                             cmsUInt32Number(converted.bytesPerLine()), 0, 0);
    return converted;
}

}  // namespace qm
