// Sorting of the entries: each column in both orders, sorted after the fill or
// kept sorted while filling, with the empty columns keeping the order of adding.
#include "platform/comctl/list_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace qm {
namespace {

struct Row {
    const char* text;
    const char* type;  // SubItems(2); SubItems(1) and (3) stay empty
};
const Row kRows[] = {{"img10.jpg", "jpeg image"}, {"img2.jpg", "jpeg image"}, {"zeta.gif", "gif image"},
                     {"alpha.bmp", "bmp image"},  {"IMG3.jpg", "jpeg image"}, {"beta.gif", "gif image"}};

struct SortCase {
    const char* name;
    int column;
    bool descending;
    std::vector<uint32_t> order;  // slots, that is rows of kRows
};
void PrintTo(const SortCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<uint32_t> orderOf(const ListStore& store)
{
    std::vector<uint32_t> order;
    store.visit(0, store.count(), [&](uint32_t s) { order.push_back(s); });
    return order;
}

void add(ListStore& store, const Row& row)
{
    const uint32_t slot = store.add(QString::fromUtf8(row.text));
    store.setIcon(slot, QStringLiteral("icon"));
    store.setSub(slot, 2, QString::fromUtf8(row.type));
}

class StoreSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(StoreSort, SortsAFilledList)
{
    ListStore store;
    for (const Row& row : kRows) add(store, row);
    store.sortBy(GetParam().column, GetParam().descending);
    EXPECT_EQ(orderOf(store), GetParam().order);
}

TEST_P(StoreSort, KeepsTheOrderWhileFilling)
{
    ListStore store;
    store.sortBy(GetParam().column, GetParam().descending);
    for (const Row& row : kRows) add(store, row);
    EXPECT_EQ(orderOf(store), GetParam().order);
}

TEST_P(StoreSort, SortingAgainChangesNothing)
{
    ListStore store;
    for (const Row& row : kRows) add(store, row);
    store.sortBy(GetParam().column, GetParam().descending);
    store.sortBy(GetParam().column, GetParam().descending);
    EXPECT_EQ(orderOf(store), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, StoreSort,
    ::testing::Values(SortCase{"name_ascending", 0, false, {3, 5, 1, 4, 0, 2}},
                      SortCase{"name_descending", 0, true, {2, 0, 4, 1, 5, 3}},
                      SortCase{"size_ascending_keeps_adding_order", 1, false, {0, 1, 2, 3, 4, 5}},
                      SortCase{"size_descending_keeps_adding_order", 1, true, {0, 1, 2, 3, 4, 5}},
                      SortCase{"type_ascending_ties_by_adding", 2, false, {3, 2, 5, 0, 1, 4}},
                      SortCase{"type_descending_ties_by_adding", 2, true, {0, 1, 4, 2, 5, 3}},
                      SortCase{"created_ascending_keeps_adding_order", 3, false, {0, 1, 2, 3, 4, 5}},
                      SortCase{"created_descending_keeps_adding_order", 3, true, {0, 1, 2, 3, 4, 5}},
                      SortCase{"column_past_the_last_keeps_adding_order", 9, false, {0, 1, 2, 3, 4, 5}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ListStore, AnEditOfTheSortColumnMovesTheEntry)
{
    ListStore store;
    for (const Row& row : kRows) add(store, row);
    store.sortBy(2, false);
    store.setSub(3, 2, QStringLiteral("zip archive"));  // alpha.bmp, first, moves to the end
    EXPECT_EQ(orderOf(store), (std::vector<uint32_t>{2, 5, 0, 1, 4, 3}));
    store.setSub(3, 1, QStringLiteral("1 KB"));  // another column: no move
    EXPECT_EQ(store.position(3), 5);
}

// Names alike in their first 16 key bytes: short and long keys, case twins
// and numbers past that point, added in a shuffled order, both ways.
TEST(ListStore, NamesAlikeAtTheStartSortWhileFilling)
{
    const char* const sorted[] = {"holiday photos",  "Holiday Photos 2", "holiday photos 2", "holiday photos 20",
                                  "holiday photos 2023 - 9.jpg", "Holiday Photos 2023 - 10.jpg",
                                  "holiday photos 2023 - 10.jpg", "holiday photos 2023 - 10.jpg~"};
    const size_t shuffled[] = {6, 0, 3, 7, 1, 5, 2, 4};
    for (const bool descending : {false, true}) {
        ListStore store;
        store.sortBy(0, descending);
        for (const size_t i : shuffled) add(store, {sorted[i], "jpeg image"});
        std::vector<QString> texts;
        store.visit(0, store.count(), [&](uint32_t s) { texts.push_back(store.entry(s).text); });
        std::vector<QString> expected;
        for (const char* text : sorted) expected.push_back(QString::fromUtf8(text));
        if (descending) std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(texts, expected) << (descending ? "descending" : "ascending");
    }
}

// Many entries kept in order while they are added and edited, against a plain
// sort by the same rule (natural keys, then the texts, then the order of
// adding), both ways. The names are alike well past their key prefixes, so
// many comparisons need the whole keys, and come in case twins.
TEST(ListStore, AKeptOrderMatchesAPlainSort)
{
    const char* const stems[] = {"Holiday Photos 2023 - ", "holiday photos 2023 - ", "scan ", "IMG_", ""};
    for (const bool descending : {false, true}) {
        ListStore store;
        std::mt19937 rng(descending ? 3 : 4);
        const auto name = [&] {
            return QString::fromUtf8(stems[rng() % 5]) + QString::number(rng() % 700) +
                   QString::fromUtf8(rng() % 2 ? ".jpg" : ".JPG");
        };
        std::vector<QString> texts;  // of the sort column, by slot
        std::vector<QByteArray> keys;
        const auto setText = [&](uint32_t slot, const QString& text) {
            texts.resize(std::max<size_t>(texts.size(), slot + 1));
            keys.resize(texts.size());
            texts[slot] = text;
            keys[slot] = NaturalKey(text);
        };
        const auto less = [&](uint32_t a, uint32_t b) {
            int c = CompareNaturalKeys(keys[a], keys[b]);
            if (c == 0) c = texts[a].compare(texts[b]);
            if (c != 0) return descending ? c > 0 : c < 0;
            return a < b;
        };
        const auto expectSorted = [&](const char* when) {
            std::vector<uint32_t> expected(size_t(store.count()));
            std::iota(expected.begin(), expected.end(), 0u);
            std::sort(expected.begin(), expected.end(), less);
            ASSERT_EQ(orderOf(store), expected) << when << (descending ? ", descending" : ", ascending");
        };
        store.sortBy(2, descending);
        const auto edit = [&](uint32_t slot) {
            const QString text = name();
            store.setSub(slot, 2, text);
            setText(slot, text);
        };
        for (int i = 0; i < 1500; ++i) {
            const uint32_t slot = store.add(name());
            setText(slot, QString());
            edit(slot);
            edit(uint32_t(rng() % uint32_t(store.count())));
        }
        expectSorted("edited");
        for (uint32_t s = 0; s < uint32_t(store.count()); ++s) setText(s, store.entry(s).text);
        store.sortBy(0, descending);
        for (int i = 0; i < 4000; ++i) {
            const QString text = name();
            const uint32_t slot = store.add(text);
            setText(slot, text);
            if (i % 7 == 0) {
                int before = 0;
                for (uint32_t s = 0; s < uint32_t(store.count()); ++s) before += less(s, slot) ? 1 : 0;
                ASSERT_EQ(store.position(slot), before) << "right after adding " << i;
            }
            if (i % 11 == 0) {
                ASSERT_EQ(store.slotAt(store.position(slot)), slot);
            }
        }
        expectSorted("filled");
        // Adds just before sorting stops keep their places; later ones follow.
        for (int i = 0; i < 3; ++i) {
            const QString text = QString::fromUtf8(stems[0]) + QString::number(i);
            setText(store.add(text), text);
        }
        store.stopSorting();
        std::vector<uint32_t> expected(size_t(store.count()));
        std::iota(expected.begin(), expected.end(), 0u);
        std::sort(expected.begin(), expected.end(), less);
        expected.push_back(store.add(QStringLiteral("appended")));
        EXPECT_EQ(orderOf(store), expected);
    }
}

// A sorted fill into an empty list: shuffled camera names with case twins and
// equal texts, more than a screen holds. While it fills, the first places are
// right; whatever then needs the rest of the order finds all of it right, and
// later adds and edits keep it.
struct PlacingCase {
    const char* name;
    void (*ask)(const ListStore& store);  // what needs the whole order
};
void PrintTo(const PlacingCase& c, std::ostream* os)
{
    *os << c.name;
}

class StorePlacing : public ::testing::TestWithParam<PlacingCase> {};

TEST_P(StorePlacing, AFillShowsItsFirstPlacesAndPlacesTheRestWhenAsked)
{
    for (const bool descending : {false, true}) {
        ListStore store;
        store.sortBy(0, descending);
        std::vector<QString> texts;
        std::vector<QByteArray> keys;
        const auto less = [&](uint32_t a, uint32_t b) {
            int c = CompareNaturalKeys(keys[a], keys[b]);
            if (c == 0) c = texts[a].compare(texts[b]);
            if (c != 0) return descending ? c > 0 : c < 0;
            return a < b;
        };
        const auto expected = [&] {
            std::vector<uint32_t> order(texts.size());
            std::iota(order.begin(), order.end(), 0u);
            std::sort(order.begin(), order.end(), less);
            return order;
        };
        const auto addText = [&](const QString& text) {
            texts.push_back(text);
            keys.push_back(NaturalKey(text));
            EXPECT_EQ(store.add(text), uint32_t(texts.size() - 1));
        };
        std::mt19937 rng(descending ? 11 : 12);
        for (int i = 0; i < 3000; ++i) {
            const unsigned n = rng() % 2500;
            addText(QString::fromUtf8(rng() % 2 ? "IMG_" : "img_") + QString::number(n) + QStringLiteral(".jpg"));
            if (i % 97 == 0) {
                const std::vector<uint32_t> all = expected();
                const size_t first = std::min<size_t>(all.size(), 40);
                std::vector<uint32_t> shown;
                store.visit(0, int(first), [&](uint32_t s) { shown.push_back(s); });
                ASSERT_EQ(shown, std::vector<uint32_t>(all.begin(), all.begin() + long(first))) << "after " << i;
                ASSERT_EQ(store.slotAt(int(first) - 1), all[first - 1]);
            }
        }
        GetParam().ask(store);
        ASSERT_EQ(orderOf(store), expected()) << (descending ? "descending" : "ascending");
        for (int i = 0; i < 200; ++i) addText(QStringLiteral("IMG_") + QString::number(rng() % 2500));
        const auto slot = uint32_t(rng() % uint32_t(texts.size()));
        store.setSub(slot, 1, QStringLiteral("1 KB"));  // not the sort column: stays
        EXPECT_EQ(orderOf(store), expected());
        const std::vector<uint32_t> all = expected();
        const auto at = size_t(std::find(all.begin(), all.end(), slot) - all.begin());
        EXPECT_EQ(store.position(slot), int(at));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Asks, StorePlacing,
    ::testing::Values(PlacingCase{"a_visit_past_the_screen", [](const ListStore& s) { orderOf(s); }},
                      PlacingCase{"a_position", [](const ListStore& s) { s.position(uint32_t(s.count() / 2)); }},
                      PlacingCase{"the_last_slot", [](const ListStore& s) { s.slotAt(s.count() - 1); }},
                      PlacingCase{"the_end_of_the_fill", [](const ListStore& s) { s.settle(); }}),
    [](const auto& row) { return std::string(row.param.name); });

// An edit of the sort column, a new sort or the end of sorting, while a fill
// waits for its order, act on the whole of it.
TEST(ListStore, EditsAndSortsWhileAFillWaitsActOnAllOfIt)
{
    constexpr int kCount = 1500;  // past the first screenful
    std::vector<QByteArray> names;
    names.reserve(kCount);
    for (int i = 0; i < kCount; ++i) names.push_back("pic" + QByteArray::number((i * 7919) % kCount) + ".jpg");
    std::vector<Row> rows;
    rows.reserve(kCount);
    for (const QByteArray& name : names) rows.push_back({name.constData(), "jpeg image"});
    const auto byName = [&](bool descending) {
        std::vector<uint32_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const int c = CompareNaturalKeys(NaturalKey(QString::fromUtf8(rows[a].text)),
                                             NaturalKey(QString::fromUtf8(rows[b].text)));
            return descending ? c > 0 : c < 0;
        });
        return order;
    };
    {
        ListStore store;
        store.sortBy(0, false);
        for (const Row& row : rows) add(store, row);
        store.sortBy(0, true);
        EXPECT_EQ(orderOf(store), byName(true)) << "sorted again the other way";
    }
    {
        ListStore store;
        store.sortBy(0, false);
        for (const Row& row : rows) store.add(QString::fromUtf8(row.text));
        store.stopSorting();
        const uint32_t appended = store.add(QStringLiteral("aaa.jpg"));
        std::vector<uint32_t> expected = byName(false);
        expected.push_back(appended);
        EXPECT_EQ(orderOf(store), expected) << "sorting stopped";
    }
    {
        ListStore store;
        store.sortBy(2, false);
        for (const Row& row : rows) store.add(QString::fromUtf8(row.text));
        store.setSub(0, 2, QStringLiteral("aaa"));  // every other type is empty: the first goes last
        EXPECT_EQ(store.position(0), int(rows.size() - 1)) << "edited";
        EXPECT_EQ(store.slotAt(0), 1u);
    }
}

TEST(ListStore, AfterStopSortingAddsAreAppended)
{
    ListStore store;
    for (const Row& row : kRows) add(store, row);
    store.sortBy(0, false);
    store.stopSorting();
    add(store, {"aaa.jpg", "jpeg image"});
    EXPECT_EQ(orderOf(store), (std::vector<uint32_t>{3, 5, 1, 4, 0, 2, 6}));
    EXPECT_EQ(store.position(6), 6);
    EXPECT_EQ(store.slotAt(0), 3u);
}

TEST(ListStore, ClearEmptiesAndKeepsSorting)
{
    ListStore store;
    store.sortBy(0, true);
    for (const Row& row : kRows) add(store, row);
    store.clear();
    EXPECT_EQ(store.count(), 0);
    EXPECT_TRUE(store.sorting());
    add(store, {"a.jpg", "jpeg image"});
    add(store, {"b.jpg", "jpeg image"});
    EXPECT_EQ(orderOf(store), (std::vector<uint32_t>{1, 0}));
}

TEST(ListStore, VersionsChangeWithEveryEditAndNeverRepeatAcrossClears)
{
    ListStore store;
    const uint32_t slot = store.add(QStringLiteral("a"));
    const uint32_t added = store.entry(slot).version;
    store.setIcon(slot, QStringLiteral("k"));
    const uint32_t iconed = store.entry(slot).version;
    EXPECT_NE(iconed, added);
    store.setSub(slot, 2, QStringLiteral("t"));
    EXPECT_NE(store.entry(slot).version, iconed);
    const uint32_t before = store.entry(slot).version;
    store.setSub(slot, 2, QStringLiteral("t"));  // same text: nothing changed
    EXPECT_EQ(store.entry(slot).version, before);
    store.clear();
    EXPECT_NE(store.entry(store.add(QStringLiteral("a"))).version, added);
}

}  // namespace
}  // namespace qm
