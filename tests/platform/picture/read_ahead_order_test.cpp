// Which entries read-ahead decodes, in order: the next and the previous one,
// then two more in the direction of travel, never past either end.
#include "platform/picture/read_ahead.h"

#include <gtest/gtest.h>

namespace qm::decoder {
namespace {

struct OrderCase {
    const char* name;
    int selected, count, travel;
    std::vector<int> expected;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class ReadAheadOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReadAheadOrder, NeighboursFirstThenTheWayOfTravel)
{
    EXPECT_EQ(readAheadOrder(GetParam().selected, GetParam().count, GetParam().travel), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(ReadAhead, ReadAheadOrder, ::testing::Values(
    OrderCase{"going_down", 5, 10, 1, {6, 4, 7, 8}},
    OrderCase{"going_up", 5, 10, -1, {6, 4, 3, 2}},
    OrderCase{"at_the_top", 1, 10, 1, {2, 3, 4}},
    OrderCase{"at_the_bottom_going_down", 10, 10, 1, {9}},
    OrderCase{"near_the_bottom_going_down", 9, 10, 1, {10, 8}},
    OrderCase{"only_entry", 1, 1, 1, {}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace qm::decoder
