#pragma once

#include "platform/Listbox.h"

#include <QImage>
#include <QRgb>
#include <vector>

namespace testsupport {

// The colours down the right edge of a cell, where no text reaches: what sets a row apart from
// another when their texts differ (a selection, a focus frame, a tint, the row's background).
inline std::vector<QRgb> RightEdgeColours(platform::Listbox* list, int row, int column) {
    const QRect cell = list->visualRect(list->listModel()->index(row, column));
    const QImage image = list->viewport()->grab(cell).toImage();
    std::vector<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        colours.push_back(image.pixel(image.width() - 2, y));
    }
    return colours;
}

} // namespace testsupport
