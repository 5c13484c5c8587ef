#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Sonderzeichen.h"

#include <QCoreApplication>
#include <memory>

// Start-up: the framework, the file type, the application object with its menu bar and bindings, the
// default window; then the event loop. App's Open runs before the main window's Open.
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
        code = application->Run();
        // Windows closed by the quit routine are destroyed before the objects they use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application->ReleaseResources();
    }
    FileTypes::Release();
    MenuBar1::Release();
    Sonderzeichen::Release();
    return code;
}
