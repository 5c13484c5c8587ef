// The program's real start-up, as main.cpp runs it, ending with a zero-delay timer: the timer fires
// once the event loop runs, after the main window's Open has rebuilt its lists, and quits through the
// program's own quit routine. bench/run.sh times it against BareQtBench.
#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Sonderzeichen.h"
#include "reminders/WindowMain.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    platform::GuiApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Datrovix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DATROVIX_VERSION));

    FileTypes::InitFileTypes();
    int code = 0;
    {
        auto application = std::make_unique<App>();
        application->InstallMenuBar();
        application->ApplicationAddMenuHandlers();
        application->InstallSignalHandlers();
        application->MakeDefaultView();
        bool shown = false;
        QTimer::singleShot(0, &qapp, [&shown] {
            const WindowMain* w = WindowMain::existing();
            shown = w != nullptr && w->isVisible();
            QCoreApplication::quit();
        });
        code = application->Run();
        if (!shown) {
            std::fprintf(stderr, "bench_startup: the main window was not shown\n");
            code = 1;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application->ReleaseResources();
    }
    FileTypes::Release();
    MenuBar1::Release();
    Sonderzeichen::Release();
    return code;
}
