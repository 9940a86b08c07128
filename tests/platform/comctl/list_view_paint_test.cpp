// What the list shows, and what a forced repaint paints: only the cells whose
// content changed, at once.
#include "list_view_fixture.h"
#include "platform/core/failure.h"

#include <QAbstractScrollArea>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QToolTip>

#include <set>

namespace qm::test {
namespace {

// Records the paint events of the list's viewport.
class PaintLog : public QObject {
public:
    // Events count from construction on, so a test creates the log after a first updateWindow()
    // has dealt with the paints still pending. Qt drops the filter by itself when the log is
    // destroyed.
    explicit PaintLog(QWidget* target) { target->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The region is copied out because the event lives only while it is being delivered.
        if (event->type() == QEvent::Paint) regions.push_back(static_cast<QPaintEvent*>(event)->region());
        // Returning false lets the event go on to the viewport, which still has to paint.
        return false;
    }
    // One region per paint event, in order of delivery. It is not emptied between steps, so the
    // tests compare running totals.
    std::vector<QRegion> regions;
};

class ListViewPaint : public ListViewFixture {
protected:
    void SetUp() override
    {
        ListViewFixture::SetUp();
        QImage red(16, 16, QImage::Format_RGB32);
        red.fill(Qt::red);
        images.listImages().Add(QStringLiteral("red"), Picture(red));
        list.setSmallIcons(&images);
        // A scroll area draws its content on the viewport, a child widget, so paint events and
        // grabs are taken there.
        viewport = static_cast<QAbstractScrollArea*>(list.widget())->viewport();
    }
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            add(QStringLiteral("file%1.jpg").arg(i)).setSmallIcon(QStringLiteral("red"));
    }
    // Columns of the grabbed list that show red icon pixels.
    std::set<int> redColumns()
    {
        const QImage shot = viewport->grab().toImage();
        std::set<int> xs;
        // Only exact red counts, and the set keeps each x once, so its size is the total width of
        // the icon columns however many rows there are.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (shot.pixelColor(x, y) == QColor(Qt::red)) xs.insert(x);
        return xs;
    }
    bool hasTextPixels()
    {
        const QImage shot = viewport->grab().toImage();
        // Looks to the right of the icon column for dark pixels. Pure red has a lightness of about
        // 127, above the limit of 100, so an icon is not mistaken for text.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 30; x < 80; ++x)
                if (shot.pixelColor(x, y).lightness() < 100) return true;
        return false;
    }

    ImageList images;
    QWidget* viewport = nullptr;
};

TEST_F(ListViewPaint, ReportViewShowsOneColumnOfIconsAndTheTexts)
{
    // With no entries there is no red, so the red found later comes from the icons.
    EXPECT_TRUE(redColumns().empty());
    fill(40);
    updateWindow();
    const std::set<int> xs = redColumns();
    ASSERT_EQ(xs.size(), 16u);  // one icon column, 16 pixels wide
    EXPECT_LT(*xs.rbegin(), 30);
    EXPECT_TRUE(hasTextPixels());
}

TEST_F(ListViewPaint, ListViewFlowsIntoFurtherColumns)
{
    list.setView(2);
    fill(40);
    updateWindow();
    const std::set<int> xs = redColumns();
    // Two columns of 16 pixel icons give 32 distinct x values; a single column would give 16.
    EXPECT_GE(xs.size(), 32u);  // icons in at least two columns
    EXPECT_GT(*xs.rbegin(), 100);
    EXPECT_TRUE(hasTextPixels());
}

TEST_F(ListViewPaint, AForcedRepaintPaintsOnlyWhatChanged)
{
    fill(40);
    updateWindow();
    PaintLog log(viewport);
    updateWindow();
    EXPECT_TRUE(log.regions.empty()) << "nothing changed";

    list.listItems()(3).setSubItems(2, QStringLiteral("gif image"));
    updateWindow();
    ASSERT_EQ(log.regions.size(), 1u);
    const QRect row = log.regions[0].boundingRect();
    // Changing one sub-item repaints across the full width of the row.
    EXPECT_EQ(row.width(), viewport->width());
    EXPECT_LT(row.height(), viewport->height() / 4);

    list.listItems()(5).setSmallIcon(QString());
    list.listItems()(6).setSubItems(1, QStringLiteral("1 KB"));
    updateWindow();
    ASSERT_EQ(log.regions.size(), 2u);
    // Entries 5 and 6 are neighbours and both change before one updateWindow(), so a single paint
    // event covers exactly two row heights.
    EXPECT_EQ(log.regions[1].boundingRect().height(), 2 * row.height());

    add(QStringLiteral("zzz.jpg"));  // appended far below the rows on screen
    LVITEMA record{LVIF_STATE, 0, 0, 0x1000, 0xFFFFF000, 0, 0, 0, 0, 0};
    send(list.hWnd(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&record));  // state images are not drawn
    updateWindow();
    EXPECT_EQ(log.regions.size(), 2u);

    list.setSortOrder(1);
    // The order set above takes effect only here. Descending by name, zzz.jpg comes to the top,
    // followed by file39.jpg and file38.jpg.
    list.setSorted(true);
    list.selectItem(1);
    updateWindow();
    ASSERT_EQ(log.regions.size(), 3u);
    EXPECT_EQ(log.regions[2].boundingRect() & viewport->rect(), viewport->rect())
        << "every row on screen moved";
}

bool shows(QWidget* widget, const QColor& color)
{
    const QImage shot = widget->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixelColor(x, y) == color) return true;
    return false;
}

