/*
 * Checks the number of a period, which is how many periods of the same schedule row began before
 * it, counted from 1 January 1970. One test walks sixty years with its own calendar and counters
 * and compares at each day, a second pins single dates at the edges, and a third checks how such a
 * number becomes a turn within a folder. The tests share no state, just the helper that fills in
 * the date fields.
 */
#include "schedule/period_number.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace zel {
namespace {

LocalTimeFields Date(int year, int month, int day, int weekday = 0, int hour = 0, int minute = 0) {
  LocalTimeFields local;
  local.year = year;
  local.month = month;
  local.day = day;
  local.weekday = weekday;
  local.hour = hour;
  local.minute = minute;
  return local;
}

// Walks the calendar day by day from 1 January 1970 and counts, for every row, how often its
// period began before: the number each period must get.
TEST(PeriodNumber, EveryRowCountsItsOwnPeriodsDayByDayThroughSixtyYears) {
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::map<int, std::int64_t> dayOfMonthSeen;
  std::map<std::pair<int, int>, std::int64_t> monthDaySeen;
  std::map<int, std::int64_t> weekdaySeen;
  std::map<int, std::int64_t> monthSeen;
  std::int64_t days = 0;
  int weekday = 4;  // 1970-01-01 was a Thursday
  for (int year = 1970; year < 2030; ++year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    for (int month = 1; month <= 12; ++month) {
      const int length = kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
      // The day count and the weekday run on across month and year ends, so they step with the day
      // but live outside the loops.
      for (int day = 1; day <= length; ++day, ++days, weekday = (weekday + 1) % 7) {
        const LocalTimeFields local = Date(year, month, day, weekday, 13, 7);
        ASSERT_EQ(LocalDayNumber(local), days);
        // A new map entry starts at 0 and is raised after the comparison, so the expected value
        // leaves out today. For day 31, January 1970 gives 0 and March 1970 gives 1.
        ASSERT_EQ(PeriodNumber(kDayByDay, local), dayOfMonthSeen[day]++) << year << "-" << month << "-" << day;
        ASSERT_EQ(PeriodNumber(kDaily, local), monthDaySeen[std::make_pair(month, day)]++) << year << "-" << month << "-" << day;
        ASSERT_EQ(PeriodNumber(kDayOfTheWeek, local), weekdaySeen[weekday]++) << year << "-" << month << "-" << day;
        if (day == 1) {
          ASSERT_EQ(PeriodNumber(kEveryMon, local), monthSeen[month]++) << year << "-" << month;
        }
        ASSERT_EQ(PeriodNumber(kEveryHour, local), days);
        // A minute row comes round once an hour, so the hours are counted and minute 7 plays no
        // part.
        ASSERT_EQ(PeriodNumber(kEveryMin, local), days * 24 + 13);
      }
    }
  }
}

TEST(PeriodNumber, BoundariesOfYearsMonthsAndLeapDays) {
  struct Case {
    const char* what;
    ChangeMode mode;
    LocalTimeFields local;
    std::int64_t expected;
  } cases[] = {
      {"the first minute row of all", kEveryMin, Date(1970, 1, 1, 4, 0, 5), 0},
      {"minute 5 of the second hour", kEveryMin, Date(1970, 1, 1, 4, 1, 5), 1},
      {"hour row on the last day of 1970", kEveryHour, Date(1970, 12, 31, 4, 9), 364},
      {"hour row on the first day of 1971", kEveryHour, Date(1971, 1, 1, 5, 9), 365},
      {"the first 29 February", kDaily, Date(1972, 2, 29, 2), 0},
      {"29 February 2024: thirteen before it", kDaily, Date(2024, 2, 29, 4), 13},
      {"1 March 2024", kDaily, Date(2024, 3, 1, 5), 54},
      {"day 31 in March 1970: January had one", kDayByDay, Date(1970, 3, 31, 2), 1},
      {"day 31 in January 1971: seven months had one", kDayByDay, Date(1971, 1, 31, 0), 7},
      {"day 29 in March 1970: February 1970 had none", kDayByDay, Date(1970, 3, 29, 0), 1},
      {"day 30 in March 2000", kDayByDay, Date(2000, 3, 30, 4), 30 * 11 + 1},
      {"December 2024", kEveryMon, Date(2024, 12, 1, 0), 54},
      {"the day before 1970 counts back", kEveryHour, Date(1969, 12, 31, 3, 9), -1},
  };
  for (const Case& c : cases) EXPECT_EQ(PeriodNumber(c.mode, c.local), c.expected) << c.what;
}

TEST(PeriodNumber, TurnsGoRoundTheFolderAndNeverBelowZero) {
  EXPECT_EQ(TurnOf(7, 3), 1u);
  // The % operator gives -1 here, which has to be lifted by 3 to land on the last picture.
  EXPECT_EQ(TurnOf(-1, 3), 2u);
  EXPECT_EQ(TurnOf(-3, 3), 0u);
  // An empty folder gives turn 0 instead of a division by zero.
  EXPECT_EQ(TurnOf(5, 0), 0u);
}

}  // namespace
}  // namespace zel
