// Events from real mouse and key input, compared with tables of what the event
// procedures saw.
#include "list_view_fixture.h"

#include "platform/core/failure.h"
#include "platform/forms/popup_place.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QHeaderView>

namespace qm::test {
namespace {
using namespace Qt::StringLiterals;

class ListViewInput : public ListViewFixture {
protected:
    void SetUp() override
    {
        ListViewFixture::SetUp();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) add(QString::fromLatin1(name));
        list.Click = [this] { log << QStringLiteral("Click %1").arg(selected()); };
        list.KeyPress = [this](int16_t& key) { log << QStringLiteral("KeyPress %1").arg(key); };
        list.KeyUp = [this](int16_t& key, int16_t shift) {
            log << QStringLiteral("KeyUp %1 %2 %3").arg(key).arg(shift).arg(selected());
        };
        list.MouseUp = [this](int16_t button, int16_t shift, float x, float y) {
            log << QStringLiteral("MouseUp %1 %2 %3 %4").arg(button).arg(shift).arg(x).arg(y);
        };
        list.ColumnClick = [this](const ColumnHeader& h) {
            log << QStringLiteral("ColumnClick %1 %2").arg(h.Index).arg(h.Text);
        };
        viewport = static_cast<QAbstractScrollArea*>(list.widget())->viewport();
    }
    QString selected()
    {
        try {
            return list.SelectedItem().Text();
        } catch (const Failure&) {
            return QStringLiteral("none");
        }
    }
    QString mouseUp(int button, int shift, QPoint inViewport)
    {
        const QPoint at = viewport->mapTo(list.widget(), inViewport) * kTwipsPerPixel;
        return QStringLiteral("MouseUp %1 %2 %3 %4").arg(button).arg(shift).arg(at.x()).arg(at.y());
    }

    QStringList log;
    QWidget* viewport = nullptr;
    const QPoint firstRow{30, 3};
    const QPoint belowTheEntries{30, 150};
};

TEST_F(ListViewInput, LeftClickOnAnEntrySelectsItThenRaisesMouseUpAndClick)
{
    QTest::mouseClick(viewport, Qt::LeftButton, {}, firstRow);
    EXPECT_EQ(log, (QStringList{mouseUp(1, 0, firstRow), QStringLiteral("Click a.jpg")}));
    EXPECT_TRUE(list.widget()->hasFocus());
}

// As with the classic control, a left click beside the entries is a Click too
// (it selects nothing and keeps the selection); a press that ends outside is none.
TEST_F(ListViewInput, ClickBesideTheEntriesRaisesMouseUpThenClick)
{
    list.selectItem(2);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, belowTheEntries);
    EXPECT_EQ(log, (QStringList{mouseUp(1, 1, belowTheEntries), QStringLiteral("Click b.jpg")}));
    EXPECT_EQ(selected(), QStringLiteral("b.jpg"));

    log.clear();
    list.listItems().Clear();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, firstRow);
    EXPECT_EQ(log, (QStringList{mouseUp(1, 0, firstRow), QStringLiteral("Click none")})) << "an empty list";

    log.clear();
    const QPoint outside(viewport->width() + 40, 5);
    QTest::mousePress(viewport, Qt::LeftButton, {}, belowTheEntries);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, outside);
    QTest::mousePress(viewport, Qt::RightButton, {}, belowTheEntries);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, belowTheEntries);
    EXPECT_EQ(log, (QStringList{mouseUp(1, 0, outside), mouseUp(1, 0, belowTheEntries)}))
        << "released outside, or a left release after a right press";
}

TEST_F(ListViewInput, RightButtonRaisesMouseUpTwoAndKeepsTheSelection)
{
    list.selectItem(3);
    QTest::mouseClick(viewport, Qt::RightButton, {}, firstRow);
    QTest::mouseClick(viewport, Qt::MiddleButton, Qt::ControlModifier, firstRow);
    EXPECT_EQ(log, (QStringList{mouseUp(2, 0, firstRow), mouseUp(4, 2, firstRow)}));
    EXPECT_EQ(selected(), QStringLiteral("c.jpg"));
}

