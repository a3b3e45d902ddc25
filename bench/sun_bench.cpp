// The sun mode's costs, each against a reference measured in the same run:
// - one solar day's phases and boundaries, worked out afresh for a new place each time, against
//   one reading tick of the combination mode (tick_bench's reference: the settings and all seven
//   schedule files read to their ends). Goal: at most 1x.
// - the preview's 24 hours in the sun mode (every boundary of the day, with the phases' entries)
//   against the combination preview's 24 hours with six full schedules (preview_bench's case).
//   Goal: at most 1x.
// - the idle changer's timed wakes over a day in the sun mode against those of the hour mode.
//   Goal: at most 1x.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "changer/tick_gate.h"
#include "schedule/next_change_time.h"
#include "schedule/selection.h"
#include "schedule/selection_core.h"
#include "schedule/sun_calendar.h"
#include "shared/file_list.h"
#include "shared/full_path.h"
#include "shared/schedule_files.h"
#include "shared/sun_schedule.h"
#include "support/fake_system.h"
#include "support/utc_clock.h"

namespace zel {
namespace {

using testing::CFakeSystem;

std::size_t OneMonitor() { return 1; }

template <typename Work>
double MedianMicros(int runs, int repeat, Work work) {
  std::vector<double> rounds;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < repeat; ++k) work(k);
    rounds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                     repeat);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
}

// tick_bench's reference: the combination mode, every condition set, only the month-day schedule
// full, the folder not watched, so every tick reads everything.
double ReadingTickMicros() {
  CFakeSystem system;
  system.refuseWatches = true;
  system.localTime.month = 12;
  system.localTime.day = 31;
  system.localTime.weekday = 6;
  system.localTime.hour = 23;
  system.localTime.minute = 59;
  for (ChangeMode mode : {kDaily, kDayByDay, kDayOfTheWeek, kEveryMon, kEveryHour, kEveryMin}) {
    ScheduleRows rows = MakeFixedRows(mode);
    if (mode == kDaily) {
      for (std::size_t k = 0; k < rows.rows.size(); ++k) {
        rows.rows[k].back() = "C:\\Pictures\\Wallpapers\\daily\\" + std::to_string(k) + ".jpg";
      }
    }
    SaveScheduleRows(system, rows);
  }
  WriteCombinationFlags(system, {1, 1, 1, 1, 1, 1});
  CZelData saved(system);
  saved.m_tStamp = 1;
  saved.m_nMode = kCombination;
  ReplaceFileContent(system, saved.GetSetPath(), saved.SerializedBytes());
  CZelData settings(system);
  CWallpaperSelector selector(system);
  CTickGate gate(system);
  gate.WatchFoldersOf({settings.GetSetPath(), GetFullPath(system, GetUserFileName(system, ScheduleBaseName(kDaily)))});
  settings.LoadSettings();
  LoopState loop;
  // One tick as the changer makes it: its first step, its one question, then the files and the picture.
  const auto tick = [&](const std::vector<std::string>& shown) {
    gate.BeginTick(settings);
    return gate.Due(settings, loop) ? gate.Decide(settings, selector, shown, OneMonitor, loop) : TickDecision{};
  };
  std::vector<std::string> current = tick({}).pictures;
  return MedianMicros(7, 200, [&](int) {
    const TickDecision decision = tick(current);
    if (decision.install) current = decision.pictures;
  });
}

double SolarDayMicros() {
  // A fresh calendar for each day, so nothing comes from its cache; Tokyo in June.
  return MedianMicros(7, 2000, [](int k) {
    CSunCalendar calendar({35.6812, 139.7671 + 1e-6 * k});
    const SolarDay& day = calendar.DayOf(1718841600 + 86400LL * (k % 365));
    if (day.spans.empty()) std::printf("no spans\n");
  });
}

SunSchedule EightEntries() {
  SunSchedule sun;
  sun.hasLocation = true;
  sun.place = {35.6812, 139.7671};
  const SunPhase phases[] = {SunPhase::kDawn, SunPhase::kDay, SunPhase::kDay, SunPhase::kDay,
                             SunPhase::kDusk, SunPhase::kNight, SunPhase::kNight, SunPhase::kDawn};
  int k = 0;
  for (SunPhase phase : phases) sun.entries.push_back({phase, "C:\\Pictures\\sun\\" + std::to_string(k++) + ".bmp"});
  return sun;
}

