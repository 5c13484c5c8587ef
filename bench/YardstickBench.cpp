// The fair yardstick for a whole run of the program: a plain Qt Widgets program with no logic that shows
// what the program's main window shows (title, place and size, the two-menu menu bar, two lists with
// their headings, column widths and rows, today's rows bold) and ends cleanly on SIGTERM. What to show
// comes from a file that `bench_startup --write-shown FILE` takes from the program's own main window, so
// both show the same texts. The row stamps are left out: the yardstick is what a screen of text costs.
// Built a second time as bench_yardstick_sound, linked with Qt Multimedia, it also plays the alert sound
// where the program plays it (a `sound` line), as a plain Qt program would, with QSoundEffect.
//
// The file has one item per line, fields separated by tabs:
//   title <text> | geometry <x> <y> <width> <height> (menu bar included) | textsize <pixels>
//   menu <text> | item <text> <shortcut> | separator
//   list <heading> <column width>... | row <bold 0/1> <cell>... | sound <WAV file>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QTreeWidget>
#ifdef YARDSTICK_SOUND
#include <QSoundEffect>
#include <QUrl>
#endif
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gWake[2] = {-1, -1};

void onTerm(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gWake[0], &byte, 1);
}

// SIGTERM leaves the event loop, so the window and the application are taken down as on any quit.
void quitOnTerm(QApplication& qapp) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gWake) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(gWake[1], QSocketNotifier::Read, &qapp);
    QObject::connect(notifier, &QSocketNotifier::activated, &qapp, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = onTerm;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
}

QTreeWidget* newList(const QStringList& fields, int textSize) {
    auto* list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setColumnCount(static_cast<int>(fields.size()) - 2);
    list->setHeaderLabels({fields.value(1)});
    list->header()->setStretchLastSection(false);
    QFont font = list->font();
    font.setPixelSize(textSize);
    list->setFont(font);
    list->header()->setFont(QApplication::font());
    for (int c = 2; c < fields.size(); ++c) {
        list->setColumnWidth(c - 2, fields[c].toInt());
    }
    return list;
}

QTreeWidgetItem* newRow(const QStringList& fields, const QFont& bold) {
    auto* item = new QTreeWidgetItem(QStringList(fields.begin() + 2, fields.end()));
    if (fields.value(1) == QLatin1String("1")) {
        item->setFont(0, bold);
    }
    return item;
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_yardstick FILE (written by bench_startup --write-shown FILE)\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_yardstick: cannot read %s\n", argv[1]);
        return 1;
    }
    quitOnTerm(qapp);

    QMainWindow window;
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    window.setCentralWidget(content);

    QString sound;
    int textSize = 12;
    QMenu* menu = nullptr;
    QTreeWidget* list = nullptr;
    QList<QTreeWidgetItem*> rows;
    QFont bold;
    const auto flushRows = [&] {
        if (list != nullptr) {
            list->addTopLevelItems(rows);
        }
        rows.clear();
    };
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(u'\t');
        const QString& kind = fields.first();
        if (kind == QLatin1String("row")) {
            rows.append(newRow(fields, bold));
        } else if (kind == QLatin1String("list")) {
            flushRows();
            list = newList(fields, textSize);
            bold = list->font();
            bold.setBold(true);
            row->addWidget(list);
        } else if (kind == QLatin1String("menu")) {
            menu = window.menuBar()->addMenu(fields.value(1));
        } else if (kind == QLatin1String("item") && menu != nullptr) {
            menu->addAction(fields.value(1), QKeySequence(fields.value(2)));
        } else if (kind == QLatin1String("separator") && menu != nullptr) {
            menu->addSeparator();
        } else if (kind == QLatin1String("sound")) {
            sound = fields.value(1);
        } else if (kind == QLatin1String("title")) {
            window.setWindowTitle(fields.value(1));
        } else if (kind == QLatin1String("textsize")) {
            textSize = fields.value(1).toInt();
        } else if (kind == QLatin1String("geometry")) {
            window.setGeometry(fields.value(1).toInt(), fields.value(2).toInt(), fields.value(3).toInt(),
                               fields.value(4).toInt());
        }
    }
    flushRows();
    window.show();
#ifdef YARDSTICK_SOUND
    QSoundEffect alert;
    if (!sound.isEmpty()) {
        alert.setSource(QUrl::fromLocalFile(sound));
        alert.play();
    }
#endif
    return QApplication::exec();
}
