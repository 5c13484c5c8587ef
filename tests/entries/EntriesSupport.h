#pragma once

#include "app/App.h"
#include "entries/ListBoxExt.h"
#include "entries/WindowGeburtstage.h"
#include "support/AppHarness.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTimer>

namespace entriestest {

struct Entry {
    std::int32_t tag;
    std::int32_t monat;
    std::int32_t jahr;
    QByteArray name;
    char marker; // '*', 'z', 'm' or 0
};

inline void setEntries(App& a, std::initializer_list<Entry> entries) {
    int i = 0;
    for (const Entry& e : entries) {
        DatasetGeburtstag& d = *a.gDaten[static_cast<std::size_t>(i++)];
        d.Tag = e.tag;
        d.Monat = e.monat;
        d.Jahr = e.jahr;
        d.Name = e.name;
        d.JaehrlichWiederkehrend = e.marker == '*';
        d.ZahnarztTermin = e.marker == 'z';
        d.ArztTermin = e.marker == 'm';
    }
    a.gNumberOfEntries = i;
}

// Opens the entries window as File > "AblageDatenbank" does.
inline WindowGeburtstage* openEntries(App& a) {
    a.HandleMenuCommand(QStringLiteral("AblageDatenbank"));
    return WindowGeburtstage::existing();
}

inline void closeWindow(platform::Window* w) {
    w->Close();
    testsupport::AppHarness::flushDeletes();
}

inline QStringList row(const ListBoxExt* list, int r) {
    QStringList cells;
    for (int c = 0; c < list->ColumnCount(); ++c) {
        cells << list->Cell(r, c);
    }
    return cells;
}

inline QList<QStringList> rows(const ListBoxExt* list) {
    QList<QStringList> all;
    for (int r = 0; r < list->ListCount(); ++r) {
        all << row(list, r);
    }
    return all;
}

} // namespace entriestest
