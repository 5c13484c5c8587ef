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
    // Two bold digits of 64 pixels are wider than the plate in most fonts: the size comes down until
    // the number and its shadow end inside the tile.
    // Widths grow about in step with the size, so one measurement gives the size to try; each size
    // measured costs a font load, so the pixel-by-pixel correction after it stays short.
    const int room = platform::DockTile::kSize - (x + 3);
    const int width = g.StringWidth(text);
    if (width > room && g.TextSize() > 8) {
        g.SetTextSize(std::max(8, g.TextSize() * room / width));
    }
    while (g.TextSize() > 8 && g.StringWidth(text) > room) {
        g.SetTextSize(g.TextSize() - 1);
    }
    g.SetForeColor(QColor(0, 0, 0));
    g.DrawString(text, x + 3, 58);
    g.SetForeColor(dayColor);
    g.DrawString(text, x, 55);
}
