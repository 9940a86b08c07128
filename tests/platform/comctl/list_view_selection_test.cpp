// The failures callers rely on: nothing selected, an index out of range, a
// handle on an entry that a Clear removed.
#include "list_view_fixture.h"

#include "platform/core/failure.h"
#include "support/failure_of.h"

namespace qm::test {
namespace {

using ListViewSelection = ListViewFixture;

TEST_F(ListViewSelection, SelectedItemFailsUntilAnEntryIsSelected)
{
    EXPECT_EQ(failureOf([&] { list.SelectedItem(); }), kErrNoObject);
    add(QStringLiteral("a.jpg"));
    add(QStringLiteral("b.jpg"));
    // Adding entries selects none of them, so the failure is the same as on the empty list.
    EXPECT_EQ(failureOf([&] { list.SelectedItem(); }), kErrNoObject);
    list.selectItem(2);
    EXPECT_EQ(list.SelectedItem().Text(), QStringLiteral("b.jpg"));
    EXPECT_EQ(list.SelectedItem().state() & (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    list.listItems().Clear();
    // Clear takes the selection with it, so no reference to a removed entry is handed out.
    EXPECT_EQ(failureOf([&] { list.SelectedItem(); }), kErrNoObject);
}

TEST_F(ListViewSelection, SelectionFollowsTheEntryThroughASort)
{
    add(QStringLiteral("b.jpg"));
    add(QStringLiteral("a.jpg"));
    list.selectItem(1);
    list.setSorted(true);
    EXPECT_EQ(list.SelectedItem().Text(), QStringLiteral("b.jpg"));
    // The selection belongs to the entry, not to the position: b.jpg was selected at 1 and is
    // still selected after the sort puts it at 2.
    EXPECT_EQ(list.SelectedItem().Index(), 2);
}

TEST_F(ListViewSelection, IndexesOutOfRangeFail)
{
    add(QStringLiteral("a.jpg"));
    // Positions start at 1, so with one entry both 0 and 2 are outside the range.
    EXPECT_EQ(failureOf([&] { list.listItems()(0); }), 35600);
    EXPECT_EQ(failureOf([&] { list.listItems()(2); }), 35600);
    EXPECT_EQ(failureOf([&] { list.selectItem(2); }), 35600);
    // The entry exists here and only the sub-item does not, which is reported with a different
    // number.
    EXPECT_EQ(failureOf([&] { list.listItems()(1).SubItems(4); }), 380);
}

TEST_F(ListViewSelection, HandlesOnClearedEntriesFail)
{
    ListItem gone = add(QStringLiteral("a.jpg"));
    list.listItems().Clear();
    add(QStringLiteral("b.jpg"));  // takes the same place in the store
    // The old handle must fail rather than resolve to b.jpg, for reading here and for writing
    // below.
    EXPECT_EQ(failureOf([&] { gone.Text(); }), kErrNoObject);
    EXPECT_EQ(failureOf([&] { gone.setSmallIcon(QStringLiteral("k")); }), kErrNoObject);
}

}  // namespace
}  // namespace qm::test
