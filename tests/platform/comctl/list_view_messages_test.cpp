// The list's window messages: item state bits under a mask, the header window
// and its font.
#include "list_view_fixture.h"

#include <QHeaderView>

namespace qm::test {
namespace {

class ListViewMessages : public ListViewFixture {
protected:
    void SetUp() override
    {
        ListViewFixture::SetUp();
        for (const char* name : {"c.jpg", "a.jpg", "b.jpg"}) add(QString::fromLatin1(name));
        list.setSorted(true);  // a.jpg, b.jpg, c.jpg: indexes follow the display order
    }
    LRESULT setState(WPARAM index, UINT state, UINT mask)
    {
        LVITEMA record{};
        record.mask = LVIF_STATE;
        record.state = state;
        record.stateMask = mask;
        return send(list.hWnd(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&record));
    }
    UINT getState(WPARAM index, UINT mask = 0xFFFFFFFF)
    {
        return UINT(send(list.hWnd(), LVM_GETITEMSTATE, index, LPARAM(mask)));
    }
};

TEST_F(ListViewMessages, SetItemStateWritesOnlyTheMaskedBits)
{
    // Sentinel: every stored bit set, then the check-state command's write.
    ASSERT_EQ(setState(1, 0xFFFFFFFC, 0xFFFFFFFC), 1);
    EXPECT_EQ(getState(1), 0xFFFFFFFCu);
    EXPECT_EQ(setState(1, 0x1000, 0xFFFFF000), 1);
    EXPECT_EQ(getState(1), 0x1000u | 0xFFCu);  // bits below the mask untouched
    EXPECT_EQ(list.listItems()(2).state(), 0x1000u | 0xFFCu);
    EXPECT_EQ(list.listItems()(2).Text(), QStringLiteral("b.jpg"));
    EXPECT_EQ(getState(0), 0u);
    EXPECT_EQ(getState(1, LVIS_STATEIMAGEMASK), 0x1000u);
}

TEST_F(ListViewMessages, StateImageWritesLeaveSelectionAndFocus)
{
    list.selectItem(3);
    EXPECT_EQ(setState(2, 0x1000, 0xFFFFF000), 1);
    EXPECT_EQ(getState(2), 0x1000u | LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.SelectedItem().Text(), QStringLiteral("c.jpg"));
    // With the bits in the mask, the message moves the selection itself.
    EXPECT_EQ(setState(0, LVIS_SELECTED, LVIS_SELECTED), 1);
    EXPECT_EQ(list.SelectedItem().Text(), QStringLiteral("a.jpg"));
    EXPECT_EQ(getState(2), 0x1000u | LVIS_FOCUSED);
}

TEST_F(ListViewMessages, IndexesOutOfRangeAreRefused)
{
    EXPECT_EQ(setState(3, 0x1000, 0xFFFFF000), 0);
    EXPECT_EQ(send(list.hWnd(), LVM_SETITEMSTATE, 0, 0), 0);
    EXPECT_EQ(getState(3), 0u);
    EXPECT_EQ(setState(WPARAM(-1), 0x2000, 0xFFFFF000), 1);  // every entry
    for (WPARAM i = 0; i < 3; ++i) EXPECT_EQ(getState(i, LVIS_STATEIMAGEMASK), 0x2000u);
}

TEST_F(ListViewMessages, HeaderTakesABoldFontAndRepaints)
{
    const HWND header = HWND(send(list.hWnd(), LVM_GETHEADER, 0, 0));
    ASSERT_NE(handles::window(header), nullptr);
    QWidget* widget = handles::window(header)->widget;
    ASSERT_NE(qobject_cast<QHeaderView*>(widget), nullptr);
    const HFONT current = HFONT(send(header, WM_GETFONT, 0, 0));
    ASSERT_NE(handles::font(current), nullptr);
    EXPECT_EQ(*handles::font(current), widget->font());
    EXPECT_EQ(send(header, WM_GETFONT, 0, 0), current);  // one handle per font

    const QImage before = widget->grab().toImage();
    QFont bold = *handles::font(current);
    bold.setWeight(QFont::Bold);
    const HFONT made = handles::addFont(bold);
    send(header, WM_SETFONT, WPARAM(made), -1);
    EXPECT_TRUE(widget->font().bold());
    EXPECT_EQ(send(header, WM_GETFONT, 0, 0), made);
    EXPECT_NE(widget->grab().toImage(), before);
    EXPECT_FALSE(list.widget()->font().bold());  // the entries keep the list's font
    handles::removeFont(made);
}

TEST_F(ListViewMessages, UnknownFontHandlesChangeNothing)
{
    const HWND header = HWND(send(list.hWnd(), LVM_GETHEADER, 0, 0));
    const QFont before = handles::window(header)->widget->font();
    send(header, WM_SETFONT, WPARAM(0x7FFFFFF0), 1);
    EXPECT_EQ(handles::window(header)->widget->font(), before);
}

}  // namespace
}  // namespace qm::test
