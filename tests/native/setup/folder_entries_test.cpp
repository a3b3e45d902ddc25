// How the editor shows a folder entry: its count beside the folder in both languages, where
// フォルダ追加 puts the folder, and which of the folder's pictures a timed row's thumbnail takes.
#include "setup/folder_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schedule/period_number.h"
#include "setup/rc_texts.h"

namespace zel {
namespace {

using testing::RcLanguage;

TEST(FolderEntries, CountIsShownBesideTheFolderInBothLanguages) {
  const struct {
    RcLanguage language;
    FolderCount count;
    const wchar_t* want;
  } cases[] = {
      {RcLanguage::kJapanese, {FolderCountState::kCounted, 1204, 0}, L"C:\\Photos\\  (1,204 枚)"},
      {RcLanguage::kEnglish, {FolderCountState::kCounted, 1204, 0}, L"C:\\Photos\\  (1,204 pictures)"},
      {RcLanguage::kEnglish, {FolderCountState::kCounted, 1, 0}, L"C:\\Photos\\  (1 picture)"},
      {RcLanguage::kEnglish, {FolderCountState::kCounted, 0, 0}, L"C:\\Photos\\  (0 pictures)"},
      {RcLanguage::kJapanese, {FolderCountState::kCounted, 1234567, 3},
       L"C:\\Photos\\  (1,234,567 枚、名前を保存できない 3 枚を除く)"},
      {RcLanguage::kEnglish, {FolderCountState::kCounted, 12, 3},
       L"C:\\Photos\\  (12 pictures; 3 left out, their names cannot be stored)"},
      {RcLanguage::kJapanese, {FolderCountState::kCounting, 0, 0}, L"C:\\Photos\\  (数えています...)"},
      {RcLanguage::kEnglish, {FolderCountState::kUnreadable, 0, 0}, L"C:\\Photos\\  (folder not found)"},
  };
  for (const auto& c : cases) {
    const testing::CRcTexts texts(c.language);
    EXPECT_EQ(FolderEntryShown(texts, "C:\\Photos\\", c.count), c.want);
  }
}

TEST(FolderEntries, NumbersAreGroupedByThousands) {
  const struct {
    std::size_t number;
    const wchar_t* want;
  } cases[] = {{0, L"0"}, {999, L"999"}, {1000, L"1,000"}, {100000, L"100,000"}, {1000000, L"1,000,000"}};
  for (const auto& c : cases) EXPECT_EQ(GroupedNumber(c.number), c.want) << c.number;
}

TEST(FolderEntries, CaptionNamesThePictureByItsFileName) {
  const testing::CRcTexts japanese;
  // "表" (0x95 0x5C) carries a backslash byte: the file name is cut at the last real separator.
  EXPECT_EQ(FolderThumbnailCaption(japanese, true, "C:\\写真\\表\\a01.jpg"), L"フォルダの最初の1枚：a01.jpg");
  EXPECT_EQ(FileNameOf("C:\\pics\\\x95\x5C.bmp"), "\x95\x5C.bmp");
  const testing::CRcTexts english(RcLanguage::kEnglish);
  EXPECT_EQ(FolderThumbnailCaption(english, false, "C:\\pics\\b.bmp"), L"This row's picture now or next: b.bmp");
}

// Rows in a vector with a selection mark, as the list page's list view holds them.
class CRows : public IRowList {
 public:
  int RowCount() const override { return static_cast<int>(rows.size()); }
  int SelectionMark() const override { return mark; }
  void SetSelectionMark(int row) override { mark = row; }
  std::string CellText(int row, int column) const override { return rows.at(row).at(column); }
  void SetCellText(int row, int column, const std::string& text) override { rows.at(row).at(column) = text; }
  void InsertRow(int index, const std::vector<std::string>& texts) override {
    rows.insert(rows.begin() + index, texts);
    if (mark >= index) ++mark;
  }
  void DeleteRow(int index) override { rows.erase(rows.begin() + index); }
  void DeleteAllRows() override { rows.clear(); }
  std::vector<std::vector<std::string>> rows;
  int mark = -1;
};

TEST(FolderEntries, AddFolderGoesWhereAddPutsARowOrIntoTheMarkedRow) {
  // The loop page: before the selected row, else at the end, and marked.
  CRows loop;
  loop.rows = {{"C:\\a.bmp"}, {"C:\\b.bmp"}};
  ASSERT_TRUE(AddFolderEntry(kLoop, loop, "C:\\Photos\\"));
  EXPECT_EQ(loop.rows.back().front(), "C:\\Photos\\");
  EXPECT_EQ(loop.mark, 2);
  loop.mark = 0;
  ASSERT_TRUE(AddFolderEntry(kLoop, loop, "D:\\More\\"));
  EXPECT_EQ(loop.rows.front().front(), "D:\\More\\");
  EXPECT_EQ(loop.mark, 0);
  EXPECT_EQ(loop.rows.size(), 4u);

  // A timed page: the marked row's picture; without a mark nothing changes.
  CRows hours;
  hours.rows = {{" 0", ""}, {" 1", "C:\\old.bmp"}};
  EXPECT_FALSE(AddFolderEntry(kEveryHour, hours, "C:\\Photos\\"));
  EXPECT_EQ(hours.rows[1][1], "C:\\old.bmp");
  hours.mark = 1;
  ASSERT_TRUE(AddFolderEntry(kEveryHour, hours, "C:\\Photos\\"));
  EXPECT_EQ(hours.rows, (std::vector<std::vector<std::string>>{{" 0", ""}, {" 1", "C:\\Photos\\"}}));
}

// Folders dropped on a timed page fill the marked row and the rows after it, in the drop's order,
// up to the last row; without a mark nothing changes.
TEST(FolderEntries, DroppedFoldersFillTheMarkedTimedRowAndTheNext) {
  const std::vector<std::string> folders = {"C:\\A\\", "C:\\B\\", "C:\\C\\"};
  const struct {
    int mark;
    std::size_t dropped;
    bool placed;
    std::vector<std::string> pictures;
  } cases[] = {
      {0, 1, true, {"C:\\A\\", "x", "x", "x"}},
      {1, 3, true, {"x", "C:\\A\\", "C:\\B\\", "C:\\C\\"}},
      {2, 3, true, {"x", "x", "C:\\A\\", "C:\\B\\"}},  // the last folder has no row left
      {3, 2, true, {"x", "x", "x", "C:\\A\\"}},
      {-1, 2, false, {"x", "x", "x", "x"}},
      {4, 1, false, {"x", "x", "x", "x"}},  // a mark past the rows
      {1, 0, true, {"x", "x", "x", "x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mark);
    CRows months;
    for (int row = 0; row < 4; ++row) months.rows.push_back({std::to_string(row + 1), "x"});
    months.mark = c.mark;
    const std::vector<std::string> dropped(folders.begin(), folders.begin() + static_cast<std::ptrdiff_t>(c.dropped));
    EXPECT_EQ(PlaceFolderEntries(kEveryMon, months, dropped), c.placed);
    std::vector<std::string> pictures;
    for (const auto& row : months.rows) pictures.push_back(row[1]);
    EXPECT_EQ(pictures, c.pictures);
    EXPECT_EQ(months.mark, c.mark);
    EXPECT_EQ(months.rows.size(), 4u);
  }
}

LocalTimeFields At(int year, int month, int day, int hour, int minute) {
  LocalTimeFields fields = LocalDateOfDay(LocalDayNumber({year, month, day, 0, 0, 0, 0}));
  fields.hour = hour;
  fields.minute = minute;
  return fields;
}

TEST(FolderEntries, DaysBecomeDatesWithTheirWeekdays) {
  const struct {
    int year, month, day, weekday;
  } cases[] = {{1970, 1, 1, 4}, {2000, 2, 29, 2}, {2024, 12, 31, 2}, {2027, 1, 1, 5}, {1969, 12, 31, 3}};
  for (const auto& c : cases) {
    const LocalTimeFields date = LocalDateOfDay(LocalDayNumber({c.year, c.month, c.day, 0, 0, 0, 0}));
    EXPECT_EQ(date.year, c.year);
    EXPECT_EQ(date.month, c.month);
    EXPECT_EQ(date.day, c.day);
    EXPECT_EQ(date.weekday, c.weekday) << c.year << "-" << c.month << "-" << c.day;
  }
}

// A timed row's thumbnail takes the period of the row that stands now, else its next one: the
// period number that the changer counts at a moment inside that period.
TEST(FolderEntries, TimedRowTakesThePeriodThatStandsNowOrComesNext) {
  const LocalTimeFields now = At(2026, 12, 31, 14, 30);  // a Thursday
  const struct {
    ChangeMode mode;
    int row;
    LocalTimeFields inPeriod;
  } cases[] = {
      {kEveryHour, 14, At(2026, 12, 31, 14, 0)},   // stands now
      {kEveryHour, 9, At(2027, 1, 1, 9, 0)},       // passed today: tomorrow's
      {kEveryHour, 23, At(2026, 12, 31, 23, 0)},   // later today
      {kEveryMin, 30, At(2026, 12, 31, 14, 30)},   // stands now
      {kEveryMin, 5, At(2026, 12, 31, 15, 5)},     // the next hour's
      {kDayOfTheWeek, 4, At(2026, 12, 31, 0, 0)},  // Thursday, today
      {kDayOfTheWeek, 1, At(2027, 1, 4, 0, 0)},    // the next Monday
      {kEveryMon, 11, At(2026, 12, 1, 0, 0)},      // December, now
      {kEveryMon, 1, At(2027, 2, 1, 0, 0)},        // the next February
      {kDayByDay, 30, At(2026, 12, 31, 0, 0)},     // the 31st, today
      {kDayByDay, 29, At(2027, 1, 30, 0, 0)},      // the next 30th
      {kDaily, 59, At(2028, 2, 29, 0, 0)},         // 29 February: the next leap year's
      {kDaily, 0, At(2027, 1, 1, 0, 0)},           // 1 January
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RowTurnNear(c.mode, c.row, now), PeriodNumber(c.mode, c.inPeriod)) << c.mode << " row " << c.row;
  }
  // Successive days give the hour row successive turns: the folder's next picture each day.
  EXPECT_EQ(RowTurnNear(kEveryHour, 9, At(2027, 1, 1, 8, 0)) + 1, RowTurnNear(kEveryHour, 9, At(2027, 1, 2, 8, 0)));
  EXPECT_EQ(RowTurnNear(kLoop, 0, now), 0);
  EXPECT_EQ(RowTurnNear(kSun, 0, now), LocalDayNumber(now));
  // The last minute of a day: the 0-minute row's next period is the next day's first hour.
  EXPECT_EQ(RowTurnNear(kEveryMin, 0, At(2026, 12, 31, 23, 59)), PeriodNumber(kEveryMin, At(2027, 1, 1, 0, 0)));
}

}  // namespace
}  // namespace zel
