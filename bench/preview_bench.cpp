// Cost of the schedule preview's coming changes: 24 hours looked at minute by minute over the
// editor's rows, in the combination mode with all six schedules full (a change every minute, the
// list at its longest). The reference, measured in the same run, is what the changer spends on
// the same day of ticks: 1,440 selections that read the saved schedule files. Goal: the preview's
// whole day costs no more than the changer's day of ticks, and stays under 100 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "schedule/selection.h"
#include "schedule/selection_core.h"
#include "setup/row_schedule_source.h"
#include "setup/schedule_preview.h"
#include "shared/schedule_files.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

// Local fields that advance one minute per 60 seconds from 31 December 00:00, the last rows of
// the month-day schedule (the day after counts as a 32nd, which no row holds).
class CMinuteClock : public ILocalClock {
 public:
  LocalTimeFields Fields(std::int64_t time) override {
    const int minutes = static_cast<int>((time - kStart) / 60);
    LocalTimeFields f;
    f.year = 2024;
    f.month = 12;
    f.day = 31 + minutes / 1440;
    f.weekday = (1 + minutes / 1440) % 7;
    f.hour = (minutes / 60) % 24;
    f.minute = minutes % 60;
    f.second = static_cast<int>((time - kStart) % 60);
    return f;
  }
  static constexpr std::int64_t kStart = 1704067200;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

template <typename Work>
double MedianSeconds(int runs, Work work) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return Median(seconds);
}

// minuteFull: every schedule full, so the minute answers at once and every minute is a change;
// otherwise only the month-day schedule has pictures and each minute reads all six.
void Run(bool minuteFull) {
  CFakeSystem system;
  CRowScheduleSource rows;
  for (ChangeMode mode : {kDaily, kDayByDay, kDayOfTheWeek, kEveryMon, kEveryHour, kEveryMin}) {
    ScheduleRows page = MakeFixedRows(mode);
    for (std::size_t k = 0; k < page.rows.size() && (minuteFull || mode == kDaily); ++k) {
      page.rows[k].back() = "C:\\Pictures\\" + std::string(ScheduleBaseName(mode)) + "\\" + std::to_string(k) + ".bmp";
      system.WriteFile(page.rows[k].back(), "BM");
    }
    SaveScheduleRows(system, page);
    rows.SetRows(page);
  }
  CZelData settings(system);
  settings.m_nMode = kCombination;
  CMinuteClock clock;
  Moment from;
  from.time = CMinuteClock::kStart;
  from.local = clock.Fields(from.time);

  std::size_t listed = 0;
  const double preview = MedianSeconds(5, [&] {
    CSelectionCore core(system, rows);
    listed = core.ComingChanges(settings, from, clock, LoopState()).size();
  });
  const double ticks = MedianSeconds(5, [&] {
    CWallpaperSelector selector(system);
    LoopState loop;
    for (int minute = 0; minute < 1440; ++minute) {
      system.now = from.time + minute * 60;
      system.localTime = clock.Fields(system.now);
      selector.SelectWallpaper(settings, std::string(), 2, 100, loop);
    }
  });
  std::printf("preview_bench: combination, %s, %zu changes listed; median of 5 runs\n",
              minuteFull ? "six full schedules" : "only the month-day schedule full", listed);
  std::printf("  coming changes over 24 hours      %9.2f ms   goal < 100 ms\n", preview * 1000);
  std::printf("  changer's 1,440 ticks (reference) %9.2f ms\n", ticks * 1000);
  std::printf("  preview against the reference: %.2fx   goal <= 1x\n", preview / ticks);
}

}  // namespace
}  // namespace zel

int main() {
  zel::Run(true);
  zel::Run(false);
  return 0;
}
