// The list's window messages: item state bits under a mask, the header window
// and its font.
#include "list_view_fixture.h"

#include <QHeaderView>

#include <array>

namespace qm::test {
namespace {

// The three entries are a.jpg, b.jpg and c.jpg in display order. Message indexes count from 0,
// while listItems() and selectItem() count from 1, so index 1 in a message and position 2 in the
// list are both b.jpg.
class ListViewMessages : public ListViewFixture {
protected:
    void SetUp() override
    {
        ListViewFixture::SetUp();
        for (const char* name : {"c.jpg", "a.jpg", "b.jpg"}) add(QString::fromLatin1(name));
        list.setSorted(true);  // a.jpg, b.jpg, c.jpg: indexes follow the display order
    }
    // Returns the message's raw result, so a test can tell an accepted write (1) from a refused
    // one (0). An index of WPARAM(-1) addresses every entry.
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
    // The sentinel leaves out the two lowest bits, LVIS_FOCUSED (1) and LVIS_SELECTED (2), so
    // filling the state neither selects nor focuses the entry.
    EXPECT_EQ(getState(1), 0xFFFFFFFCu);
    EXPECT_EQ(setState(1, 0x1000, 0xFFFFF000), 1);
    // The new state is the old one outside the mask plus the given one inside it: 0xFFFFFFFC keeps
    // 0xFFC below 0x1000, and 0x1000 is added, which makes 0x1FFC.
    EXPECT_EQ(getState(1), 0x1000u | 0xFFCu);  // bits below the mask untouched
    EXPECT_EQ(list.listItems()(2).state(), 0x1000u | 0xFFCu);
    EXPECT_EQ(list.listItems()(2).Text(), QStringLiteral("b.jpg"));
    EXPECT_EQ(getState(0), 0u);
    // The caller's mask filters the answer: 0x1FFC under 0xF000 leaves 0x1000.
    EXPECT_EQ(getState(1, LVIS_STATEIMAGEMASK), 0x1000u);
}

TEST_F(ListViewMessages, StateImageWritesLeaveSelectionAndFocus)
{
    // Position 3 is c.jpg, index 2 in the messages below. Selecting it sets both the selected and
    // the focused bit.
    list.selectItem(3);
    EXPECT_EQ(setState(2, 0x1000, 0xFFFFF000), 1);
    EXPECT_EQ(getState(2), 0x1000u | LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.SelectedItem().Text(), QStringLiteral("c.jpg"));
    // With the bits in the mask, the message moves the selection itself.
    EXPECT_EQ(setState(0, LVIS_SELECTED, LVIS_SELECTED), 1);
    EXPECT_EQ(list.SelectedItem().Text(), QStringLiteral("a.jpg"));
    // Only one entry is selected at a time, so selecting a.jpg takes the bit from c.jpg. The focus
    // stays on c.jpg because the mask did not name it.
    EXPECT_EQ(getState(2), 0x1000u | LVIS_FOCUSED);
}

TEST_F(ListViewMessages, IndexesOutOfRangeAreRefused)
{
    EXPECT_EQ(setState(3, 0x1000, 0xFFFFF000), 0);
    // Index 0 exists, but without a record there is nothing to write, so the message is refused.
    EXPECT_EQ(send(list.hWnd(), LVM_SETITEMSTATE, 0, 0), 0);
    EXPECT_EQ(getState(3), 0u);
    EXPECT_EQ(setState(WPARAM(-1), 0x2000, 0xFFFFF000), 1);  // every entry
    for (WPARAM i = 0; i < 3; ++i) EXPECT_EQ(getState(i, LVIS_STATEIMAGEMASK), 0x2000u);
}

// LVM_SETITEMSTATE over index, state and mask, from b.jpg (index 1) selected and
// focused: only the entries the index names change, and only in the mask's bits.
struct StateCase {
    const char* name;
    // Counts from 0; WPARAM(-1) stands for every entry.
    WPARAM index;
    UINT state;
    UINT mask;
    const char* selected;  // text of the selected entry after, "none"
    const char* focused;
    std::array<UINT, 3> stored;  // LVIS_STATEIMAGEMASK bits of a, b, c after
};
// GoogleTest finds this through the argument's namespace and prints the case name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class SetItemStateCases : public ListViewMessages, public ::testing::WithParamInterface<StateCase> {
protected:
    // Asks for one bit at a time and returns the first entry that holds it. If a.jpg kept its
    // selection after a later entry was selected, the answer would be a.jpg, so a leftover bit on
    // an earlier entry shows up.
    QString textOf(UINT bit)
    {
        for (WPARAM i = 0; i < 3; ++i)
            if (getState(i, bit) != 0) return list.listItems()(int(i) + 1).Text();
        return QStringLiteral("none");
    }
};

TEST_P(SetItemStateCases, ChangesOnlyWhatIndexAndMaskName)
{
    const StateCase& c = GetParam();
    list.selectItem(2);
    // This image belongs to an entry that most cases do not address, so a write that strays to
    // other entries or outside the mask changes an expected value.
    ASSERT_EQ(setState(2, 0x3000, LVIS_STATEIMAGEMASK), 1);  // c.jpg holds a state image
    EXPECT_EQ(setState(c.index, c.state, c.mask), 1);
    EXPECT_EQ(textOf(LVIS_SELECTED), QString::fromLatin1(c.selected));
    EXPECT_EQ(textOf(LVIS_FOCUSED), QString::fromLatin1(c.focused));
    for (WPARAM i = 0; i < 3; ++i) EXPECT_EQ(getState(i, LVIS_STATEIMAGEMASK), c.stored[i]) << "entry " << i;
}

constexpr UINT kSel = LVIS_SELECTED;
constexpr UINT kFoc = LVIS_FOCUSED;
constexpr UINT kImg = LVIS_STATEIMAGEMASK;
// Two rows traced: focus_and_image_together writes to a.jpg under a mask of both fields, so it
// gains 0x1000 and takes the focus from b.jpg, whose selection stays. every_entry_unselected has a
// zero state under the selected and image bits, so it also clears the 0x3000 on c.jpg, while the
// focus, outside the mask, remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetItemStateCases,
    ::testing::Values(
        StateCase{"clear_selected_on_an_unselected_entry", 0, 0, kSel, "b.jpg", "b.jpg", {0, 0, 0x3000}},
        StateCase{"clear_selected_on_the_selected_entry", 1, 0, kSel, "none", "b.jpg", {0, 0, 0x3000}},
        StateCase{"select_another_entry", 2, kSel, kSel, "c.jpg", "b.jpg", {0, 0, 0x3000}},
        StateCase{"selected_bit_outside_the_mask", 0, kSel | kFoc, kImg, "b.jpg", "b.jpg", {0, 0, 0x3000}},
        StateCase{"clear_focused_on_an_unfocused_entry", 2, 0, kFoc, "b.jpg", "b.jpg", {0, 0, 0x3000}},
        StateCase{"clear_focused_on_the_focused_entry", 1, 0, kFoc, "b.jpg", "none", {0, 0, 0x3000}},
        StateCase{"focus_and_image_together", 0, kFoc | 0x1000, kFoc | kImg, "b.jpg", "a.jpg", {0x1000, 0, 0x3000}},
        StateCase{"empty_mask_changes_nothing", 1, 0, 0, "b.jpg", "b.jpg", {0, 0, 0x3000}},
        StateCase{"every_entry_selected_leaves_the_last", WPARAM(-1), kSel, kSel, "c.jpg", "b.jpg", {0, 0, 0x3000}},
        StateCase{"every_entry_unselected", WPARAM(-1), 0, kSel | kImg, "none", "b.jpg", {0, 0, 0}},
        StateCase{"every_entry_unfocused_keeps_the_selection", WPARAM(-1), 0, kFoc, "b.jpg", "none", {0, 0, 0x3000}}),
    [](const auto& row) { return std::string(row.param.name); });

