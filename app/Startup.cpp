#include "app/Startup.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Sonderzeichen.h"

#include <QCoreApplication>
#include <memory>

int RunProgram(int& argc, char** argv, const std::function<void(App&)>& beforeLoop) {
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
        if (beforeLoop) {
            beforeLoop(*application);
        }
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
