// The cost of one idle change tick's logic: the files are watched, nothing changed, the minute is
// the same, so the tick decides that there is nothing to do. The reference, measured in the same
// run, is the tick that reads everything (the folder cannot be watched): the settings stamp and,
// in the combination mode with only the month-day schedule holding pictures, all seven schedule
// files to their ends. Goal: an idle tick of at most 50 us.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "schedule/selection.h"
#include "changer/tick_gate.h"
#include "shared/file_list.h"
#include "shared/full_path.h"
#include "shared/schedule_files.h"
#include "shared/settings.h"
#include "support/fake_system.h"

namespace zel {
namespace {

// The desktop of the bench: one monitor.
std::size_t OneMonitor() { return 1; }

using testing::CFakeSystem;

// The combination mode on 31 December at 23:59 with every condition set, and only the month-day
// schedule holding pictures: a tick that reads asks every schedule.
void WriteInstallation(CFakeSystem& system) {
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
}

struct Figure {
  double microsPerTick = 0;
  int opensPerTick = 0;
};

// The median of several rounds of `ticks` ticks after the first one.
Figure MeasureTicks(bool watched, int ticks) {
  CFakeSystem system;
  system.refuseWatches = !watched;
  WriteInstallation(system);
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

  std::vector<double> rounds;
  int opens = 0;
  for (int round = 0; round < 7; ++round) {
    const int before = system.fileOpens;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < ticks; ++i) {
      const TickDecision decision = tick(current);
      if (decision.install) current = decision.pictures;
    }
    const auto stop = std::chrono::steady_clock::now();
    rounds.push_back(std::chrono::duration<double, std::micro>(stop - start).count() / ticks);
    opens = (system.fileOpens - before) / ticks;
  }
  std::sort(rounds.begin(), rounds.end());
  return {rounds[rounds.size() / 2], opens};
}

}  // namespace
}  // namespace zel

int main() {
  const zel::Figure reading = zel::MeasureTicks(false, 200);
  const zel::Figure idle = zel::MeasureTicks(true, 200000);
  std::printf("tick_bench: combination mode, only the month-day schedule full, nothing changed\n");
  std::printf("  tick that reads every file (reference) %10.3f us   %d file opens per tick\n", reading.microsPerTick,
              reading.opensPerTick);
  std::printf("  idle tick with the folder watched      %10.3f us   %d file opens per tick\n", idle.microsPerTick,
              idle.opensPerTick);
  std::printf("  idle tick against the reading tick: %.5fx   goal: idle tick <= 50 us\n",
              idle.microsPerTick / reading.microsPerTick);
  return 0;
}