// Out of range, LVM_GETITEMSTATE answers 0 and LVM_SETITEMSTATE refuses, on an
// empty list too.
TEST_F(ListViewMessages, StateOutOfRangeFailsCleanly)
{
    for (const WPARAM index : {WPARAM(3), WPARAM(4), WPARAM(1000000), WPARAM(-1), WPARAM(-2)}) {
        EXPECT_EQ(getState(index), 0u) << index;
        // For a write, -1 means every entry and succeeds; for a read it is merely out of range.
        // The value -2 has no such meaning and is refused in both directions.
        if (index != WPARAM(-1)) {
            EXPECT_EQ(setState(index, kSel, kSel), 0) << index;
        }
    }
    list.listItems().Clear();
    EXPECT_EQ(getState(0), 0u);
    EXPECT_EQ(setState(0, kSel, kSel), 0);
    EXPECT_EQ(setState(WPARAM(-1), kSel, kSel), 1) << "every entry of none";
}

TEST_F(ListViewMessages, HeaderTakesABoldFontAndRepaints)
{
    const HWND header = HWND(send(list.hWnd(), LVM_GETHEADER, 0, 0));
    ASSERT_NE(handles::window(header), nullptr);
    QWidget* widget = handles::window(header)->widget;
    ASSERT_NE(qobject_cast<QHeaderView*>(widget), nullptr);
    const HFONT current = HFONT(send(header, WM_GETFONT, 0, 0));
    ASSERT_NE(handles::font(current), nullptr);
    // The handle the header reports must resolve to the font the widget really uses, not just to
    // some registered font.
    EXPECT_EQ(*handles::font(current), widget->font());
    EXPECT_EQ(send(header, WM_GETFONT, 0, 0), current);  // one handle per font

    // The picture is taken before the font changes, as the reference for the comparison after
    // WM_SETFONT.
    const QImage before = widget->grab().toImage();
    QFont bold = *handles::font(current);
    bold.setWeight(QFont::Bold);
    const HFONT made = handles::addFont(bold);
    // The nonzero last argument asks the window to redraw at once.
    send(header, WM_SETFONT, WPARAM(made), -1);
    EXPECT_TRUE(widget->font().bold());
    EXPECT_EQ(send(header, WM_GETFONT, 0, 0), made);
    EXPECT_NE(widget->grab().toImage(), before);
    EXPECT_FALSE(list.widget()->font().bold());  // the entries keep the list's font
    // The test registered this font itself, so it also removes it, after the last check that uses
    // the handle.
    handles::removeFont(made);
}

TEST_F(ListViewMessages, UnknownFontHandlesChangeNothing)
{
    const HWND header = HWND(send(list.hWnd(), LVM_GETHEADER, 0, 0));
    const QFont before = handles::window(header)->widget->font();
    // No font was registered under this value by the test, so the header has to keep the font it
    // has.
    send(header, WM_SETFONT, WPARAM(0x7FFFFFF0), 1);
    EXPECT_EQ(handles::window(header)->widget->font(), before);
}

}  // namespace
}  // namespace qm::test
