#include "schedule/period_number.h"

namespace zel {

namespace {

bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[(month - 1) % 12];
}

// Floor division, for years and days before 1970.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Leap years in [1970, year) (negative when year is before 1970).
std::int64_t LeapYearsFrom1970(std::int64_t year) {
  auto upTo = [](std::int64_t y) {  // leap years in [0, y) for the proleptic calendar
    const std::int64_t last = y - 1;
    return FloorDiv(last, 4) - FloorDiv(last, 100) + FloorDiv(last, 400) + 1;
  };
  return upTo(year) - upTo(1970);
}

// The months from January 1970 up to (not including) year-month that have a day `day`.
std::int64_t MonthsWithDay(std::int64_t year, int month, int day) {
  const std::int64_t years = year - 1970;
  std::int64_t count = 0;
  if (day <= 28) {
    count = years * 12;
  } else if (day == 29) {
    count = years * 11 + LeapYearsFrom1970(year);
  } else if (day == 30) {
    count = years * 11;
  } else {
    count = years * 7;
  }
  for (int m = 1; m < month; ++m) {
    if (DaysInMonth(year, m) >= day) ++count;
  }
  return count;
}

}  // namespace

std::int64_t LocalDayNumber(const LocalTimeFields& local) {
  // Days from the civil date (the proleptic Gregorian calendar) to 1970-01-01.
  std::int64_t y = local.year;
  const int m = local.month;
  const int d = local.day;
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

std::int64_t PeriodNumber(ChangeMode mode, const LocalTimeFields& local) {
  const std::int64_t days = LocalDayNumber(local);
  switch (mode) {
    case kEveryMin: return days * 24 + local.hour;  // minute m began once in every hour before this one
    case kEveryHour: return days;                    // hour h began once on every day before today
    case kDayOfTheWeek: return FloorDiv(days, 7);    // today's weekday began once in every week before
    case kEveryMon: return local.year - 1970;        // the month began once in every year before
    case kDayByDay: return MonthsWithDay(local.year, local.month, local.day);
    case kDaily:
      if (local.month == 2 && local.day == 29) return LeapYearsFrom1970(local.year);
      return local.year - 1970;
    default: return 0;
  }
}

std::size_t TurnOf(std::int64_t number, std::size_t count) {
  if (count == 0) return 0;
  const std::int64_t n = static_cast<std::int64_t>(count);
  std::int64_t turn = number % n;
  if (turn < 0) turn += n;
  return static_cast<std::size_t>(turn);
}

}  // namespace zel
