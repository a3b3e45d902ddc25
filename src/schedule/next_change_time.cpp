#include "schedule/next_change_time.h"

#include <algorithm>

namespace zel {

namespace {

constexpr std::int64_t kMinute = 60;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

// The unit a timed mode's schedule changes with.
ChangeUnit UnitOf(ChangeMode mode) {
  switch (mode) {
    case kEveryMin: return ChangeUnit::kMinute;
    case kEveryHour: return ChangeUnit::kHour;
    case kEveryMon: return ChangeUnit::kMonth;
    case kDaily:          // keyed by month and day
    case kDayByDay:
    case kDayOfTheWeek: return ChangeUnit::kDay;
    default: return ChangeUnit::kNone;
  }
}

// The finer of two units (kNone is the coarsest: no change at all).
ChangeUnit Finer(ChangeUnit a, ChangeUnit b) {
  auto rank = [](ChangeUnit unit) {
    switch (unit) {
      case ChangeUnit::kMinute: return 0;
      case ChangeUnit::kHour: return 1;
      case ChangeUnit::kDay: return 2;
      case ChangeUnit::kMonth: return 3;
      default: return 4;
    }
  };
  return rank(a) <= rank(b) ? a : b;
}

// Fields out of their ranges (a failed local-time call) are taken at the nearer end, so the
// boundary is never before the moment itself.
int Clamped(int value, int low, int high) { return std::clamp(value, low, high); }

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

CNextChangeTime::CNextChangeTime(ChangeMode mode, const CombinationFlags& flags, const LoopHeader* loopHeader) {
  if (mode == kCombination) {
    // Only the set conditions are looked up; a picture at any of them can come or go.
    ChangeUnit unit = ChangeUnit::kNone;
    for (ChangeMode condition : {kDaily, kDayByDay, kDayOfTheWeek, kEveryMon, kEveryHour, kEveryMin}) {
      if (flags[condition] != 0) unit = Finer(unit, UnitOf(condition));
    }
    m_unit = unit;
  } else if (mode == kLoop) {
    // A list without entries gives the base wallpaper whatever the time.
    if (loopHeader != nullptr && loopHeader->count >= 1) {
      m_unit = ChangeUnit::kLoopPick;
      m_nLoopInterval = loopHeader->interval;
    }
  } else {
    m_unit = UnitOf(mode);
  }
}

void CNextChangeTime::FollowSun(CSunCalendar* calendar, const SunPartCounts& counts) {
  m_pSunCalendar = calendar;
  m_sunCounts = counts;
  m_unit = calendar != nullptr ? ChangeUnit::kSunPart : ChangeUnit::kNone;
}

std::int64_t CNextChangeTime::ClockOffset(const Moment& moment) {
  const LocalTimeFields& f = moment.local;
  const std::int64_t local = DaysFromCivil(f.year, Clamped(f.month, 1, 12), Clamped(f.day, 1, 31)) * kDay +
                             f.hour * kHour + f.minute * kMinute + f.second;
  return local - moment.time;
}

NextChange CNextChangeTime::After(const Moment& since, const Moment& now, const LoopState& loop) const {
  NextChange next;
  const std::int64_t t = since.time;
  const LocalTimeFields& local = since.local;
  const std::int64_t second = Clamped(local.second, 0, 59);
  const std::int64_t minuteStart = t - second;
  const std::int64_t hourStart = minuteStart - Clamped(local.minute, 0, 59) * kMinute;
  const std::int64_t dayStart = hourStart - Clamped(local.hour, 0, 23) * kHour;
  next.outcome = NextChangeOutcome::kAt;
  switch (m_unit) {
    case ChangeUnit::kNone:
      next.outcome = NextChangeOutcome::kNoTimedChange;
      return next;
    case ChangeUnit::kMinute: next.time = minuteStart + kMinute; break;
    case ChangeUnit::kHour: next.time = hourStart + kHour; break;
    case ChangeUnit::kDay: next.time = dayStart + kDay; break;
    case ChangeUnit::kMonth: {
      const int days = DaysInMonth(local.year, local.month);
      const int day = Clamped(local.day, 1, days);
      next.time = dayStart + (days - day + 1) * kDay;
      break;
    }
    case ChangeUnit::kLoopPick:
      // Under a second, every tick picks: nothing to wait for.
      if (m_nLoopInterval < 1) {
        next.outcome = NextChangeOutcome::kEveryTick;
        return next;
      }
      // Due by the loop's own rule (no pick yet, the interval run out, or the clock set back past
      // the last pick): now. Otherwise the last pick lies at or before now and its interval ends
      // after now (summed in 64 bits: the interval can be any 32-bit value).
      next.time = LoopPickDue(loop, now.time, m_nLoopInterval) ? now.time : loop.lastLoopChange + m_nLoopInterval;
      return next;
    case ChangeUnit::kSunPart:
      // The sun's boundaries are moments in UTC; the zone does not move them.
      next.time = m_pSunCalendar->PartAt(t, m_sunCounts).nextChange;
      if (now.time < since.time) next.time = now.time;
      return next;
  }
  next.time = std::max(next.time, t + 1);
  // The boundaries above hold for the clock as it ran then; a clock set back or a new offset
  // from UTC can change the picture at any field, so it is worked out again now.
  if (now.time < since.time || ClockOffset(now) != ClockOffset(since)) next.time = now.time;
  return next;
}

}  // namespace zel
