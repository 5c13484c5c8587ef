#include "app/App.h"

// Today's day of the month on the dock tile.
void App::UpdateDockItem() {}
void App::DisplayDayInDockItem(const QColor&) {}
