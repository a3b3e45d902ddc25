#include "setup/row_schedule_source.h"

#include "schedule/month_day_line.h"

namespace zel {

namespace {

// A row's text as one line of its file, cut to what the changer's reader keeps of a line.
std::string LineOf(const std::vector<std::string>& row, bool joinAll, std::size_t maxBytes) {
  std::string line;
  if (joinAll) {
    for (const std::string& text : row) line += text;
  } else if (!row.empty()) {
    line = row.back();
  }
  if (line.size() > maxBytes) line.resize(maxBytes);
  return line;
}

}  // namespace

CRowScheduleSource::CRowScheduleSource() {
  for (std::size_t mode = 0; mode < m_rows.size(); ++mode) m_rows[mode].mode = static_cast<ChangeMode>(mode);
  m_flags.fill(1);
}

void CRowScheduleSource::SetRows(const ScheduleRows& rows) {
  if (rows.mode >= 0 && static_cast<std::size_t>(rows.mode) < m_rows.size()) m_rows[rows.mode] = rows;
}

SlotAnswer CRowScheduleSource::SlotLine(ChangeMode mode, int line) {
  SlotAnswer answer;
  answer.outcome = SlotOutcome::kEmptySlot;
  const ScheduleRows& rows = m_rows[mode];
  if (line < 1 || static_cast<std::size_t>(line) > rows.rows.size()) return answer;
  answer.picture = LineOf(rows.rows[static_cast<std::size_t>(line - 1)], false, kMaxTextLine);
  if (!answer.picture.empty()) answer.outcome = SlotOutcome::kPicture;
  return answer;
}

SlotAnswer CRowScheduleSource::MonthDayLine(int month, int day) {
  SlotAnswer answer;
  answer.outcome = SlotOutcome::kEmptySlot;
  const std::string key = MonthDayKey(month, day);
  for (const std::vector<std::string>& row : m_rows[kDaily].rows) {
    // Month, day and picture are one line in the file; the first line keyed with the date counts.
    // Only the line's first four bytes are put together until the key matches.
    std::string start;
    for (std::size_t i = 0; i < row.size() && start.size() < key.size(); ++i) {
      start.append(row[i], 0, key.size() - start.size());
    }
    if (start != key) continue;
    if (TakeMonthDayLine(LineOf(row, true, kMaxTextLine), key, &answer)) return answer;
  }
  return answer;
}

bool CRowScheduleSource::LoopListHeader(LoopHeader* header) {
  const ScheduleRows& rows = m_rows[kLoop];
  header->exitAfterChange = rows.exitAfterChange;
  header->random = rows.random;
  header->interval = rows.interval;
  header->count = static_cast<std::int32_t>(rows.rows.size());
  return true;
}

bool CRowScheduleSource::LoopEntry(std::int64_t index, std::string* entry) {
  const ScheduleRows& rows = m_rows[kLoop];
  if (index < 0 || static_cast<std::uint64_t>(index) >= rows.rows.size()) return false;
  *entry = LineOf(rows.rows[static_cast<std::size_t>(index)], false, kMaxLoopLine);
  return true;
}

}  // namespace zel
