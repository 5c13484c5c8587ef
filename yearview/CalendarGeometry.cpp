/*
 * Copies the eight year-calendar geometry values between App's fields and a CalendarGeometry in
 * both directions, one field for one member; From reads App's values and WriteTo stores them back.
 */
#include "yearview/CalendarGeometry.h"

#include "app/App.h"

CalendarGeometry CalendarGeometry::From(const App& app) {
    return {app.gCalXOffset,  app.gCalYOffset,   app.gCalXspaceBetween, app.gCalYspaceBetween,
            app.gCalDayWidth, app.gCalDayHeight, app.gCalMonthsPerLine, app.gCalWeeksPerMonth};
}

void CalendarGeometry::WriteTo(App& app) const {
    app.gCalXOffset = XOffset;
    app.gCalYOffset = YOffset;
    app.gCalXspaceBetween = XSpace;
    app.gCalYspaceBetween = YSpace;
    app.gCalDayWidth = DayWidth;
    app.gCalDayHeight = DayHeight;
    app.gCalMonthsPerLine = MonthsPerLine;
    app.gCalWeeksPerMonth = WeeksPerMonth;
}
