#include "changer/tick_gate.h"

#include <algorithm>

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
std::int64_t MinuteOf(std::int32_t seconds) {
  const std::int64_t s = seconds;
  return s >= 0 ? s / 60 : -((-s + 59) / 60);
}

}  // namespace

std::int32_t TimerInterval(std::int32_t storedInterval) {
  return std::clamp(storedInterval, kMinTimerInterval, kMaxTimerInterval);
}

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
  CFileReader reader;
  if (!OpenScheduleFile(m_system, kLoop, &reader)) return;
  const LoopHeader header = zel::ReadLoopHeader(reader);
  m_nLoopCount = header.count;
  m_nLoopInterval = header.interval;
}

bool CTickGate::LoopDue(const CZelData& settings, const LoopState& loop, std::int32_t now) {
  if (ChangerMode(settings.m_nMode) != kLoop) return false;
  if (!m_bLoopHeaderRead) ReadLoopHeader();  // only when the loop mode came without a file change
  // A list without entries gives the base wallpaper whatever the time; one with entries picks
  // again when its interval has run out (sums in 64 bits: both values can be any 32-bit number).
  if (m_nLoopCount < 1) return false;
  return loop.lastLoopChange < 0 ||
         static_cast<std::int64_t>(now) >= static_cast<std::int64_t>(loop.lastLoopChange) + m_nLoopInterval;
}

bool CTickGate::Due(const CZelData& settings, const LoopState& loop) {
  // Every watch is asked, so each one is armed again even when an earlier one already signalled.
  for (const std::unique_ptr<IFolderWatch>& watch : m_watches) {
    if (watch->TakeChange()) m_bFilesPending = true;
  }
  if (!m_bWatching) m_bFilesPending = true;  // the files may differ at any tick
  // Taken before the selection reads the clock, so a minute that begins while it works is seen
  // again at the next tick.
  const std::int32_t now = m_system.Now();
  m_nDueMinute = MinuteOf(now);
  if (m_bFilesPending || m_bReinstall || !m_bSelected || m_nDueMinute != m_nMinute) return true;
  return LoopDue(settings, loop, now);
}

void CTickGate::Selected() {
  m_bSelected = true;
  m_nMinute = m_nDueMinute;
}

TickDecision CTickGate::Decide(CZelData& settings, CWallpaperSelector& selector, const std::string& currentWallpaper,
                              LoopState& loop) {
  TickDecision decision;
  if (!Due(settings, loop)) return decision;
  // The signals were taken and the notifications armed again in Due, before anything is read.
  const bool filesChanged = m_bFilesPending;
  m_bFilesPending = false;
  if (filesChanged && settings.IsChanged()) {
    settings.LoadSettings();
    decision.reloaded = true;
  }
  if (filesChanged && ChangerMode(settings.m_nMode) == kLoop) ReadLoopHeader();
  decision.wanted = selector.SelectWallpaper(settings, currentWallpaper, settings.m_nPosition,
                                             settings.m_nBrightness, loop);
  Selected();
  decision.install = decision.wanted.path != currentWallpaper || decision.reloaded || m_bReinstall;
  if (decision.install) m_bReinstall = false;
  return decision;
}

}  // namespace zel
