// The drop-down list: entries in the order added, ListIndex and Click.
#include "support/qt_printers.h"
#include "platform/core/failure.h"
#include "platform/forms/combo_box.h"
#include "platform/forms/form.h"
#include "support/failure_of.h"

#include <QComboBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace qm::test {
namespace {

// Exercises the drop-down list through its ListIndex, List and Text members and compares the
// result with the QComboBox underneath. The fixture fills it with three entries and records the
// ListIndex that each Click sees, so the clicks list shows both how often Click ran and that the
// new index was already in place.
class ComboBoxTest : public ::testing::Test {
protected:
    ComboBoxTest()
    {
        for (const QString& text : {u"Archivos Jpg"_s, u"Archivos Bmp"_s, u"Todos los Archivos"_s}) box.AddItem(text);
        box.Click = [this] { clicks.push_back(box.ListIndex()); };
    }
    QComboBox* combo() const { return static_cast<QComboBox*>(box.widget()); }

    // Declared before the box because the box is constructed with the form; members are destroyed
    // in reverse order, so the form also outlives it.
    Form form;
    ComboBox box{form};
    std::vector<int> clicks;  // ListIndex as each Click saw it
};

TEST_F(ComboBoxTest, EntriesStandInTheOrderAddedWithNothingSelected)
{
    EXPECT_EQ(box.ListCount(), 3);
    EXPECT_EQ(box.List(0), u"Archivos Jpg"_s);
    EXPECT_EQ(box.List(2), u"Todos los Archivos"_s);
    EXPECT_EQ(box.ListIndex(), -1);
    EXPECT_EQ(box.List(-1), QString());
    EXPECT_EQ(box.Text(), QString());
    EXPECT_EQ(combo()->currentIndex(), -1);
    EXPECT_TRUE(clicks.empty()) << "adding entries raises nothing";
}

TEST_F(ComboBoxTest, EveryListIndexWriteSelectsAndClicksBeforeReturningAlsoTheSameIndex)
{
    box.setListIndex(0);
    EXPECT_EQ(clicks, std::vector<int>{0});
    // Writing the index it already has still raises Click, which is why 0 appears twice below.
    // Clearing the selection with -1 raises it too.
    box.setListIndex(0);
    box.setListIndex(2);
    box.setListIndex(-1);
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 2, -1}));
    box.setListIndex(1);
    EXPECT_EQ(box.Text(), u"Archivos Bmp"_s);
    EXPECT_EQ(combo()->currentText(), u"Archivos Bmp"_s);
}

TEST_F(ComboBoxTest, OutOfRangeFailsWithoutClick)
{
    // With three entries the valid values run from -1 to 2. A bad write fails with 380 and a bad
    // read with 381, and a rejected write leaves the selection unchanged.
    EXPECT_EQ(failureOf([&] { box.setListIndex(3); }), 380);
    EXPECT_EQ(failureOf([&] { box.setListIndex(-2); }), 380);
    EXPECT_EQ(failureOf([&] { box.List(3); }), 381);
    EXPECT_EQ(failureOf([&] { box.List(-2); }), 381);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(box.ListIndex(), -1);
}

TEST_F(ComboBoxTest, UserPickingAnEntryClicksThroughTheSameWrite)
{
    box.setListIndex(0);
    box.widget()->show();
    // The Down key moves the selection from entry 0 to entry 1. The 0 in the list comes from the
    // write above, the 1 from the key.
    QTest::keyClick(combo(), Qt::Key_Down);
    EXPECT_EQ(clicks, (std::vector<int>{0, 1}));
    EXPECT_EQ(box.ListIndex(), 1);
}

}  // namespace
}  // namespace qm::test
