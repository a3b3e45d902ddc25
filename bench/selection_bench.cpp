// Costs of the wallpaper selection, which runs at every tick of the changer and reads its schedule
// files afresh each time. Goals: a pick from a loop list of 100,000 entries under 50 ms, a tick in
// the combination mode under 1 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "schedule/selection.h"
#include "shared/schedule_files.h"
#include "shared/settings.h"
#include "shared/text_stream.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

constexpr int kLoopEntries = 100000;

void WriteLoopList(CFakeSystem& system, std::int32_t random) {
  ScheduleRows rows;
  rows.mode = kLoop;
  rows.random = random;
  rows.interval = 60;
  for (int i = 0; i < kLoopEntries; ++i) {
    rows.rows.push_back({"C:\\Pictures\\Wallpapers\\loop\\picture_" + std::to_string(i) + ".jpg"});
  }
  SaveScheduleRows(system, rows);
}

// A due pick of the last entry: the whole list is read up to it.
void BM_LoopPickLastOf100000(benchmark::State& state) {
  CFakeSystem system;
  WriteLoopList(system, 0);
  CWallpaperSelector selector(system);
  for (auto _ : state) {
    LoopState loop;
    loop.loopPosition = kLoopEntries - 2;
    benchmark::DoNotOptimize(selector.PickFromLoop(std::string(), loop));
  }
  state.SetLabel("goal < 50 ms");
}
BENCHMARK(BM_LoopPickLastOf100000)->Unit(benchmark::kMillisecond);

void BM_LoopPickRandomOf100000(benchmark::State& state) {
  CFakeSystem system;
  WriteLoopList(system, 1);
  CWallpaperSelector selector(system);
  for (auto _ : state) {
    LoopState loop;
    benchmark::DoNotOptimize(selector.PickFromLoop(std::string(), loop));
  }
  state.SetLabel("goal < 50 ms");
}
BENCHMARK(BM_LoopPickRandomOf100000)->Unit(benchmark::kMillisecond);

// Between picks only the header is read.
void BM_LoopNotDueOf100000(benchmark::State& state) {
  CFakeSystem system;
  WriteLoopList(system, 0);
  CWallpaperSelector selector(system);
  LoopState loop;
  selector.PickFromLoop(std::string(), loop);
  const std::string current = "C:\\Pictures\\current.jpg";
  for (auto _ : state) benchmark::DoNotOptimize(selector.PickFromLoop(current, loop));
}
BENCHMARK(BM_LoopNotDueOf100000)->Unit(benchmark::kMicrosecond);

// All seven files full and every condition set, on 31 December at 23:59. minuteHasPicture: the
// minute schedule answers at once; otherwise only the month-day schedule has a picture for now, so
// all six schedules are read to their ends.
void Combination(benchmark::State& state, bool minuteHasPicture) {
  CFakeSystem system;
  system.localTime.month = 12;
  system.localTime.day = 31;
  system.localTime.weekday = 6;
  system.localTime.hour = 23;
  system.localTime.minute = 59;
  for (ChangeMode mode : {kDaily, kDayByDay, kDayOfTheWeek, kEveryMon, kEveryHour, kEveryMin}) {
    ScheduleRows rows = MakeFixedRows(mode);
    for (std::size_t k = 0; k < rows.rows.size(); ++k) {
      const bool now = k + 1 == rows.rows.size();
      if (now && mode != kDaily && !minuteHasPicture) continue;
      rows.rows[k].back() = "C:\\Pictures\\Wallpapers\\" + std::string(ScheduleBaseName(mode)) + "\\" +
                            std::to_string(k) + ".jpg";
    }
    SaveScheduleRows(system, rows);
  }
  WriteCombinationFlags(system, {1, 1, 1, 1, 1, 1});
  CZelData settings(system);
  settings.m_nMode = kCombination;
  CWallpaperSelector selector(system);
  LoopState loop;
  const std::string current;
  for (auto _ : state) benchmark::DoNotOptimize(selector.SelectWallpaper(settings, current, 2, 100, loop));
  state.SetLabel("goal < 1 ms");
}

void BM_CombinationTickMinuteAnswers(benchmark::State& state) { Combination(state, true); }
BENCHMARK(BM_CombinationTickMinuteAnswers)->Unit(benchmark::kMicrosecond);

void BM_CombinationTickMonthDayAnswers(benchmark::State& state) { Combination(state, false); }
BENCHMARK(BM_CombinationTickMonthDayAnswers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zel

BENCHMARK_MAIN();
