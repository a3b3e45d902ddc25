// The one conversion between moments and local dates and times of both programs, by the
// system's zone: dates well past 2038, the way back from a local date and time, the test seam's
// extra offset, and moments the system cannot convert, which give a bounded answer.
#include "win/local_time.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

namespace zel {
namespace {

constexpr std::int64_t kDay = 86400;

// Noon UTC of some days: the local date is the same day in every zone from UTC-11 to UTC+11.
struct Noon {
  const char* what;
  std::int64_t t;
  int year, month, day, weekday;
};
constexpr Noon kNoons[] = {
    {"1970-01-01", 12 * 3600, 1970, 1, 1, 4},
    {"2024-05-05", 1714910400, 2024, 5, 5, 0},
    {"2038-01-19, after the 32-bit seconds end", 2147515200, 2038, 1, 19, 2},
    {"2100-03-01, after a century's missing leap day", 4107585600, 2100, 3, 1, 1},
    {"1900-03-01, before 1970", -2203848000, 1900, 3, 1, 4},
};

TEST(LocalTime, DatesOfMomentsBeforeAndFarPast2038AndBackToTheMoment) {
  for (const Noon& c : kNoons) {
    SCOPED_TRACE(c.what);
    const LocalTimeFields f = win::LocalFieldsOf(c.t);
    EXPECT_EQ(f.year, c.year);
    EXPECT_EQ(f.month, c.month);
    EXPECT_EQ(f.day, c.day);
    EXPECT_EQ(f.weekday, c.weekday);
    // The offset is the local clock's, and the local date and time lead back to the moment.
    const std::int64_t local = (f.hour * 60 + f.minute) * 60 + f.second;
    EXPECT_EQ(win::LocalOffsetAt(c.t), local - 12 * 3600);
    SYSTEMTIME shown = {};
    shown.wYear = static_cast<WORD>(f.year);
    shown.wMonth = static_cast<WORD>(f.month);
    shown.wDay = static_cast<WORD>(f.day);
    shown.wHour = static_cast<WORD>(f.hour);
    shown.wMinute = static_cast<WORD>(f.minute);
    shown.wSecond = static_cast<WORD>(f.second);
    EXPECT_EQ(win::MomentOfLocal(shown), c.t);
  }
}

TEST(LocalTime, TheExtraOffsetMovesTheLocalClockAcrossDaysAndHalfHours) {
  const std::int64_t t = 1714910400;  // 2024-05-05 12:00 UTC, far from any change of daylight saving
  const LocalTimeFields plain = win::LocalFieldsOf(t);
  const LocalTimeFields tomorrow = win::LocalFieldsOf(t, kDay);
  EXPECT_EQ(tomorrow.day, plain.day + 1);
  EXPECT_EQ(tomorrow.weekday, (plain.weekday + 1) % 7);
  EXPECT_EQ(tomorrow.hour, plain.hour);
  const LocalTimeFields half = win::LocalFieldsOf(t, -30 * 60);
  EXPECT_EQ(half.minute, (plain.minute + 30) % 60);
  EXPECT_EQ(half.hour * 60 + half.minute, plain.hour * 60 + plain.minute - 30);
}

TEST(LocalTime, MomentsAndDatesTheSystemCannotConvertGiveBoundedAnswers) {
  const LocalTimeFields none;
  for (const std::int64_t t : {std::int64_t{-11644473600LL} - kDay, std::int64_t{INT64_MIN},
                               std::int64_t{INT64_MAX}, std::int64_t{1000000000000LL}}) {
    SCOPED_TRACE(t);
    const LocalTimeFields f = win::LocalFieldsOf(t);
    EXPECT_EQ(f.year, none.year);
    EXPECT_EQ(f.month, none.month);
    EXPECT_EQ(f.day, none.day);
    EXPECT_EQ(win::LocalOffsetAt(t), 0);
  }
  SYSTEMTIME bad = {};
  bad.wYear = 2024;
  bad.wMonth = 2;
  bad.wDay = 30;
  EXPECT_FALSE(win::MomentOfLocal(bad).has_value());
  bad.wMonth = 13;
  bad.wDay = 1;
  EXPECT_FALSE(win::MomentOfLocal(bad).has_value());
}

}  // namespace
}  // namespace zel
