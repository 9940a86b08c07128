// Read-ahead through the window: once a picture is shown and the window has
// been idle, the entries next to it show without any decoding, even with no
// decoder process left; the preview of each is otherwise exactly as before.
#include "app_support/explorer_fixture.h"
#include "platform/core/call_log.h"
#include "support/decoder_process.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace qm::test {
namespace {

QRgb colourOf(const QString& name)
{
    if (name == QStringLiteral("a.bmp")) return qRgb(255, 0, 0);
    if (name == QStringLiteral("b.bmp")) return qRgb(0, 255, 0);
    return qRgb(0, 0, 255);
}

class ReadAheadTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        c.add("d.txt", "plain text, not a picture\n");
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(colourOf(QLatin1String(name)));
            ASSERT_TRUE(image.save(QFile::decodeName(c.path(name)), "BMP"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));  // old enough to be kept
        start();
        window->Combo1.setListIndex(kAllFiles);
    }
    void show(int index)
    {
        window->ListView1.selectItem(index);
        window->ListView1_Click();
    }
    // The event loop left to wait, as between a user's keys: read-ahead runs
    // then and its replies come in.
    static void idle(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QRgb shownColour() const
    {
        const QImage& image = window->Image1.picture().image();
        return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
    }
};

TEST_F(ReadAheadTest, TheNextEntriesAreDecodedWhileIdle)
{
    ASSERT_EQ(entries(), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp"),
                                      QStringLiteral("d.txt")}));
    show(1);
    ASSERT_EQ(shownColour(), colourOf(QStringLiteral("a.bmp")));
    idle(500);
    killDecoder();

    for (int index : {2, 3}) {
        CallLog::clear();
        show(index);
        EXPECT_EQ(shownColour(), colourOf(entries()[index - 1])) << "entry " << index;
        EXPECT_FALSE(window->Label7.Visible());
        EXPECT_EQ(CallLog::count(QStringLiteral("Clipboard.Clear")), 1);
    }
    // Further in the direction of travel: d.txt, known not to be a picture.
    show(4);
    EXPECT_TRUE(window->Label7.Visible());
    EXPECT_EQ(window->Label7.Caption(), QStringLiteral("Imagen no disponible\nNo es un archivo gr\u00E1fico"));
    EXPECT_EQ(window->Image1.picture().Handle(), 0u);
    EXPECT_EQ(decoderProcessId(), -1) << "an entry was decoded when it was shown";
}

// Read-ahead still wanted when the window goes: the idle moment after must not
// reach into it (the sanitizer build sees a use after free otherwise).
TEST_F(ReadAheadTest, AWindowGoneIsNotReadAheadOf)
{
    show(1);
    window.reset();
    idle(100);
    EXPECT_EQ(window, nullptr);
}

}  // namespace
}  // namespace qm::test
