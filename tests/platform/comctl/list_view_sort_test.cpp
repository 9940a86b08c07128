// The sort properties: what they read back, when they sort, and that the order
// holds at every forced repaint of a fill.
#include "list_view_fixture.h"

#include <algorithm>
#include <random>

namespace qm::test {
namespace {

using ListViewSort = ListViewFixture;

TEST_F(ListViewSort, PropertiesReadBackAndSurviveClear)
{
    list.setSortKey(2);
    list.setSortOrder(1);
    list.setSorted(true);
    list.setView(2);
    add(QStringLiteral("b.jpg"));
    // Clear removes the entries but leaves the key, order, view and sorted settings as they were.
    list.listItems().Clear();
    EXPECT_EQ(list.listItems().Count(), 0);
    EXPECT_EQ(list.SortKey(), 2);
    EXPECT_EQ(list.SortOrder(), 1);
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(list.View(), 2);
    // And the refill is still kept in order.
    add(QStringLiteral("a.jpg"), QStringLiteral("a"));
    add(QStringLiteral("b.jpg"), QStringLiteral("c"));
    add(QStringLiteral("c.jpg"), QStringLiteral("b"));
    // The entries are ordered by sub-item 2, descending: their values a, c, b become c, b, a,
    // which puts b.jpg first and a.jpg last.
    EXPECT_EQ(texts(),
              (QStringList{QStringLiteral("b.jpg"), QStringLiteral("c.jpg"), QStringLiteral("a.jpg")}));
}

TEST_F(ListViewSort, SortedTrueSortsAtOnceAlsoWhenAlreadyTrue)
{
    add(QStringLiteral("img10.jpg"), QStringLiteral("b"));
    add(QStringLiteral("img9.jpg"), QStringLiteral("a"));
    add(QStringLiteral("img100.jpg"), QStringLiteral("c"));
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("img10.jpg"), QStringLiteral("img9.jpg"),
                                    QStringLiteral("img100.jpg")}));
    // Digits compare as numbers, 9 before 10 before 100. A plain text comparison would put
    // img9.jpg last.
    list.setSorted(true);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("img9.jpg"), QStringLiteral("img10.jpg"),
                                    QStringLiteral("img100.jpg")}));
    // Key and order alone do not sort; Sorted true again does.
    list.setSortKey(2);
    list.setSortOrder(1);
    // The list still shows the result of the previous sort, by name and ascending.
    EXPECT_EQ(list.listItems()(1).Text(), QStringLiteral("img9.jpg"));
    list.setSorted(true);
    // The new key reads b for img10, a for img9 and c for img100, so descending order is img100,
    // img10, img9.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("img100.jpg"), QStringLiteral("img10.jpg"),
                                    QStringLiteral("img9.jpg")}));
    EXPECT_EQ(list.listItems()(3).Index(), 3);
}

TEST_F(ListViewSort, ItemsKeepTheirHandlesWhileTheSortMovesThem)
{
    ListItem zeta = add(QStringLiteral("zeta.gif"));
    add(QStringLiteral("alpha.gif"));
    EXPECT_EQ(zeta.Index(), 1);
    list.setSorted(true);
    // The handle follows its entry: Index() gives the position at the time of the call, so it goes
    // from 1 to 2 when alpha.gif moves ahead.
    EXPECT_EQ(zeta.Index(), 2);
    EXPECT_EQ(zeta.Text(), QStringLiteral("zeta.gif"));
    EXPECT_EQ(zeta.SubItems(2), QStringLiteral("jpeg image"));
    // A sub-item that was never set reads as an empty string.
    EXPECT_EQ(zeta.SubItems(1), QString());
}

struct FillCase {
    const char* name;
    // 0 sorts by the entry's text, another value by the sub-item of that number.
    int16_t key;
    // 0 is ascending, 1 is descending.
    int32_t order;
};
void PrintTo(const FillCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListViewFill : public ListViewFixture, public ::testing::WithParamInterface<FillCase> {};

// Like a folder scan: Add, then the icon and the type, a forced repaint every 25.
TEST_P(ListViewFill, OrderHoldsAtEveryForcedRepaint)
{
    const FillCase& c = GetParam();
    list.setSortKey(c.key);
    list.setSortOrder(c.order);
    // Sorting is switched on before the first Add, so each entry has to be put in its place as it
    // arrives, not in one sort at the end.
    list.setSorted(true);
    std::vector<int> numbers(1200);
    std::iota(numbers.begin(), numbers.end(), 0);
    // The fixed seed repeats the same shuffle in each run, so a failure can be reproduced.
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(3));
    const QString types[] = {QStringLiteral("jpeg image"), QStringLiteral("gif image"),
                             QStringLiteral("bmp image")};
    // Reads the text the list is sorted by, so the same neighbour check serves both keys.
    auto column = [&](int i) {
        return c.key == 0 ? list.listItems()(i).Text() : list.listItems()(i).SubItems(c.key);
    };
    int count = 0;
    for (int n : numbers) {
        ListItem item = list.listItems().Add(QStringLiteral("img%1.jpg").arg(n));
        item.setSmallIcon(QStringLiteral("dummy"));
        // The type arrives after the entry is already in the list. With key 2 this changes its
        // sort text, so the entry has to move to a new place.
        item.setSubItems(2, types[n % 3]);
        if (++count % 25 != 0) continue;
        updateWindow();
        // Comparing each entry with the one before it is enough to prove the whole order. This
        // runs 48 times, once per 25 of the 1200 entries.
        for (int i = 2; i <= list.listItems().Count(); ++i) {
            const QString a = column(i - 1), b = column(i);
            // Names are natural-ordered; equal types keep the order of adding.
            if (c.key == 0) {
                // Takes the number out of the name: img37.jpg loses its first three and last four
                // characters and leaves 37.
                const int na = a.mid(3).chopped(4).toInt(), nb = b.mid(3).chopped(4).toInt();
                ASSERT_TRUE(c.order == 0 ? na < nb : na > nb) << "after " << count << " at " << i;
            } else {
                // Only three types exist for 1200 entries, so neighbours are often equal and the
                // comparison must allow it. The numbers above are all different, so theirs is
                // strict.
                ASSERT_TRUE(c.order == 0 ? a <= b : a >= b) << "after " << count << " at " << i;
            }
        }
    }
    EXPECT_EQ(list.listItems().Count(), 1200);
}

INSTANTIATE_TEST_SUITE_P(Keys, ListViewFill,
                         ::testing::Values(FillCase{"name_ascending", 0, 0},
                                           FillCase{"name_descending", 0, 1},
                                           FillCase{"type_ascending", 2, 0},
                                           FillCase{"type_descending", 2, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace qm::test
