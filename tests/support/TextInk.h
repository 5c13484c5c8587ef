#pragma once

#include "platform/StaticText.h"

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>

namespace testsupport {

// The lowest pixel row of a text shown in `region` of `area` (area coordinates), found by rendering the
// area with the text and without it: only the text's own pixels differ. A text without descenders ends
// on its baseline, so two such texts on one line end on the same row. -1 when nothing differs.
inline int InkBottom(QWidget* area, const QRect& region, const std::function<void(bool shown)>& show) {
    show(true);
    const QImage with = area->grab().toImage();
    show(false);
    const QImage without = area->grab().toImage();
    const QRect r = region.intersected(with.rect());
    for (int y = r.bottom(); y >= r.top(); --y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                return y;
            }
        }
    }
    return -1;
}

// The lowest pixel row of a probe text written into a label; the label's own text is put back.
inline int LabelInkBottom(QWidget* area, platform::StaticText* label) {
    const QString text = label->Text();
    const int bottom = InkBottom(area, label->geometry(), [label](bool shown) {
        label->SetText(shown ? QStringLiteral("H") : QString());
    });
    label->SetText(text);
    return bottom;
}

} // namespace testsupport
