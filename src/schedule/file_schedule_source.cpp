/*
 * Answers schedule lookups by reading the schedule files line by line. Slot and date lookups each
 * use a reader that lives only for the call. The loop list takes two steps: LoopListHeader leaves
 * its reader in m_loop just past the header, then LoopEntry or LoopEntries takes that reader over
 * and reads on.
 */
#include "schedule/file_schedule_source.h"

#include "schedule/month_day_line.h"
#include "shared/system.h"

namespace zel {

SlotAnswer CFileScheduleSource::SlotLine(ChangeMode mode, int line) {
  SlotAnswer answer;
  CFileReader reader;
  if (!OpenScheduleFile(m_system, mode, &reader)) return answer;
  // The file is open from here on, so a return before a text is found means an empty slot, while a
  // failed open keeps the answer's default outcome.
  answer.outcome = SlotOutcome::kEmptySlot;
  std::string text;
  for (int k = 1; k <= line; ++k) {
    // Lines before the wanted one are only skipped; a missing line leaves the slot empty.
    if (reader.ReadLine(k == line ? kMaxTextLine : 0, &text) != CFileReader::Line::kComplete) return answer;
  }
  if (!text.empty()) {
    answer.outcome = SlotOutcome::kPicture;
    answer.picture = text;
  }
  return answer;
}

SlotAnswer CFileScheduleSource::MonthDayLine(int month, int day) {
  SlotAnswer answer;
  CFileReader reader;
  if (!OpenScheduleFile(m_system, kDaily, &reader)) return answer;
  answer.outcome = SlotOutcome::kEmptySlot;
  const std::string key = MonthDayKey(month, day);
  std::string line;
  while (reader.ReadLine(kMaxTextLine, &line) == CFileReader::Line::kComplete) {
    // The first line keyed with the date counts.
    if (TakeMonthDayLine(line, key, &answer)) return answer;
  }
  return answer;
}

bool CFileScheduleSource::LoopListHeader(LoopHeader* header) {
  m_loop = std::make_unique<CFileReader>();
  if (!OpenScheduleFile(m_system, kLoop, m_loop.get())) {
    m_loop.reset();
    return false;
  }
  *header = ReadLoopHeader(*m_loop);
  return true;
}

bool CFileScheduleSource::LoopEntry(std::int64_t index, std::string* entry) {
  if (!m_loop || index < 0) return false;
  // Moving the reader out leaves m_loop null, so another call without a new LoopListHeader returns
  // false instead of reading on from the middle of the list.
  std::unique_ptr<CFileReader> reader = std::move(m_loop);
  for (std::int64_t k = 0; k <= index; ++k) {
    // Only the picked line is kept; reading stops there. A list shorter than the index has none.
    if (reader->ReadLine(k == index ? kMaxLoopLine : 0, entry) != CFileReader::Line::kComplete) return false;
  }
  return true;
}

void CFileScheduleSource::LoopEntries(std::int64_t count, std::vector<std::string>* entries) {
  entries->clear();
  if (!m_loop) return;
  std::unique_ptr<CFileReader> reader = std::move(m_loop);
  std::string entry;
  for (std::int64_t k = 0; k < count; ++k) {
    // A list that ends early leaves fewer entries than count, and that is the caller's only sign
    // of it.
    if (reader->ReadLine(kMaxLoopLine, &entry) != CFileReader::Line::kComplete) return;
    entries->push_back(entry);
  }
}

CombinationFlags CFileScheduleSource::Flags() { return ReadCombinationFlags(m_system); }

bool CFileScheduleSource::LoadSun(zel::SunSchedule* schedule) { return LoadSunSchedule(m_system, schedule); }

}  // namespace zel