class CSunSource : public IScheduleSource {
 public:
  explicit CSunSource(const SunSchedule& sun) : m_sun(sun) {}
  SlotAnswer SlotLine(ChangeMode, int) override { return {}; }
  SlotAnswer MonthDayLine(int, int) override { return {}; }
  bool LoopListHeader(LoopHeader*) override { return false; }
  bool LoopEntry(std::int64_t, std::string*) override { return false; }
  CombinationFlags Flags() override { return {}; }
  bool LoadSun(zel::SunSchedule* schedule) override {
    *schedule = m_sun;
    return true;
  }

 private:
  zel::SunSchedule m_sun;
};

// A source of six full schedules, answered from memory, as the editor's rows are.
class CFullSource : public IScheduleSource {
 public:
  SlotAnswer SlotLine(ChangeMode mode, int line) override {
    return {SlotOutcome::kPicture, "C:\\Pictures\\" + std::to_string(mode) + "\\" + std::to_string(line) + ".bmp"};
  }
  SlotAnswer MonthDayLine(int month, int day) override {
    return {SlotOutcome::kPicture, "C:\\Pictures\\d\\" + std::to_string(month * 100 + day) + ".bmp"};
  }
  bool LoopListHeader(LoopHeader*) override { return false; }
  bool LoopEntry(std::int64_t, std::string*) override { return false; }
  CombinationFlags Flags() override { return {1, 1, 1, 1, 1, 1}; }
};

void Previews(double* sunMicros, double* combinationMicros, std::size_t* sunListed) {
  CFakeSystem system;
  const SunSchedule sun = EightEntries();
  for (const SunEntry& entry : sun.entries) system.WriteFile(entry.picture, "BM");
  testing::CUtcClock clock;
  Moment from;
  from.time = 1718841600;
  from.local = clock.Fields(from.time);
  CZelData settings(system);
  CSunSource sunSource(sun);
  settings.m_nMode = kSun;
  *sunMicros = MedianMicros(5, 20, [&](int) {
    CSelectionCore core(system, sunSource);
    *sunListed = core.ComingChanges(settings, from, clock, LoopState()).size();
  });
  CFullSource full;
  CZelData combination(system);
  combination.m_nMode = kCombination;
  *combinationMicros = MedianMicros(5, 1, [&](int) {
    CSelectionCore core(system, full);
    core.ComingChanges(combination, from, clock, LoopState());
  });
}

// The timed wakes of an idle changer over one day: each wake at the next change after the last.
int WakesPerDay(ChangeMode mode) {
  CSunCalendar calendar({35.6812, 139.7671});
  CNextChangeTime next(mode, {}, nullptr);
  if (mode == kSun) next.FollowSun(&calendar, {2, 3, 1, 2});
  testing::CUtcClock clock;
  Moment at;
  at.time = 1718841600;
  at.local = clock.Fields(at.time);
  const std::int64_t end = at.time + 86400;
  int wakes = 0;
  while (true) {
    const NextChange change = next.After(at, at, LoopState());
    if (change.outcome != NextChangeOutcome::kAt || change.time > end) break;
    ++wakes;
    at.time = change.time;
    at.local = clock.Fields(at.time);
  }
  return wakes;
}

}  // namespace
}  // namespace zel

int main() {
  const double tick = zel::ReadingTickMicros();
  const double day = zel::SolarDayMicros();
  std::printf("sun_bench: Tokyo, a fresh calendar for each day; median of 7 rounds\n");
  std::printf("  one solar day's phases and boundaries          %9.2f us\n", day);
  std::printf("  reading tick of the combination mode (reference) %7.2f us\n", tick);
  std::printf("  solar day against the reference: %.3fx   goal <= 1x\n", day / tick);
  double sun = 0, combination = 0;
  std::size_t listed = 0;
  zel::Previews(&sun, &combination, &listed);
  std::printf("  preview's 24 hours in the sun mode (%zu changes)  %9.1f us\n", listed, sun);
  std::printf("  combination preview's 24 hours (reference)      %9.1f us\n", combination);
  std::printf("  sun preview against the reference: %.3fx   goal <= 1x\n", sun / combination);
  const int sunWakes = zel::WakesPerDay(zel::kSun);
  const int hourWakes = zel::WakesPerDay(zel::kEveryHour);
  std::printf("  timed wakes over a day: sun mode %d, hour mode %d (reference): %.3fx   goal <= 1x\n", sunWakes,
              hourWakes, static_cast<double>(sunWakes) / hourWakes);
  return 0;
}
