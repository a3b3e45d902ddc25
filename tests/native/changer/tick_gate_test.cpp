#include "changer/tick_gate.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "shared/file_list.h"
#include "shared/monitor_option.h"
#include "shared/full_path.h"
#include "shared/schedule_files.h"
#include "shared/text_stream.h"
#include "support/fake_system.h"
#include "support/utc_clock.h"

namespace zel {
namespace {

using testing::CFakeSystem;

constexpr const char kBase[] = "C:\\zel\\base.bmp";
constexpr const char kSettings[] = "C:\\zel\\root_zel_set.dat";

// "<prefix>1.bmp\r\n" ... "<prefix><count>.bmp\r\n": line k names itself.
std::string NumberedLines(const std::string& prefix, int count) {
  std::string lines;
  for (int k = 1; k <= count; ++k) lines += prefix + std::to_string(k) + ".bmp\r\n";
  return lines;
}

std::string LoopFile(std::int32_t interval, const std::vector<std::string>& pictures) {
  CFileWriter writer(LineEnds::kText);
  for (std::int32_t value : {0, 0, interval, static_cast<std::int32_t>(pictures.size())}) writer.WriteInt32(value);
  for (const std::string& picture : pictures) writer.Write(picture + "\n");
  return writer.Bytes();
}

std::string CombinationFile(const CombinationFlags& flags) {
  std::string bytes;
  for (std::int32_t flag : flags) AppendInt32(&bytes, flag);
  return bytes;
}

// Every schedule file full, each line naming its file and slot; today is 5 May, a Sunday, 07:05.
void WriteEverySchedule(CFakeSystem& system) {
  system.localTime.year = 2024;
  system.localTime.month = 5;
  system.localTime.day = 5;
  system.localTime.weekday = 0;
  system.localTime.hour = 7;
  system.localTime.minute = 5;
  system.WriteFile("C:\\zel\\root_zel_Daily.dat", "0504may4.bmp\r\n0505may5.bmp\r\n");
  system.WriteFile("C:\\zel\\root_zel_DayByDay.dat", NumberedLines("d", 31));
  system.WriteFile("C:\\zel\\root_zel_DayOfTheWeek.dat", NumberedLines("w", 7));
  system.WriteFile("C:\\zel\\root_zel_EveryMon.dat", NumberedLines("m", 12));
  system.WriteFile("C:\\zel\\root_zel_EveryHour.dat", NumberedLines("h", 24));
  system.WriteFile("C:\\zel\\root_zel_EveryMin.dat", NumberedLines("n", 60));
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(3600, {"l1.bmp", "l2.bmp", "l3.bmp"}));
  system.WriteFile("C:\\zel\\root_zel_Combination.dat", CombinationFile({1, 1, 1, 1, 1, 1}));
  system.WriteFile("C:\\zel\\root_zel_Sun.dat", "LOCATION 35.6812 139.7671\r\nDAY sd.bmp\r\nNIGHT sn.bmp\r\n"
                                               "DAWN sa.bmp\r\nDUSK su.bmp\r\n");
}

// The changer's side of the tick as its main window does it: the settings record, the selector,
// the current wallpaper and the loop state, the folders watched before the settings are loaded.
struct Changer {
  Changer(CFakeSystem& system, std::int32_t mode) : system(system), settings(system), selector(system), gate(system) {
    CZelData saved(system);
    saved.m_tStamp = 1;
    saved.m_nMode = mode;
    saved.SetBaseWallpaper(kBase);
    system.WriteFile(kSettings, saved.SerializedBytes());
    gate.WatchFoldersOf({settings.GetSetPath(), GetFullPath(system, kSettingsFileName),
                         GetFullPath(system, GetUserFileName(system, ScheduleBaseName(kDaily)))});
    settings.LoadSettings();
  }
  // A tick that stops after its question, as one while the editor runs or a change is held.
  bool Due() {
    gate.BeginTick(settings);
    return gate.Due(settings, loop);
  }
  // When the clock can next change the picture, asked as the main window asks it.
  NextChange Next() {
    gate.PrepareNextChange(settings);
    return gate.NextChangeAfterNow(settings, loop);
  }
  TickDecision Tick() {
    const int before = system.fileOpens;
    counted = 0;
    // The tick's first step, its one question, and only then the files and the picture.
    gate.BeginTick(settings);
    const TickDecision decision = gate.Due(settings, loop) ? gate.Decide(settings, selector, shown, [this] {
      ++counted;
      return monitors;
    }, loop) : TickDecision{};
    opens = system.fileOpens - before;
    if (decision.install) {
      shown = decision.pictures;
      current = decision.wanted.path;
    }
    return decision;
  }
  // A save of the settings file with a new stamp and another mode (and the loop's option).
  void SaveMode(std::int32_t mode, bool picturePerMonitor = false) {
    CZelData saved(system);
    saved.m_tStamp = settings.m_tStamp + 1;
    saved.m_nMode = mode;
    SetPerMonitorOption(saved, picturePerMonitor);
    saved.SetBaseWallpaper(kBase);
    system.WriteFile(kSettings, saved.SerializedBytes());
  }

