#include "app/Startup.h"

#include "app/App.h"
#include "app/MenuBar1.h"
#include "app/Sonderzeichen.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

namespace {

// The run of the program that holds the data file (or runs without a lock): the signal handlers before
// anything is read, the menus, the default window, the loop; then the release of what the windows used.
int runHolder(App& application, const std::function<void(App&)>& beforeLoop) {
    application.InstallSignalHandlers();
    application.InstallMenuBar();
    application.ApplicationAddMenuHandlers();
    application.MakeDefaultView();
    application.SaveAtExit();
    if (beforeLoop) {
        beforeLoop(application);
    }
    const int code = application.Run();
    // Windows closed by the quit routine are destroyed before the objects they use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    application.ReleaseResources();
    return code;
}

} // namespace

int RunProgram(int& argc, char** argv, const std::function<void(App&)>& beforeLoop) {
    platform::Application::IgnoreFileSizeLimit();
    platform::GuiApplication qapp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Datrovix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DATROVIX_VERSION));
    // Lets the desktop match the windows to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("datrovix"));

    FileTypes::InitFileTypes();
    int code = 0;
    {
        auto application = std::make_unique<App>();
        // Before the data file is read: a second start on the same file brings the first forward.
        platform::SingleInstance instance(application->PreferencesFilePath());
        switch (instance.Start()) {
        case platform::SingleInstance::Outcome::Holder:
        case platform::SingleInstance::Outcome::Unlocked:
            code = runHolder(*application, beforeLoop);
            break;
        case platform::SingleInstance::Outcome::CameForward:
            code = 0;
            break;
        case platform::SingleInstance::Outcome::Unreachable:
            code = 1;
            break;
        }
    }
    FileTypes::Release();
    MenuBar1::Release();
    Sonderzeichen::Release();
    return code;
}
