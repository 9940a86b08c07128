// The window as it paints: a grab of the real widgets after the start-up.
#include "app_support/explorer_fixture.h"
#include "platform/core/handles.h"
#include "platform/win32/user.h"

#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

// A control's rectangle in client pixels, from its place in twips.
QRect pixels(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

// Share of the pixels in area that are exactly colour.
double share(const QImage& image, const QRect& area, QRgb colour)
{
    int hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) hits += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return double(hits) / double(area.width() * area.height());
}

class LayoutTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        c.addDir("fotos");
        writePicture(c.path("a.jpg"), "jpg");
        start();
        client = window->form.clientArea()->grab().toImage();
    }
    QImage client;
};

TEST_F(LayoutTest, ClientAreaIs641By441Pixels)
{
    EXPECT_EQ(window->form.clientArea()->size(), QSize(641, 441));
    EXPECT_EQ(client.size() / client.devicePixelRatio(), QSize(641, 441));
}

TEST_F(LayoutTest, BackgroundShowsAroundTheControls)
{
    // The margins left of the lists and below the properties text.
    EXPECT_GT(share(client, QRect(0, 0, 8, 441), qRgb(255, 192, 255)), 0.95);
    EXPECT_GT(share(client, QRect(0, 434, 641, 7), qRgb(255, 192, 255)), 0.95);
}

TEST_F(LayoutTest, HeadingBarIsBlue)
{
    // Label1: the caption covers its left part; the bar runs the full width.
    const QRect bar = pixels(120, 4920, 9375, 255);
    EXPECT_GT(share(client, bar, qRgb(0, 0, 192)), 0.6);
    EXPECT_GT(share(client, bar.adjusted(bar.width() / 2, 0, 0, 0), qRgb(0, 0, 192)), 0.95);
}

TEST_F(LayoutTest, PropertiesTextAndFolderListHaveTheTooltipBackground)
{
    const QRgb infoBk = qRgb(255, 255, 225);
    EXPECT_GT(share(client, pixels(120, 5160, 9375, 1335), infoBk), 0.7) << "Text1";
    EXPECT_GT(share(client, pixels(120, 480, 3375, 1215), infoBk), 0.5) << "Dir1";
}

TEST_F(LayoutTest, NoticeShowsThroughTheEmptyPreview)
{
    ASSERT_EQ(window->Image1.picture().Handle(), 0u);
    EXPECT_EQ(window->Label7.Caption(), u"Vista previa no disponible"_s);
    const QRect preview = pixels(3600, 480, 5895, 4215);
    const QRect notice = pixels(4320, 2160, 4575, 1095);
    const QRgb text = qRgb(128, 0, 0);
    EXPECT_GT(share(client, notice, text), 0.01) << "the notice's text is drawn";
    // Nowhere else in the preview: the text sits where Label7 lies.
    int outside = 0;
    for (int y = preview.top(); y <= preview.bottom(); ++y)
        for (int x = preview.left(); x <= preview.right(); ++x)
            outside += !notice.contains(x, y) && (client.pixel(x, y) & 0xFFFFFF) == (text & 0xFFFFFF);
    EXPECT_EQ(outside, 0);
}

TEST_F(LayoutTest, ColumnHeaderIsBold)
{
    const auto* header = window->ListView1.widget()->findChild<QHeaderView*>();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->isVisible()) << "the report view shows the header";
    EXPECT_TRUE(header->font().bold());
    // The same font as the window messages see it.
    const HWND headerWindow = static_cast<HWND>(SendMessageA(window->ListView1.hWnd(), LVM_GETHEADER, 0, 0));
    const QFont* font = handles::font(static_cast<HFONT>(SendMessageA(headerWindow, WM_GETFONT, 0, 0)));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->bold());
    // The entries keep the list's own font.
    EXPECT_FALSE(window->ListView1.widget()->font().bold());
}

}  // namespace
}  // namespace qm::test
