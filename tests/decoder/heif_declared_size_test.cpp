// The size a HEIF picture declares, which the window's time budget grows with,
// is the picture's stored size, not the preview's it is decoded to: a 48 MP
// photo previewed small still takes a 48 MP decode.
#include "decoder/process/declared_size.h"
#include "decoder/decode_picture.h"
#include "support/encode_by_tool.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace qm::test {
namespace {

TEST(HeifDeclaredSize, IsTheStoredSizeWhateverTheTarget)
{
    const QSize stored(1280, 720);
    QImage image(stored, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    const QByteArray heic = byTool(QStringLiteral("heif-enc"), {QStringLiteral("-q"), QStringLiteral("50")},
                                   encoded(image, "png"), "png", "heic");
    ASSERT_FALSE(heic.isEmpty());
    for (const QSize& target : {QSize(64, 36), QSize(640, 360), QSize()}) {
        SCOPED_TRACE(target.width());
        std::vector<QSize> declared;
        const DeclaredSizeListener listener([&](QSize size) { declared.push_back(size); });
        QBuffer buffer;
        buffer.setData(heic);
        buffer.open(QIODevice::ReadOnly);
        const QImage shown = decodePicture(&buffer, target, "heic");
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(declared, std::vector<QSize>{stored});
    }
}

}  // namespace
}  // namespace qm::test