  CFakeSystem& system;
  CZelData settings;
  CWallpaperSelector selector;
  CTickGate gate;
  std::string current;             // monitor 1's picture
  std::vector<std::string> shown;  // every monitor's, in the loop's order
  std::size_t monitors = 1;
  int counted = 0;  // how often the last tick counted the monitors
  LoopState loop;
  int opens = 0;  // files the last tick opened
};

TEST(TickGate, IdleTicksOpenNoFileInAnyMode) {
  for (std::int32_t mode = 0; mode <= 8; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    CFakeSystem system;
    WriteEverySchedule(system);
    Changer changer(system, mode);
    ASSERT_TRUE(changer.gate.Watching());

    EXPECT_TRUE(changer.Tick().install);
    EXPECT_GT(changer.opens, 0);
    for (int tick = 0; tick < 3; ++tick) {
      system.now += 10;  // still in the same minute (1700000000 is 20 s into one)
      EXPECT_FALSE(changer.Tick().install);
      EXPECT_EQ(changer.opens, 0);
    }
  }
}

TEST(TickGate, AnEditOfAnyFileTheTickReadsShowsAtTheNextTick) {
  const struct {
    const char* what;
    std::int32_t mode;
    const char* file;  // in C:\zel\; empty: the settings are saved with mode 4 (every hour)
    std::string bytes;
    const char* want;
  } cases[] = {
      {"month-day schedule", 0, "root_zel_Daily.dat", "0505edited.bmp\r\n", "C:\\zel\\edited.bmp"},
      {"day-of-month schedule", 1, "root_zel_DayByDay.dat", NumberedLines("e", 31), "C:\\zel\\e5.bmp"},
      {"weekday schedule", 2, "root_zel_DayOfTheWeek.dat", NumberedLines("e", 7), "C:\\zel\\e1.bmp"},
      {"month schedule", 3, "root_zel_EveryMon.dat", NumberedLines("e", 12), "C:\\zel\\e5.bmp"},
      {"hour schedule", 4, "root_zel_EveryHour.dat", NumberedLines("e", 24), "C:\\zel\\e8.bmp"},
      {"minute schedule", 5, "root_zel_EveryMin.dat", NumberedLines("e", 60), "C:\\zel\\e6.bmp"},
      {"combination flags: minute off", 6, "root_zel_Combination.dat", CombinationFile({1, 1, 1, 1, 1, 0}),
       "C:\\zel\\h8.bmp"},
      // An interval of 0 makes every tick a pick, so the new list shows at once.
      {"loop list: new pictures, picked at the first tick after the edit", 7, "root_zel_Loop.dat",
       LoopFile(0, {"new.bmp"}), "C:\\zel\\new.bmp"},
      {"the common minute schedule, with no per-user one", 5, "zel_EveryMin.dat", NumberedLines("c", 60),
       "C:\\zel\\c6.bmp"},
      {"settings saved with another mode", 0, "", "", "C:\\zel\\h8.bmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeSystem system;
    WriteEverySchedule(system);
    if (std::string(c.file) == "zel_EveryMin.dat") system.RemoveFile("C:\\zel\\root_zel_EveryMin.dat");
    Changer changer(system, c.mode);
    changer.Tick();
    changer.Tick();
    ASSERT_EQ(changer.opens, 0);
    ASSERT_NE(changer.current, c.want);

    if (*c.file == '\0') {
      changer.SaveMode(4);
    } else {
      system.WriteFile(std::string("C:\\zel\\") + c.file, c.bytes);
    }
    const TickDecision next = changer.Tick();
    EXPECT_TRUE(next.install);
    EXPECT_EQ(changer.current, c.want);
    EXPECT_FALSE(changer.Tick().install);
    if (c.mode != 7) {
      EXPECT_EQ(changer.opens, 0) << "the edit is signalled once";
    }
  }
}

TEST(TickGate, ASaveMadeWhileTheTickReadsIsSeenAtTheNextTick) {
  CFakeSystem system;
  WriteEverySchedule(system);
  Changer changer(system, 5);
  changer.Tick();
  system.WriteFile("C:\\zel\\root_zel_EveryMin.dat", NumberedLines("e", 60));
  // The settings are saved just after this tick has read their stamp, while it reads the schedule.
  bool saved = false;
  system.onOpen = [&](const std::string& path) {
    if (!saved && path.find("EveryMin") != std::string::npos) {
      saved = true;
      changer.SaveMode(4);
    }
  };
  EXPECT_TRUE(changer.Tick().install);
  EXPECT_EQ(changer.current, "C:\\zel\\e6.bmp");
  ASSERT_TRUE(saved);

  const TickDecision next = changer.Tick();
  EXPECT_TRUE(next.reloaded) << "the save during the read was lost";
  EXPECT_EQ(changer.current, "C:\\zel\\h8.bmp");
}

TEST(TickGate, AChangeSignalledWhileTheEditorRunsIsReadAtTheFirstTickAfterIt) {
  CFakeSystem system;
  WriteEverySchedule(system);
  Changer changer(system, 5);
  changer.Tick();
  system.WriteFile("C:\\zel\\root_zel_EveryMin.dat", NumberedLines("e", 60));
  // Ticks while the editor runs ask only whether anything is due, and stop there.
  const int before = system.fileOpens;
  EXPECT_TRUE(changer.Due());
  EXPECT_TRUE(changer.Due()) << "the signal was taken and lost";
  EXPECT_EQ(system.fileOpens, before);

  EXPECT_TRUE(changer.Tick().install);
  EXPECT_EQ(changer.current, "C:\\zel\\e6.bmp");
  EXPECT_FALSE(changer.Due());
}

TEST(TickGate, ANewMinuteWorksThePictureOutAgain) {
  CFakeSystem system;
  WriteEverySchedule(system);
  Changer changer(system, 5);
  changer.Tick();
  EXPECT_EQ(changer.current, "C:\\zel\\n6.bmp");

  system.now += 40;  // the next minute
  system.localTime.minute = 6;
  EXPECT_TRUE(changer.Tick().install);
  EXPECT_EQ(changer.current, "C:\\zel\\n7.bmp");

  system.now -= 3600;  // the clock set back an hour
  system.localTime.hour = 6;
  system.localTime.minute = 6;
  changer.Tick();
  EXPECT_GT(changer.opens, 0) << "a clock set back is a new minute too";
}

TEST(TickGate, TheLoopListPicksAgainWhenItsIntervalRunsOut) {
  CFakeSystem system;
  WriteEverySchedule(system);
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(10, {"l1.bmp", "l2.bmp", "l3.bmp"}));
  Changer changer(system, 7);
  changer.Tick();
  EXPECT_EQ(changer.current, "C:\\zel\\l1.bmp");

  system.now += 9;
  EXPECT_FALSE(changer.Tick().install);
  EXPECT_EQ(changer.opens, 0);
  system.now += 1;  // 10 s after the pick, still in the same minute
  EXPECT_TRUE(changer.Tick().install);
  EXPECT_EQ(changer.current, "C:\\zel\\l2.bmp");

  // An empty list gives the base wallpaper whatever the time: nothing falls due.
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(10, {}));
  changer.Tick();
  EXPECT_EQ(changer.current, kBase);
  system.now += 20;  // the next minute starts 20 s later
  ASSERT_EQ(system.now % 60, 50);
  changer.Tick();
  EXPECT_EQ(changer.opens, 0);
}

