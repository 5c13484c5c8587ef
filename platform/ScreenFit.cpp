/*
 * Places a window frame on screens. FitIntoArea settles each axis on its own, the length first and
 * then the start. ScreenOf chooses by overlap with each screen, and by the distance to its centre
 * only when no screen overlaps.
 */
#include "platform/ScreenFit.h"

#include <QScreen>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {

namespace {

int fitSpan(int start, int length, int areaStart, int areaLength) {
    // Start 900, length 300, area 0 to 1000 gives min(900, 700) = 700. With length 1200, min gives
    // -200 and max lifts it to 0, keeping the top left corner in the area.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

int fitLength(int length, int areaLength, int minimum, bool shrinkable) {
    // The minimum beats the area: length 600, area 400, minimum 500 gives 500.
    return shrinkable ? std::max(std::min(length, areaLength), minimum) : length;
}

std::int64_t surface(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<std::int64_t>(r.width()) * r.height();
}

std::int64_t distanceSquared(const QRect& r, const QPoint& p) {
    // Zero on an axis where the point lies within the rectangle; right() and bottom() are the last
    // pixels inside.
    const std::int64_t dx = std::max({r.left() - p.x(), 0, p.x() - r.right()});
    const std::int64_t dy = std::max({r.top() - p.y(), 0, p.y() - r.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

QRect FitIntoArea(const QRect& frame, const QRect& area, const QSize& minimum, Qt::Orientations shrinkable) {
    const int width = fitLength(frame.width(), area.width(), minimum.width(), shrinkable & Qt::Horizontal);
    const int height = fitLength(frame.height(), area.height(), minimum.height(), shrinkable & Qt::Vertical);
    return {fitSpan(frame.left(), width, area.left(), area.width()),
            fitSpan(frame.top(), height, area.top(), area.height()), width, height};
}

QScreen* ScreenOf(const QRect& frame, const QList<QScreen*>& screens) {
    QScreen* best = nullptr;
    std::int64_t bestShown = 0;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (QScreen* screen : screens) {
        const QRect g = screen->geometry();
        const std::int64_t shown = surface(g.intersected(frame));
        const std::int64_t distance = distanceSquared(g, frame.center());
        // Only strictly more overlap replaces the best, so ties keep the earlier screen; distance
        // decides only while no screen has shown any of the frame.
        if (shown > bestShown || (bestShown == 0 && shown == 0 && distance < bestDistance)) {
            best = screen;
            bestShown = shown;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace platform
