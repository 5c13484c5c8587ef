// The yardstick for the start-up: a bare Qt Widgets window of the main window's default size, shown,
// then quit from a zero-delay timer as StartupBench quits.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QMainWindow window;
    window.resize(500, 190);
    window.show();
    QTimer::singleShot(0, &qapp, &QCoreApplication::quit);
    return QApplication::exec();
}
