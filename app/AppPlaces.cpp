/*
 * Keeps the saved start data in step with the place where the main and calendar windows first
 * settle. WindowShown marks a window as settling when its current place matches the start data, or
 * when there is no start data. The next WindowPlaced copies the place into startData_ and clears
 * the mark, so later moves leave the start data alone.
 */
#include "app/App.h"

#include <cstddef>

namespace {

std::size_t slot(App::PlacedWindow window) {
    return static_cast<std::size_t>(window);
}

} // namespace

App::WindowPlace App::placeIn(const SavedData& data, PlacedWindow window) {
    if (window == PlacedWindow::Main) {
        return {data.MainWindowX, data.MainWindowY, data.MainWindowWidth, data.MainWindowHeight};
    }
    // The calendar window has only a position. Its size reads 0 on both sides, so the comparison
    // checks X and Y alone.
    return {data.CalWindowX, data.CalWindowY, 0, 0};
}

App::WindowPlace App::placeNow(PlacedWindow window) const {
    if (window == PlacedWindow::Main) {
        return {gMainWindowX, gMainWindowY, gMainWindowWidth, gMainWindowHeight};
    }
    return {gCalWindowX, gCalWindowY, 0, 0};
}

// Before the run's start is noted, the run has changed nothing: what is noted later holds the place the
// window takes by then.
void App::WindowShown(PlacedWindow window) {
    placeSettling_[slot(window)] = !startData_ || placeIn(*startData_, window) == placeNow(window);
}

void App::WindowPlaced(PlacedWindow window) {
    if (!placeSettling_[slot(window)]) {
        return;
    }
    placeSettling_[slot(window)] = false;
    if (!startData_) {
        return;
    }
    const WindowPlace now = placeNow(window);
    SavedData& start = *startData_;
    if (window == PlacedWindow::Main) {
        start.MainWindowX = now.Left;
        start.MainWindowY = now.Top;
        start.MainWindowWidth = now.Width;
        start.MainWindowHeight = now.Height;
    } else {
        start.CalWindowX = now.Left;
        start.CalWindowY = now.Top;
    }
}
