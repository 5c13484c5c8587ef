#pragma once

#include "app/App.h"
#include "entries/ListBoxExt.h"
#include "entries/WindowGeburtstage.h"
#include "support/AppHarness.h"
#include "support/ThisTestAgain.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDrag>
#include <QHeaderView>
#include <QString>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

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

inline QStringList column(const platform::Listbox* list, int c) {
    QStringList cells;
    for (int r = 0; r < list->ListCount(); ++r) {
        cells << list->Cell(r, c);
    }
    return cells;
}

// Clicks a heading of the list where the user sees it.
inline void clickHeading(platform::Listbox* list, int column) {
    QHeaderView* header = list->header();
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

// The middle of a cell, in the coordinates of the list's viewport.
inline QPoint cellCentre(const platform::Listbox* list, int row, int column) {
    return list->visualRect(list->listModel()->index(row, column)).center();
}

inline void clickCell(platform::Listbox* list, int row, int column, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, cellCentre(list, row, column));
}

// A double click as the list receives it: a click, then the double click's own event.
inline void doubleClickCell(platform::Listbox* list, int row, int column) {
    clickCell(list, row, column);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cellCentre(list, row, column));
}

// The offscreen platform of the suites has no drag and drop: QDrag::exec returns at once. A test that
// drags checks this first and, where it cannot drag, runs itself again in a child process on the
// minimal platform, whose drag follows the mouse in its own event loop as a desktop's does.
inline bool canDragHere() {
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

inline void runInProcessThatCanDrag() {
    testsupport::runThisTestAgain({{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("minimal")}});
}

// Drags with the mouse: presses at `from`, moves past the drag distance so that the list starts its
// drag, and, once the drag runs its own event loop, moves to `to` and releases there. True when the
// drag ran and the mouse was released inside it.
inline bool dragWithMouse(platform::Listbox* list, QPoint from, QPoint to) {
    QWidget* viewport = list->viewport();
    testsupport::AppHarness::flushDeletes(); // no finished drag is left among the list's children
    const int outerLoop = QThread::currentThread()->loopLevel();
    bool released = false;
    QTimer finish;
    finish.setInterval(0);
    QObject::connect(&finish, &QTimer::timeout, [&] {
        if (QThread::currentThread()->loopLevel() <= outerLoop || list->findChild<QDrag*>() == nullptr) {
            return; // the drag has not started yet
        }
        finish.stop();
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        released = true;
    });
    finish.start();
    const QPoint step(0, QApplication::startDragDistance() + 1);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, from + step);
    QTest::mouseMove(viewport, from + 2 * step);
    finish.stop();
    return released;
}

} // namespace entriestest