TEST(TickGate, WithTheOptionTheLoopSharesItsEntriesOutOverTheMonitors) {
  CFakeSystem system;
  WriteEverySchedule(system);
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(10, {"l1.bmp", "l2.bmp", "l3.bmp"}));
  Changer changer(system, 7);
  changer.SaveMode(7, true);
  changer.monitors = 2;
  TickDecision decision = changer.Tick();
  EXPECT_TRUE(decision.install);
  EXPECT_EQ(decision.pictures, (std::vector<std::string>{"C:\\zel\\l1.bmp", "C:\\zel\\l2.bmp"}));
  EXPECT_EQ(changer.loop.loopPosition, 0);
  EXPECT_EQ(changer.counted, 1);

  system.now += 9;
  EXPECT_FALSE(changer.Tick().install);
  system.now += 1;
  decision = changer.Tick();
  EXPECT_TRUE(decision.install);
  EXPECT_EQ(decision.pictures, (std::vector<std::string>{"C:\\zel\\l3.bmp", "C:\\zel\\l1.bmp"}));
  EXPECT_EQ(changer.loop.loopPosition, 2);

  // A third monitor between two picks: what the two showed stays, the new one takes the next
  // entry, and that is a change to install.
  changer.monitors = 3;
  system.now += 1;
  changer.gate.RequestReinstall();
  decision = changer.Tick();
  EXPECT_TRUE(decision.install);
  EXPECT_EQ(decision.pictures,
            (std::vector<std::string>{"C:\\zel\\l3.bmp", "C:\\zel\\l1.bmp", "C:\\zel\\l2.bmp"}));

  // Without the option, or on one monitor, one picture for every monitor, in turn as before.
  struct Case {
    const char* name;
    bool option;
    std::size_t monitors;
  } cases[] = {{"the option off", false, 2}, {"one monitor", true, 1}};
  for (const Case& c : cases) {
    changer.SaveMode(7, c.option);
    changer.monitors = c.monitors;
    system.now += 10;
    decision = changer.Tick();
    EXPECT_TRUE(decision.install) << c.name;
    EXPECT_EQ(decision.pictures.size(), 1u) << c.name;
    EXPECT_EQ(decision.pictures.front(), decision.wanted.path) << c.name;
  }
  // Another mode with the option: one picture, and the monitors are not asked for.
  changer.SaveMode(4, true);
  changer.monitors = 2;
  system.now += 1;
  decision = changer.Tick();
  EXPECT_EQ(decision.pictures, (std::vector<std::string>{"C:\\zel\\h8.bmp"}));
  EXPECT_EQ(changer.counted, 0);
}

