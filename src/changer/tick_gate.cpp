#include "changer/tick_gate.h"

#include <algorithm>

#include "shared/monitor_option.h"
#include "shared/schedule_files.h"
#include "shared/system.h"
#include "shared/text_stream.h"

namespace zel {

namespace {

// The folder part of a full path, with its backslash: "C:\zel\a.dat" gives "C:\zel\".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Lowered(std::string text) {
  // ASCII only: a trail byte of a double-byte character is never changed.
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Whole minutes since 1970, rounded down also before it.
std::int64_t MinuteOf(std::int64_t seconds) {
  return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
}

}  // namespace

CTickGate::CTickGate(ISystem& system) : m_system(system) {}

CTickGate::~CTickGate() = default;

void CTickGate::WatchFoldersOf(const std::vector<std::string>& files) {
  m_watches.clear();
  std::vector<std::string> folders;
  bool all = true;
  for (const std::string& file : files) {
    const std::string folder = FolderOf(file);
    if (folder.empty()) {
      all = false;
      continue;
    }
    const std::string key = Lowered(folder);
    if (std::find(folders.begin(), folders.end(), key) != folders.end()) continue;
    folders.push_back(key);
    std::unique_ptr<IFolderWatch> watch = m_system.WatchFolder(folder);
    if (watch == nullptr) {
      all = false;
      continue;
    }
    m_watches.push_back(std::move(watch));
  }
  m_bWatching = all && !m_watches.empty();
}

void CTickGate::ReadLoopHeader() {
  m_bLoopHeaderRead = true;
  m_nLoopCount = 0;
  m_nLoopInterval = 0;
  m_bLoopListPresent = false;
  CFileReader reader;
  if (!OpenScheduleFile(m_system, kLoop, &reader)) return;
  m_bLoopListPresent = true;
  const LoopHeader header = zel::ReadLoopHeader(reader);
  m_nLoopCount = header.count;
  m_nLoopInterval = header.interval;
}

void CTickGate::ReadCombinationFlags() {
  m_bFlagsRead = true;
  m_flags = zel::ReadCombinationFlags(m_system);
}

void CTickGate::ReadSunSchedule() {
  m_bSunRead = true;
  LoadSunSchedule(m_system, &m_sun);
  const bool samePlace = m_sunCalendar && m_sunCalendar->Place().latitude == m_sun.place.latitude &&
                         m_sunCalendar->Place().longitude == m_sun.place.longitude;
  if (!m_sun.hasLocation) {
    m_sunCalendar.reset();
  } else if (!samePlace) {
    m_sunCalendar = std::make_unique<CSunCalendar>(m_sun.place);
  }
}

CSunCalendar* CTickGate::SunCalendar(SunPartCounts* counts) const {
  *counts = SunPartCounts{};
  for (const SunEntry& entry : m_sun.entries) ++(*counts)[static_cast<std::size_t>(entry.phase)];
  return m_sunCalendar.get();
}

bool CTickGate::SunDue(const CZelData& settings, std::int64_t now) const {
  if (ChangerMode(settings.m_nMode) != kSun || !m_bSelected) return false;
  SunPartCounts counts;
  CSunCalendar* calendar = SunCalendar(&counts);
  if (calendar == nullptr) return false;
  // Two boundaries can fall within one minute (many entries in a short twilight).
  return now < m_selected.time || calendar->PartAt(m_selected.time, counts).nextChange <= now;
}

void CTickGate::PrepareNextChange(const CZelData& settings) {
  ReadFilesTheModeNeeds(settings);
  if (!m_bSelected) return;
  // Set back, or a new offset from UTC (possibly within the same minute of UTC, which Due looks
  // at): the next tick works the picture out again.
  Moment now;
  now.time = m_system.Now();
  now.local = m_system.LocalTime(now.time);
  if (now.time < m_selected.time ||
      CNextChangeTime::ClockOffset(now) != CNextChangeTime::ClockOffset(m_selected)) {
    m_bReselect = true;
  }
}

void CTickGate::ReadFilesTheModeNeeds(const CZelData& settings) {
  const ChangeMode mode = ChangerMode(settings.m_nMode);
  if (mode == kLoop && !m_bLoopHeaderRead) ReadLoopHeader();
  if (mode == kCombination && !m_bFlagsRead) ReadCombinationFlags();
  if (mode == kSun && !m_bSunRead) ReadSunSchedule();
}

NextChange CTickGate::NextChangeAfterNow(const CZelData& settings, const LoopState& loop) const {
  const ChangeMode mode = ChangerMode(settings.m_nMode);
  LoopHeader header;
  header.count = m_nLoopCount;
  header.interval = m_nLoopInterval;
  CNextChangeTime next(mode, m_flags, m_bLoopListPresent ? &header : nullptr);
  if (mode == kSun) {
    SunPartCounts counts;
    CSunCalendar* calendar = SunCalendar(&counts);
    next.FollowSun(calendar, counts);
  }
  Moment now;
  now.time = m_system.Now();
  now.local = m_system.LocalTime(now.time);
  if (!m_bSelected) return NextChange{NextChangeOutcome::kAt, now.time};  // nothing worked out yet
  // A clock set back or a new offset from UTC is due at once (After says so); PrepareNextChange
  // has noted it for the tick that comes then.
  return next.After(m_selected, now, loop);
}

bool CTickGate::LoopDue(const CZelData& settings, const LoopState& loop, std::int64_t now) const {
  if (ChangerMode(settings.m_nMode) != kLoop) return false;
  // A list without entries gives the base wallpaper whatever the time; one with entries picks
  // by the loop's own rule (its interval run out, or the clock set back past the last pick).
  if (m_nLoopCount < 1) return false;
  return LoopPickDue(loop, now, m_nLoopInterval);
}

void CTickGate::BeginTick(const CZelData& settings) {
  // Every watch is asked, so each one is armed again even when an earlier one already signalled.
  m_bNewSignal = !m_bWatching;  // the files may differ at any tick
  for (const std::unique_ptr<IFolderWatch>& watch : m_watches) {
    if (watch->TakeChange()) m_bNewSignal = true;
  }
  if (m_bNewSignal) m_bFilesPending = true;
  // Taken before the selection reads the clock, so a minute that begins while it works is seen
  // again at the next tick.
  const std::int64_t now = m_system.Now();
  m_nDueTime = now;
  m_nDueMinute = MinuteOf(now);
  // A pending change reads the files anyway (Decide).
  if (!m_bFilesPending) ReadFilesTheModeNeeds(settings);
}

bool CTickGate::Due(const CZelData& settings, const LoopState& loop) const {
  if (m_bFilesPending || m_bReinstall || !m_bSelected || m_nDueMinute != m_nMinute) return true;
  if (m_bReselect) return true;
  if (SunDue(settings, m_nDueTime)) return true;
  return LoopDue(settings, loop, m_nDueTime);
}

void CTickGate::Selected() {
  m_bSelected = true;
  m_nMinute = m_nDueMinute;
  m_selected.time = m_nDueTime;
  m_selected.local = m_system.LocalTime(m_nDueTime);
  m_bReselect = false;
}

TickDecision CTickGate::Decide(CZelData& settings, CWallpaperSelector& selector,
                              const std::vector<std::string>& currentWallpapers,
                              const std::function<std::size_t()>& countMonitors, LoopState& loop) {
  TickDecision decision;
  // The signals were taken and the notifications armed again in BeginTick, before anything is read.
  const bool filesChanged = m_bFilesPending;
  m_bFilesPending = false;
  if (filesChanged && settings.IsChanged()) {
    settings.LoadSettings();
    decision.reloaded = true;
  }
  if (filesChanged && ChangerMode(settings.m_nMode) == kLoop) ReadLoopHeader();
  if (filesChanged && ChangerMode(settings.m_nMode) == kCombination) ReadCombinationFlags();
  if (filesChanged && ChangerMode(settings.m_nMode) == kSun) ReadSunSchedule();
  const std::string current = currentWallpapers.empty() ? std::string() : currentWallpapers.front();
  const std::size_t monitors = LoopShowsPicturePerMonitor(settings) ? countMonitors() : 1;
  if (LoopShowsPicturePerMonitorOn(settings, monitors)) {
    decision.pictures = selector.SelectPerMonitor(settings, currentWallpapers, loop, monitors);
    decision.wanted.path = decision.pictures.front();
    decision.wanted.position = settings.m_nPosition;
    decision.wanted.brightness = settings.m_nBrightness;
  } else {
    decision.wanted = selector.SelectWallpaper(settings, current, settings.m_nPosition, settings.m_nBrightness, loop);
    decision.pictures = {decision.wanted.path};
  }
  Selected();
  decision.install = decision.pictures != currentWallpapers || decision.reloaded || m_bReinstall;
  if (decision.install) m_bReinstall = false;
  return decision;
}

}  // namespace zel
