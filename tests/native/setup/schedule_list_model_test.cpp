// The schedule editor's logic on rows and a selection mark: the tabs and columns, the page buttons,
// what 追加, 編集, drops, moves and 削除 do, the entry and interval dialogs' decisions and the
// display-conditions boxes.
#include "setup/schedule_list_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/mode_names.h"
#include "setup/rc_texts.h"
#include "shared/schedule_files.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

// Rows in a vector, with a selection mark that follows inserted and deleted rows as a list view's
// does: a row inserted at or before the mark pushes it down, deleting the marked row clears it.
class CVectorRowList : public IRowList {
 public:
  int RowCount() const override { return static_cast<int>(rows.size()); }
  int SelectionMark() const override { return mark; }
  void SetSelectionMark(int row) override { mark = row; }
  std::string CellText(int row, int column) const override {
    return rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
  }
  void SetCellText(int row, int column, const std::string& text) override {
    rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
  }
  void InsertRow(int index, const std::vector<std::string>& texts) override {
    ASSERT_GE(index, 0);
    ASSERT_LE(index, RowCount());
    rows.insert(rows.begin() + index, texts);
    if (mark >= index) ++mark;
  }
  void DeleteRow(int index) override {
    rows.erase(rows.begin() + index);
    if (mark == index) mark = -1;
    else if (mark > index) --mark;
  }
  void DeleteAllRows() override {
    rows.clear();
    mark = -1;
  }

  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(row.at(static_cast<std::size_t>(column)));
    return texts;
  }

  std::vector<std::vector<std::string>> rows;
  int mark = -1;
};

CVectorRowList LoopList(const std::vector<std::string>& pictures, int mark = -1) {
  CVectorRowList list;
  for (const std::string& picture : pictures) list.rows.push_back({picture});
  list.mark = mark;
  return list;
}

std::string Buttons(const ListButtons& b) {
  std::string s;
  for (bool on : {b.add, b.edit, b.remove, b.removeAll, b.moveUp, b.moveDown, b.interval}) s += on ? '1' : '0';
  return s;
}

TEST(ModeTabs, EightTabsInTheirOrderWithTheirModes) {
  const struct {
    const char* label;
    ChangeMode mode;
  } want[kModeTabCount] = {{"日めくり（月日指定）", kDaily}, {"曜日指定", kDayOfTheWeek}, {"月指定", kEveryMon},
                           {"日指定", kDayByDay},           {"時指定", kEveryHour},      {"分指定", kEveryMin},
                           {"巡回", kLoop},                 {"組み合わせ", kCombination}};
  const testing::CRcTexts texts;
  for (int tab = 0; tab < kModeTabCount; ++tab) {
    EXPECT_EQ(testing::Cp932(texts.Text(ModeNameId(kModeTabs[tab]))), want[tab].label) << tab;
    EXPECT_EQ(kModeTabs[tab], want[tab].mode) << tab;
  }
}

TEST(ScheduleColumns, HeadingsAlignmentAndWidthsPerMode) {
  const struct {
    ChangeMode mode;
    std::vector<std::string> headings;
    std::vector<int> widths;
  } cases[] = {
      {kDaily, {"月", "日", "壁紙名"}, {25, 25, 450}},
      {kDayByDay, {"日", "壁紙名"}, {45, 450}},
      {kDayOfTheWeek, {"曜日", "壁紙名"}, {45, 450}},
      {kEveryMon, {"月", "壁紙名"}, {45, 450}},
      {kEveryHour, {"時", "壁紙名"}, {45, 450}},
      {kEveryMin, {"分", "壁紙名"}, {45, 450}},
      {kLoop, {"壁紙名"}, {495}},
  };
  const testing::CRcTexts texts;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::vector<ListColumn> columns = ScheduleColumns(c.mode);
    ASSERT_EQ(columns.size(), c.headings.size());
    ASSERT_EQ(static_cast<int>(columns.size()) - 1, PictureColumn(c.mode));
    for (std::size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(testing::Cp932(texts.Text(columns[i].headingId)), c.headings[i]);
      EXPECT_EQ(columns[i].width, c.widths[i]);
      // Labels are centred, the picture column is left-aligned.
      EXPECT_EQ(columns[i].align, i + 1 == columns.size() ? ColumnAlign::kLeft : ColumnAlign::kCentre);
    }
  }
}

