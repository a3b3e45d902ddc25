/*
 * Maps each change mode to a file name, a slot count and a set of rows, and moves those rows
 * between disk and the editor's list pages. Loading builds the fixed rows first and then lays the
 * file's lines over them by position; saving turns the rows into bytes and replaces the per-user
 * file whole. The combination flags have their own read and write functions, since that mode has
 * no rows. Nothing is remembered between calls, so the reader's position alone says what comes
 * next: a loop header has to be read before its lines.
 */
#include "shared/schedule_files.h"

#include <cstdio>

#include "shared/file_list.h"
#include "shared/full_path.h"
#include "shared/sun_schedule.h"
#include "shared/system.h"

namespace zel {

namespace {

constexpr const char kCombinationFileName[] = "zel_Combination.dat";

// Days of each month in a leap year: the Daily file has a line for 29 February.
constexpr int kLeapYearDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The weekday rows' keys, Sunday first. They belong to the schedule data (a weekday row is known
// by its key, as a month-day row by its "MMDD"), so they are constants here, not editor texts.
constexpr const char* kWeekdayFileKeys[7] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日"};

// For one- and two-digit values: 3 gives "03" with "%02d" and " 3" with "%2d". The buffer holds 15
// characters, and snprintf cuts anything longer.
std::string Format(const char* format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Relies on the enum's order, 1 to 5. Daily (0) lies outside, so its saves are reported under the
// bare base name.
bool IsSlotMode(ChangeMode mode) { return mode >= kDayByDay && mode <= kEveryMin; }

// Reads up to count 32-bit values over values: the bytes the file lacks keep what they were.
void ReadOver(CFileReader& reader, std::int32_t* values, std::size_t count) {
  // The current values are laid out as bytes first, so that a short read overwrites only the
  // start. With 6 bytes in the file, the first value is replaced whole and the second only in its
  // two low bytes.
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) AppendInt32(&bytes, values[i]);
  reader.Read(&bytes[0], bytes.size());
  for (std::size_t i = 0; i < count; ++i) values[i] = ReadInt32(reinterpret_cast<const unsigned char*>(&bytes[4 * i]));
}

}  // namespace

const char* ScheduleBaseName(ChangeMode mode) {
  switch (mode) {
    case kDaily: return "zel_Daily.dat";
    case kDayByDay: return "zel_DayByDay.dat";
    case kDayOfTheWeek: return "zel_DayOfTheWeek.dat";
    case kEveryMon: return "zel_EveryMon.dat";
    case kEveryHour: return "zel_EveryHour.dat";
    case kEveryMin: return "zel_EveryMin.dat";
    case kCombination: return kCombinationFileName;
    case kLoop: return "zel_Loop.dat";
    case kSun: return kSunFileName;
  }
  // Reached only by a value that is none of the named modes; it shares the Daily file.
  return "zel_Daily.dat";
}

std::size_t ScheduleSlotCount(ChangeMode mode) {
  switch (mode) {
    case kDaily: return 366;
    case kDayByDay: return 31;
    case kDayOfTheWeek: return 7;
    case kEveryMon: return 12;
    case kEveryHour: return 24;
    case kEveryMin: return 60;
    case kCombination:
    case kLoop:
    case kSun: return 0;
  }
  return 0;
}

bool OpenScheduleFile(ISystem& system, ChangeMode mode, CFileReader* reader) {
  const LineEnds lineEnds = mode == kCombination ? LineEnds::kBinary : LineEnds::kText;
  const std::string base = ScheduleBaseName(mode);
  // The common file is tried only when the per-user one does not open. A per-user file that is
  // short or empty still wins, and its gaps are filled by defaults.
  return reader->Open(system, GetFullPath(system, GetUserFileName(system, base)), lineEnds) ||
         reader->Open(system, GetFullPath(system, base), lineEnds);
}

std::string ScheduleWritePath(ISystem& system, ChangeMode mode) {
  return GetFullPath(system, GetUserFileName(system, ScheduleBaseName(mode)));
}

LoopHeader ReadLoopHeader(CFileReader& reader) {
  LoopHeader header;
  // The array follows the file's field order and starts from the defaults, so an empty file still
  // yields an interval of 3600. Afterwards the reader stands at the first picture line.
  std::int32_t fields[4] = {header.exitAfterChange, header.random, header.interval, header.count};
  ReadOver(reader, fields, 4);
  header.exitAfterChange = fields[0];
  header.random = fields[1];
  header.interval = fields[2];
  header.count = fields[3];
  return header;
}

CombinationFlags ReadCombinationFlags(ISystem& system) {
  CombinationFlags flags;
  // Has to come before the read: an 8-byte file sets the first two flags, and the other four stay
  // 1.
  flags.fill(1);
  CFileReader reader;
  if (OpenScheduleFile(system, kCombination, &reader)) ReadOver(reader, flags.data(), flags.size());
  return flags;
}

bool WriteCombinationFlags(ISystem& system, const CombinationFlags& flags) {
  // Written as plain bytes because a flag value of 10 contains the byte 0x0A, which text mode
  // would store as CR LF, shifting the flags after it.
  CFileWriter writer(LineEnds::kBinary);
  for (std::int32_t flag : flags) writer.WriteInt32(flag);
  return ReplaceFileContent(system, ScheduleWritePath(system, kCombination), writer.Bytes());
}

std::size_t ScheduleColumnCount(ChangeMode mode) {
  if (mode == kDaily) return 3;
  if (mode == kLoop || mode == kCombination) return 1;
  return 2;
}

// Every row ends in an empty picture column, which LoadScheduleRows fills through back(). The row
// count of a calendar mode has to equal ScheduleSlotCount; the Daily loops reach 366 through the
// leap-year table.
ScheduleRows MakeFixedRows(ChangeMode mode) {
  ScheduleRows result;
  result.mode = mode;
  switch (mode) {
    case kDaily:
      for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= kLeapYearDays[month - 1]; ++day) {
          // Zero-padded because these two texts are written to the file as the four-character key
          // that loading skips.
          result.rows.push_back({Format("%02d", month), Format("%02d", day), std::string()});
        }
      }
      break;
    case kDayOfTheWeek:
      for (const char* label : kWeekdayFileKeys) result.rows.push_back({label, std::string()});
      break;
    case kDayByDay:
    case kEveryMon:
    case kEveryHour:
    case kEveryMin: {
      // Days and months count from 1, hours and minutes from 0.
      const int first = (mode == kDayByDay || mode == kEveryMon) ? 1 : 0;
      const int count = static_cast<int>(ScheduleSlotCount(mode));
      // These labels are for display only and never reach the file: the hour rows run from " 0" to
      // "23", the day rows from " 1" to "31".
      for (int i = 0; i < count; ++i) result.rows.push_back({Format("%2d", first + i), std::string()});
      break;
    }
    case kCombination:
    case kLoop:
    case kSun:
      break;
  }
  return result;
}

