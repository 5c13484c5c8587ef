// One step of the year calendar to the next year, laid out and painted, as the user sees it after a
// click on the up arrow.
#include "app/App.h"
#include "platform/DisclosureTriangle.h"
#include "support/AppHarness.h"
#include "yearview/WindowCalendar.h"

#include <QApplication>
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
    QApplication qapp(argc, argv);
    {
        // A preferences folder of its own, so the user's data file is neither read nor written.
        testsupport::AppHarness harness({.mainWindow = false, .today = QDate(2024, 3, 15)});
        harness.open();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