TEST(PageButtons, FollowModeRowsAndSelectionMark) {
  // add, edit, delete, delete all, up, down, interval
  const struct {
    ChangeMode mode;
    int rows;
    int mark;
    const char* buttons;
  } cases[] = {
      {kDayByDay, 31, -1, "0100000"},  // calendar pages: only 編集, even without a mark
      {kDaily, 366, 5, "0100000"},
      {kEveryMin, 60, 59, "0100000"},
      {kLoop, 0, -1, "1000001"},       // an empty loop: 追加 and 更新間隔設定
      {kLoop, 3, -1, "1001001"},       // rows but no mark
      {kLoop, 3, 0, "1111011"},        // first row: nothing above
      {kLoop, 3, 1, "1111111"},
      {kLoop, 3, 2, "1111101"},        // last row: nothing below
      {kLoop, 1, 0, "1111001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Buttons(EnabledButtons(c.mode, c.rows, c.mark)), c.buttons)
        << "mode " << c.mode << " rows " << c.rows << " mark " << c.mark;
  }
}

TEST(EditRow, PromptNamesTheRowAndOnlyTheLoopWantsAPicture) {
  const struct {
    ChangeMode mode;
    int row;
    const char* prompt;
  } cases[] = {
      {kDaily, 4, "01月05日の壁紙を決定してください。"},
      {kDaily, 59, "02月29日の壁紙を決定してください。"},
      {kDayByDay, 0, " 1日の壁紙を決定してください。"},
      {kDayOfTheWeek, 0, "日曜日の壁紙を決定してください。"},
      {kEveryMon, 11, "12月の壁紙を決定してください。"},
      {kEveryHour, 0, " 0時の壁紙を決定してください。"},
      {kEveryMin, 30, "30分の壁紙を決定してください。"},
  };
  const testing::CRcTexts texts;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prompt);
    CVectorRowList list;
    FillList(list, MakeFixedRows(c.mode));
    SetPicture(c.mode, list, c.row, "C:\\now.bmp");
    const EntryRequest request = EditRequest(texts, c.mode, list, c.row);
    EXPECT_EQ(testing::Cp932(request.prompt), c.prompt);
    EXPECT_EQ(request.picture, "C:\\now.bmp");
    EXPECT_FALSE(request.pictureRequired);
  }
  CVectorRowList loop = LoopList({"C:\\a.bmp", "C:\\b.bmp"}, 1);
  const EntryRequest request = EditRequest(texts, kLoop, loop, 1);
  EXPECT_EQ(testing::Cp932(request.prompt), "設定する壁紙を決定してください。");
  EXPECT_EQ(request.picture, "C:\\b.bmp");
  EXPECT_TRUE(request.pictureRequired);
}

TEST(AddRow, GoesBeforeTheMarkedRowOrAtTheEndAndTakesTheMark) {
  const EntryRequest request = AddRequest(testing::CRcTexts());
  EXPECT_EQ(request.picture, "");
  EXPECT_EQ(testing::Cp932(request.prompt), "設定する壁紙を決定してください。");
  EXPECT_TRUE(request.pictureRequired);

  // With row 2 marked the new picture becomes row 2 and the old row 2 row 3.
  CVectorRowList list = LoopList({"a", "b", "c", "d"}, 2);
  int index = AddIndex(list);
  EXPECT_EQ(index, 2);
  InsertPicture(list, index, "new");
  EXPECT_EQ(list.Column(0), (std::vector<std::string>{"a", "b", "new", "c", "d"}));
  EXPECT_EQ(list.mark, 2);

  // Without a mark at the end; the mark then stays on the new row, so the next one goes before it.
  CVectorRowList empty;
  for (const char* picture : {"x", "y"}) InsertPicture(empty, AddIndex(empty), picture);
  EXPECT_EQ(empty.Column(0), (std::vector<std::string>{"y", "x"}));
  empty.mark = -1;
  InsertPicture(empty, AddIndex(empty), "z");
  EXPECT_EQ(empty.Column(0), (std::vector<std::string>{"y", "x", "z"}));
  EXPECT_EQ(empty.mark, 2);
}

TEST(DropOnLoopList, LandInOrderAfterTheMarkOrAtTheTop) {
  const struct {
    std::vector<std::string> rows;
    int mark;
    std::vector<std::string> dropped;
    std::vector<std::string> after;
  } cases[] = {
      {{"a", "b", "c"}, 0, {"1", "2"}, {"a", "1", "2", "b", "c"}},
      {{"a", "b", "c"}, -1, {"1", "2"}, {"1", "2", "a", "b", "c"}},
      {{"a", "b", "c"}, 2, {"1"}, {"a", "b", "c", "1"}},
      {{}, -1, {"1", "2", "3"}, {"1", "2", "3"}},
  };
  for (const auto& c : cases) {
    CVectorRowList list = LoopList(c.rows, c.mark);
    InsertDroppedFiles(list, c.dropped);
    EXPECT_EQ(list.Column(0), c.after) << "mark " << c.mark;
    EXPECT_EQ(list.mark, c.mark);  // the marked row keeps the mark
  }
}

