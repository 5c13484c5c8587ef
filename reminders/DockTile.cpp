#include "platform/DockTile.h"
#include "app/App.h"
#include "app/Pictures.h"
#include "platform/Date.h"

#include <algorithm>

// Today's day of the month on the dock tile, coloured for a holiday, a Sunday or another day.
void App::UpdateDockItem() {
    const platform::Date today;
    const QString name = FeiertagsName(FeiertagsNummer(today.Day, today.Month, today.Year));

    platform::DockTile& tile = DockItem();
    tile.StartFrom(DatrovaIcon().get());
    platform::Graphics& g = tile.Graphics();
    g.SetForeColor(QColor(200, 200, 200));
    g.FillRoundRect(40, 0, 88, 64, 15, 15);
    g.SetForeColor(QColor(204, 105, 18));
    g.DrawRoundRect(40, 0, 88, 64, 15, 15);
    g.SetTextFont(QStringLiteral("System"));
    g.SetTextSize(64);
    g.SetBold(true);

    QColor colour;
    if (name.size() > 0) {
        colour = QColor(255, 45, 250);
    } else if (Wochentag(today.Day, today.Month, today.Year) == 0) {
        colour = QColor(255, 5, 5);
    } else {
        colour = QColor(5, 145, 250);
    }
    DisplayDayInDockItem(colour);
    tile.UpdateNow();
}

void App::DisplayDayInDockItem(const QColor& dayColor) {
    const platform::Date today;
    const std::int32_t d = today.Day;
    const int x = d < 10 ? 61 : 42;
    const QString text = QString::number(d);

    platform::Graphics& g = DockItem().Graphics();
    // Two bold digits of 64 pixels are wider than the plate in most fonts: the number and its shadow
    // are then drawn smaller, so that they end inside the tile. They are scaled down rather than drawn
    // at a smaller size: each size of a font is loaded and set up anew, which costs as much as the
    // rest of the tile. Never below 8 pixels.
    const int room = platform::DockTile::kSize - (x + 3);
    const int width = g.StringWidth(text);
    const qreal scale =
        width > room && g.TextSize() > 0 ? std::max(qreal(room) / width, 8.0 / g.TextSize()) : 1.0;
    g.SetForeColor(QColor(0, 0, 0));
    g.DrawScaledString(text, x + 3, 58, scale);
    g.SetForeColor(dayColor);
    g.DrawScaledString(text, x, 55, scale);
}
