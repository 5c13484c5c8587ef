#pragma once

#include "app/App.h"
#include "app/MenuBar1.h"
#include "platform/Date.h"
#include "platform/System.h"
#include "platform/Window.h"
#include "support/TempConfig.h"

#include <QCoreApplication>
#include <QDate>
#include <memory>

namespace testsupport {

// Starts the application object the way the program does (menu bar, bindings, default window, Open)
// inside a fresh preferences folder. Destroying the harness closes what is left without saving.
class AppHarness {
public:
    struct Options {
        bool mainWindow = true;
        QDate today = QDate(2024, 3, 15);
    };

    AppHarness() : AppHarness(Options{}) {}
    explicit AppHarness(const Options& options) {
        platform::Date::SetToday(options.today);
        app_ = std::make_unique<App>();
        app_->InstallMenuBar();
        app_->ApplicationAddMenuHandlers();
        if (options.mainWindow) {
            app_->MakeDefaultView();
        }
    }

    ~AppHarness() {
        if (app_ != nullptr && !app_->HasQuit()) {
            for (platform::Window* window : app_->Windows()) {
                window->hide();
                window->deleteLater();
            }
        }
        flushDeletes();
        if (app_ != nullptr) {
            app_->ReleaseResources();
        }
        app_.reset();
        flushDeletes();
        MenuBar1::Release();
        platform::Date::SetClock({});
        platform::System::ResetVersionAnswer();
    }

    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Raises App's Open and then the held-back window Opens, as the start of the event loop does.
    App& open() {
        app_->Open();
        return *app_;
    }

    // The quit routine, then the deferred deletions it left.
    void quit() {
        app_->Quit(platform::Application::QuitKind::Unattended);
        flushDeletes();
        QCoreApplication::processEvents();
        flushDeletes();
    }

    App& app() { return *app_; }
    TempConfig& config() { return config_; }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private:
    TempConfig config_;
    std::unique_ptr<App> app_;
};

} // namespace testsupport