TEST(MoveRows, SwapPicturesAndKeepTheMark) {
  CVectorRowList list = LoopList({"a", "b", "c", "d"}, 3);
  EXPECT_TRUE(MovePictureUp(kLoop, list));
  EXPECT_EQ(list.Column(0), (std::vector<std::string>{"a", "b", "d", "c"}));
  EXPECT_EQ(list.mark, 3);
  EXPECT_TRUE(MovePictureUp(kLoop, list));  // a second press swaps back
  EXPECT_EQ(list.Column(0), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_FALSE(MovePictureDown(kLoop, list));  // no row below the last
  list.mark = 0;
  EXPECT_FALSE(MovePictureUp(kLoop, list));    // none above the first
  EXPECT_TRUE(MovePictureDown(kLoop, list));
  EXPECT_EQ(list.Column(0), (std::vector<std::string>{"b", "a", "c", "d"}));
  list.mark = -1;
  EXPECT_FALSE(MovePictureUp(kLoop, list));
  EXPECT_FALSE(MovePictureDown(kLoop, list));
  EXPECT_EQ(list.Column(0), (std::vector<std::string>{"b", "a", "c", "d"}));

  // On a calendar page only the picture column moves; the labels stay with their rows.
  CVectorRowList months;
  FillList(months, MakeFixedRows(kEveryMon));
  SetPicture(kEveryMon, months, 1, "feb.bmp");
  months.mark = 1;
  EXPECT_TRUE(MovePictureUp(kEveryMon, months));
  EXPECT_EQ(months.rows[0], (std::vector<std::string>{" 1", "feb.bmp"}));
  EXPECT_EQ(months.rows[1], (std::vector<std::string>{" 2", ""}));
}

TEST(DeleteRow, TakesTheMarkedRowOrNothingWithoutAMark) {
  CVectorRowList list = LoopList({"a", "b", "c"}, 1);
  EXPECT_TRUE(DeleteMarkedRow(list));
  EXPECT_EQ(list.Column(0), (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(DeleteMarkedRow(list));  // the mark went with its row
  EXPECT_EQ(list.Column(0), (std::vector<std::string>{"a", "c"}));
}

TEST(ListRows, LoadedPagesSaveTheSameBytesAgain) {
  CFakeSystem system;
  system.WriteFile("C:\\zel\\root_zel_Loop.dat",
                   std::string("\x01\0\0\0\x01\0\0\0\x0D\x0A\0\0\0\x02\0\0\0", 17) + "C:\\a.bmp\r\nC:\\壁紙\\表.bmp\r\n");
  system.WriteFile("C:\\zel\\root_zel_Daily.dat", "0101C:\\new year.bmp\r\n0102\r\n");
  for (ChangeMode mode : {kLoop, kDaily}) {
    SCOPED_TRACE(mode);
    const ScheduleRows loaded = LoadScheduleRows(system, mode);
    CVectorRowList list;
    FillList(list, loaded);
    ScheduleRows shown = loaded;
    shown.rows = ListRows(mode, list);
    EXPECT_EQ(shown.rows, loaded.rows);
    const std::string before = system.ReadFile(ScheduleWritePath(system, mode));
    ASSERT_EQ(SaveScheduleRows(system, shown).outcome, SaveOutcome::kSaved);
    if (mode == kLoop) {
      EXPECT_EQ(system.ReadFile(ScheduleWritePath(system, mode)), before);
    }
  }
  // The daily file comes back with every day of the calendar, the two stored ones first.
  const std::string daily = system.ReadFile("C:\\zel\\root_zel_Daily.dat");
  EXPECT_EQ(daily.substr(0, 29), "0101C:\\new year.bmp\r\n0102\r\n01");
}

TEST(EntryDialog, OpeningChecksTheBaseWallpaperOnlyForAnEmptyOptionalPicture) {
  const struct {
    bool required;
    const char* fileName;
    bool useBaseEnabled, useBaseChecked, nameEnabled;
  } cases[] = {
      {true, "", false, false, true},
      {true, "C:\\a.bmp", false, false, true},
      {false, "", true, true, false},
      {false, "C:\\a.bmp", true, false, true},
  };
  for (const auto& c : cases) {
    const EntryOpening opening = OpenEntry(c.required, c.fileName);
    EXPECT_EQ(opening.useBaseEnabled, c.useBaseEnabled) << c.required << " [" << c.fileName << "]";
    EXPECT_EQ(opening.useBaseChecked, c.useBaseChecked) << c.required << " [" << c.fileName << "]";
    EXPECT_EQ(opening.nameEnabled, c.nameEnabled) << c.required << " [" << c.fileName << "]";
  }
}

TEST(EntryDialog, OkTakesTheFieldUnlessTheBaseWallpaperIsChecked) {
  const struct {
    bool required;
    bool useBase;
    const char* field;
    bool accepted;
    const char* fileName;  // after OK ("kept" when refused)
  } cases[] = {
      {false, false, "pics\\a.bmp", true, "pics\\a.bmp"},  // as typed, not made a full path
      {false, true, "C:\\old.bmp", true, ""},              // the base wallpaper, whatever the field shows
      {false, false, "", true, ""},
      {true, false, "", false, "kept"},
      {true, false, "   ", true, "   "},                   // blanks are a name
  };
  for (const auto& c : cases) {
    std::string fileName = "kept";
    EXPECT_EQ(AcceptEntry(c.required, c.useBase, c.field, &fileName), c.accepted) << "[" << c.field << "]";
    EXPECT_EQ(fileName, c.fileName) << "[" << c.field << "]";
  }
}

TEST(IntervalDialog, SplitsTheIntervalIntoHoursMinutesAndSeconds) {
  const struct {
    std::int32_t interval;
    int hours, minutes, seconds;
  } cases[] = {
      {3661, 1, 1, 1}, {86399, 23, 59, 59}, {3600, 1, 0, 0}, {1, 0, 0, 1}, {0, 0, 0, 0},
      {90061, 25, 1, 1},  // a day or more, only from a file written elsewhere: the hours as they are
  };
  for (const auto& c : cases) {
    const IntervalParts parts = SplitInterval(c.interval);
    EXPECT_EQ(parts.hours, c.hours) << c.interval;
    EXPECT_EQ(parts.minutes, c.minutes) << c.interval;
    EXPECT_EQ(parts.seconds, c.seconds) << c.interval;
    EXPECT_EQ(JoinInterval(parts), c.interval);
  }
}

TEST(ConditionsPage, FlagsMapToTheirBoxesAgainstTheControlOrder) {
  // Flag k belongs to change mode k; the weekday's box is IDC_CD_DAY_OF_THE_WEEK and the month's
  // IDC_CD_EVERY_MON.
  EXPECT_EQ(kConditionBoxIds, (std::array<int, 6>{1101, 1102, 1104, 1103, 1105, 1106}));
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// The weekday rows keep their file keys; each language shows them in its words and names the row
// by them in the entry dialog's prompt.
TEST(RowLabels, WeekdayKeysShowInTheWordsOfEachLanguage) {
  const testing::CRcTexts japanese(testing::RcLanguage::kJapanese);
  const testing::CRcTexts english(testing::RcLanguage::kEnglish);
  const ScheduleRows keys = MakeFixedRows(kDayOfTheWeek);
  const wchar_t* const days[] = {L"Sunday", L"Monday", L"Tuesday", L"Wednesday", L"Thursday", L"Friday", L"Saturday"};
  ASSERT_EQ(keys.rows.size(), 7u);
  for (std::size_t day = 0; day < 7; ++day) {
    const std::string& key = keys.rows[day].front();
    EXPECT_EQ(testing::Cp932(ShownRowLabel(japanese, kDayOfTheWeek, key)), key) << day;
    EXPECT_EQ(ShownRowLabel(english, kDayOfTheWeek, key), days[day]) << day;
  }
  // Other labels are shown as they are, in every language.
  EXPECT_EQ(ShownRowLabel(english, kEveryHour, " 3"), L" 3");

  const struct {
    ChangeMode mode;
    int row;
    const wchar_t* prompt;
  } cases[] = {
      {kDaily, 4, L"Choose the wallpaper for 01/05 (month/day)."},
      {kDayByDay, 0, L"Choose the wallpaper for day  1 of the month."},
      {kDayOfTheWeek, 2, L"Choose the wallpaper for Tuesday."},
      {kEveryMon, 11, L"Choose the wallpaper for month 12."},
      {kEveryHour, 0, L"Choose the wallpaper for hour  0."},
      {kEveryMin, 30, L"Choose the wallpaper for minute 30."},
  };
  for (const auto& c : cases) {
    CVectorRowList list;
    FillList(list, MakeFixedRows(c.mode));
    EXPECT_EQ(EditRequest(english, c.mode, list, c.row).prompt, c.prompt) << c.mode;
  }
}

}  // namespace
}  // namespace zel
