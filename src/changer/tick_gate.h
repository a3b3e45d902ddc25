// What one change tick has to do. An idle tick opens no file: the folders whose files the tick
// reads (the settings file's folder and the schedule files' folder) are watched with a change
// notification, and the settings stamp and the schedule files are read again only after a change
// was signalled. The wanted picture is worked out again only when a file changed, the clock has
// entered a new minute (every schedule looks at the time to the minute at most), the loop list's
// update interval has run out, the clock was set back or took a new offset from UTC, or a
// reinstall was asked for. It also tells when the clock can next change the picture
// (NextChangeAfterNow, a query without side effects), from what it last read, so that the main
// window can sleep until then. A folder that cannot be watched is read at every tick, and then
// every tick works out the picture again, as with no watching at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "schedule/loop_position.h"
#include "schedule/next_change_time.h"
#include "schedule/selection.h"
#include "schedule/sun_calendar.h"
#include "shared/settings.h"
#include "shared/sun_schedule.h"

namespace zel {

class IFolderWatch;
class ISystem;

// What the file part of one tick came to.
struct TickDecision {
  bool reloaded = false;  // the settings file had a new stamp and was loaded again
  bool install = false;   // the wanted picture is to be installed (a change)
  WantedWallpaper wanted; // when install; with a picture on each monitor, monitor 1's
  // What each monitor is to show, in the loop's order of the monitors, when the loop shows a
  // picture of its own on each (LoopShowsPicturePerMonitorOn, shared/monitor_option.h); otherwise the one
  // wanted picture.
  std::vector<std::string> pictures;
};


class CTickGate {
 public:
  explicit CTickGate(ISystem& system);
  ~CTickGate();
  CTickGate(const CTickGate&) = delete;
  CTickGate& operator=(const CTickGate&) = delete;

  // Starts watching the folders of these files (full paths; each folder once, letter case
  // ignored). Call it before the files are first read, so that no write after the watch began
  // goes unseen.
  void WatchFoldersOf(const std::vector<std::string>& files);

  // The first step of every tick: takes the folders' change signals (each notification is armed
  // again at once; a signal is kept until a tick reads the files), reads the clock once for the
  // whole tick and, where no change is pending, reads what the mode asks of a file that was never
  // read (ReadFilesTheModeNeeds).
  void BeginTick(const CZelData& settings);

  // Whether this tick has anything to look at: a change was signalled (the signal is kept until a
  // tick reads), the files are not watched, nothing has been read yet, the minute is new, the
  // clock was moved, the loop list is due or a reinstall is pending. Opens no file and changes
  // nothing; the main window asks it once a tick, after BeginTick, before it looks for the
  // settings editor.
  bool Due(const CZelData& settings, const LoopState& loop) const;

  // One tick that Due found due. After a signalled change it loads the settings again
  // when their stamp is new (and reads the loop list's header in the loop mode); then it asks the
  // selector for the wanted picture (with the settings' display position and brightness), or for
  // one on each monitor where the loop shows a picture of its own on each,
  // and installs when they differ from currentWallpapers (what each monitor shows, in the loop's
  // order; one entry for one picture on every monitor), the settings were reloaded or a
  // reinstall is pending (which it then takes).
  // The monitors are counted (countMonitors) only where the loop mode and the option ask, since
  // asking the system costs a tick that installs nothing its calls.
  TickDecision Decide(CZelData& settings, CWallpaperSelector& selector, const std::vector<std::string>& currentWallpapers,
                      const std::function<std::size_t()>& countMonitors, LoopState& loop);

  // The next tick installs the wanted picture even when it is the current one (the display
  // changed, for instance). It stays pending until a tick installs.
  void RequestReinstall() { m_bReinstall = true; }
  // The clock or the time zone was set (WM_TIMECHANGE): the next tick works the picture out
  // again, with the local fields as they are now, even within the same minute of UTC.
  void RequestReselect() { m_bReselect = true; }
  bool ReinstallPending() const { return m_bReinstall; }

  // True while every watched folder has a notification.
  bool Watching() const { return m_bWatching; }
  // Whether this tick's BeginTick took a change signal (or the files are not watched): the files
  // may have been saved since anything last read them.
  bool NewSignal() const { return m_bNewSignal; }

  // The step the main window takes before it asks NextChangeAfterNow: reads what the mode asks
  // of a file that was never read (ReadFilesTheModeNeeds), and notes a clock set back or moved
  // to a new offset from UTC since the picture was last worked out, so that the next tick works
  // it out again even within the same minute of UTC (RequestReselect).
  void PrepareNextChange(const CZelData& settings);
  // Reads, for the settings' mode, the loop list's header, the combination's flags or the sun
  // schedule where the ticks never read them (the mode came without a file change); nothing
  // otherwise.
  void ReadFilesTheModeNeeds(const CZelData& settings);

  // When the clock can next change the wanted picture (the main window sleeps until then): the
  // first boundary after the moment the picture was last worked out for, from the mode, the
  // combination's flags and the loop list's header as last read and the loop state; now when
  // nothing was worked out yet, or the clock was set back or took a new offset since. At or
  // before now: due. Opens no file and changes nothing.
  NextChange NextChangeAfterNow(const CZelData& settings, const LoopState& loop) const;

  // The files may have changed without a signal (a network folder can lose one): the next tick
  // reads them as after a signalled change.
  void AssumeFilesChanged() { m_bFilesPending = true; }

 private:
  // Whether the loop list falls due at now, by the header as last read.
  bool LoopDue(const CZelData& settings, const LoopState& loop, std::int64_t now) const;
  // Records that the picture was worked out at the time BeginTick read.
  void Selected();
  void ReadLoopHeader();
  void ReadCombinationFlags();
  void ReadSunSchedule();
  // The sun mode: the picture was worked out before a phase or part boundary that has come.
  bool SunDue(const CZelData& settings, std::int64_t now) const;
  // The sun's calendar for the schedule last read and its entry counts; null without a place.
  CSunCalendar* SunCalendar(SunPartCounts* counts) const;

  ISystem& m_system;
  std::vector<std::unique_ptr<IFolderWatch>> m_watches;
  bool m_bWatching = false;     // false until WatchFoldersOf has watched every folder
  bool m_bFilesPending = true;  // a change was signalled (or nothing read yet), not read since
  bool m_bNewSignal = false;    // this tick's BeginTick took a signal
  bool m_bSelected = false;     // the picture has been worked out at least once
  std::int64_t m_nMinute = 0;     // the minute (seconds / 60) the picture was last worked out in
  std::int64_t m_nDueMinute = 0;  // the minute this tick's BeginTick read
  std::int64_t m_nDueTime = 0;    // and its time
  Moment m_selected;              // the moment the picture was last worked out for
  bool m_bReselect = false;       // the clock moved since: the next tick works the picture out
  bool m_bReinstall = false;
  // The loop list as last read: when it has entries, its interval makes picks fall due.
  bool m_bLoopHeaderRead = false;
  std::int32_t m_nLoopCount = 0;
  std::int32_t m_nLoopInterval = 0;
  bool m_bLoopListPresent = false;
  // The combination's flags as last read.
  bool m_bFlagsRead = false;
  CombinationFlags m_flags{};

  bool m_bSunRead = false;
  SunSchedule m_sun;
  std::unique_ptr<CSunCalendar> m_sunCalendar;
};

}  // namespace zel
