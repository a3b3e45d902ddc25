// Folder entries in the selection: the loop over the expanded list, the timed rows' periods, the
// sun's day turns, and a folder without pictures.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "schedule/file_schedule_source.h"
#include "schedule/monitor_loop.h"
#include "schedule/random_source.h"
#include "schedule/selection_core.h"
#include "shared/schedule_files.h"
#include "shared/sun_schedule.h"
#include "shared/text_stream.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

constexpr const char kBase[] = "C:\\zel\\base.bmp";
constexpr const char kLoopFile[] = "C:\\zel\\root_zel_Loop.dat";

// Bytes of a loop list: a header of four numbers (0, the random switch, the interval in seconds,
// the count of lines), then one line for each entry. The count is taken from the lines themselves,
// so header and body cannot disagree: LoopFile(0, 10, {"C:\\one.bmp"}) gives the header 0, 0, 10,
// 1.
std::string LoopFile(std::int32_t random, std::int32_t interval, const std::vector<std::string>& lines) {
  CFileWriter writer(LineEnds::kText);
  for (std::int32_t value : {0, random, interval, static_cast<std::int32_t>(lines.size())}) writer.WriteInt32(value);
  std::string bytes = writer.Bytes();
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Random numbers from a script, handed out in the order given, so that a test knows which place
// each draw falls on. A script that has run out gives 0 for ever, which lets the tests of lists in
// turn pass an empty one.
class CScriptedRandom : public IRandomSource {
 public:
  explicit CScriptedRandom(std::deque<std::int32_t> numbers) : m_numbers(std::move(numbers)) {}
  std::int32_t Next() override {
    // Needed before front(), which is undefined on an empty deque.
    if (m_numbers.empty()) return 0;
    const std::int32_t n = m_numbers.front();
    m_numbers.pop_front();
    return n;
  }

 private:
  std::deque<std::int32_t> m_numbers;
};

// A selection core over a fake system, with the state that a caller carries from one selection to
// the next: the time, the loop's state and the picture shown. Tests may change files, settings or
// the loop state between two picks, and the next pick works on what is there then.
struct FolderBench {
  FolderBench() : settings(system), source(system), core(system, source) {
    settings.SetBaseWallpaper(kBase);
    system.WriteFile(kBase, "BM");
  }
  // The content is two bytes only: the selection chooses paths, and these tests never decode a
  // picture. A call in the middle of a test adds to a folder that has been listed before.
  void Pictures(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) system.WriteFile(path, "BM");
  }
  // One loop pick a step of the interval later.
  Selection Pick(IRandomSource& random) {
    settings.m_nMode = kLoop;
    // The time moves before the selection, so with the interval of 10 that the tests using this
    // write, each call is due for a new pick. With a longer interval the core could keep the
    // current picture instead.
    moment.time += 10;
    Selection s = core.Select(settings, moment, shown, loop, random);
    // The picture goes back in as the one shown at the next pick. Going on after it in a changed
    // folder, and never drawing it twice running, both depend on this.
    shown = s.picture;
    return s;
  }
  Selection NextSelection() {
    CScriptedRandom none({});
    return Pick(none);
  }
  std::string Next() { return NextSelection().picture; }
  // Must stay ahead of settings, source and core: members are initialised in the order of their
  // declaration, and those three are built from the system (the core from the source too).
  CFakeSystem system;
  CZelData settings;
  CFileScheduleSource source;
  CSelectionCore core;
  Moment moment;
  LoopState loop;
  std::string shown;
};

