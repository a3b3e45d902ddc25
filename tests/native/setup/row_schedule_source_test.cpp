#include "setup/row_schedule_source.h"

#include <gtest/gtest.h>

#include <string>

#include "schedule/file_schedule_source.h"
#include "shared/schedule_files.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

// The editor's rows must answer exactly what the changer reads once they are saved: the rows are
// saved, and both sources are asked every slot.
TEST(CRowScheduleSource, AnswersWhatTheSavedFileWouldAnswer) {
  CFakeSystem system;
  CRowScheduleSource rows;
  const std::string overlong = "C:\\p\\" + std::string(600, 'x') + ".bmp";
  for (ChangeMode mode : {kDaily, kDayByDay, kDayOfTheWeek, kEveryMon, kEveryHour, kEveryMin}) {
    ScheduleRows page = MakeFixedRows(mode);
    for (std::size_t k = 0; k < page.rows.size(); k += 3) page.rows[k].back() = "C:\\p\\" + std::to_string(k) + ".bmp";
    page.rows[1].back() = overlong;  // the reader keeps its first 511 bytes
    if (mode == kDaily) {
      page.rows[4] = {"01", "02", "C:\\p\\second 0102.bmp"};  // a repeated key: the first line wins
      page.rows[7] = {"1", "", ""};                           // shorter than a key
    }
    ASSERT_EQ(SaveScheduleRows(system, page).outcome, SaveOutcome::kSaved);
    rows.SetRows(page);
  }
  CFileScheduleSource file(system);
  for (int line = 0; line <= 61; ++line) {
    for (ChangeMode mode : {kDayByDay, kDayOfTheWeek, kEveryMon, kEveryHour, kEveryMin}) {
      const SlotAnswer a = rows.SlotLine(mode, line), b = file.SlotLine(mode, line);
      EXPECT_EQ(a.outcome, b.outcome) << mode << " line " << line;
      EXPECT_EQ(a.picture, b.picture) << mode << " line " << line;
    }
  }
  for (int month = 1; month <= 12; ++month) {
    for (int day = 0; day <= 32; ++day) {
      const SlotAnswer a = rows.MonthDayLine(month, day), b = file.MonthDayLine(month, day);
      EXPECT_EQ(a.outcome, b.outcome) << month << "/" << day;
      EXPECT_EQ(a.picture, b.picture) << month << "/" << day;
    }
  }
}

TEST(CRowScheduleSource, LoopHeaderAndEntriesAsSaved) {
  CFakeSystem system;
  ScheduleRows page;
  page.mode = kLoop;
  page.random = 1;
  page.interval = 10;  // 0x0A: a line end in the header bytes
  for (int i = 0; i < 26; ++i) page.rows.push_back({"C:\\p\\" + std::to_string(i) + ".bmp"});
  page.rows[3] = {"C:\\p\\" + std::string(1100, 'y')};
  ASSERT_EQ(SaveScheduleRows(system, page).outcome, SaveOutcome::kSaved);
  CRowScheduleSource rows;
  rows.SetRows(page);
  CFileScheduleSource file(system);
  LoopHeader a, b;
  ASSERT_TRUE(rows.LoopListHeader(&a));
  ASSERT_TRUE(file.LoopListHeader(&b));
  EXPECT_EQ(a.random, b.random);
  EXPECT_EQ(a.interval, b.interval);
  EXPECT_EQ(a.count, b.count);
  for (std::int64_t index : {-1, 0, 3, 25, 26}) {
    std::string entryA, entryB;
    ASSERT_TRUE(file.LoopListHeader(&b));
    EXPECT_EQ(rows.LoopEntry(index, &entryA), file.LoopEntry(index, &entryB)) << index;
    EXPECT_EQ(entryA, entryB) << index;
  }
}

}  // namespace
}  // namespace zel
