// Menu trees and control arrays sharing one Click with the entry's Index.
#include "support/qt_printers.h"
#include "platform/core/failure.h"
#include "platform/forms/menu.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

// Menus are built as trees, some of their entries through a MenuArray, and clicks are raised
// directly without showing a window. An array's entries are ordinary children of the menu that
// made the array, but they call the array's Click with their index instead of one of their own.
TEST(MenuArrays, EntriesAreNumberedFromZeroInTheirParentsOrderAndShareOneClick)
{
    // The braces matter: with QString() this line would declare a function.
    Menu root(QString{});
    Menu& head = root.add(u"Order By"_s);
    root.add(u"-"_s);
    Menu& plain = root.add(u"Ascending Order"_s);
    MenuArray& order = head.addArray();
    for (const QString& caption : {u"Name"_s, u"Size"_s, u"Type"_s}) order.add(caption);

    ASSERT_EQ(order.count(), 3);
    ASSERT_EQ(head.children().size(), 3u);
    // The array and the parent give the same object, not two copies.
    EXPECT_EQ(head.children()[1], &order(1));
    EXPECT_EQ(order(2).Caption(), u"Type"_s);
    EXPECT_EQ(order(2).Index(), 2);
    // An entry outside an array has index -1, which no array entry can have.
    EXPECT_EQ(plain.Index(), -1);
    EXPECT_TRUE(root.children()[1]->isSeparator());

    std::vector<int> arrayClicks;
    int plainClicks = 0;
    order.Click = [&](int16_t index) { arrayClicks.push_back(index); };
    plain.Click = [&] { ++plainClicks; };
    order(2).raiseClick();
    order(0).raiseClick();
    plain.raiseClick();
    EXPECT_EQ(arrayClicks, (std::vector<int>{2, 0}));
    EXPECT_EQ(plainClicks, 1);
    head.raiseClick();  // a head without a procedure does nothing
}

TEST(MenuArrays, AnIndexNotPresentFailsWith340)
{
    Menu root(u"View"_s);
    MenuArray& view = root.addArray();
    view.add(u"List View"_s);
    // With a single entry only index 0 exists, so these are the nearest wrong values on either
    // side.
    for (int index : {1, -1}) {
        try {
            view(index);
            ADD_FAILURE() << index;
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), 340);
        }
    }
}

TEST(MenuArrays, CheckMarksReadBack)
{
    Menu root(QString{});
    MenuArray& view = root.addArray();
    view.add(u"List View"_s);
    // add returns the new entry, so it can be set up in the same statement.
    view.add(u"Detailed Report"_s).setChecked(true);
    EXPECT_FALSE(view(0).Checked());
    EXPECT_TRUE(view(1).Checked());
}

}  // namespace
}  // namespace qm::test