ScheduleRows LoadScheduleRows(ISystem& system, ChangeMode mode) {
  ScheduleRows result = MakeFixedRows(mode);
  if (mode == kCombination) return result;
  CFileReader reader;
  if (!OpenScheduleFile(system, mode, &reader)) return result;

  if (mode == kLoop) {
    // The stored count does not limit the lines: the page shows every line of the file.
    const LoopHeader header = ReadLoopHeader(reader);
    result.exitAfterChange = header.exitAfterChange;
    result.random = header.random;
    result.interval = header.interval;
  }
  std::string line;
  // Loop has no row limit and grows by one row per line; the other modes stop at their last fixed
  // row and ignore further lines.
  for (std::size_t k = 0; mode == kLoop || k < result.rows.size(); ++k) {
    // The end of the file, or a last line without its line end, stops the loading; the rows not
    // yet reached keep their empty pictures.
    if (reader.ReadLine(kMaxTextLine, &line) != CFileReader::Line::kComplete) break;
    if (mode == kLoop) {
      result.rows.push_back({GetFullPath(system, line)});
    } else if (mode == kDaily) {
      // The key is not looked at: line k fills row k. A line shorter than the key has no picture.
      result.rows[k].back() = line.size() < 4 ? std::string() : GetFullPath(system, line.substr(4));
    } else {
      result.rows[k].back() = GetFullPath(system, line);
    }
  }
  return result;
}

std::string ScheduleFileBytes(const ScheduleRows& rows) {
  CFileWriter writer(LineEnds::kText);
  if (rows.mode == kLoop) {
    writer.WriteInt32(rows.exitAfterChange);
    writer.WriteInt32(rows.random);
    writer.WriteInt32(rows.interval);
    // The count comes from the rows themselves, so it agrees with the lines that follow whatever
    // the loaded header said.
    writer.WriteInt32(static_cast<std::int32_t>(rows.rows.size()));
  }
  // A Daily row of "01", "05" and "a.bmp" becomes the line "0105a.bmp"; a slot row writes its
  // picture alone, as its place in the file identifies it.
  for (const std::vector<std::string>& row : rows.rows) {
    if (rows.mode == kDaily) {
      // Month, day and picture joined without a separator.
      for (const std::string& text : row) writer.Write(text);
    } else if (!row.empty()) {
      writer.Write(row.back());
    }
    // Written even for an empty picture or row: a dropped line would move every later picture one
    // slot up.
    writer.Write("\n");
  }
  return writer.Bytes();
}

SaveResult SaveScheduleRows(ISystem& system, const ScheduleRows& rows) {
  // Has to precede the write, which would otherwise replace the flags file with text lines.
  if (rows.mode == kCombination) return {SaveOutcome::kNoListPage, std::string()};
  const bool written = ReplaceFileContent(system, ScheduleWritePath(system, rows.mode), ScheduleFileBytes(rows));
  const std::string base = ScheduleBaseName(rows.mode);
  return {written ? SaveOutcome::kSaved : SaveOutcome::kWriteFailed,
          IsSlotMode(rows.mode) ? GetUserFileName(system, base) : base};
}

}  // namespace zel
