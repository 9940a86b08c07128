// "Invert All" sets every entry's state image to the unchecked one and nothing else.
#include "app_support/explorer_fixture.h"
#include "platform/core/call_log.h"

namespace qm::test {
namespace {

class CheckStateTest : public ExplorerTest {};

TEST_F(CheckStateTest, EmptyListSendsNothing)
{
    start();
    CallLog::clear();
    window->mnuInvertAll_Click();
    EXPECT_EQ(CallLog::count(QStringLiteral("SendMessageA")), 0);
}

TEST_F(CheckStateTest, EveryEntryUncheckedOnceAndNothingElseChanges)
{
    for (const char* name : {"c.jpg", "a.jpg", "b.jpg", "e.jpg", "d.jpg"}) c.add(name);
    start();
    window->ListView1.selectItem(3);
    window->mnuOrder_Click(0);
    window->mnuSortZA_Click();
    const QStringList order = entries();
    const QString selected = window->ListView1.SelectedItem().Text();
    const bool az = window->mnuSortAZ->Checked();
    const bool orderMark = (*window->mnuOrder)(0).Checked();

    for (int round = 0; round < 2; ++round) {
        CallLog::clear();
        window->mnuInvertAll_Click();
        QStringList expected;
        for (int i = 0; i < 5; ++i) expected << QStringLiteral("0x102b %1").arg(i);
        EXPECT_EQ(CallLog::named(QStringLiteral("SendMessageA")), expected);
        for (int i = 1; i <= 5; ++i) {
            const uint32_t state = window->ListView1.listItems()(i).state();
            EXPECT_EQ(state & 0xF000u, 0x1000u) << "entry " << i;
        }
    }
    EXPECT_EQ(entries(), order);
    EXPECT_EQ(window->ListView1.SelectedItem().Text(), selected);
    EXPECT_NE(window->ListView1.listItems()(3).state() & 0x3u, 0u);  // still selected and focused
    EXPECT_EQ(window->ListView1.SortOrder(), 1);
    EXPECT_EQ(window->mnuSortAZ->Checked(), az);
    EXPECT_EQ((*window->mnuOrder)(0).Checked(), orderMark);
}

}  // namespace
}  // namespace qm::test
