// The blocked order against a plain vector doing the same operations, across
// many block splits and removals.
#include "platform/comctl/ordered_slots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace qm {
namespace {

// A weight as a key, most significant byte first.
KeyPrefix weightKey(int weight)
{
    const char bytes[] = {char(weight >> 8), char(weight & 0xFF)};
    return KeyPrefix(bytes, 2);
}

// Slots compare by the keys the order keeps next to them, ties by slot number:
// a strict total order, and a key that lost its slot in a split or an erase
// puts the slot out of place.
bool byKey(const KeyPrefix& keyA, uint32_t a, const KeyPrefix& keyB, uint32_t b)
{
    return keyA.high != keyB.high ? keyA.high < keyB.high : a < b;
}

// The same order from a weight table, for the plain vector.
struct ByWeight {
    const std::vector<int>* weight;
    bool operator()(uint32_t a, uint32_t b) const
    {
        return (*weight)[a] != (*weight)[b] ? (*weight)[a] < (*weight)[b] : a < b;
    }
};

void expectSame(const OrderedSlots& order, const std::vector<uint32_t>& model)
{
    ASSERT_EQ(order.size(), model.size());
    std::vector<uint32_t> visited;
    order.visit(0, model.size(), [&](uint32_t s) { visited.push_back(s); });
    ASSERT_EQ(visited, model);
    for (size_t i = 0; i < model.size(); i += 7) {
        EXPECT_EQ(order.at(i), model[i]);
        EXPECT_EQ(order.positionOf(model[i]), i);
    }
}

TEST(OrderedSlots, SortedInsertsAndErasesMatchAPlainVector)
{
    std::mt19937 rng(7);
    std::vector<int> weight;
    OrderedSlots order;
    std::vector<uint32_t> model;
    const ByWeight less{&weight};
    for (int step = 0; step < 6000; ++step) {
        if (!model.empty() && rng() % 5 == 0) {
            const uint32_t victim = model[rng() % model.size()];
            order.erase(victim);
            model.erase(std::find(model.begin(), model.end(), victim));
        } else {
            const auto slot = uint32_t(weight.size());
            weight.push_back(int(rng() % 300));  // many ties, decided by slot
            const size_t at = order.insertSorted(slot, weightKey(weight.back()), byKey);
            const auto it = std::upper_bound(model.begin(), model.end(), slot, less);
            EXPECT_EQ(at, size_t(it - model.begin()));
            model.insert(it, slot);
        }
        if (step % 500 == 0) expectSame(order, model);
    }
    expectSame(order, model);
}

TEST(OrderedSlots, AppendsAfterAnAssignedOrderStayBehindIt)
{
    OrderedSlots order;
    std::vector<uint32_t> model;
    std::vector<OrderedSlots::Item> items;
    for (uint32_t s = 0; s < 2000; ++s) {
        model.push_back(1999 - s);
        items.push_back(OrderedSlots::item(1999 - s, KeyPrefix()));
    }
    order.assign(items);
    for (uint32_t s = 2000; s < 3000; ++s) {
        order.append(s);
        model.push_back(s);
    }
    expectSame(order, model);
    order.clear();
    EXPECT_EQ(order.size(), 0u);
    order.append(5);
    expectSame(order, {5});
}

TEST(OrderedSlots, VisitStopsAtTheEnd)
{
    OrderedSlots order;
    for (uint32_t s = 0; s < 1500; ++s) order.append(s);
    std::vector<uint32_t> seen;
    order.visit(1495, 20, [&](uint32_t s) { seen.push_back(s); });
    EXPECT_EQ(seen, (std::vector<uint32_t>{1495, 1496, 1497, 1498, 1499}));
    seen.clear();
    order.visit(1500, 3, [&](uint32_t s) { seen.push_back(s); });
    EXPECT_TRUE(seen.empty());
}

// The order beside a plain sorted vector, both ordered by a weight per slot, as
// a list orders its entries by their texts. A slot whose weight changes goes
// out and back in, as an entry whose sort text changes does. The key kept
// beside each slot must be the slot's current one: a key left behind by a
// move, a split, a merge or an erase would sort against a text the entry no
// longer has.
class Twin {
public:
    explicit Twin(uint32_t seed) : rng_(seed) {}