TEST_F(ListViewInput, HeaderClickRaisesColumnClickWithItsIndex)
{
    auto* header =
        qobject_cast<QHeaderView*>(handles::window(HWND(send(list.hWnd(), LVM_GETHEADER, 0, 0)))->widget);
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(header->isVisible());
    for (int section : {2, 0}) {
        const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    EXPECT_EQ(log, (QStringList{QStringLiteral("ColumnClick 3 Type"), QStringLiteral("ColumnClick 1 Name")}));
}

TEST_F(ListViewInput, ArrowKeysMoveTheSelectionBeforeKeyUp)
{
    list.widget()->setFocus();
    QTest::keyClick(list.widget(), Qt::Key_Down);  // nothing selected yet: the first entry
    QTest::keyClick(list.widget(), Qt::Key_Down);
    QTest::keyClick(list.widget(), Qt::Key_End);
    QTest::keyClick(list.widget(), Qt::Key_Down);  // stays on the last
    QTest::keyClick(list.widget(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(log, (QStringList{QStringLiteral("KeyUp 40 0 a.jpg"), QStringLiteral("KeyUp 40 0 b.jpg"),
                                QStringLiteral("KeyUp 35 0 c.jpg"), QStringLiteral("KeyUp 40 0 c.jpg"),
                                QStringLiteral("KeyUp 38 1 b.jpg"), QStringLiteral("KeyUp 16 0 b.jpg")}));
}

TEST_F(ListViewInput, CharacterKeysRaiseKeyPressThenKeyUp)
{
    list.widget()->setFocus();
    QTest::keyClick(list.widget(), Qt::Key_A);
    QTest::keyClick(list.widget(), Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{QStringLiteral("KeyPress 97"), QStringLiteral("KeyUp 65 0 none"),
                                QStringLiteral("KeyPress 13"), QStringLiteral("KeyUp 13 0 none")}));
}

// The context-menu key and Shift+F10 stand for a right-button release at the
// selected entry, where a popup opened meanwhile appears; Enter on the selected
// entry raises ItemActivate after its KeyPress. Other F10s and Enter without a
// selection do neither.
TEST_F(ListViewInput, MenuKeysRaiseMouseUpAtTheSelectedEntryAndEnterActivates)
{
    QPoint popupAt;
    list.MouseUp = [&](int16_t button, int16_t shift, float x, float y) {
        log << QStringLiteral("MouseUp %1 %2").arg(button).arg(shift);
        popupAt = KeyboardPopupPlace::current();
        const QPoint inControl = QPoint(int(x), int(y)) / kTwipsPerPixel;
        const QPoint inViewport = viewport->mapFrom(list.widget(), inControl);
        log << QStringLiteral("at %1").arg(list.listItems()(1 + inViewport.y() / 17).Text());
    };
    list.ItemActivate = [this] { log << QStringLiteral("ItemActivate %1").arg(selected()); };
    list.widget()->setFocus();
    QTest::keyClick(list.widget(), Qt::Key_Return);
    list.selectItem(2);
    QTest::keyClick(list.widget(), Qt::Key_F10, Qt::ShiftModifier);
    const QPoint entryRow = viewport->mapToGlobal(QPoint(0, 17 + 8));
    EXPECT_NEAR(popupAt.y(), entryRow.y(), 9);
    QTest::keyClick(list.widget(), Qt::Key_Menu);
    QTest::keyClick(list.widget(), Qt::Key_F10);
    QTest::keyClick(list.widget(), Qt::Key_F10, Qt::ControlModifier);
    QTest::keyClick(list.widget(), Qt::Key_Return);
    EXPECT_EQ(log, (QStringList{u"KeyPress 13"_s, u"KeyUp 13 0 none"_s,
                                u"MouseUp 2 1"_s, u"at b.jpg"_s, u"KeyUp 121 1 b.jpg"_s, u"KeyUp 16 0 b.jpg"_s,
                                u"MouseUp 2 0"_s, u"at b.jpg"_s, u"KeyUp 93 0 b.jpg"_s,
                                u"KeyUp 121 0 b.jpg"_s, u"KeyUp 121 2 b.jpg"_s, u"KeyUp 17 0 b.jpg"_s,
                                u"KeyPress 13"_s, u"ItemActivate b.jpg"_s, u"KeyUp 13 0 b.jpg"_s}));
    EXPECT_EQ(KeyboardPopupPlace::current(), QCursor::pos()) << "after the key, popups follow the pointer";
}

TEST_F(ListViewInput, ListViewMovesSidewaysByAColumn)
{
    list.setView(2);
    list.listItems().Clear();
    for (int i = 0; i < 60; ++i) add(QStringLiteral("f%1.jpg").arg(i));
    list.selectItem(1);
    list.widget()->setFocus();
    QTest::keyClick(list.widget(), Qt::Key_Right);
    const int perColumn = list.SelectedItem().Index() - 1;
    EXPECT_GT(perColumn, 1);
    EXPECT_LT(perColumn, 60);
    QTest::keyClick(list.widget(), Qt::Key_Down);
    EXPECT_EQ(list.SelectedItem().Index(), perColumn + 2);
}

}  // namespace
}  // namespace qm::test