TEST(FolderLoop, InTurnTheLoopRunsOverEveryPictureOfTheFolderBetweenItsOtherLines) {
  FolderBench bench;
  bench.Pictures({"C:\\one.bmp", "C:\\photos\\b.bmp", "C:\\photos\\a10.bmp", "C:\\photos\\sub\\c.bmp", "C:\\two.bmp"});
  bench.system.WriteFile(kLoopFile, LoopFile(0, 10, {"C:\\one.bmp", "C:\\photos\\", "C:\\two.bmp"}));
  std::vector<std::string> picked;
  // Six picks for five places, so that the last one shows the wrap to place 0. The folder's
  // pictures come sorted, not in the order written: a10 before b, and the subfolder's after the
  // folder's own.
  for (int i = 0; i < 6; ++i) picked.push_back(bench.Next());
  EXPECT_EQ(picked, (std::vector<std::string>{"C:\\one.bmp", "C:\\photos\\a10.bmp", "C:\\photos\\b.bmp",
                                              "C:\\photos\\sub\\c.bmp", "C:\\two.bmp", "C:\\one.bmp"}));
  // The position counts places of the expanded list, and so does the hand-over.
  EXPECT_EQ(bench.loop.loopPosition, 0);
  // From place 0 (one.bmp) over 1 (a10.bmp) to 2 (b.bmp).
  bench.Next();
  bench.Next();
  EXPECT_EQ(bench.loop.loopPosition, 2);
  // A fresh state that knows nothing but the position, as a successor would start. Its first pick
  // shows place 2 again and does not move on to place 3.
  LoopState successor;
  successor.loopPosition = HandOverValue(bench.loop.loopPosition);
  bench.loop = successor;
  EXPECT_EQ(bench.Next(), "C:\\photos\\b.bmp");  // the place shown last
}

TEST(FolderLoop, ComingChangesListEachPictureOfTheFolderInTurnListingItOnce) {
  FolderBench bench;
  bench.Pictures({"C:\\photos\\1.bmp", "C:\\photos\\2.bmp", "C:\\photos\\sub\\3.bmp"});
  bench.system.WriteFile(kLoopFile, LoopFile(0, 3600, {"C:\\photos\\"}));
  bench.settings.m_nMode = kLoop;
  // The same fields for any time: in the loop mode the picks follow from the interval and the
  // list, so the local time plays no part in what is checked.
  class CFields : public ILocalClock {
   public:
    LocalTimeFields Fields(std::int64_t) override { return LocalTimeFields(); }
  } clock;
  // Only the difference to this count is checked, so listings made earlier do not matter.
  const int listedBefore = bench.system.foldersListed;
  const std::vector<ScheduledChange> changes = bench.core.ComingChanges(bench.settings, bench.moment, clock, LoopState());
  ASSERT_GE(changes.size(), 4u);
  // The walk starts from a fresh state, whose current picture is 1.bmp, so the first change is to
  // the second picture and the third change wraps round to 1.bmp, index 0 of 3.
  EXPECT_EQ(changes[0].selection.picture, "C:\\photos\\2.bmp");
  EXPECT_EQ(changes[1].selection.picture, "C:\\photos\\sub\\3.bmp");
  EXPECT_EQ(changes[2].selection.picture, "C:\\photos\\1.bmp");
  EXPECT_EQ(changes[2].selection.folderIndex, 0);
  EXPECT_EQ(changes[2].selection.folderCount, 3);
  // One listing of the tree (the folder and its subfolder) for the whole walk of 24 picks.
  EXPECT_EQ(bench.system.foldersListed - listedBefore, 2);
}

TEST(FolderLoop, BetweenTwoPicksNoFolderIsListed) {
  FolderBench bench;
  bench.Pictures({"C:\\photos\\a.bmp", "C:\\photos\\sub\\b.bmp"});
  bench.system.WriteFile(kLoopFile, LoopFile(0, 10, {"C:\\photos\\"}));
  EXPECT_EQ(bench.Next(), "C:\\photos\\a.bmp");
  const int listed = bench.system.foldersListed;
  // Shows that the counter does move, without which the equality at the end would prove nothing.
  EXPECT_GT(listed, 0);
  CScriptedRandom none({});
  // Seconds 1 to 9 after the pick, all short of the interval of 10. Each works on a copy of the
  // moment, so the bench's own time stays at the pick.
  for (int second = 1; second < 10; ++second) {
    Moment m = bench.moment;
    m.time += second;
    EXPECT_EQ(bench.core.Select(bench.settings, m, bench.shown, bench.loop, none).outcome, SelectionOutcome::kKeptCurrent);
  }
  EXPECT_EQ(bench.system.foldersListed, listed);
}

