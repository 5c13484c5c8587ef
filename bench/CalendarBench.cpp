#include "calendar/Calendar.h"

#include <benchmark/benchmark.h>

namespace {

// Asks for the holiday of every day of the years 1583 to 9999, as the year calendar and the main list
// ask day by day; reports days per second.
void BM_FeiertagsNummerEveryDay(benchmark::State& state) {
    const calendar::HolidayChoice choice = calendar::HolidayChoice::AllEnabled();
    std::int64_t days = 0;
    for (auto _ : state) {
        std::int64_t holidays = 0;
        for (std::int32_t year = 1583; year <= 9999; ++year) {
            for (std::int32_t month = 1; month <= 12; ++month) {
                const std::int32_t length = calendar::Monatslaenge(month, year);
                for (std::int32_t day = 1; day <= length; ++day) {
                    holidays += calendar::FeiertagsNummer(day, month, year, choice) >= 0 ? 1 : 0;
                    ++days;
                }
            }
        }
        benchmark::DoNotOptimize(holidays);
    }
    state.counters["days"] = benchmark::Counter(static_cast<double>(days), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FeiertagsNummerEveryDay)->Unit(benchmark::kMillisecond);

// One year of the year calendar: weekday and holiday of each day.
void BM_YearCalendar(benchmark::State& state) {
    const calendar::HolidayChoice choice = calendar::HolidayChoice::AllEnabled();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int32_t month = 1; month <= 12; ++month) {
            for (std::int32_t day = 1; day <= calendar::Monatslaenge(month, 2024); ++day) {
                sum += calendar::Wochentag(day, month, 2024) +
                       calendar::FeiertagsNummer(day, month, 2024, choice);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_YearCalendar)->Unit(benchmark::kMicrosecond);

} // namespace
