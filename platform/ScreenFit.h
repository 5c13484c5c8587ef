#pragma once

#include <QList>
#include <QRect>

class QScreen;

namespace platform {

// Where a window's frame goes so that it lies in the available area of a screen: moved in, and, in the
// directions where it may shrink and is still larger than the area, made smaller down to its minimum.
// A frame that stays larger than the area keeps its top left corner, and so its title bar, in the area.
QRect FitIntoArea(const QRect& frame, const QRect& area, const QSize& minimum, Qt::Orientations shrinkable);

// The screen a frame is on: the one that shows most of it, else the one nearest to it; nullptr when
// there is no screen.
QScreen* ScreenOf(const QRect& frame, const QList<QScreen*>& screens);

} // namespace platform
