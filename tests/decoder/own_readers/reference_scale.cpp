/*
 * Makes the picture a preview ought to match and measures how far the preview lies from it.
 * qtReference decodes a file's bytes and passes the result through scaledReference, which also
 * takes a picture that never was a file. closeTo converts both sides to premultiplied pixels
 * first, so colour hidden under alpha 0 counts for nothing.
 */
#include "decoder/own_readers/reference_scale.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>

namespace qm::test {

QImage qtReference(const QByteArray& file, const char* format, const QSize& size)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Zero turns off QImageReader's memory limit, so a large reference is not refused for its
    // size.
    reader.setAllocationLimit(0);
    // A failed read gives a null image, which scaledReference hands back and closeTo then reports
    // as a size mismatch.
    return scaledReference(reader.read(), size);
}

QImage scaledReference(const QImage& whole, const QSize& size)
{
    QImage premultiplied = whole.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // At full size the pixels go back unscaled, so a comparison with zero tolerance sees exactly
    // what was decoded.
    if (premultiplied.isNull() || premultiplied.size() == size) return premultiplied;
    return premultiplied.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

::testing::AssertionResult closeTo(const QImage& gotImage, const QImage& wantImage, double meanLevels, double farShare)
{
    // Two null images have equal sizes, so null is tested as well; past this point the pixel count
    // is never zero as a divisor.
    if (gotImage.size() != wantImage.size() || gotImage.isNull())
        return ::testing::AssertionFailure() << "size " << gotImage.width() << "x" << gotImage.height() << ", want "
                                             << wantImage.width() << "x" << wantImage.height();
    const QImage got = gotImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage want = wantImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 sum = 0, far = 0;
    int worstX = 0, worstY = 0, worst = -1;
    for (int y = 0; y < got.height(); ++y) {
        const auto* g = reinterpret_cast<const QRgb*>(got.constScanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        for (int x = 0; x < got.width(); ++x) {
            const int d[] = {std::abs(qRed(g[x]) - qRed(w[x])), std::abs(qGreen(g[x]) - qGreen(w[x])),
                             std::abs(qBlue(g[x]) - qBlue(w[x])), std::abs(qAlpha(g[x]) - qAlpha(w[x]))};
            const int most = *std::max_element(std::begin(d), std::end(d));
            sum += d[0] + d[1] + d[2] + d[3];
            far += most > 16;
            if (most > worst) worst = most, worstX = x, worstY = y;
        }
    }
    const double pixels = double(got.width()) * got.height();
    const double mean = double(sum) / (pixels * 4), share = double(far) / pixels;
    // Both limits must hold. For 160 x 120 with limits 1.5 and 0.02, the sum may reach 115200 and
    // 384 pixels may be far off.
    if (mean <= meanLevels && share <= farShare) return ::testing::AssertionSuccess();
    const QRgb g = got.pixel(worstX, worstY), w = want.pixel(worstX, worstY);
    return ::testing::AssertionFailure() << "mean difference " << mean << ", far share " << share << "; worst at ("
                                         << worstX << ", " << worstY << "): got " << qRed(g) << "," << qGreen(g) << ","
                                         << qBlue(g) << "," << qAlpha(g) << " want " << qRed(w) << "," << qGreen(w)
                                         << "," << qBlue(w) << "," << qAlpha(w);
}

}  // namespace qm::test
