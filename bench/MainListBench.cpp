// A rebuild of the main list with 400 entries, all inside the period around today.
#include "app/App.h"
#include "platform/Sound.h"
#include "reminders/WindowMain.h"
#include "support/AppHarness.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// Writes 400 entries straight into gDaten, which must already hold at least 400. Their dates run
// from 20 days before to 20 days after the harness's fixed today, matching both 20-day warning
// periods, so every entry falls inside the shown period.
void FillEntries(App& a) {
    a.gNachwarnzeit = 20;
    a.gVorwarnzeit = 20;
    a.gNumberOfEntries = 400;
    for (int i = 0; i < 400; ++i) {
        DatasetGeburtstag& d = *a.gDaten[static_cast<std::size_t>(i)];
        const QDate date = QDate(2026, 3, 15).addDays(i % 41 - 20);
        d.Tag = date.day();
        d.Monat = date.month();
        // Every third entry is a one-off in today's year and the rest are yearly birthdays. The
        // dentist and doctor flags fall only on one-offs (i % 6 of 0 and 3), so at most one flag
        // is set.
        d.Jahr = (i % 3 == 0) ? 2026 : 1950 + i % 70;
        d.Name = QByteArray("Name ") + QByteArray::number(i) + " J\xc3\xbcrgen";
        d.JaehrlichWiederkehrend = i % 3 != 0;
        d.ZahnarztTermin = i % 6 == 0;
        d.ArztTermin = i % 6 == 3;
    }
}

void BM_MainListRebuild(benchmark::State& state) {
    WindowMain* w = WindowMain::existing();
    for (auto _ : state) {
        w->UpdateWindowContents();
    }
    state.counters["rows"] = w->ListBox1(1)->ListCount();
}
BENCHMARK(BM_MainListRebuild)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    platform::Sound::SetOutputEnabled(false);
    {
        testsupport::AppHarness harness({.mainWindow = true, .today = QDate(2026, 3, 15)});
        FillEntries(harness.open());
        // Lets the opened main window finish its pending work before timing starts.
        QApplication::processEvents();
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return 0;
}
