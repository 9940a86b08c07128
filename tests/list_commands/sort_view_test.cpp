// Sort, view and order marks after the commands and header clicks.
#include "app_support/explorer_fixture.h"
#include "platform/core/call_log.h"
#include "platform/forms/popup_chooser.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

namespace qm::test {
namespace {

QStringList names(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts) out << QString::fromUtf8(t);
    return out;
}

class SortViewTest : public ExplorerTest {
protected:
    void SetUp() override
    {
        ExplorerTest::SetUp();
        for (const char* name : {"b.jpg", "a.jpg", "c.jpg", "d10.jpg", "d9.jpg"}) c.add(name);
        start();
    }
    struct Marks {
        bool az, za;
        int orderBy;  // the one marked "Order By" entry, -1 none, -2 several
        int view;     // the same for "View"
    };
    Marks marks() const
    {
        auto marked = [](MenuArray& array) {
            int found = -1;
            for (int i = 0; i < array.count(); ++i)
                if (array(i).Checked()) found = found == -1 ? i : -2;
            return found;
        };
        return {window->mnuSortAZ->Checked(), window->mnuSortZA->Checked(), marked(*window->mnuOrder),
                marked(*window->mnuView)};
    }
    void clickHeader(int index)
    {
        window->ListView1_ColumnClick(ColumnHeader{index, QString()});
    }
    ListView& list() { return window->ListView1; }
};

TEST_F(SortViewTest, StartUpSortsAscendingByNameWithOnlyTheOrderMarked)
{
    EXPECT_EQ(entries(), names({"a.jpg", "b.jpg", "c.jpg", "d9.jpg", "d10.jpg"}));
    const Marks m = marks();
    EXPECT_TRUE(m.az);
    EXPECT_FALSE(m.za);
    EXPECT_EQ(m.orderBy, -1);
    EXPECT_EQ(m.view, -1);
    EXPECT_EQ(window->SortColumn, 0);
}

TEST_F(SortViewTest, SizeHeaderTwiceReversesTheOrderEachTime)
{
    clickHeader(2);
    EXPECT_EQ(list().SortKey(), 1);
    EXPECT_EQ(list().SortOrder(), 1);
    Marks m = marks();
    EXPECT_TRUE(m.za);
    EXPECT_FALSE(m.az);
    EXPECT_EQ(m.orderBy, 1);
    EXPECT_EQ(window->SortColumn, 1);

    clickHeader(2);
    EXPECT_EQ(list().SortOrder(), 0);
    m = marks();
    EXPECT_TRUE(m.az);
    EXPECT_FALSE(m.za);
    EXPECT_EQ(m.orderBy, 1);
}

TEST_F(SortViewTest, NameThenTypeHeaderMovesBothMarks)
{
    clickHeader(1);
    EXPECT_EQ(entries().first(), QStringLiteral("d10.jpg"));
    EXPECT_EQ(marks().orderBy, 0);
    EXPECT_TRUE(marks().za);

    clickHeader(3);
    EXPECT_EQ(list().SortKey(), 2);
    EXPECT_EQ(list().SortOrder(), 0);
    EXPECT_EQ(marks().orderBy, 2);
    EXPECT_TRUE(marks().az);
    EXPECT_FALSE(marks().za);
}

TEST_F(SortViewTest, OrderByAlwaysSortsAscending)
{
    window->mnuSortZA_Click();
    EXPECT_EQ(entries().first(), QStringLiteral("d10.jpg"));
    window->mnuOrder_Click(0);
    EXPECT_EQ(list().SortOrder(), 0);
    EXPECT_TRUE(marks().az);
    EXPECT_FALSE(marks().za);
    EXPECT_EQ(marks().orderBy, 0);
    EXPECT_EQ(entries().first(), QStringLiteral("a.jpg"));
}

TEST_F(SortViewTest, OrderCommandsKeepTheSortColumnAndTheOrderInForceChangesNothing)
{
    window->mnuOrder_Click(2);
    window->mnuSortAZ_Click();
    window->mnuSortAZ_Click();
    EXPECT_EQ(window->SortColumn, 2);
    EXPECT_EQ(list().SortKey(), 2);
    EXPECT_EQ(marks().orderBy, 2);
    EXPECT_TRUE(marks().az);
    EXPECT_FALSE(marks().za);
}

TEST_F(SortViewTest, ViewCommandsMoveTheViewMark)
{
    // The first command clears the (absent) mark of the start view.
    window->mnuView_Click(0);
    EXPECT_EQ(list().View(), 2);
    EXPECT_EQ(marks().view, 0);
    window->mnuView_Click(1);
    EXPECT_EQ(list().View(), 3);
    EXPECT_EQ(marks().view, 1);
    // The view already in force keeps its mark.
    window->mnuView_Click(1);
    EXPECT_EQ(list().View(), 3);
    EXPECT_EQ(marks().view, 1);
    EXPECT_EQ(entries().first(), QStringLiteral("a.jpg"));
}

TEST_F(SortViewTest, SortingByAnEmptyColumnKeepsOneStableOrder)
{
    window->mnuOrder_Click(1);
    const QStringList bySize = entries();
    EXPECT_EQ(bySize.size(), 5);
    window->mnuOrder_Click(0);
    window->mnuOrder_Click(3);
    window->mnuOrder_Click(1);
    EXPECT_EQ(entries(), bySize);
}

TEST_F(SortViewTest, OnlyTheRightButtonOpensThePopup)
{
    for (int16_t button : {int16_t(1), int16_t(4)}) window->ListView1_MouseUp(button, 0, 10, 10);
    EXPECT_EQ(CallLog::count(QStringLiteral("PopupMenu")), 0);
}

TEST_F(SortViewTest, SelectAllFromThePopupChangesNothing)
{
    window->mnuOrder_Click(2);
    const QStringList order = entries();
    const Marks before = marks();
    SetPopupChooser([](QMenu& menu) -> QAction* {
        for (QAction* a : menu.actions())
            if (a->text() == u"Select &All") return a;
        return nullptr;
    });
    window->ListView1_MouseUp(2, 0, 10, 10);
    SetPopupChooser({});
    EXPECT_EQ(CallLog::count(QStringLiteral("PopupMenu")), 1);
    EXPECT_EQ(entries(), order);
    const Marks after = marks();
    EXPECT_EQ(after.az, before.az);
    EXPECT_EQ(after.orderBy, before.orderBy);
    EXPECT_EQ(after.view, before.view);
    EXPECT_EQ(list().SortKey(), 2);
    EXPECT_EQ(lastFatal(), 0);
}

// Real mouse events: a right click opens the real popup; choosing "Decending
// Order" from it sorts before the click returns; a header click sorts by it.
TEST_F(SortViewTest, RealRightClickPopupAndHeaderClick)
{
    QWidget* view = list().widget();
    auto* header = view->findChild<QHeaderView*>();
    ASSERT_NE(header, nullptr);
    QStringList captions;
    QTimer::singleShot(200, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        for (QAction* a : menu->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        for (QAction* a : menu->actions())
            if (a->text() == u"Decending Order") menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QWidget* target = static_cast<QAbstractScrollArea*>(view)->viewport();
    QTest::mouseClick(target, Qt::RightButton, {}, QPoint(20, 40));
    EXPECT_EQ(captions, names({"View", "-", "In&vert All", "Select &All", "-", "Ascending Order", "Decending Order", "-",
                             "Order By"}));
    EXPECT_EQ(list().SortOrder(), 1);
    EXPECT_TRUE(marks().za);

    const int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    EXPECT_EQ(list().SortKey(), 2);
    EXPECT_EQ(list().SortOrder(), 0);
    EXPECT_EQ(marks().orderBy, 2);
}

}  // namespace
}  // namespace qm::test
