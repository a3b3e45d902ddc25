/*
 * Works out which picture is wanted now. SelectWallpaper picks one lookup by mode; the calendar
 * lookups open their schedule file afresh and keep nothing between calls, while the loop carries
 * its time and position in the caller's LoopState. An empty string means no picture throughout,
 * which lets a lookup give way to the next condition and finally to the base wallpaper.
 */
#include "changer/selection.h"

#include <cstdio>

#include "shared/file_list.h"
#include "shared/schedule_files.h"
#include "shared/system.h"
#include "shared/text_stream.h"

namespace zel {

CWallpaperSelector::CWallpaperSelector(ISystem& system)
    : CWallpaperSelector(system, std::make_unique<SeededRandom>(static_cast<std::uint32_t>(system.Now()))) {}

CWallpaperSelector::CWallpaperSelector(ISystem& system, std::unique_ptr<RandomSource> random)
    : m_system(system), m_random(std::move(random)) {}

// An unknown mode matches no case and so ends at the base wallpaper, like an empty slot. Only loop
// mode uses currentWallpaper and changes loop.
WantedWallpaper CWallpaperSelector::SelectWallpaper(const CZelData& settings, const std::string& currentWallpaper,
                                                    std::int32_t position, std::int32_t brightness, LoopState& loop) {
  std::string result;
  switch (ChangerMode(settings.m_nMode)) {
    case kDaily: result = LookupMonthDay(); break;
    case kDayByDay: result = LookupDayOfMonth(); break;
    case kDayOfTheWeek: result = LookupWeekday(); break;
    case kEveryMon: result = LookupMonth(); break;
    case kEveryHour: result = LookupHour(); break;
    case kEveryMin: result = LookupMinute(); break;
    case kCombination: result = LookupCombination(); break;
    case kLoop: result = PickFromLoop(currentWallpaper, loop); break;
  }
  if (result.empty()) result = settings.GetBaseWallpaper();
  WantedWallpaper wanted;
  wanted.path = GetFullPath(m_system, result);
  wanted.position = position;
  wanted.brightness = brightness;
  return wanted;
}

std::string CWallpaperSelector::LookupSlot(ChangeMode mode, int line) {
  if (line < 1 || static_cast<std::size_t>(line) > ScheduleSlotCount(mode)) return std::string();
  FileReader reader;
  if (!OpenScheduleFile(m_system, mode, &reader)) return std::string();
  std::string text;
  for (int k = 1; k <= line; ++k) {
    // Lines before the wanted one are only skipped; a missing line leaves the slot empty.
    if (reader.ReadLine(k == line ? kMaxTextLine : 0, &text) != FileReader::Line::kComplete) return std::string();
  }
  return text;
}

std::string CWallpaperSelector::LookupMonthDay() {
  const LocalTimeFields now = m_system.LocalTime(m_system.Now());
  FileReader reader;
  if (!OpenScheduleFile(m_system, kDaily, &reader)) return std::string();
  char key[16];
  std::snprintf(key, sizeof key, "%02d%02d", now.month, now.day);
  std::string line;
  while (reader.ReadLine(kMaxTextLine, &line) == FileReader::Line::kComplete) {
    // The first line keyed with today counts; a line shorter than the key never matches.
    if (line.size() >= 4 && line.compare(0, 4, key) == 0) return line.substr(4);
  }
  return std::string();
}

std::string CWallpaperSelector::LookupDayOfMonth() {
  return LookupSlot(kDayByDay, m_system.LocalTime(m_system.Now()).day);
}

std::string CWallpaperSelector::LookupWeekday() {
  return LookupSlot(kDayOfTheWeek, m_system.LocalTime(m_system.Now()).weekday + 1);
}

std::string CWallpaperSelector::LookupMonth() { return LookupSlot(kEveryMon, m_system.LocalTime(m_system.Now()).month); }

std::string CWallpaperSelector::LookupHour() {
  return LookupSlot(kEveryHour, m_system.LocalTime(m_system.Now()).hour + 1);
}

std::string CWallpaperSelector::LookupMinute() {
  return LookupSlot(kEveryMin, m_system.LocalTime(m_system.Now()).minute + 1);
}

// Keeps the current picture until the interval has passed, then advances loop and reads the list
// line it names. The header must be read first, because the list lines are counted from just after
// it.
std::string CWallpaperSelector::PickFromLoop(const std::string& currentWallpaper, LoopState& loop) {
  FileReader reader;
  if (!OpenScheduleFile(m_system, kLoop, &reader)) return std::string();
  const LoopHeader header = ReadLoopHeader(reader);
  if (header.count < 1) return std::string();

  // Sums in 64 bits: an interval or a handed-over position from a file can be any 32-bit value.
  const std::int64_t now = m_system.Now();
  // A negative lastLoopChange makes the first call due at once. With a last change at 1000 and an
  // interval of 60, the next is due from 1060 on.
  const bool due = loop.lastLoopChange < 0 ||
                   now >= static_cast<std::int64_t>(loop.lastLoopChange) + header.interval;
  if (!due) return currentWallpaper;

  // Stored before the line is read, so a pick that finds no line still uses up its interval.
  loop.lastLoopChange = static_cast<std::int32_t>(now);
  // In order, the start value -1 gives 0, and after position 2 of 3 pictures, 3 % 3 wraps to 0.
  const std::int64_t n = header.random != 0 ? m_random->Next() : static_cast<std::int64_t>(loop.loopPosition) + 1;
  // Truncating division: a negative n gives a negative (or zero) index, which finds no line.
  const std::int64_t index = n % header.count;
  loop.loopPosition = static_cast<std::int32_t>(index);

  std::string result;
  if (index < 0) return result;
  std::string line;
  for (std::int64_t k = 0; k <= index; ++k) {
    // Only the picked line is kept; reading stops there. A list shorter than the index finds none.
    if (reader.ReadLine(k == index ? kMaxLoopLine : 0, &line) != FileReader::Line::kComplete) return result;
  }
  return GetFullPath(m_system, line);
}

std::string CWallpaperSelector::LookupCombination() {
  const CombinationFlags flags = ReadCombinationFlags(m_system);
  using Lookup = std::string (CWallpaperSelector::*)();
  struct Condition {
    ChangeMode flag;
    Lookup lookup;
  };
  // Precedence: the finest condition that has a picture wins.
  static constexpr Condition kOrder[] = {
      {kEveryMin, &CWallpaperSelector::LookupMinute},   {kEveryHour, &CWallpaperSelector::LookupHour},
      {kDayOfTheWeek, &CWallpaperSelector::LookupWeekday}, {kEveryMon, &CWallpaperSelector::LookupMonth},
      {kDayByDay, &CWallpaperSelector::LookupDayOfMonth}, {kDaily, &CWallpaperSelector::LookupMonthDay},
  };
  // A set flag whose slot is empty does not end the search. With minute and weekday set and no
  // picture for this minute, the weekday's picture is used.
  for (const Condition& condition : kOrder) {
    if (flags[condition.flag] == 0) continue;
    std::string result = (this->*condition.lookup)();
    if (!result.empty()) return result;
  }
  return std::string();
}

}  // namespace zel
