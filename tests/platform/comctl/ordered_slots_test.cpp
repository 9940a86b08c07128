// The blocked order against a plain vector doing the same operations, across
// many block splits and removals.
#include "platform/comctl/ordered_slots.h"

#include <gtest/gtest.h>

#include <random>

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
    for (uint32_t s = 0; s < 2000; ++s) model.push_back(1999 - s);
    order.assign(model);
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

}  // namespace
}  // namespace qm