    void add(int w)
    {
        const auto slot = uint32_t(weight_.size());
        weight_.push_back(w);
        place(slot);
    }
    void reweigh(uint32_t slot, int w)
    {
        erase(slot);
        putBack(slot, w);
    }
    void putBack(uint32_t slot, int w)  // an erased slot, with a new weight
    {
        weight_[slot] = w;
        place(slot);
    }
    void erase(uint32_t slot)
    {
        order_.erase(slot);
        model_.erase(std::find(model_.begin(), model_.end(), slot));
    }
    uint32_t anySlot() { return model_[rng_() % model_.size()]; }
    int randomWeight(int range) { return int(rng_() % uint32_t(range)); }
    size_t size() const { return model_.size(); }
    OrderedSlots& order() { return order_; }

    void expectSame()
    {
        ASSERT_FALSE(staleKey_) << "a slot was compared by a key it no longer has";
        ASSERT_EQ(order_.size(), model_.size());
        std::vector<uint32_t> all;
        order_.visit(0, model_.size(), [&](uint32_t s) { all.push_back(s); });
        ASSERT_EQ(all, model_);
        for (size_t i = 0; i < model_.size(); ++i) {
            ASSERT_EQ(order_.at(i), model_[i]) << "position " << i;
            ASSERT_EQ(order_.positionOf(model_[i]), i) << "slot " << model_[i];
        }
        // Windows that start and end inside leaves, across several of them.
        for (int window = 0; window < 8 && !model_.empty(); ++window) {
            const size_t from = rng_() % model_.size();
            const size_t count = rng_() % 300;
            std::vector<uint32_t> part;
            order_.visit(from, count, [&](uint32_t s) { part.push_back(s); });
            const auto end = model_.begin() + std::ptrdiff_t(std::min(model_.size(), from + count));
            ASSERT_EQ(part, std::vector<uint32_t>(model_.begin() + std::ptrdiff_t(from), end));
        }
    }

private:
    bool less(uint32_t a, uint32_t b) const
    {
        return weight_[a] != weight_[b] ? weight_[a] < weight_[b] : a < b;
    }
    void place(uint32_t slot)
    {
        const auto lessByWeight = [this](const KeyPrefix& keyA, uint32_t a, const KeyPrefix& keyB, uint32_t b) {
            if (keyA.high != weightKey(weight_[a]).high || keyB.high != weightKey(weight_[b]).high) staleKey_ = true;
            return less(a, b);
        };
        const size_t at = order_.insertSorted(slot, weightKey(weight_[slot]), lessByWeight);
        const auto it = std::upper_bound(model_.begin(), model_.end(), slot,
                                         [this](uint32_t a, uint32_t b) { return less(a, b); });
        EXPECT_EQ(at, size_t(it - model_.begin()));
        model_.insert(it, slot);
    }