TEST(TickGate, AFolderThatCannotBeWatchedIsReadAtEveryTick) {
  CFakeSystem system;
  system.refuseWatches = true;
  WriteEverySchedule(system);
  Changer changer(system, 5);
  EXPECT_FALSE(changer.gate.Watching());
  changer.Tick();
  for (int tick = 0; tick < 2; ++tick) {
    EXPECT_FALSE(changer.Tick().install);
    EXPECT_GT(changer.opens, 1) << "the settings stamp and the schedule are read";
  }
  system.WriteFile("C:\\zel\\root_zel_EveryMin.dat", NumberedLines("e", 60));
  EXPECT_TRUE(changer.Tick().install);
  EXPECT_EQ(changer.current, "C:\\zel\\e6.bmp");
}

TEST(TickGate, AReinstallRequestInstallsTheSamePictureOnce) {
  CFakeSystem system;
  WriteEverySchedule(system);
  Changer changer(system, 5);
  changer.Tick();
  changer.gate.RequestReinstall();
  const TickDecision reinstall = changer.Tick();
  EXPECT_TRUE(reinstall.install);
  EXPECT_EQ(reinstall.wanted.path, "C:\\zel\\n6.bmp");
  EXPECT_FALSE(changer.gate.ReinstallPending());
  EXPECT_FALSE(changer.Tick().install);
  EXPECT_EQ(changer.opens, 0);
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// The fake clock at a time, its local fields those of UTC, so both agree as a real clock's do.
void SetClock(CFakeSystem& system, std::int64_t time) {
  system.now = time;
  system.localTime = testing::UtcFields(time);
}

constexpr std::int64_t k0705 = 1714892700;  // 2024-05-05 07:05:00 UTC

// The next change comes from the files as the last tick read them (a new combination flag is
// seen once its file changed) and from the moment of the last selection, and asking for it opens
// no file.
TEST(TickGate, TheNextChangeFollowsTheFilesAsLastReadAndTheLastSelection) {
  CFakeSystem system;
  WriteEverySchedule(system);
  system.WriteFile("C:\\zel\\root_zel_Combination.dat", CombinationFile({0, 0, 0, 0, 1, 0}));  // the hour
  SetClock(system, k0705 + 30);
  Changer changer(system, kCombination);
  changer.Tick();
  const int before = system.fileOpens;
  NextChange next = changer.Next();
  EXPECT_EQ(system.fileOpens, before) << "asked without opening a file";
  ASSERT_EQ(next.outcome, NextChangeOutcome::kAt);
  EXPECT_EQ(next.time, k0705 + 55 * 60);

  // Asked again later, without a tick between, it still counts from that selection.
  SetClock(system, k0705 + 50 * 60);
  EXPECT_EQ(changer.Next().time, k0705 + 55 * 60);

  system.WriteFile("C:\\zel\\root_zel_Combination.dat", CombinationFile({0, 0, 0, 0, 1, 1}));  // and the minute
  changer.Tick();
  next = changer.Next();
  EXPECT_EQ(next.time, k0705 + 51 * 60);

  system.WriteFile("C:\\zel\\root_zel_Combination.dat", CombinationFile({0, 0, 0, 0, 0, 0}));
  changer.Tick();
  EXPECT_EQ(changer.Next().outcome,
            NextChangeOutcome::kNoTimedChange);
}

// A clock set back within the same minute, or one whose offset from UTC changed: the next change
// is now, and the next tick works the picture out again although the minute of UTC is the same.
TEST(TickGate, AMovedClockIsDueAtOnceAndWorkedOutAgainWithinTheSameMinute) {
  const struct {
    const char* what;
    std::int64_t seconds;  // the clock after the move, from 07:05:00
    int hourShift;         // local fields this many hours on (a new offset)
  } cases[] = {
      {"set back 30 s", 10, 0},
      {"an hour's offset more", 45, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeSystem system;
    WriteEverySchedule(system);
    SetClock(system, k0705 + 40);
    Changer changer(system, kEveryHour);
    changer.Tick();
    SetClock(system, k0705 + c.seconds);
    system.localTime.hour += c.hourShift;
    const NextChange next = changer.Next();
    ASSERT_EQ(next.outcome, NextChangeOutcome::kAt);
    EXPECT_LE(next.time, system.now);
    changer.Tick();
    EXPECT_GT(changer.opens, 0) << "the picture was not worked out again";
    EXPECT_EQ(changer.current, c.hourShift == 0 ? "C:\\zel\\h8.bmp" : "C:\\zel\\h9.bmp");
    // Worked out for the moved clock, the next change is the next hour again.
    EXPECT_GT(changer.Next().time, system.now);
  }
}

// A clock set back past the last loop pick: the pick is due at once (the next change is now) and
// the next tick moves on to the next entry, within the same minute too, instead of keeping the
// picture until the clock has come round to the old pick again.
TEST(TickGate, AClockSetBackPastTheLastLoopPickMovesOnToTheNextEntryAtOnce) {
  const struct {
    const char* what;
    std::int64_t back;  // seconds the clock is set back after the pick at 07:05:40
  } cases[] = {
      {"30 s, within the same minute", 30},
      {"an hour", 3600},
      {"a day", 86400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeSystem system;
    WriteEverySchedule(system);
    system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(86400, {"l1.bmp", "l2.bmp", "l3.bmp"}));
    SetClock(system, k0705 + 40);
    Changer changer(system, kLoop);
    changer.Tick();
    ASSERT_EQ(changer.current, "C:\\zel\\l1.bmp");
    system.now += 5;
    EXPECT_FALSE(changer.Tick().install);
    ASSERT_EQ(changer.Next().time, k0705 + 40 + 86400);

    SetClock(system, k0705 + 40 - c.back);
    const NextChange next = changer.Next();
    ASSERT_EQ(next.outcome, NextChangeOutcome::kAt);
    EXPECT_LE(next.time, system.now) << "the pick is not due at once";
    EXPECT_TRUE(changer.Due());
    EXPECT_TRUE(changer.Tick().install);
    EXPECT_EQ(changer.current, "C:\\zel\\l2.bmp");
    EXPECT_EQ(changer.loop.lastLoopChange, system.now);
    // Counted from the clock as it is now, the next pick is a day away, and nothing comes sooner.
    EXPECT_EQ(changer.Next().time, system.now + 86400);
    system.now += 10;
    EXPECT_FALSE(changer.Tick().install);
  }
}

// The tick past 2^31 s (2038-01-19 03:14:08 UTC) and in 2100: the picture the calendar gives, the
// next change at the calendar's next boundary, and that boundary's picture when it comes.
TEST(TickGate, Past2038AndIn2100ThePictureAndTheNextChangeFollowTheCalendar) {
  constexpr std::int64_t k2038 = std::int64_t{1} << 31;
  constexpr std::int64_t k0400 = 2147486400;  // 2038-01-19 04:00:00
  constexpr std::int64_t kMar1 = 4107542400;  // 2100-03-01 00:00:00, a Monday
  const struct {
    const char* what;
    ChangeMode mode;
    std::int64_t start;
    const char* shown;
    std::int64_t next;
    const char* then;
  } cases[] = {
      {"hour schedule, the last second before 2^31", kEveryHour, k2038 - 1, "h4", k0400, "h5"},
      {"hour schedule, just after 2^31", kEveryHour, k2038 + 1, "h4", k0400, "h5"},
      {"minute schedule over 2^31", kEveryMin, k2038 - 1, "n15", k2038 + 52, "n16"},
      {"month-day schedule on 28 February 2100", kDaily, kMar1 - 12 * 3600, "feb28", kMar1, "mar1"},
      {"day of the month on 28 February 2100", kDayByDay, kMar1 - 1, "d28", kMar1, "d1"},
      {"month schedule in February 2100", kEveryMon, kMar1 - 86400, "m2", kMar1, "m3"},
      {"weekday schedule, Sunday 28 February 2100", kDayOfTheWeek, kMar1 - 60, "w1", kMar1, "w2"},
      {"loop list, picked 10 s before 2^31 with a minute's interval", kLoop, k2038 - 10, "l1", k2038 + 50, "l2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeSystem system;
    WriteEverySchedule(system);
    system.WriteFile("C:\\zel\\root_zel_Daily.dat", "0228feb28.bmp\r\n0229feb29.bmp\r\n0301mar1.bmp\r\n");
    system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(60, {"l1.bmp", "l2.bmp", "l3.bmp"}));
    system.utcFields = true;
    system.now = c.start;
    Changer changer(system, c.mode);
    changer.Tick();
    EXPECT_EQ(changer.current, std::string("C:\\zel\\") + c.shown + ".bmp");
    const NextChange next = changer.Next();
    ASSERT_EQ(next.outcome, NextChangeOutcome::kAt);
    EXPECT_EQ(next.time, c.next);
    system.now = c.next - 1;
    EXPECT_FALSE(changer.Tick().install) << "changed before its moment";
    system.now = c.next;
    EXPECT_TRUE(changer.Tick().install);
    EXPECT_EQ(changer.current, std::string("C:\\zel\\") + c.then + ".bmp");
  }
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// NewSignal tells whether the latest tick's first step (BeginTick) took a change signal: only the
// one after a write, and every one where a folder cannot be watched. A change held back (no
// Decide) keeps the files due without telling of the same signal again.
TEST(TickGate, NewSignalIsTheLatestTicksOwnSignal) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "not watched");
    CFakeSystem system;
    system.refuseWatches = !watched;
    WriteEverySchedule(system);
    Changer changer(system, 5);
    changer.Tick();
    changer.Due();  // nothing written since the tick
    EXPECT_EQ(changer.gate.NewSignal(), !watched);
    system.WriteFile("C:\\zel\\root_zel_EveryMin.dat", NumberedLines("e", 60));
    EXPECT_TRUE(changer.Due());
    EXPECT_TRUE(changer.gate.NewSignal());
    EXPECT_TRUE(changer.Due());  // still due: nothing read it
    EXPECT_EQ(changer.gate.NewSignal(), !watched);
  }
}

