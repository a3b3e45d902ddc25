/*
 * Checks the time CNextChangeTime computes for the next wallpaper change, first against second
 * counts worked out by hand and last against the selection core's own answers. At turns a calendar
 * date into a Moment whose UTC seconds and local fields agree, and Next asks about it with the
 * last selection and the clock at the same moment. Tests about a clock that moved, or about the
 * loop list, call After directly, because they need two different moments, a list header or a loop
 * state. Times are compared as whole seconds, so an answer one second off fails.
 */
#include "schedule/next_change_time.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>

#include "schedule/file_schedule_source.h"
#include "shared/schedule_files.h"
#include "support/fake_system.h"
#include "support/utc_clock.h"

namespace zel {
namespace {

using testing::CFakeSystem;
using testing::CUtcClock;

// Flags are indexed by ChangeMode, as the combination test does with f[mode], and 1 marks a
// condition as set.
constexpr CombinationFlags kAllFlags = {1, 1, 1, 1, 1, 1};
constexpr CombinationFlags kNoFlags = {0, 0, 0, 0, 0, 0};

// The moment of a UTC date and time, its local fields shifted by offsetHours (a clock nine hours
// ahead of UTC, as in Japan, shows 16:05 at 07:05 UTC).
Moment At(int year, int month, int day, int hour, int minute, int second, int offsetHours = 0) {
  std::tm tm = {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  Moment m;
  // timegm reads the fields as UTC, so the result doesn't depend on the time zone of the machine
  // running the test. Taking the offset off gives the true moment: 16:05 with offset 9 becomes
  // 07:05 UTC.
  m.time = static_cast<std::int64_t>(timegm(&tm)) - offsetHours * 3600;
  // Adding the offset back before splitting the seconds into fields returns the date and time
  // passed in, and keeps the moment and its local fields consistent with each other.
  m.local = CUtcClock().Fields(m.time + offsetHours * 3600);
  return m;
}

// All flags are set by default, so a plain mode that wrongly followed the flags would show up:
// every-hour at 07:05:30 would answer 30 seconds, the minute boundary, instead of 3270.
NextChange Next(ChangeMode mode, const Moment& now, const CombinationFlags& flags = kAllFlags) {
  // The null header means no loop list, so this helper suits the modes that follow the calendar
  // and not kLoop. The same moment given twice means no time has passed since the last selection
  // and the clock's offset hasn't changed.
  return CNextChangeTime(mode, flags, nullptr).After(now, now, LoopState());
}

// A boundary is strictly later than now, so a moment exactly on one gets the next. Day and month
// boundaries are local midnights: from 5 May 07:05:30, 16 h 54 min 30 s lead to 6 May 00:00, and
// 26 more days to 1 June.
TEST(NextChangeTime, TimedModesChangeAtTheNextBoundaryOfTheirUnit) {
  const struct {
    const char* name;
    ChangeMode mode;
    Moment now;
    std::int64_t after;  // seconds from now to the boundary
  } cases[] = {
      {"minute", kEveryMin, At(2024, 5, 5, 7, 5, 30), 30},
      {"minute, on the boundary itself: the next one", kEveryMin, At(2024, 5, 5, 7, 5, 0), 60},
      {"hour", kEveryHour, At(2024, 5, 5, 7, 5, 30), 54 * 60 + 30},
      {"hour, the last second before it", kEveryHour, At(2024, 5, 5, 7, 59, 59), 1},
      {"month-day", kDaily, At(2024, 5, 5, 7, 5, 30), 16 * 3600 + 54 * 60 + 30},
      {"day of the month", kDayByDay, At(2024, 5, 5, 23, 59, 30), 30},
      {"weekday", kDayOfTheWeek, At(2024, 5, 5, 0, 0, 0), 24 * 3600},
      {"month of 31 days", kEveryMon, At(2024, 5, 5, 7, 5, 30), 26 * 86400 + 16 * 3600 + 54 * 60 + 30},
      {"February of a leap year, its last second", kEveryMon, At(2024, 2, 29, 23, 59, 59), 1},
      {"February of a common year", kEveryMon, At(2023, 2, 28, 12, 0, 0), 12 * 3600},
      {"December: into the next year", kEveryMon, At(2024, 12, 31, 23, 59, 0), 60},
      {"month, local fields nine hours ahead of UTC", kEveryMon, At(2024, 5, 31, 23, 0, 0, 9), 3600},
      {"hour, local fields nine hours ahead of UTC", kEveryHour, At(2024, 5, 5, 16, 30, 0, 9), 1800},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NextChange next = Next(c.mode, c.now);
    EXPECT_EQ(next.outcome, NextChangeOutcome::kAt);
    EXPECT_EQ(next.time - c.now.time, c.after);
  }
}

// Where several conditions are set, the shortest unit decides, since the wanted picture can change
// at each of its boundaries: hour with month wakes at 08:00, 3270 seconds on, and not at the
// month's end.
TEST(NextChangeTime, CombinationWakesForItsFinestSetCondition) {
  auto flags = [](std::initializer_list<ChangeMode> set) {
    CombinationFlags f = kNoFlags;
    // The mode's value is the index, so only modes with a slot in the flags may be listed here.
    for (ChangeMode mode : set) f[mode] = 1;
    return f;
  };
  const Moment now = At(2024, 5, 5, 7, 5, 30);
  const struct {
    const char* name;
    CombinationFlags flags;
    ChangeUnit unit;
    std::int64_t after;
  } cases[] = {
      {"all six", kAllFlags, ChangeUnit::kMinute, 30},
      {"hour and month", flags({kEveryHour, kEveryMon}), ChangeUnit::kHour, 54 * 60 + 30},
      {"month-day alone", flags({kDaily}), ChangeUnit::kDay, 16 * 3600 + 54 * 60 + 30},
      {"month alone", flags({kEveryMon}), ChangeUnit::kMonth, 26 * 86400 + 16 * 3600 + 54 * 60 + 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CNextChangeTime time(kCombination, c.flags, nullptr);
    EXPECT_EQ(time.Unit(), c.unit);
    const NextChange next = time.After(now, now, LoopState());
    // Stops the test here if there is no timed change, as the time only has a meaning together
    // with kAt.
    ASSERT_EQ(next.outcome, NextChangeOutcome::kAt);
    EXPECT_EQ(next.time - now.time, c.after);
  }
  EXPECT_EQ(Next(kCombination, now, kNoFlags).outcome, NextChangeOutcome::kNoTimedChange)
      << "no condition set: the base wallpaper whatever the time";
}

// The pick is due at the last pick plus the interval, but not before now: a pick 600 s ago with a
// 60 s interval would give 540 s ago and is answered with now. An interval of zero or less has no
// end to wait for and gets an outcome of its own, kEveryTick.
TEST(NextChangeTime, LoopListPicksWhenItsIntervalHasRunOut) {
  const Moment now = At(2024, 5, 5, 7, 5, 30);
  auto header = [](std::int32_t interval, std::int32_t count) {
    LoopHeader h;
    h.interval = interval;
    h.count = count;
    return h;
  };
  auto loop = [](std::int64_t last) {
    LoopState state;
    // A last change of -1 stands for no pick made yet. The longest interval added to a 2024 time
    // passes 2^31, so the sum needs 64 bits.
    state.lastLoopChange = last;
    return state;
  };
  const struct {
    const char* name;
    bool list;  // false: no loop list at all
    LoopHeader header;
    LoopState state;
    NextChangeOutcome outcome;
    std::int64_t after;
  } cases[] = {
      {"no loop list", false, {}, loop(-1), NextChangeOutcome::kNoTimedChange, 0},
      {"a list without entries", true, header(60, 0), loop(-1), NextChangeOutcome::kNoTimedChange, 0},
      {"no pick yet: now", true, header(60, 3), loop(-1), NextChangeOutcome::kAt, 0},
      {"picked 100 s ago, an hour's interval", true, header(3600, 3), loop(now.time - 100), NextChangeOutcome::kAt,
       3500},
      {"overdue: now", true, header(60, 3), loop(now.time - 600), NextChangeOutcome::kAt, 0},
      {"interval 0: every tick picks", true, header(0, 3), loop(now.time), NextChangeOutcome::kEveryTick, 0},
      {"negative interval: every tick picks", true, header(-5, 3), loop(now.time), NextChangeOutcome::kEveryTick, 0},
      {"the longest interval, summed without overflow", true, header(INT_MAX, 3), loop(now.time),
       NextChangeOutcome::kAt, INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NextChange next = CNextChangeTime(kLoop, kNoFlags, c.list ? &c.header : nullptr).After(now, now, c.state);
    EXPECT_EQ(next.outcome, c.outcome);
    // The other outcomes carry no time to compare, so the 0 in their rows is only a filler.
    if (c.outcome == NextChangeOutcome::kAt) {
      EXPECT_EQ(next.time - now.time, c.after);
    }
  }
}

// The loop's next pick by the one rule beside the loop state, from the last selection (`since`, the
// moment of the last pick here) to the clock as it is now: due now when no pick was made yet, when
// the interval has run out, or when the clock was set back past the last pick; else the end of
// the interval.
TEST(NextChangeTime, LoopListIsDueNowWhenTheClockWasSetBackPastTheLastPick) {
  LoopHeader header;
  header.count = 3;
  const Moment pick = At(2024, 5, 5, 7, 5, 30);
  LoopState picked;
  // The last pick is at 07:05:30, and each case that uses this state moves only the clock or the
  // interval around it.
  picked.lastLoopChange = pick.time;
  picked.loopPosition = 0;
  const struct {
    const char* name;
    LoopState loop;
    std::int32_t interval;
    Moment now;
    // An absolute time, unlike the offsets in the tests above. With the clock set back an hour and
    // a day's interval, simply waiting for the pick plus 86400 s would hold the entry for 25 hours
    // by the new clock, hence due now.
    std::int64_t want;  // the moment the next pick is due at
  } cases[] = {
      {"no pick yet: now", LoopState(), 86400, At(2024, 5, 5, 7, 6, 0), At(2024, 5, 5, 7, 6, 0).time},
      {"not yet due: the end of the interval", picked, 86400, At(2024, 5, 5, 9, 0, 0), pick.time + 86400},
      {"the interval has run out: now", picked, 3600, At(2024, 5, 5, 9, 0, 0), At(2024, 5, 5, 9, 0, 0).time},
      {"the clock set back an hour, a day's interval: now", picked, 86400, At(2024, 5, 5, 6, 5, 30),
       At(2024, 5, 5, 6, 5, 30).time},
      {"the clock set back a second: now", picked, 3600, At(2024, 5, 5, 7, 5, 29), At(2024, 5, 5, 7, 5, 29).time},
      {"the clock set back a day, a day's interval: now", picked, 86400, At(2024, 5, 4, 7, 5, 30),
       At(2024, 5, 4, 7, 5, 30).time},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The header is shared by the cases, so the interval has to be set before After is asked.
    header.interval = c.interval;
    const NextChange next = CNextChangeTime(kLoop, kNoFlags, &header).After(pick, c.now, c.loop);
    ASSERT_EQ(next.outcome, NextChangeOutcome::kAt);
    EXPECT_EQ(next.time, c.want);
  }
}

// Seconds are counted in 64 bits: the boundaries on both sides of 2^31 s (2038-01-19 03:14:08
// UTC) and in 2100 (a year divisible by 100 and not by 400: no 29 February) are those of the
// calendar.
TEST(NextChangeTime, BoundariesPast2038AndIn2100AreThoseOfTheCalendar) {
  // 2^31 s falls at 03:14:08, inside a minute, so the first row starts below it and has its
  // boundary above it. A count kept in 32 signed bits couldn't hold that boundary.
  const struct {
    const char* name;
    ChangeMode mode;
    Moment now;
    Moment want;
  } cases[] = {
      {"minute, the last second before 2^31", kEveryMin, At(2038, 1, 19, 3, 14, 7), At(2038, 1, 19, 3, 15, 0)},
      {"minute, 2^31 itself", kEveryMin, At(2038, 1, 19, 3, 14, 8), At(2038, 1, 19, 3, 15, 0)},
      {"hour, from 03:00 on the day of 2^31", kEveryHour, At(2038, 1, 19, 3, 0, 0), At(2038, 1, 19, 4, 0, 0)},
      {"hour, just after 2^31", kEveryHour, At(2038, 1, 19, 3, 20, 0), At(2038, 1, 19, 4, 0, 0)},
      {"day, on the day of 2^31", kDayByDay, At(2038, 1, 19, 3, 14, 7), At(2038, 1, 20, 0, 0, 0)},
      {"month, on the day of 2^31", kEveryMon, At(2038, 1, 19, 3, 14, 7), At(2038, 2, 1, 0, 0, 0)},
      {"hour, on 2100-03-01", kEveryHour, At(2100, 3, 1, 0, 0, 0), At(2100, 3, 1, 1, 0, 0)},
      {"month-day, 2100-02-28: the next day is 1 March", kDaily, At(2100, 2, 28, 12, 0, 0), At(2100, 3, 1, 0, 0, 0)},
      {"month, February 2100 has 28 days", kEveryMon, At(2100, 2, 28, 12, 0, 0), At(2100, 3, 1, 0, 0, 0)},
      {"month, December 2099 into 2100", kEveryMon, At(2099, 12, 31, 23, 59, 0), At(2100, 1, 1, 0, 0, 0)},
      {"hour, nine hours ahead of UTC in 2100", kEveryHour, At(2100, 3, 1, 8, 30, 0, 9), At(2100, 3, 1, 9, 0, 0, 9)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NextChange next = Next(c.mode, c.now);
    ASSERT_EQ(next.outcome, NextChangeOutcome::kAt);
    EXPECT_EQ(next.time, c.want.time);
  }
  // The loop's next pick when the last pick came just before 2^31 s.
  LoopHeader header;
  header.count = 3;
  header.interval = 60;
  LoopState loop;
  // Picked at 03:14:00 with a 60 s interval: the sum, 03:15:00, lies beyond 2^31 while the pick
  // itself lies before it.
  loop.lastLoopChange = At(2038, 1, 19, 3, 14, 0).time;
  const Moment now = At(2038, 1, 19, 3, 14, 30);
  const NextChange pick = CNextChangeTime(kLoop, kNoFlags, &header).After(now, now, loop);
  EXPECT_EQ(pick.time, At(2038, 1, 19, 3, 15, 0).time);
  // The offset is the local fields counted as seconds less the UTC time. Just after February 2100,
  // counting a 29th would put it a whole day off.
  EXPECT_EQ(CNextChangeTime::ClockOffset(At(2100, 3, 1, 8, 30, 0, 9)), 9 * 3600);
}

// Only the local fields are out of range; the time itself stays valid. Used as they are, 75
// seconds would put the minute's end at 60 - 75, 15 seconds before now.
TEST(NextChangeTime, DamagedLocalFieldsNeverGiveAMomentBeforeNow) {
  Moment now = At(2024, 5, 5, 7, 5, 30);
  now.local.second = 75;
  now.local.minute = -3;
  now.local.hour = 40;
  now.local.day = 45;
  now.local.month = 13;
  for (ChangeMode mode : {kEveryMin, kEveryHour, kDaily, kDayByDay, kDayOfTheWeek, kEveryMon}) {
    SCOPED_TRACE(mode);
    const NextChange next = Next(mode, now);
    EXPECT_EQ(next.outcome, NextChangeOutcome::kAt);
    EXPECT_GT(next.time, now.time);
    // No exact answer exists for such fields, so only a range is checked: after now, and at most
    // the longest month plus one day ahead.
    EXPECT_LE(next.time, now.time + 32LL * 86400);
  }
}

// The boundary is counted from the last selection, not from now, so the answer may lie in the
// past: 08:00 is still reported at 09:00, which tells that a change was missed. A clock set back,
// or a different offset from UTC, makes the change due at the present moment instead.
TEST(NextChangeTime, SinceTheLastSelectionASleptThroughBoundaryIsDueAndAMovedClockAtOnce) {
  const Moment since = At(2024, 5, 5, 7, 5, 30);
  const struct {
    const char* name;
    Moment now;
    // For the offset cases this is the real time passed: 08:06:00 one hour ahead is 07:06:00 UTC,
    // 30 seconds after since, although the local clock jumped by an hour.
    std::int64_t due;  // seconds from since
  } cases[] = {
      {"ten seconds on: the next hour", At(2024, 5, 5, 7, 5, 40), 54 * 60 + 30},
      {"slept past the hour: that hour, already due", At(2024, 5, 5, 9, 0, 0), 54 * 60 + 30},
      {"clock set back: now", At(2024, 5, 5, 6, 5, 30), -3600},
      {"offset one hour more (daylight saving): now", At(2024, 5, 5, 8, 6, 0, 1), 30},
      {"offset nine hours more (a new time zone): now", At(2024, 5, 5, 16, 5, 50, 9), 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const NextChange next = CNextChangeTime(kEveryHour, kAllFlags, nullptr).After(since, c.now, LoopState());
    ASSERT_EQ(next.outcome, NextChangeOutcome::kAt);
    EXPECT_EQ(next.time - since.time, c.due);
  }
  EXPECT_EQ(CNextChangeTime::ClockOffset(At(2024, 5, 5, 7, 5, 30, 9)), 9 * 3600);
  // Here the local time lies before 1970 and the UTC time after it: -3600 less 14400 gives -18000,
  // so the sign must survive the subtraction.
  EXPECT_EQ(CNextChangeTime::ClockOffset(At(1969, 12, 31, 23, 0, 0, -5)), -5 * 3600);
}

// Against the selection itself: with every slot naming its own picture, the first change the
// selection core sees in the coming day comes exactly at the computed time; the picture never
// changes earlier, so a changer asleep until then misses nothing.
TEST(NextChangeTime, TheSelectionFirstChangesExactlyThen) {
  CFakeSystem system;
  // Numbers each line's picture, so that moving to another slot always changes the picture's name
  // and no boundary passes unseen.
  auto numbered = [](const char* prefix, int count) {
    std::string lines;
    for (int k = 1; k <= count; ++k) lines += std::string(prefix) + std::to_string(k) + ".bmp\r\n";
    return lines;
  };
  system.WriteFile("C:\\zel\\root_zel_DayByDay.dat", numbered("d", 31));
  system.WriteFile("C:\\zel\\root_zel_DayOfTheWeek.dat", numbered("w", 7));
  system.WriteFile("C:\\zel\\root_zel_EveryHour.dat", numbered("h", 24));
  system.WriteFile("C:\\zel\\root_zel_EveryMin.dat", numbered("n", 60));
  // Two keys are enough: every tested moment is on 5 May, and the change looked for is the
  // midnight into 6 May.
  system.WriteFile("C:\\zel\\root_zel_Daily.dat", "0505may5.bmp\r\n0506may6.bmp\r\n");
  for (const char* picture : {"d", "w", "h", "n"}) {
    for (int k = 1; k <= 60; ++k) system.WriteFile(std::string("C:\\zel\\") + picture + std::to_string(k) + ".bmp", "BM");
  }
  system.WriteFile("C:\\zel\\may5.bmp", "BM");
  system.WriteFile("C:\\zel\\may6.bmp", "BM");
  CZelData settings(system);
  settings.SetBaseWallpaper("C:\\zel\\base.bmp");
  CFileScheduleSource source(system);
  CSelectionCore core(system, source);
  CUtcClock clock;
  // The month mode is left out because its next change, 1 June, lies beyond the coming day the
  // core is asked about.
  for (ChangeMode mode : {kEveryMin, kEveryHour, kDaily, kDayByDay, kDayOfTheWeek}) {
    // The middle of a minute, the last second of an hour, where the minute and hour boundaries
    // meet one second on, and midnight itself, which must not count as a change.
    for (const Moment& now : {At(2024, 5, 5, 7, 5, 30), At(2024, 5, 5, 22, 59, 59), At(2024, 5, 5, 0, 0, 0)}) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << " at " << now.time);
      settings.m_nMode = mode;
      const auto changes = core.ComingChanges(settings, now, clock, LoopState());
      // Guards the call to front() below, which is undefined on an empty list.
      ASSERT_FALSE(changes.empty());
      const NextChange next = Next(mode, now);
      ASSERT_EQ(next.outcome, NextChangeOutcome::kAt);
      EXPECT_EQ(changes.front().at.time, next.time);
    }
  }
}

}  // namespace
}  // namespace zel