TEST(FolderLoop, AChangedFolderGoesOnAfterThePictureShownOrFromWhereItStood) {
  FolderBench bench;
  bench.Pictures({"C:\\photos\\1.bmp", "C:\\photos\\2.bmp", "C:\\photos\\3.bmp", "C:\\photos\\4.bmp"});
  bench.system.WriteFile(kLoopFile, LoopFile(0, 10, {"C:\\photos\\"}));
  EXPECT_EQ(bench.Next(), "C:\\photos\\1.bmp");
  EXPECT_EQ(bench.Next(), "C:\\photos\\2.bmp");
  // Two pictures come before the one shown: the next is still the one after it.
  bench.Pictures({"C:\\photos\\0.bmp", "C:\\photos\\1a.bmp"});
  // The list is now 0 1 1a 2 3 4. The place is found again by the picture shown, 2.bmp, now at
  // place 3, so place 4 follows; counting on from its old place 1 would give 1a.bmp.
  EXPECT_EQ(bench.Next(), "C:\\photos\\3.bmp");
  // The one shown goes: the next is the one now standing where it stood (0 1 1a 2 4: place 4).
  ASSERT_TRUE(bench.system.RemoveFile("C:\\photos\\3.bmp"));
  EXPECT_EQ(bench.Next(), "C:\\photos\\4.bmp");
  // 4.bmp was the last of five places, so the loop wraps to the new first picture.
  EXPECT_EQ(bench.Next(), "C:\\photos\\0.bmp");
}

TEST(FolderLoop, AtRandomADrawOverEveryPictureNeverThePictureShown) {
  FolderBench bench;
  bench.Pictures({"C:\\one.bmp", "C:\\photos\\a.bmp", "C:\\photos\\b.bmp"});
  // The 1 switches the list to random. Its places are 0 one.bmp, 1 a.bmp and 2 b.bmp, so a draw of
  // 4 falls on 4 % 3 = 1.
  bench.system.WriteFile(kLoopFile, LoopFile(1, 10, {"C:\\one.bmp", "C:\\photos\\"}));
  // Draws of 2, 2 (the picture shown: drawn again, 0 gives the first other) and 4 (place 1).
  CScriptedRandom random({2, 2, 0, 4});
  EXPECT_EQ(bench.Pick(random).picture, "C:\\photos\\b.bmp");
  // Uses up two numbers: the 2 hits b.bmp, which is shown, and the 0 then picks among the others.
  const Selection again = bench.Pick(random);
  EXPECT_EQ(again.picture, "C:\\one.bmp");
  EXPECT_EQ(again.outcome, SelectionOutcome::kRandomPick);
  EXPECT_EQ(bench.Pick(random).picture, "C:\\photos\\a.bmp");
}

TEST(FolderLoop, AFolderMissingOrWithoutPicturesIsOnePlaceThatShowsTheBaseWallpaper) {
  FolderBench bench;
  bench.Pictures({"C:\\one.bmp"});
  bench.system.MakeFolder("C:\\empty");
  bench.system.WriteFile(kLoopFile, LoopFile(0, 10, {"C:\\one.bmp", "C:\\gone\\", "C:\\empty\\"}));
  EXPECT_EQ(bench.Next(), "C:\\one.bmp");
  const Selection missing = bench.NextSelection();
  EXPECT_EQ(missing.picture, kBase);
  EXPECT_EQ(missing.outcome, SelectionOutcome::kPictureMissing);
  // The selection names the folder even though it has no picture to give.
  EXPECT_EQ(missing.folder, "C:\\gone\\");
  // The turn of the empty folder. Were it skipped instead of holding a place, one.bmp would come
  // here already.
  EXPECT_EQ(bench.Next(), kBase);
  EXPECT_EQ(bench.Next(), "C:\\one.bmp");
  // The folder that comes back is seen at its next turn.
  bench.Pictures({"C:\\gone\\p.bmp"});
  EXPECT_EQ(bench.Next(), "C:\\gone\\p.bmp");
}

