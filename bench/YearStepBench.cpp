// One step of the year calendar to the next year, laid out and painted, as the user sees it after a
// click on the up arrow.
#include "app/App.h"
#include "platform/Date.h"
#include "platform/DisclosureTriangle.h"
#include "yearview/WindowCalendar.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_YearStep(benchmark::State& state) {
    App* a = app();
    a->HandleMenuCommand(QStringLiteral("FileCalendar"));
    WindowCalendar* w = WindowCalendar::existing();
    if (w == nullptr) {
        state.SkipWithError("no calendar window");
        return;
    }
    if (w->DisclosureTriangle1->Value()) {
        w->DisclosureTriangle1->click(); // the holiday list is painted as well
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (w->ActualJahr >= 2400) {
            state.PauseTiming();
            w->ActualJahr = 2000;
            state.ResumeTiming();
        }
        w->LittleArrows1_Up();
        w->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["labels"] = w->CalDayCount();
}
BENCHMARK(BM_YearStep)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A preferences folder of its own, so the user's data file is neither read nor written.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication qapp(argc, argv);
    platform::Date::SetToday(QDate(2024, 3, 15));

    int result = 0;
    {
        App application;
        application.InstallMenuBar();
        application.ApplicationAddMenuHandlers();
        application.Open();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        for (platform::Window* window : application.Windows()) {
            window->hide();
            window->deleteLater();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        application.ReleaseResources();
    }
    return result;
}
