/*
 * Checks which picture the selection core chooses for a given moment, why the base wallpaper takes
 * its place, and which changes are coming in the next day. Each test saves schedule files on a
 * fake system through a small bench, sets the mode and asks the core. The moment, the loop state
 * and the random source are passed in, so the real clock has no influence. The choice itself does
 * not look for the picture on disk; that is a separate step, while the list of coming changes
 * already takes missing pictures into account.
 */
#include "schedule/selection_core.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "schedule/file_schedule_source.h"
#include "schedule/selection.h"
#include "shared/schedule_files.h"
#include "support/fake_system.h"
#include "support/utc_clock.h"

namespace zel {
namespace {

using testing::CFakeSystem;
using testing::CUtcClock;

// No test here writes this file to the fake disk, so the base wallpaper is expected as the answer
// whether or not it exists.
constexpr const char kBase[] = "C:\\zel\\base.bmp";

// 2024-05-05 (a Sunday) at hh:mm:ss UTC.
Moment May5(int hour, int minute, int second = 0) {
  CUtcClock clock;
  Moment m;
  m.time = 1714867200 + hour * 3600 + minute * 60 + second;
  // The local fields come from the same seconds, so both halves of the moment agree. May5(7, 30)
  // is 1714867200 + 27000 = 1714894200.
  m.local = clock.Fields(m.time);
  return m;
}

class CFixedRandom : public IRandomSource {
 public:
  // A constant keeps the tests repeatable.
  std::int32_t Next() override { return 1; }
};

struct Bench {
  Bench() : settings(system), source(system), core(system, source) { settings.SetBaseWallpaper(kBase); }
  // Fills the named rows of an otherwise empty schedule and saves it. The row index counts from 0:
  // the hour, the minute, the weekday from Sunday, or the month-day of a leap year. A failed
  // ASSERT leaves this helper but not the test that called it.
  void Save(ChangeMode mode, const std::vector<std::pair<std::size_t, std::string>>& pictures) {
    ScheduleRows rows = MakeFixedRows(mode);
    // The picture stands in the last column of a row, so this works for modes whose rows hold
    // other columns before it.
    for (const auto& [row, picture] : pictures) rows.rows[row].back() = picture;
    ASSERT_EQ(SaveScheduleRows(system, rows).outcome, SaveOutcome::kSaved);
  }
  void Picture(const std::string& path) { system.WriteFile(path, "BM"); }
  // Selects with a fresh loop state and random source, so no call depends on an earlier one. The
  // result has not been checked against the disk, which is why tests can use pictures they never
  // wrote.
  Selection At(std::int32_t mode, const Moment& moment) {
    settings.m_nMode = mode;
    LoopState loop;
    CFixedRandom random;
    Selection s = core.Select(settings, moment, std::string(), loop, random);
    return s;
  }
  // Members are built in the order of their declaration. The system has to come first and the
  // source before the core, since each is handed to those after it.
  CFakeSystem system;
  CZelData settings;
  CFileScheduleSource source;
  CSelectionCore core;
};

TEST(SelectionCore, TellsWhyTheBaseWallpaperStandsIn) {
  struct Case {
    const char* name;
    std::int32_t mode;
    bool hourFile;
    // The six characters stand for month-day, day of the month, weekday, month, hour and minute,
    // in that order. Thus 000010 sets the hour alone and 000011 the hour and the minute.
    const char* flags;  // nullptr: no flags file
    SelectionOutcome want;
  };
  // In a combination one flagged schedule with a file is enough for the empty slot outcome: with
  // 000011 the hour file exists and the minute file does not. With every flag clear the existing
  // hour file does not count.
  const Case cases[] = {
      {"no hour file", kEveryHour, false, nullptr, SelectionOutcome::kNoScheduleFile},
      {"hour slot empty", kEveryHour, true, nullptr, SelectionOutcome::kEmptySlot},
      {"combination, no flagged file at all", kCombination, false, "000010", SelectionOutcome::kNoScheduleFile},
      {"combination, a flagged file with nothing now", kCombination, true, "000011", SelectionOutcome::kEmptySlot},
      {"combination, every flag clear", kCombination, true, "000000", SelectionOutcome::kNoConditionSet},
      {"loop without a list", kLoop, false, nullptr, SelectionOutcome::kNoScheduleFile},
  };
  for (const Case& c : cases) {
    // A new bench for each case keeps the files of one case out of the next.
    Bench bench;
    // Just hour 3 is filled, while the question is asked at 7:30, so the file exists but its slot
    // is empty.
    if (c.hourFile) bench.Save(kEveryHour, {{3, "C:\\p\\three.bmp"}});
    if (c.flags != nullptr) {
      CombinationFlags flags;
      for (int k = 0; k < 6; ++k) flags[k] = c.flags[k] == '1';
      ASSERT_TRUE(WriteCombinationFlags(bench.system, flags));
    }
    const Selection s = bench.At(c.mode, May5(7, 30));
    EXPECT_EQ(s.outcome, c.want) << c.name;
    EXPECT_TRUE(BaseStandsIn(s.outcome)) << c.name;
    EXPECT_EQ(s.picture, kBase) << c.name;
    // The scheduled text stays empty because no entry was found; the base path shows up in the
    // picture alone.
    EXPECT_EQ(s.scheduled, "") << c.name;
  }
}

TEST(SelectionCore, CombinationNamesTheConditionThatWon) {
  Bench bench;
  bench.Save(kEveryHour, {{7, "C:\\p\\hour7.bmp"}});
  bench.Save(kDayOfTheWeek, {{0, "C:\\p\\sunday.bmp"}});
  bench.Save(kEveryMin, {{15, "C:\\p\\minute15.bmp"}});
  // The finer condition wins where it has a picture. At 7:15 all three have one and the minute
  // wins, at 7:30 minute row 30 is empty and hour 7 follows, and at 9:30 hour 9 is empty too,
  // which leaves Sunday.
  const struct {
    Moment at;
    ChangeMode condition;
    const char* picture;
  } cases[] = {
      {May5(7, 15), kEveryMin, "C:\\p\\minute15.bmp"},
      {May5(7, 30), kEveryHour, "C:\\p\\hour7.bmp"},
      {May5(9, 30), kDayOfTheWeek, "C:\\p\\sunday.bmp"},
  };
  for (const auto& c : cases) {
    const Selection s = bench.At(kCombination, c.at);
    EXPECT_EQ(s.outcome, SelectionOutcome::kScheduled) << c.picture;
    // The mode stays the one that was set; the schedule that supplied the picture is told by the
    // condition.
    EXPECT_EQ(s.mode, kCombination) << c.picture;
    EXPECT_EQ(s.condition, c.condition) << c.picture;
    EXPECT_EQ(s.picture, c.picture);
  }
}

TEST(SelectionCore, PictureMissingOnDiskGivesTheBaseWallpaper) {
  Bench bench;
  bench.Save(kEveryHour, {{7, "C:\\p\\there.bmp"}, {8, "C:\\p\\gone.bmp"}, {9, "C:\\p\\TH*.bmp"}});
  bench.Picture("C:\\p\\there.bmp");
  const struct {
    int hour;
    SelectionOutcome want;
    const char* picture;
  } cases[] = {
      {7, SelectionOutcome::kScheduled, "C:\\p\\there.bmp"},
      {8, SelectionOutcome::kPictureMissing, kBase},
      // The installation takes the first file the name matches, as a wildcard and in any case.
      {9, SelectionOutcome::kScheduled, "C:\\p\\TH*.bmp"},
  };
  for (const auto& c : cases) {
    Selection s = bench.At(kEveryHour, May5(c.hour, 0));
    // The check changes the selection in place. It replaces the picture and the outcome for hour
    // 8, and leaves the wildcard of hour 9 as written instead of putting the matched file name in.
    bench.core.CheckOnDisk(bench.settings, &s);
    EXPECT_EQ(s.outcome, c.want) << c.hour;
    EXPECT_EQ(s.picture, c.picture) << c.hour;
  }
}

// The loop list picks by the one rule beside the loop state: the next entry when no pick was made
// yet, when the interval has run out or when the clock was set back past the last pick, and
// otherwise the wallpaper shown stays.
TEST(SelectionCore, TheLoopPicksTheNextEntryWhenDueAndAfterTheClockWasSetBack) {
  Bench bench;
  ScheduleRows rows;
  rows.mode = kLoop;
  // One day, so that the case picked an hour ago is clearly not due and the one picked exactly
  // 86400 seconds ago is due on the boundary.
  rows.interval = 86400;
  rows.rows = {{"C:\\p\\a.bmp"}, {"C:\\p\\b.bmp"}, {"C:\\p\\c.bmp"}};
  ASSERT_EQ(SaveScheduleRows(bench.system, rows).outcome, SaveOutcome::kSaved);
  bench.settings.m_nMode = kLoop;
  const Moment now = May5(7, 30);
  const struct {
    const char* name;
    std::int64_t last;  // the last pick (-1: none), entry 0 shown
    bool picks;
  } cases[] = {
      {"no pick yet", -1, true},
      {"picked an hour ago: the day's interval runs on", now.time - 3600, false},
      {"the day's interval has run out", now.time - 86400, true},
      {"the clock set back an hour past the pick", now.time + 3600, true},
      {"the clock set back a day past the pick", now.time + 86400, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoopState loop;
    loop.lastLoopChange = c.last;
    // Entry 0 counts as shown even in the case without an earlier pick, so a pick gives entry 1 in
    // each case.
    loop.loopPosition = 0;
    CFixedRandom random;
    const Selection s = bench.core.Select(bench.settings, now, "C:\\p\\a.bmp", loop, random);
    if (c.picks) {
      EXPECT_EQ(s.outcome, SelectionOutcome::kScheduled);
      EXPECT_EQ(s.picture, "C:\\p\\b.bmp");
      EXPECT_EQ(loop.loopPosition, 1);
      // A pick records the present time and not the time it was due. After a clock set back this
      // brings the last pick out of the future, so the interval runs normally again.
      EXPECT_EQ(loop.lastLoopChange, now.time);
    } else {
      EXPECT_EQ(s.outcome, SelectionOutcome::kKeptCurrent);
      EXPECT_EQ(s.picture, "C:\\p\\a.bmp");
      EXPECT_EQ(loop.loopPosition, 0);
      // Keeping the wallpaper must leave the time of the last pick alone, or frequent ticks would
      // put off the next pick forever.
      EXPECT_EQ(loop.lastLoopChange, c.last);
    }
  }
}

// ---- coming changes ---------------------------------------------------------------------------

struct Change {
  std::int64_t secondsLater;
  std::string picture;
  // Needed to compare whole vectors of changes; the output operator below lets a failed comparison
  // print them readably.
  bool operator==(const Change& o) const { return secondsLater == o.secondsLater && picture == o.picture; }
};
std::ostream& operator<<(std::ostream& out, const Change& c) { return out << "+" << c.secondsLater << " " << c.picture; }

// Lists the changes with times relative to the start, so that expected values read as offsets. The
// loop state is new, as if no pick had been made yet.
std::vector<Change> Coming(Bench& bench, std::int32_t mode, const Moment& from) {
  bench.settings.m_nMode = mode;
  CUtcClock clock;
  std::vector<Change> changes;
  for (const ScheduledChange& c : bench.core.ComingChanges(bench.settings, from, clock, LoopState())) {
    changes.push_back({c.at.time - from.time, c.selection.picture});
  }
  return changes;
}

TEST(ComingChanges, HourScheduleChangesAtTheHoursWhosePictureDiffers) {
  Bench bench;
  for (const char* p : {"C:\\p\\night.bmp", "C:\\p\\day.bmp"}) bench.Picture(p);
  std::vector<std::pair<std::size_t, std::string>> hours;
  // Hours 8 to 19 show the day picture and the others the night picture, so most hour boundaries
  // bring no change and must not be listed.
  for (std::size_t h = 0; h < 24; ++h) hours.push_back({h, h >= 8 && h < 20 ? "C:\\p\\day.bmp" : "C:\\p\\night.bmp"});
  hours[12].second = "C:\\p\\noon.bmp";  // not on disk: the base wallpaper for that hour
  // From 07:59:30 the offsets are 30 s for 08:00, then 4, 5 and 12 hours more for 12:00, 13:00 and
  // 20:00. The night picture then lasts past the end of the 24 hours, so there is no fifth change.
  bench.Save(kEveryHour, hours);
  // From 07:59:30: the first change at the next minute boundary that differs, 08:00.
  EXPECT_EQ(Coming(bench, kEveryHour, May5(7, 59, 30)),
            (std::vector<Change>{{30, "C:\\p\\day.bmp"},
                                 {30 + 4 * 3600, kBase},
                                 {30 + 5 * 3600, "C:\\p\\day.bmp"},
                                 {30 + 12 * 3600, "C:\\p\\night.bmp"}}));
}

TEST(ComingChanges, NothingChangesWhenEveryMinuteShowsTheSame) {
  Bench bench;
  EXPECT_TRUE(Coming(bench, kEveryHour, May5(7, 0)).empty());  // no file: the base all day
  // Counting from 0, January to April of a leap year take 31 + 29 + 31 + 30 = 121 rows, so 5 May
  // is row 121 + 4 = 125.
  bench.Save(kDaily, {{125, "C:\\p\\may5.bmp"}});                // 05-05 in the leap-year rows
  bench.Picture("C:\\p\\may5.bmp");
  // Midnight is 17 hours after 7:00. The row of 6 May is empty, so the one change leads to the
  // base wallpaper.
  EXPECT_EQ(Coming(bench, kDaily, May5(7, 0)), (std::vector<Change>{{17 * 3600, kBase}}));
}

TEST(ComingChanges, MinuteScheduleIsBoundedToOneDay) {
  Bench bench;
  std::vector<std::pair<std::size_t, std::string>> minutes;
  // Sixty different pictures make each minute a change, the densest a minute schedule can be.
  for (std::size_t m = 0; m < 60; ++m) {
    minutes.push_back({m, "C:\\p\\m" + std::to_string(m) + ".bmp"});
    bench.Picture(minutes.back().second);
  }
  bench.Save(kEveryMin, minutes);
  bench.settings.m_nMode = kEveryMin;
  CUtcClock clock;
  const auto changes = bench.core.ComingChanges(bench.settings, May5(7, 0), clock, LoopState());
  ASSERT_EQ(changes.size(), kMaxComingChanges);
  EXPECT_EQ(changes.front().at.time - May5(7, 0).time, 60);
  // The change exactly 24 hours later is still part of the list.
  EXPECT_EQ(changes.back().at.time - May5(7, 0).time, 24 * 3600);
  for (const auto& c : changes) ASSERT_EQ(c.selection.picture, "C:\\p\\m" + std::to_string(c.at.local.minute) + ".bmp");
}

TEST(ComingChanges, LoopListsTheEntriesInTurnOrAsRandom) {
  // The same list is run in turn and at random; the times must agree and just the pictures may
  // differ.
  for (std::int32_t random : {0, 1}) {
    Bench bench;
    ScheduleRows rows;
    rows.mode = kLoop;
    rows.random = random;
    rows.interval = 6 * 3600;
    for (const char* p : {"C:\\p\\a.bmp", "C:\\p\\b.bmp", "C:\\p\\c.bmp"}) {
      rows.rows.push_back({p});
      bench.Picture(p);
    }
    ASSERT_EQ(SaveScheduleRows(bench.system, rows).outcome, SaveOutcome::kSaved);
    const auto changes = [&] {
      bench.settings.m_nMode = kLoop;
      CUtcClock clock;
      return bench.core.ComingChanges(bench.settings, May5(7, 0), clock, LoopState());
    }();
    // Six-hour steps fall at 6, 12, 18 and 24 hours, the last one on the end of the day. The first
    // change is the second entry, since a.bmp counts as shown at the start.
    ASSERT_EQ(changes.size(), 4u) << random;
    const char* inTurn[] = {"C:\\p\\b.bmp", "C:\\p\\c.bmp", "C:\\p\\a.bmp", "C:\\p\\b.bmp"};
    for (std::size_t i = 0; i < changes.size(); ++i) {
      // The index is unsigned, so the product is cast to compare it with the signed difference of
      // times.
      EXPECT_EQ(changes[i].at.time - May5(7, 0).time, static_cast<std::int64_t>((i + 1) * 6 * 3600)) << random;
      if (random == 0) {
        EXPECT_EQ(changes[i].selection.outcome, SelectionOutcome::kScheduled);
        EXPECT_EQ(changes[i].selection.picture, inTurn[i]);
      } else {
        // A random pick cannot be foretold, so the change carries this outcome and the picture is
        // not compared.
        EXPECT_EQ(changes[i].selection.outcome, SelectionOutcome::kRandomPick);
      }
    }
  }
}

TEST(ComingChanges, LoopWithAShortIntervalStopsAtTheBound) {
  Bench bench;
  ScheduleRows rows;
  rows.mode = kLoop;
  rows.interval = 0;  // picks at every tick
  // Two entries, so that each pick differs from the one before and counts as a change.
  rows.rows = {{"C:\\p\\a.bmp"}, {"C:\\p\\b.bmp"}};
  bench.Picture("C:\\p\\a.bmp");
  bench.Picture("C:\\p\\b.bmp");
  ASSERT_EQ(SaveScheduleRows(bench.system, rows).outcome, SaveOutcome::kSaved);
  EXPECT_EQ(Coming(bench, kLoop, May5(7, 0)).size(), kMaxComingChanges);
}

// The coming changes counted in seconds of 64 bits: on both sides of 2^31 s (2038-01-19 03:14:08
// UTC) and in 2100, whose February has 28 days, at the moments and with the pictures of the
// calendar.
TEST(ComingChanges, Past2038AndIn2100TheyFollowTheCalendar) {
  CUtcClock clock;
  // Builds a moment for any second count, with the local fields taken from the same clock that the
  // core is given.
  const auto at = [&](std::int64_t time) {
    Moment m;
    m.time = time;
    m.local = clock.Fields(time);
    return m;
  };
  // The shift is done in 64 bits, as 1 << 31 would not fit a signed 32-bit int. The value lies 848
  // seconds after 03:00:00, which is 14 minutes and 8 seconds.
  constexpr std::int64_t k2038 = std::int64_t{1} << 31;
  constexpr std::int64_t k0300 = 2147482800;   // 2038-01-19 03:00:00
  constexpr std::int64_t kMar1 = 4107542400;   // 2100-03-01 00:00:00, a Monday
  Bench bench;
  std::vector<std::pair<std::size_t, std::string>> hours;
  for (std::size_t h = 0; h < 24; ++h) {
    hours.push_back({h, "C:\\p\\h" + std::to_string(h) + ".bmp"});
    bench.Picture(hours.back().second);
  }
  bench.Save(kEveryHour, hours);
  // The month-day rows are those of a leap year: 58 is 28 February, 59 the 29th, 60 1 March.
  bench.Save(kDaily, {{58, "C:\\p\\feb28.bmp"}, {59, "C:\\p\\feb29.bmp"}, {60, "C:\\p\\mar1.bmp"}});
  for (const char* p : {"C:\\p\\feb28.bmp", "C:\\p\\feb29.bmp", "C:\\p\\mar1.bmp"}) bench.Picture(p);
  ScheduleRows loop;
  loop.mode = kLoop;
  loop.interval = 60;
  for (const char* p : {"C:\\p\\a.bmp", "C:\\p\\b.bmp", "C:\\p\\c.bmp"}) {
    loop.rows.push_back({p});
    bench.Picture(p);
  }
  ASSERT_EQ(SaveScheduleRows(bench.system, loop).outcome, SaveOutcome::kSaved);

  // Within this test the name hides the helper function Coming, so the core is called directly
  // below.
  struct Coming {
    std::int64_t time;
    std::string picture;
  };
  const struct {
    const char* name;
    ChangeMode mode;
    std::int64_t from;
    std::vector<Coming> first;  // the first changes listed
  } cases[] = {
      {"hour schedule over 2^31", kEveryHour, k0300 - 30,
       {{k0300, "C:\\p\\h3.bmp"}, {k0300 + 3600, "C:\\p\\h4.bmp"}, {k0300 + 7200, "C:\\p\\h5.bmp"}}},
      {"hour schedule from the last second before 2^31", kEveryHour, k2038 - 1,
       {{k0300 + 3600, "C:\\p\\h4.bmp"}, {k0300 + 7200, "C:\\p\\h5.bmp"}}},
      {"hour schedule on 2100-03-01", kEveryHour, kMar1 + 30,
       {{kMar1 + 3600, "C:\\p\\h1.bmp"}, {kMar1 + 7200, "C:\\p\\h2.bmp"}}},
      {"month-day schedule: 28 February 2100 is followed by 1 March", kDaily, kMar1 - 30,
       {{kMar1, "C:\\p\\mar1.bmp"}}},
      {"loop list picking over 2^31", kLoop, k2038 - 90,
       {{k2038 - 30, "C:\\p\\b.bmp"}, {k2038 + 30, "C:\\p\\c.bmp"}, {k2038 + 90, "C:\\p\\a.bmp"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bench.settings.m_nMode = c.mode;
    const std::vector<ScheduledChange> changes = bench.core.ComingChanges(bench.settings, at(c.from), clock, LoopState());
    // Just the first changes are given, so the list may be longer. It must not be shorter, because
    // the loop below indexes it.
    ASSERT_GE(changes.size(), c.first.size());
    for (std::size_t i = 0; i < c.first.size(); ++i) {
      EXPECT_EQ(changes[i].at.time, c.first[i].time) << i;
      EXPECT_EQ(changes[i].selection.picture, c.first[i].picture) << i;
    }
  }
  // What shows on 28 February 2100 and on the day after: no 29th between them.
  EXPECT_EQ(bench.At(kDaily, at(kMar1 - 1)).picture, "C:\\p\\feb28.bmp");
  EXPECT_EQ(bench.At(kDaily, at(kMar1)).picture, "C:\\p\\mar1.bmp");
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// The sun schedule is written as plain text lines, not through the row saving used for the other
// modes.
void WriteSun(Bench& bench, const std::string& lines) {
  bench.system.WriteFile("C:\\zel\\root_zel_Sun.dat", lines);
}

TEST(SelectionCore, TheSunModeShowsThePhasesEntryOrTellsWhyNot) {
  // 2024-05-05 12:00 UTC is 21:00 in Tokyo: night.
  struct Case {
    const char* name;
    const char* file;  // nullptr: no sun schedule
    SelectionOutcome outcome;
    const char* picture;
  };
  // A latitude of 95 lies outside the range of 90 degrees, so no phase can be worked out and the
  // NIGHT entry does not help. A relative entry is completed with the program's folder C:\zel.
  const Case cases[] = {
      {"no file", nullptr, SelectionOutcome::kNoScheduleFile, kBase},
      {"no readable place", "LOCATION 95 0\r\nNIGHT C:\\p\\n.bmp\r\n", SelectionOutcome::kNoLocation, kBase},
      {"no entry for the phase", "LOCATION 35.6812 139.7671\r\nDAY C:\\p\\d.bmp\r\n", SelectionOutcome::kEmptySlot,
       kBase},
      {"the night's entry", "LOCATION 35.6812 139.7671\r\nDAY C:\\p\\d.bmp\r\nNIGHT C:\\p\\n.bmp\r\n",
       SelectionOutcome::kScheduled, "C:\\p\\n.bmp"},
      {"a relative entry", "LOCATION 35.6812 139.7671\r\nNIGHT n.bmp\r\n", SelectionOutcome::kScheduled,
       "C:\\zel\\n.bmp"},
  };
  for (const Case& c : cases) {
    Bench bench;
    if (c.file != nullptr) WriteSun(bench, c.file);
    const Selection s = bench.At(kSun, May5(12, 0));
    EXPECT_EQ(s.outcome, c.outcome) << c.name;
    EXPECT_EQ(s.picture, c.picture) << c.name;
    // The mode is reported as the sun mode even when the base wallpaper stands in.
    EXPECT_EQ(s.mode, kSun) << c.name;
  }
}

TEST(ComingChanges, TheSunModeListsEveryBoundaryOfTheNext24Hours) {
  Bench bench;
  for (const char* p : {"C:\\p\\a.bmp", "C:\\p\\d1.bmp", "C:\\p\\d2.bmp", "C:\\p\\u.bmp", "C:\\p\\n.bmp"}) {
    bench.Picture(p);
  }
  WriteSun(bench,
           "LOCATION 35.6812 139.7671\r\nDAWN C:\\p\\a.bmp\r\nDAY C:\\p\\d1.bmp\r\nDAY C:\\p\\d2.bmp\r\n"
           "DUSK C:\\p\\u.bmp\r\nNIGHT C:\\p\\n.bmp\r\n");
  const Moment from = May5(12, 0);  // 21:00 in Tokyo
  const std::vector<Change> changes = Coming(bench, kSun, from);
  // Dawn, dusk and night bring one change each and the day two, because its two entries share the
  // daylight and the switch between them is a boundary as well.
  ASSERT_EQ(changes.size(), 5u);
  const char* want[] = {"C:\\p\\a.bmp", "C:\\p\\d1.bmp", "C:\\p\\d2.bmp", "C:\\p\\u.bmp", "C:\\p\\n.bmp"};
  // A calendar for the same place as the file gives the boundaries independently of the core. The
  // counts {1, 2, 1, 1} passed to it below match the entries in the file, with 2 for the two DAY
  // lines.
  CSunCalendar calendar({35.6812, 139.7671});
  for (std::size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].picture, want[i]);
    const std::int64_t at = from.time + changes[i].secondsLater;
    // Each lies exactly on a boundary: the second before shows what came before.
    EXPECT_NE(calendar.PartAt(at - 1, {1, 2, 1, 1}).nextChange, calendar.PartAt(at, {1, 2, 1, 1}).nextChange);
  }
  // The dawn begins at the calendar's -6 degree crossing, some seven hours later (04:05 or so).
  EXPECT_EQ(calendar.PhaseAt(from.time + changes[0].secondsLater - 1), SunPhase::kNight);
  // Between 6 and 8 hours after 21:00 means a dawn between 03:00 and 05:00 in Tokyo.
  EXPECT_GT(changes[0].secondsLater, 6 * 3600);
  EXPECT_LT(changes[0].secondsLater, 8 * 3600);
  EXPECT_TRUE(Coming(bench, kCombination, from).size() < 1440u) << "the combination does not consult the sun";
}

}  // namespace
}  // namespace zel