TEST(FolderLoop, EachMonitorTakesTheNextPictureOfTheExpandedList) {
  FolderBench bench;
  bench.Pictures({"C:\\photos\\1.bmp", "C:\\photos\\2.bmp", "C:\\photos\\3.bmp"});
  bench.system.WriteFile(kLoopFile, LoopFile(0, 10, {"C:\\photos\\", "C:\\x.bmp"}));
  bench.Pictures({"C:\\x.bmp"});
  bench.settings.m_nMode = kLoop;
  CMonitorLoop monitors(bench.core, bench.source);
  CScriptedRandom none({});
  std::vector<std::string> shown;
  // One change on both monitors. The pictures of the last step go back in, one for each monitor;
  // at the first step the list is still empty.
  auto step = [&] {
    bench.moment.time += 10;
    std::vector<std::string> pictures;
    for (const Selection& s : monitors.Select(bench.settings, bench.moment, shown, bench.loop, none, 2)) {
      pictures.push_back(s.picture);
    }
    shown = pictures;
    return pictures;
  };
  EXPECT_EQ(step(), (std::vector<std::string>{"C:\\photos\\1.bmp", "C:\\photos\\2.bmp"}));
  // The four places are shared out two at a time, and the second step runs across the end of the
  // folder into the line after it.
  EXPECT_EQ(step(), (std::vector<std::string>{"C:\\photos\\3.bmp", "C:\\x.bmp"}));
  EXPECT_EQ(step(), (std::vector<std::string>{"C:\\photos\\1.bmp", "C:\\photos\\2.bmp"}));
}

// The weekday (0 is Sunday) is not worked out from the date, so the caller must give the one that
// fits: 4, a Thursday, for 1970-01-01.
LocalTimeFields Day(int year, int month, int day, int weekday, int hour) {
  LocalTimeFields local;
  local.year = year;
  local.month = month;
  local.day = day;
  local.weekday = weekday;
  local.hour = hour;
  return local;
}

