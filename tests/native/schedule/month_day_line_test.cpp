// The month-day lines both schedule sources read: which line a date's key takes and what it names.
#include "schedule/month_day_line.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(MonthDayLine, AKeyedLineNamesThePictureAfterItsKeyAndOthersDoNotMatch) {
  EXPECT_EQ(MonthDayKey(1, 5), "0105");
  EXPECT_EQ(MonthDayKey(12, 31), "1231");
  const struct Case {
    const char* line;
    bool taken;
    SlotOutcome outcome;
    const char* picture;
  } cases[] = {
      {"0105C:\\pics\\new year.bmp", true, SlotOutcome::kPicture, "C:\\pics\\new year.bmp"},
      {"0105", true, SlotOutcome::kEmptySlot, ""},  // the key alone: an empty slot
      {"010", false, SlotOutcome::kNoScheduleFile, ""},
      {"0106C:\\pics\\a.bmp", false, SlotOutcome::kNoScheduleFile, ""},
      {"", false, SlotOutcome::kNoScheduleFile, ""},
  };
  for (const Case& c : cases) {
    SlotAnswer answer;
    EXPECT_EQ(TakeMonthDayLine(c.line, MonthDayKey(1, 5), &answer), c.taken) << c.line;
    EXPECT_EQ(answer.outcome, c.outcome) << c.line;
    EXPECT_EQ(answer.picture, c.picture) << c.line;
  }
}

}  // namespace
}  // namespace zel
