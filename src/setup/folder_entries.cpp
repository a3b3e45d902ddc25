/*
 * Turns stored folder entries into the texts that list pages and thumbnails show, writes chosen
 * folders into a schedule's rows, and finds the turn of a timed row. Nothing is kept between
 * calls: row changes go through the IRowList passed in. RowTurnNear settles on a local date and
 * time, built with LocalDateOfDay when the day changes, and has PeriodNumber turn it into the
 * number.
 */
#include "setup/folder_entries.h"

#include "schedule/period_number.h"
#include "setup/resource.h"
#include "shared/mbcs.h"

namespace zel {

std::wstring GroupedNumber(std::size_t number) {
  const std::wstring digits = std::to_wstring(number);
  std::wstring grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // The comma goes where the digits still to come are a multiple of three: in 1204 at i = 1,
    // with three left. The i > 0 test keeps 204 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += L',';
    grouped += digits[i];
  }
  return grouped;
}

std::wstring FolderEntryShown(const IEditorTexts& texts, const std::string& folder, const FolderCount& count) {
  const std::wstring shown = texts.Shown(folder);
  switch (count.state) {
    case FolderCountState::kCounting: return texts.Text(IDS_FOLDER_COUNTING, {shown});
    case FolderCountState::kUnreadable: return texts.Text(IDS_FOLDER_NOT_FOUND, {shown});
    case FolderCountState::kCounted: break;
  }
  // This comes before the singular choice, so one picture with files left out still gets the text
  // with both numbers.
  if (count.leftOut > 0) {
    return texts.Text(IDS_FOLDER_COUNT_LEFT_OUT, {shown, GroupedNumber(count.pictures), GroupedNumber(count.leftOut)});
  }
  return texts.Text(count.pictures == 1 ? IDS_FOLDER_COUNT_ONE : IDS_FOLDER_COUNT, {shown, GroupedNumber(count.pictures)});
}

std::string FileNameOf(const std::string& path) {
  std::size_t start = 0;
  ForEachCharacter(path, [&](std::size_t i, std::size_t length) {
    // The second byte of a double-byte character can equal a backslash, so just one-byte
    // characters separate. Without a backslash the whole path is returned, after a final one an
    // empty string.
    if (length == 1 && path[i] == '\\') start = i + 1;
  });
  return path.substr(start);
}

std::wstring FolderThumbnailCaption(const IEditorTexts& texts, bool firstPicture, const std::string& picture) {
  return texts.Text(firstPicture ? IDS_THUMB_FOLDER_FIRST : IDS_THUMB_FOLDER_NOW, {texts.Shown(FileNameOf(picture))});
}

bool AddFolderEntry(ChangeMode mode, IRowList& list, const std::string& folder) {
  if (mode == kLoop) {
    InsertPicture(list, AddIndex(list), folder);
    return true;
  }
  return PlaceFolderEntries(mode, list, {folder});
}

bool PlaceFolderEntries(ChangeMode mode, IRowList& list, const std::vector<std::string>& folders) {
  const int mark = list.SelectionMark();
  if (mark < 0 || mark >= list.RowCount()) return false;
  // With 7 rows, the mark at 5 and three folders, rows 5 and 6 are filled and the third folder is
  // dropped.
  for (std::size_t i = 0; i < folders.size() && mark + static_cast<int>(i) < list.RowCount(); ++i) {
    SetPicture(mode, list, mark + static_cast<int>(i), folders[i]);
  }
  return true;
}

LocalTimeFields LocalDateOfDay(std::int64_t day) {
  // Days to the civil calendar (proleptic Gregorian), from eras of 400 years.
  const std::int64_t z = day + 719468;
  // Division truncates toward zero, so negative values are shifted first to round down and keep
  // doe from going negative.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March, which puts the leap day at the end of the year. Day 0 gives doy 306
  // and mp 10, hence January 1, and the year goes up by one to 1970.
  const std::int64_t mp = (5 * doy + 2) / 153;
  LocalTimeFields fields;
  fields.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  fields.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  fields.year = static_cast<int>(yoe + era * 400 + (fields.month <= 2 ? 1 : 0));
  std::int64_t weekday = (day + 4) % 7;  // 1970-01-01 was a Thursday
  // The remainder of a negative number is negative: day -5 gives -1, which becomes 6, Saturday.
  if (weekday < 0) weekday += 7;
  fields.weekday = static_cast<int>(weekday);
  fields.hour = fields.minute = fields.second = 0;
  return fields;
}

namespace {

// The month and day of a month-day page's row (over a leap year).
void MonthDayOfRow(int row, int* month, int* day) {
  // Row 59 less January's 31 leaves 28, which is 29 February; row 60 is 1 March.
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  *month = 1;
  while (*month < 12 && row >= kDays[*month - 1]) row -= kDays[(*month)++ - 1];
  *day = row + 1;
}

}  // namespace

std::int64_t RowTurnNear(ChangeMode mode, int row, const LocalTimeFields& now) {
  const std::int64_t today = LocalDayNumber(now);
  if (mode == kSun) return today;
  if (mode != kDaily && mode != kDayByDay && mode != kDayOfTheWeek && mode != kEveryMon && mode != kEveryHour &&
      mode != kEveryMin) {
    return 0;
  }
  if (mode == kEveryHour || mode == kEveryMin) {
    LocalTimeFields at = now;
    at.second = 0;
    if (mode == kEveryHour) {
      at.minute = 0;
      // At 10:20 row 9 means tomorrow's 9:00, while at 9:40 it is still today's.
      if (now.hour > row) at = LocalDateOfDay(today + 1);  // its hour has passed today
      at.hour = row;
    } else {
      if (now.minute > row) {  // its minute has passed this hour
        // At 23:50 row 10 is 00:10 tomorrow, so the date must move along with the hour.
        if (now.hour == 23) {
          at = LocalDateOfDay(today + 1);
          at.hour = 0;
        } else {
          at.hour = now.hour + 1;
        }
      }
      at.minute = row;
    }
    return PeriodNumber(mode, at);
  }
  int month = 0, day = 0;
  if (mode == kDaily) MonthDayOfRow(row, &month, &day);
  // The first day from today on that belongs to the row; a 29 February comes within 8 years.
  for (std::int64_t d = today; d < today + 8 * 366; ++d) {
    // Today is tried first, so a period under way wins over the next one. Eight years are needed
    // because a century year may have no leap day, as between 2096 and 2104.
    const LocalTimeFields date = LocalDateOfDay(d);
    const bool belongs = (mode == kDaily && date.month == month && date.day == day) ||
                         (mode == kDayByDay && date.day == row + 1) ||
                         (mode == kDayOfTheWeek && date.weekday == row) || (mode == kEveryMon && date.month == row + 1);
    if (belongs) return PeriodNumber(mode, date);
  }
  return 0;
}

}  // namespace zel