TEST(FolderTimed, ARowsFolderShowsThePictureOfItsPeriodAndTheNextPeriodTheNext) {
  FolderBench bench;
  bench.Pictures({"C:\\photos\\1.bmp", "C:\\photos\\2.bmp", "C:\\photos\\3.bmp"});
  ScheduleRows rows = MakeFixedRows(kEveryHour);
  // Row 9 is the one for 9 o'clock, and the last column of a row holds its picture or folder.
  rows.rows[9].back() = "C:\\photos\\";
  ASSERT_EQ(SaveScheduleRows(bench.system, rows).outcome, SaveOutcome::kSaved);
  bench.settings.m_nMode = kEveryHour;
  CScriptedRandom none({});
  // Only the local time is set, and no picture is given as shown: the hour schedule needs neither
  // the running time nor the picture before.
  auto at = [&](const LocalTimeFields& local) {
    Moment m;
    m.local = local;
    return bench.core.Select(bench.settings, m, std::string(), bench.loop, none);
  };
  // 1970-01-01 9:00 is the row's period 0; 2024-05-05 is day 19848 (19848 % 3 = 0).
  EXPECT_EQ(at(Day(1970, 1, 1, 4, 9)).picture, "C:\\photos\\1.bmp");
  EXPECT_EQ(at(Day(1970, 1, 2, 5, 9)).picture, "C:\\photos\\2.bmp");
  const Selection may5 = at(Day(2024, 5, 5, 0, 9));
  EXPECT_EQ(may5.picture, "C:\\photos\\1.bmp");
  EXPECT_EQ(may5.folder, "C:\\photos\\");
  EXPECT_EQ(may5.folderIndex, 0);
  EXPECT_EQ(may5.folderCount, 3);
  // Day 19849, and 19849 % 3 = 1: the second picture.
  EXPECT_EQ(at(Day(2024, 5, 6, 1, 9)).picture, "C:\\photos\\2.bmp");
  // The clock set back a day: the picture of that day's period again.
  EXPECT_EQ(at(Day(2024, 5, 5, 0, 9)).picture, "C:\\photos\\1.bmp");
  // Another hour's row has no picture.
  EXPECT_EQ(at(Day(2024, 5, 5, 0, 10)).picture, kBase);

  // The folder changes during the period: its picture stays while it is there.
  bench.Pictures({"C:\\photos\\0.bmp"});
  // The list is now 0 1 2 3, and 19848 % 4 = 0 would give 0.bmp. That 1.bmp stays shows that the
  // core holds on to the picture it chose for the period.
  EXPECT_EQ(at(Day(2024, 5, 5, 0, 9)).picture, "C:\\photos\\1.bmp");
  ASSERT_TRUE(bench.system.RemoveFile("C:\\photos\\1.bmp"));
  EXPECT_EQ(at(Day(2024, 5, 5, 0, 9)).picture, "C:\\photos\\0.bmp");  // 0 2 3: place 0

  // The combination looks at the same row.
  CombinationFlags flags{};
  flags[kEveryHour] = 1;
  ASSERT_TRUE(WriteCombinationFlags(bench.system, flags));
  bench.settings.m_nMode = kCombination;
  // The folder now holds 0 2 3, and 19849 % 3 = 1 is 2.bmp.
  EXPECT_EQ(at(Day(2024, 5, 6, 1, 9)).picture, "C:\\photos\\2.bmp");
}

TEST(FolderTimed, TheNextPictureAskedForStaysForTheRestOfThePeriodOnly) {
  FolderBench bench;
  bench.Pictures({"C:\\photos\\1.bmp", "C:\\photos\\2.bmp", "C:\\photos\\3.bmp", "C:\\one\\only.bmp"});
  ScheduleRows rows = MakeFixedRows(kEveryHour);
  rows.rows[9].back() = "C:\\photos\\";
  rows.rows[10].back() = "C:\\one\\";
  ASSERT_EQ(SaveScheduleRows(bench.system, rows).outcome, SaveOutcome::kSaved);
  CScriptedRandom none({});
  NextPictureRequest next;
  // The core keeps the address and looks at the request at each selection, so the changes made to
  // it below take effect without another call. The request must therefore live as long as the core
  // selects.
  bench.core.FollowNextRequest(&next);
  auto at = [&](const LocalTimeFields& local) {
    Moment m;
    m.local = local;
    return bench.core.Select(bench.settings, m, std::string(), bench.loop, none);
  };
  for (const ChangeMode mode : {kEveryHour, kCombination}) {
    SCOPED_TRACE(mode == kCombination ? "the combination" : "the hour schedule");
    if (mode == kCombination) {
      CombinationFlags flags{};
      flags[kEveryHour] = 1;
      ASSERT_TRUE(WriteCombinationFlags(bench.system, flags));
    }
    bench.settings.m_nMode = mode;
    // Clears what the pass before left behind. Assigning in place keeps the address that the core
    // follows.
    next = NextPictureRequest{};
    // 2024-05-05 9:00 is the row's turn 0: picture 1, then one step and two steps on, then round.
    const LocalTimeFields may5 = Day(2024, 5, 5, 0, 9);
    for (const char* expected : {"C:\\photos\\2.bmp", "C:\\photos\\3.bmp", "C:\\photos\\1.bmp"}) {
      // Each step starts from what is selected now, earlier steps included, so repeated requests
      // move on through the folder and do not all lead to 2.bmp.
      ASSERT_TRUE(CSelectionCore::StepWithinPeriod(at(may5), 0, &next));
      EXPECT_EQ(at(may5).picture, expected);
    }
    // After three steps the folder has gone full round, where a request wrongly carried into the
    // next day could look like none. One more step leaves it one picture on, so that carrying it
    // over could show.
    ASSERT_TRUE(CSelectionCore::StepWithinPeriod(at(may5), 0, &next));
    EXPECT_EQ(at(may5).picture, "C:\\photos\\2.bmp");
    // The next period shows what it would have shown (turn 1: picture 2), and a request there
    // starts from it.
    const LocalTimeFields may6 = Day(2024, 5, 6, 1, 9);
    EXPECT_EQ(at(may6).picture, "C:\\photos\\2.bmp");
    ASSERT_TRUE(CSelectionCore::StepWithinPeriod(at(may6), 0, &next));
    EXPECT_EQ(at(may6).picture, "C:\\photos\\3.bmp");
    // A folder of one picture and a row without a picture have no next one.
    EXPECT_FALSE(CSelectionCore::StepWithinPeriod(at(Day(2024, 5, 6, 1, 10)), 0, &next));
    // Row 11 was never given a picture.
    EXPECT_FALSE(CSelectionCore::StepWithinPeriod(at(Day(2024, 5, 6, 1, 11)), 0, &next));
  }
}