// The sun mode at Tokyo over a day: the changer is woken at each boundary the gate names and
// shows the phase's entries in turn, and nothing is worked out between the boundaries.
TEST(TickGate, TheSunModeChangesAtEachPhaseAndPartBoundary) {
  CFakeSystem system;
  system.WriteFile("C:\\zel\\root_zel_Sun.dat",
                   "LOCATION 35.6812 139.7671\r\nNIGHT n1.bmp\r\nDAWN a1.bmp\r\nDAY d1.bmp\r\nDAY d2.bmp\r\n"
                   "DAY d3.bmp\r\nDUSK u1.bmp\r\nNIGHT n2.bmp\r\n");
  const std::int64_t start = 1718809200;  // 2024-06-20 00:00 in Tokyo (15:00 UTC the day before)
  SetClock(system, start);
  Changer changer(system, kSun);
  ASSERT_TRUE(changer.Tick().install);
  EXPECT_EQ(changer.current, "C:\\zel\\n2.bmp") << "after solar midnight the night's second half";

  CSunCalendar calendar({35.6812, 139.7671});
  std::vector<std::string> seen;
  std::vector<std::int64_t> wakes;
  for (int step = 0; step < 12; ++step) {
    const NextChange next = changer.Next();
    ASSERT_EQ(next.outcome, NextChangeOutcome::kAt);
    ASSERT_GT(next.time, system.now);
    // Just before the boundary nothing changes; at it the next entry shows.
    SetClock(system, next.time - 1);
    EXPECT_FALSE(changer.Tick().install);
    SetClock(system, next.time);
    const TickDecision decision = changer.Tick();
    EXPECT_TRUE(decision.install) << next.time;
    seen.push_back(changer.current.substr(7));
    wakes.push_back(next.time);
    if (next.time > start + 86400) break;
  }
  const std::vector<std::string> want = {"a1.bmp", "d1.bmp", "d2.bmp", "d3.bmp", "u1.bmp", "n1.bmp", "n2.bmp", "a1.bmp"};
  ASSERT_GE(seen.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 8), want);
  // The morning's dawn begins where the sun climbs through -6 degrees.
  EXPECT_EQ(calendar.PhaseAt(wakes[0]), SunPhase::kDawn);
  EXPECT_EQ(calendar.PhaseAt(wakes[0] - 1), SunPhase::kNight);
  EXPECT_EQ(calendar.PartAt(wakes[2], {1, 3, 1, 2}).part, 1u);
}

