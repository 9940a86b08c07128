/*
 * Picks the rectangle with the smallest squared distance to a point, 0 meaning inside.
 */
#include "platform/display_profile/screen_choice.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qm {

namespace {

// Squared distance from the point to the nearest pixel of the rectangle.
int64_t distanceSquared(const QRect& r, const QPoint& p)
{
    // right() is the last pixel inside: left 0, width 1920 and x 1925 give 1925 - 1919 = 6.
    const int64_t dx = std::max<int64_t>({int64_t(r.left()) - p.x(), 0, int64_t(p.x()) - r.right()});
    const int64_t dy = std::max<int64_t>({int64_t(r.top()) - p.y(), 0, int64_t(p.y()) - r.bottom()});
    return dx * dx + dy * dy;
}

}  // namespace

int ScreenHolding(const std::vector<QRect>& screens, const QPoint& point)
{
    int nearest = 0;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < screens.size(); ++i) {
        if (screens[i].isEmpty()) continue;
        const int64_t d = distanceSquared(screens[i], point);
        // Strictly less, so among equals, such as mirrored monitors, the first wins.
        if (d < best) {
            best = d;
            nearest = int(i);
        }
    }
    return nearest;
}

}  // namespace qm