TEST(FolderTimed, AMissingFolderGivesTheBaseWallpaperUntilItComes) {
  FolderBench bench;
  ScheduleRows rows = MakeFixedRows(kEveryMon);
  // The rows count from 0, so 4 is May.
  rows.rows[4].back() = "C:\\later\\";
  ASSERT_EQ(SaveScheduleRows(bench.system, rows).outcome, SaveOutcome::kSaved);
  bench.settings.m_nMode = kEveryMon;
  CScriptedRandom none({});
  Moment m;
  m.local = Day(2024, 5, 5, 0, 9);
  // The same moment is selected before and after the folder comes: the base wallpaper is not held
  // for the rest of the period as a picture found would be.
  Selection missing = bench.core.Select(bench.settings, m, std::string(), bench.loop, none);
  EXPECT_EQ(missing.picture, kBase);
  EXPECT_EQ(missing.outcome, SelectionOutcome::kPictureMissing);
  bench.Pictures({"C:\\later\\a.bmp", "C:\\later\\b.bmp"});
  // May 2024: 54 Mays before it, 54 % 2 = 0.
  EXPECT_EQ(bench.core.Select(bench.settings, m, std::string(), bench.loop, none).picture, "C:\\later\\a.bmp");
}

// The sun's schedule from memory: one folder entry for every phase.
class CSunOnly : public IScheduleSource {
 public:
  explicit CSunOnly(std::string folder) : m_strFolder(std::move(folder)) {}
  // This and the other schedules answer with nothing, so a picture can only come from the sun's
  // entries.
  SlotAnswer SlotLine(ChangeMode, int) override { return SlotAnswer(); }
  SlotAnswer MonthDayLine(int, int) override { return SlotAnswer(); }
  bool LoopListHeader(LoopHeader*) override { return false; }
  bool LoopEntry(std::int64_t, std::string*) override { return false; }
  CombinationFlags Flags() override { return CombinationFlags{}; }
  bool LoadSun(SunSchedule* schedule) override {
    schedule->hasLocation = true;
    schedule->place = {35.68, 139.77};
    // The caller's object may hold entries already; without this the four phases would be added to
    // them.
    schedule->entries.clear();
    // The same folder for all four phases: a change of phase alone does not change the picture,
    // which leaves the day's turn and the requests to be seen.
    for (SunPhase phase : {SunPhase::kDawn, SunPhase::kDay, SunPhase::kDusk, SunPhase::kNight}) {
      schedule->entries.push_back({phase, m_strFolder});
    }
    return true;
  }