TEST_F(ListViewPaint, TheSelectionStaysShownWithoutTheFocus)
{
    QLineEdit elsewhere(form.widget());
    elsewhere.show();
    fill(5);
    list.selectItem(2);
    list.widget()->setFocus();
    updateWindow();
    const QPalette palette = list.widget()->palette();
    // This grab paints the viewport too, so it runs before the log exists; the one for the
    // inactive colour comes after the log has been checked.
    EXPECT_TRUE(shows(viewport, palette.color(QPalette::Active, QPalette::Highlight)));

    PaintLog log(viewport);
    elsewhere.setFocus();
    // If the focus had not really moved, the checks below would say nothing about the colours
    // without it.
    ASSERT_FALSE(list.widget()->hasFocus());
    updateWindow();
    ASSERT_EQ(log.regions.size(), 1u) << "the selected row, in its colours without the focus";
    EXPECT_LT(log.regions[0].boundingRect().height(), viewport->height() / 4);
    EXPECT_TRUE(shows(viewport, palette.color(QPalette::Inactive, QPalette::Highlight)));
}

// Tabbing into a list where nothing is selected: the focus mark stands on the
// first entry (where a key's move starts) while the list has the keyboard, and
// on no other; nothing becomes selected or focused for it.
TEST_F(ListViewPaint, WithTheKeyboardAndNothingSelectedTheFirstEntryShowsTheFocusMark)
{
    QLineEdit elsewhere(form.widget());
    elsewhere.show();
    elsewhere.setFocus();
    fill(3);
    updateWindow();
    // Rows are 17 pixels high.
    const auto row = [this](int i) {
        return viewport->grab().toImage().copy(0, i * 17, viewport->width(), 17).convertToFormat(QImage::Format_RGB32);
    };
    const QImage first = row(0);
    const QImage second = row(1);
    list.widget()->setFocus();
    updateWindow();
    EXPECT_NE(row(0), first) << "no focus mark on the first entry";
    EXPECT_EQ(row(1), second);
    EXPECT_THROW(list.SelectedItem(), Failure) << "nothing is selected for the mark";
    elsewhere.setFocus();
    updateWindow();
    EXPECT_EQ(row(0), first) << "the mark stays without the keyboard";
}

// The whole name of an entry cut short shows as its tooltip; one shown whole has none.
TEST_F(ListViewPaint, ANameCutShortShowsWholeInATooltip)
{
    const struct {
        const char* name;
        bool tip;
    } cases[] = {
        {"a.jpg", false},
        {"mi foto de playa con un nombre largo.jpg", true},
    };
    for (const auto& c : cases) {
        list.listItems().Clear();
        add(QString::fromUtf8(c.name));
        QToolTip::hideText();
        const QPoint at(60, 8);
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QCoreApplication::sendEvent(viewport, &help);
        EXPECT_EQ(QToolTip::isVisible(), c.tip) << c.name;
        EXPECT_EQ(QToolTip::text(), c.tip ? QString::fromUtf8(c.name) : QString()) << c.name;
    }
    QToolTip::hideText();
}

TEST_F(ListViewPaint, ClearRepaintsTheRowsThatHeldEntries)
{
    fill(3);
    updateWindow();
    PaintLog log(viewport);
    list.listItems().Clear();
    updateWindow();
    ASSERT_EQ(log.regions.size(), 1u);
    // Three rows take up less than half the viewport, so this bound fails if the empty area below
    // them is repainted as well.
    EXPECT_LT(log.regions[0].boundingRect().height(), viewport->height() / 2);
    EXPECT_TRUE(redColumns().empty());
}

// A name a Windows path cannot hold is drawn with the characters it holds (not
// the private-use ones of its mapped form, which fonts draw as boxes), while
// its entry's text keeps the mapping.
TEST_F(ListViewPaint, MappedCharactersAreDrawnAsTheCharactersTheyHold)
{
    const auto drawn = [this](const QString& text) {
        list.listItems().Clear();
        add(text);
        return viewport->grab().toImage();
    };
    const QString mapped = QStringLiteral("a\uF05Cb pipe\uF07C\uF022quote\uF022.jpg");
    const QImage asMapped = drawn(mapped);
    EXPECT_EQ(list.listItems()(1).Text(), mapped);
    EXPECT_EQ(asMapped, drawn(QStringLiteral("a\\b pipe|\"quote\".jpg")));
    EXPECT_NE(asMapped, drawn(QStringLiteral("a b pipe quote .jpg"))) << "the characters show";
}

}  // namespace
}  // namespace qm::test