TEST(TickGate, TwoSunBoundariesWithinOneMinuteAreBothShown) {
  // A hundred dusk entries share a dusk of about seventy minutes: some fall within one minute.
  CFakeSystem system;
  std::string file = "LOCATION 35.6812 139.7671\r\n";
  for (int k = 0; k < 100; ++k) file += "DUSK u" + std::to_string(k) + ".bmp\r\n";
  system.WriteFile("C:\\zel\\root_zel_Sun.dat", file);
  CSunCalendar calendar({35.6812, 139.7671});
  const SunPart dusk = calendar.PartAt(1718877600, {0, 0, 100, 0});  // 2024-06-20 19:00 in Tokyo
  ASSERT_EQ(dusk.phase, SunPhase::kDusk);
  SetClock(system, dusk.stretchBegin);
  Changer changer(system, kSun);
  changer.Tick();
  EXPECT_EQ(changer.current, "C:\\zel\\u0.bmp");
  for (int k = 1; k < 5; ++k) {
    const NextChange next = changer.Next();
    EXPECT_LT(next.time - system.now, 60);
    SetClock(system, next.time);
    changer.Tick();
    EXPECT_EQ(changer.current, "C:\\zel\\u" + std::to_string(k) + ".bmp");
  }
}

TEST(TickGate, TheSunModeWithoutAPlaceShowsTheBaseWallpaperAndWaitsForNoTime) {
  CFakeSystem system;
  system.WriteFile("C:\\zel\\root_zel_Sun.dat", "DAY d.bmp\r\n");
  SetClock(system, k0705);
  Changer changer(system, kSun);
  changer.Tick();
  EXPECT_EQ(changer.current, kBase);
  EXPECT_EQ(changer.Next().outcome,
            NextChangeOutcome::kNoTimedChange);
  // Giving it a place is a file change: the next tick follows the sun.
  system.WriteFile("C:\\zel\\root_zel_Sun.dat", "LOCATION 35.6812 139.7671\r\nDAY d.bmp\r\n");
  changer.Tick();
  EXPECT_EQ(changer.current, "C:\\zel\\d.bmp") << "07:05 UTC is 16:05 in Tokyo, in the day";
  EXPECT_EQ(changer.Next().outcome, NextChangeOutcome::kAt);
}

}  // namespace
}  // namespace zel
