/*
 * Ties the schedule files, the system clock and the random generator to the selection core, which
 * makes each decision. A public call reads the moment, lets the core decide and closes the loop
 * file on return. The loop state belongs to the caller and carries the loop's position from one
 * call to the next.
 */
#include "schedule/selection.h"

#include "schedule/file_schedule_source.h"
#include "schedule/monitor_loop.h"
#include "shared/system.h"

namespace zel {

namespace {

// Closes the file source's loop file at the end of a selection.
class CClosedAfter {
 public:
  explicit CClosedAfter(CFileScheduleSource& source) : m_source(source) {}
  // Runs on every way out of the scope, exceptions included, and only after the return value has
  // been built.
  ~CClosedAfter() { m_source.Close(); }

 private:
  CFileScheduleSource& m_source;
};

}  // namespace

CWallpaperSelector::CWallpaperSelector(ISystem& system)
    : CWallpaperSelector(system, std::make_unique<CSeededRandom>(static_cast<std::uint32_t>(system.Now()))) {}

// The core holds a reference to the source, so m_source must stay declared before m_core: built
// first, destroyed last.
CWallpaperSelector::CWallpaperSelector(ISystem& system, std::unique_ptr<IRandomSource> random)
    : m_system(system),
      m_random(std::move(random)),
      m_source(std::make_unique<CFileScheduleSource>(system)),
      m_core(std::make_unique<CSelectionCore>(system, *m_source)) {}

// Defined here because the header only forward-declares CFileScheduleSource, and unique_ptr needs
// the complete type to delete it.
CWallpaperSelector::~CWallpaperSelector() = default;

// The local fields come from the same clock reading as the time, so the two cannot fall on
// different sides of a minute or midnight.
Moment CWallpaperSelector::Current() {
  Moment moment;
  moment.time = m_system.Now();
  moment.local = m_system.LocalTime(moment.time);
  return moment;
}

Selection CWallpaperSelector::Select(const CZelData& settings, const Moment& moment,
                                     const std::string& currentWallpaper, LoopState& loop) {
  CClosedAfter closed(*m_source);
  return m_core->Select(settings, moment, currentWallpaper, loop, *m_random);
}

WantedWallpaper CWallpaperSelector::SelectWallpaper(const CZelData& settings, const std::string& currentWallpaper,
                                                    std::int32_t position, std::int32_t brightness, LoopState& loop) {
  WantedWallpaper wanted;
  wanted.path = Select(settings, Current(), currentWallpaper, loop).picture;
  wanted.position = position;
  wanted.brightness = brightness;
  return wanted;
}

std::vector<std::string> CWallpaperSelector::SelectPerMonitor(const CZelData& settings,
                                                             const std::vector<std::string>& currentWallpapers,
                                                             LoopState& loop, std::size_t monitors) {
  // Declared before perMonitor, so the file is closed only after that object is gone.
  CClosedAfter closed(*m_source);
  CMonitorLoop perMonitor(*m_core, *m_source);
  std::vector<std::string> pictures;
  for (const Selection& s : perMonitor.Select(settings, Current(), currentWallpapers, loop, *m_random, monitors)) {
    pictures.push_back(s.picture);
  }
  return pictures;
}

// Returns the scheduled picture rather than the final one, so an empty slot stays empty instead of
// becoming the base wallpaper.
std::string CWallpaperSelector::LookupTimed(ChangeMode mode) {
  CClosedAfter closed(*m_source);
  return m_core->LookupTimed(mode, Current().local).scheduled;
}

std::string CWallpaperSelector::LookupMonthDay() { return LookupTimed(kDaily); }
std::string CWallpaperSelector::LookupDayOfMonth() { return LookupTimed(kDayByDay); }
std::string CWallpaperSelector::LookupWeekday() { return LookupTimed(kDayOfTheWeek); }
std::string CWallpaperSelector::LookupMonth() { return LookupTimed(kEveryMon); }
std::string CWallpaperSelector::LookupHour() { return LookupTimed(kEveryHour); }
std::string CWallpaperSelector::LookupMinute() { return LookupTimed(kEveryMin); }

std::string CWallpaperSelector::PickFromLoop(const std::string& currentWallpaper, LoopState& loop) {
  CClosedAfter closed(*m_source);
  return m_core->PickFromLoop(Current(), currentWallpaper, loop, *m_random).scheduled;
}

std::string CWallpaperSelector::LookupCombination() {
  CClosedAfter closed(*m_source);
  return m_core->LookupCombination(Current().local).scheduled;
}

}  // namespace zel