    std::mt19937 rng_;
    std::vector<int> weight_;
    std::vector<uint32_t> model_;
    OrderedSlots order_;
    bool staleKey_ = false;
};

enum class Weights { Random, Rising, Falling, Equal };

struct Fill {
    const char* name;
    Weights weights;
    int adds;
    int reweighEvery;  // 0 for never
    int eraseEvery;
};
void PrintTo(const Fill& f, std::ostream* os)
{
    *os << f.name;
}

class OrderedFill : public ::testing::TestWithParam<Fill> {};

// Enough slots for three levels of nodes, so splits and merges reach past the
// nodes above the leaves.
TEST_P(OrderedFill, MatchesAPlainVector)
{
    const Fill& f = GetParam();
    Twin twin(11);
    for (int i = 1; i <= f.adds; ++i) {
        switch (f.weights) {
        case Weights::Random: twin.add(twin.randomWeight(f.adds / 4)); break;
        case Weights::Rising: twin.add(i); break;
        case Weights::Falling: twin.add(f.adds - i); break;
        case Weights::Equal: twin.add(7); break;
        }
        if (f.reweighEvery > 0 && i % f.reweighEvery == 0) twin.reweigh(twin.anySlot(), twin.randomWeight(f.adds));
        if (f.eraseEvery > 0 && i % f.eraseEvery == 0) twin.erase(twin.anySlot());
        if (i % 2500 == 0) twin.expectSame();
    }
    twin.expectSame();
}

INSTANTIATE_TEST_SUITE_P(Orders, OrderedFill,
                         ::testing::Values(Fill{"random", Weights::Random, 12000, 0, 0},
                                           Fill{"random_with_moves_and_erases", Weights::Random, 12000, 3, 4},
                                           Fill{"rising_always_at_the_end", Weights::Rising, 9000, 0, 0},
                                           Fill{"falling_always_at_the_front", Weights::Falling, 9000, 0, 0},
                                           Fill{"equal_keys_keep_the_order_of_adding", Weights::Equal, 9000, 0, 0},
                                           Fill{"rising_with_moves", Weights::Rising, 9000, 2, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

// Erasing every slot takes the tree down through merges and a shrinking root
// to nothing; the freed nodes then serve a new fill.
TEST(OrderedSlots, DrainsToEmptyAndFillsAgain)
{
    Twin twin(3);
    for (int i = 0; i < 10000; ++i) twin.add(twin.randomWeight(1000));
    for (int erased = 1; twin.size() > 0; ++erased) {
        twin.erase(twin.anySlot());
        if (erased % 1000 == 0 || twin.size() < 70) twin.expectSame();
    }
    EXPECT_EQ(twin.order().size(), 0u);
    for (int i = 0; i < 5000; ++i) twin.add(twin.randomWeight(1000));
    twin.expectSame();
}

// Erasing a run of neighbours empties whole leaves next to full ones, and
// nodes above them; the slots then come back elsewhere, with new keys, so a
// last kept for an emptied node would be compared by its old one.
TEST(OrderedSlots, ErasingARunEmptiesWholeNodes)
{
    Twin twin(9);
    for (int i = 0; i < 9000; ++i) twin.add(i);
    std::vector<uint32_t> run;
    for (uint32_t slot = 1000; slot < 6000; ++slot) run.push_back(slot);
    std::shuffle(run.begin(), run.end(), std::mt19937(2));
    for (size_t i = 0; i < run.size(); ++i) {
        twin.erase(run[i]);
        if (i % 500 == 0) twin.expectSame();
    }
    twin.expectSame();
    for (const uint32_t slot : run) twin.putBack(slot, twin.randomWeight(9000));
    twin.expectSame();
}

// An assigned order has its own node layout; sorted inserts, moves and erases
// then work on it as on a grown one.
TEST(OrderedSlots, AnAssignedOrderTakesInsertsMovesAndErases)
{
    Twin twin(5);
    for (int i = 0; i < 6000; ++i) twin.add(i);
    std::vector<OrderedSlots::Item> order;
    twin.order().visit(0, twin.size(),
                       [&](uint32_t s) { order.push_back(OrderedSlots::item(s, weightKey(int(s)))); });
    twin.order().assign(order);
    twin.expectSame();
    for (int i = 0; i < 6000; ++i) {
        twin.add(twin.randomWeight(6000));
        if (i % 3 == 0) twin.erase(twin.anySlot());
        if (i % 5 == 0) twin.reweigh(twin.anySlot(), twin.randomWeight(6000));
    }
    twin.expectSame();
}

}  // namespace
}  // namespace qm
