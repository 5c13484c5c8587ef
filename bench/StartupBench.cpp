// The program's real start-up, as main.cpp runs it, ending with a zero-delay timer: the timer fires
// once the event loop runs, after the main window's Open has rebuilt its lists, and quits through the
// program's own quit routine. bench/run.sh times it against BareQtBench.
#include "app/Startup.h"
#include "reminders/WindowMain.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    bool shown = false;
    int code = RunProgram(argc, argv, [&shown](App&) {
        QTimer::singleShot(0, QCoreApplication::instance(), [&shown] {
            const WindowMain* w = WindowMain::existing();
            shown = w != nullptr && w->isVisible();
            QCoreApplication::quit();
        });
    });
    if (!shown) {
        std::fprintf(stderr, "bench_startup: the main window was not shown\n");
        code = 1;
    }
    return code;
}
