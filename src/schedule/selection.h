// Which picture the desktop should show now: the changer's side of the selection core
// (selection_core.h) over the schedule files on disk and the system clock. The change mode of the
// settings record picks a schedule file, the local date and time (or, for the loop list, the update
// interval) pick a line, and the base wallpaper stands in whenever the schedule has nothing. The
// schedule files are read afresh at every call; nothing is cached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "schedule/loop_position.h"
#include "schedule/random_source.h"
#include "schedule/selection_core.h"
#include "shared/settings.h"

namespace zel {

class ISystem;
class CFileScheduleSource;

// What the change tick installs: the full path of the picture and how to show it.
struct WantedWallpaper {
  std::string path;
  std::int32_t position = 2;
  std::int32_t brightness = 100;
};

// The selection of the changer's main window. The window owns one for the life of the process and
// passes in, at each call, what it holds: the settings record, the current wallpaper, its copies
// of display position and brightness, and the loop state, which only the loop pick writes.
class CWallpaperSelector {
 public:
  // Seeds the generator with the current time.
  explicit CWallpaperSelector(ISystem& system);
  CWallpaperSelector(ISystem& system, std::unique_ptr<IRandomSource> random);
  ~CWallpaperSelector();

  // Where folder entries' pictures come from (the changer's kept listings); null: listed afresh
  // at each look, BMP only. Not owned.
  void SetFolderPictures(IFolderPictures* folders) { m_core->SetFolderPictures(folders); }

  // The wanted picture for now: the lookup of the mode (low seven bits of m_nMode; 8 to 127 work
  // as Daily), else the base wallpaper, through GetFullPath.
  WantedWallpaper SelectWallpaper(const CZelData& settings, const std::string& currentWallpaper,
                                  std::int32_t position, std::int32_t brightness, LoopState& loop);

  // The wanted pictures of a desktop of `monitors` monitors whose loop shows a picture of its own
  // on each (CMonitorLoop::Select): one per monitor in the loop's order, monitor 1's first, each
  // through GetFullPath; outside the loop mode or for one monitor the one wanted picture on every
  // monitor. currentWallpapers holds what each monitor shows, in the same order.
  std::vector<std::string> SelectPerMonitor(const CZelData& settings, const std::vector<std::string>& currentWallpapers,
                                            LoopState& loop, std::size_t monitors);

  // The same decision with its reasons, for a given moment.
  Selection Select(const CZelData& settings, const Moment& moment, const std::string& currentWallpaper,
                   LoopState& loop);

  // The per-mode lookups; each reads the local time itself and returns an empty string when the
  // schedule has nothing for now.
  std::string LookupMonthDay();    // first line of zel_Daily.dat keyed "%02d%02d" month, day
  std::string LookupDayOfMonth();  // line = day of the month
  std::string LookupWeekday();     // line = weekday + 1, Sunday first
  std::string LookupMonth();       // line = month
  std::string LookupHour();        // line = hour + 1
  std::string LookupMinute();      // line = minute + 1

  // The loop list: when a pick is due (first call of the process, or the interval has passed
  // since the last pick) the next entry in turn or at random; otherwise currentWallpaper. An index
  // outside the list finds nothing, and the next pick in turn goes on from it.
  std::string PickFromLoop(const std::string& currentWallpaper, LoopState& loop);

  // The combination: minute, hour, weekday, month, day of the month, month-day, each only when its
  // flag is set; the first that has a picture.
  std::string LookupCombination();

 private:
  // Now, as the system clock tells it.
  Moment Current();
  std::string LookupTimed(ChangeMode mode);

  ISystem& m_system;
  std::unique_ptr<IRandomSource> m_random;
  // One source and core for the life of the selector: the source reads the files afresh at each
  // lookup, and the core keeps what a timed row's folder chose for its period.
  std::unique_ptr<CFileScheduleSource> m_source;
  std::unique_ptr<CSelectionCore> m_core;
};

}  // namespace zel
