/*
 * Checks that ScreenHolding returns the list index of the monitor whose rectangle holds a point,
 * or of the nearest one when none does; an empty list gives 0.
 */
#include "platform/display_profile/screen_choice.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct Case {
    const char* what;
    std::vector<QRect> screens;
    QPoint centre;
    int expected;
};

const QRect kLeft(0, 0, 1280, 1024);
const QRect kRight(1280, 0, 1280, 1024);

TEST(ScreenHolding, TheMonitorHoldingTheCentreElseTheNearest)
{
    // QRect(0, 0, 1280, 1024) ends at column 1279, so x = 1280 already belongs to kRight. For the
    // shorter right monitor, (1300, 900) lies 21 columns past the left one but 301 rows below the
    // right, so 0 wins.
    const Case cases[] = {
        {"left half", {kLeft, kRight}, {640, 512}, 0},
        {"right half", {kLeft, kRight}, {1500, 300}, 1},
        {"last column of the left", {kLeft, kRight}, {1279, 0}, 0},
        {"first column of the right", {kLeft, kRight}, {1280, 1023}, 1},
        {"numbered right to left", {kRight, kLeft}, {100, 100}, 1},
        {"off past the right edge", {kLeft, kRight}, {2700, 500}, 1},
        {"off above the left", {kLeft, kRight}, {200, -300}, 0},
        {"below a shorter right monitor", {kLeft, QRect(1280, 0, 800, 600)}, {1300, 900}, 0},
        {"mirrored monitors: the first", {kLeft, kLeft}, {10, 10}, 0},
        {"an empty rectangle is never chosen", {QRect(), kRight}, {0, 0}, 1},
        {"no monitors", {}, {10, 10}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenHolding(c.screens, c.centre), c.expected) << c.what;
}

}  // namespace
}  // namespace qm