 private:
  std::string m_strFolder;
};

TEST(FolderSun, EachDayAFolderShowsThePictureOfTheDaysTurn) {
  CFakeSystem system;
  for (const char* name : {"C:\\sun\\1.bmp", "C:\\sun\\2.bmp", "C:\\sun\\3.bmp"}) system.WriteFile(name, "BM");
  CZelData settings(system);
  settings.SetBaseWallpaper(kBase);
  settings.m_nMode = kSun;
  CSunOnly source("C:\\sun\\");
  CSelectionCore core(system, source);
  CScriptedRandom none({});
  LoopState loop;
  // Noon in Tokyo (03:00 UTC) on 2024-05-05, day 19848 (a turn of 0), and the two days after.
  for (int day = 0; day < 3; ++day) {
    Moment m;
    // 1714878000 is 19848 x 86400 + 3 x 3600. The turn for each day is (19848 + day) % 3 = day,
    // hence the pictures 1, 2 and 3.
    m.time = 1714878000 + day * 86400;
    m.local = LocalTimeFields{2024, 5, 5 + day, day % 7, 12, 0, 0};
    const Selection s = core.Select(settings, m, std::string(), loop, none);
    EXPECT_EQ(s.picture, "C:\\sun\\" + std::to_string(day + 1) + ".bmp") << day;
    EXPECT_EQ(s.folderCount, 3);
  }
}

TEST(FolderSun, TheNextPictureAskedForStepsWithinTheFolderForTheRestOfThePart) {
  CFakeSystem system;
  for (const char* name : {"C:\\sun\\1.bmp", "C:\\sun\\2.bmp", "C:\\sun\\3.bmp"}) system.WriteFile(name, "BM");
  CZelData settings(system);
  settings.SetBaseWallpaper(kBase);
  settings.m_nMode = kSun;
  CSunOnly source("C:\\sun\\");
  CSelectionCore core(system, source);
  NextPictureRequest next;
  core.FollowNextRequest(&next);
  CScriptedRandom none({});
  LoopState loop;
  // Noon in Tokyo on 2024-05-05 (the day's turn 0: picture 1), one phase entry, the folder.
  Moment noon;
  noon.time = 1714878000;
  noon.local = LocalTimeFields{2024, 5, 5, 0, 12, 0, 0};
  // Taken before any request, for two later uses: as the start of a step and for the time at which
  // this part of the day ends.
  const Selection own = core.Select(settings, noon, std::string(), loop, none);
  ASSERT_EQ(own.picture, "C:\\sun\\1.bmp");
  for (const char* expected : {"C:\\sun\\2.bmp", "C:\\sun\\3.bmp", "C:\\sun\\1.bmp"}) {
    ASSERT_TRUE(CSelectionCore::StepWithinPeriod(core.Select(settings, noon, std::string(), loop, none), noon.time, &next));
    EXPECT_EQ(core.Select(settings, noon, std::string(), loop, none).picture, expected);
  }
  // The three steps have led back to 1.bmp, the picture of this first selection, so it can serve
  // as the start again. The request is left standing at 2.bmp, which would show below if it
  // outlived the part.
  ASSERT_TRUE(CSelectionCore::StepWithinPeriod(own, noon.time, &next));
  EXPECT_EQ(core.Select(settings, noon, std::string(), loop, none).picture, "C:\\sun\\2.bmp");
  // Once the part has ended the request is gone: the phase after shows the day's own picture.
  Moment later = noon;
  // Exactly the end of the part, which already belongs to the next phase. Only the running time
  // moves; the local fields stay at noon, so the change of phase checked below comes from the time
  // alone.
  later.time = own.sunNextChange;
  const Selection after = core.Select(settings, later, std::string(), loop, none);
  EXPECT_NE(after.sunPhase, own.sunPhase);
  EXPECT_EQ(after.picture, "C:\\sun\\1.bmp");
}

}  // namespace
}  // namespace zel
