// The program's real start-up, as main.cpp runs it, ending with a zero-delay timer: the timer fires
// once the event loop runs, after the main window's Open has rebuilt its lists, and quits through the
// program's own quit routine. bench/run.sh times it against BareQtBench.
//
// `bench_startup --write-shown FILE` also writes what the main window shows (title, geometry, menus,
// the lists' headings, column widths and rows, and the alert sound when it was asked for) for the
// yardstick, bench_yardstick.
#include "app/Pictures.h"
#include "app/Startup.h"
#include "platform/Sound.h"
#include "reminders/WindowMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

void writeMenus(QTextStream& out, const QMenuBar* bar) {
    for (const QAction* entry : bar->actions()) {
        const QMenu* menu = entry->menu();
        if (menu == nullptr) {
            continue;
        }
        out << "menu\t" << menu->title() << '\n';
        for (const QAction* item : menu->actions()) {
            if (item->isSeparator()) {
                out << "separator\n";
            } else {
                out << "item\t" << item->text() << '\t' << item->shortcut().toString() << '\n';
            }
        }
    }
}

void writeList(QTextStream& out, const platform::Listbox* list) {
    out << "list\t" << list->Heading(0);
    for (int c = 0; c < list->ColumnCount(); ++c) {
        out << '\t' << list->ColumnWidth(c);
    }
    out << '\n';
    for (int r = 0; r < list->ListCount(); ++r) {
        out << "row\t" << (list->CellBold(r, 0) ? 1 : 0);
        for (int c = 0; c < list->ColumnCount(); ++c) {
            out << '\t' << list->Cell(r, c);
        }
        out << '\n';
    }
}

bool writeShown(const char* path, const WindowMain& w) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QTextStream out(&file);
    const QRect g = w.geometry();
    out << "title\t" << w.windowTitle() << '\n';
    out << "geometry\t" << g.x() << '\t' << g.y() << '\t' << g.width() << '\t' << g.height() << '\n';
    out << "textsize\t" << w.ListBox1(0)->TextSize() << '\n';
    writeMenus(out, w.menuBar());
    writeList(out, w.ListBox1(0));
    writeList(out, w.ListBox1(1));
    if (platform::Sound::PlayCount() > 0) {
        out << "sound\t" << PictureStore::ResourcesFolder() << "/TerminAlertSndReduziertWave.wav\n";
    }
    out.flush();
    return file.error() == QFileDevice::NoError;
}

} // namespace

int main(int argc, char** argv) {
    const char* shownFile = nullptr;
    if (argc >= 3 && std::strcmp(argv[1], "--write-shown") == 0) {
        shownFile = argv[2];
        argv[2] = argv[0];
        argv += 2;
        argc -= 2;
    }
    bool shown = false;
    bool written = shownFile == nullptr;
    int code = RunProgram(argc, argv, [&](App&) {
        QTimer::singleShot(0, QCoreApplication::instance(), [&] {
            const WindowMain* w = WindowMain::existing();
            shown = w != nullptr && w->isVisible();
            if (shown && shownFile != nullptr) {
                written = writeShown(shownFile, *w);
            }
            QCoreApplication::quit();
        });
    });
    if (!shown) {
        std::fprintf(stderr, "bench_startup: the main window was not shown\n");
        code = 1;
    }
    if (!written) {
        std::fprintf(stderr, "bench_startup: could not write %s\n", shownFile);
        code = 1;
    }
    return code;
}
