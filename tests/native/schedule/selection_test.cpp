/*
 * Checks the selection as the changer uses it, starting from the raw bytes of the schedule files.
 * Each test writes files to a fake system, sets its clock and runs one or more ticks, where the
 * path chosen by one tick is the current wallpaper of the next. A wide table covers the slot modes
 * and unusual stored modes; the later groups cover the loop list, with its position and time of
 * the last pick, and the order of conditions in the combination. Random picks are scripted where
 * the exact entry matters.
 */
#include "schedule/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shared/schedule_files.h"
#include "shared/text_stream.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

constexpr const char kBase[] = "C:\\zel\\base.bmp";

// "<prefix>1.bmp\r\n" ... "<prefix><count>.bmp\r\n": line k names itself.
std::string NumberedLines(const std::string& prefix, int count) {
  // Counting from 1 makes the number in the name equal to the line number, so a wrong line shows
  // at once in the result.
  std::string lines;
  for (int k = 1; k <= count; ++k) lines += prefix + std::to_string(k) + ".bmp\r\n";
  return lines;
}

// A loop file is four 32-bit integers, 0, the random flag, the interval in seconds and the entry
// count, followed by one path per line. The count is independent of the lines given, so tests can
// let the two disagree.
std::string LoopFile(std::int32_t random, std::int32_t interval, std::int32_t count, const std::string& lines) {
  // The header goes through the text mode writer, while the lines are appended afterwards so that
  // their line ends stay exactly as the test wrote them.
  CFileWriter writer(LineEnds::kText);
  for (std::int32_t value : {0, random, interval, count}) writer.WriteInt32(value);
  return writer.Bytes() + lines;  // lines as they are on disk
}

// The flags are stored one after the other as 32-bit integers, without a header or line ends, so
// the file may break off after any flag.
std::string CombinationFile(const CombinationFlags& flags) {
  std::string bytes;
  for (std::int32_t flag : flags) AppendInt32(&bytes, flag);
  return bytes;
}

// The year is fixed to 2024, a leap year, which the cases for 29 February need. The weekday is
// stored as given, so weekday cases must pass the one they mean.
LocalTimeFields At(int month, int day, int weekday, int hour, int minute) {
  LocalTimeFields t;
  t.year = 2024;
  t.month = month;
  t.day = day;
  t.weekday = weekday;
  t.hour = hour;
  t.minute = minute;
  return t;
}

// Returns the numbers it was given, in turn.
class CScriptedRandom : public IRandomSource {
 public:
  explicit CScriptedRandom(std::deque<std::int32_t> numbers) : m_numbers(std::move(numbers)) {}
  std::int32_t Next() override {
    // Front on an empty queue is undefined, so a script needs a number for each draw, including
    // the second draw when the first hits the picture already shown.
    const std::int32_t n = m_numbers.front();
    m_numbers.pop_front();
    return n;
  }

 private:
  std::deque<std::int32_t> m_numbers;
};

// The main window's side of the selection: it keeps the settings, the current wallpaper and the
// loop state, and installs whatever is wanted.
struct Changer {
  // Without a random source the selector is built with its own. The system has to outlive the
  // changer, and the base wallpaper is set here so that each test can expect it as the fallback.
  explicit Changer(CFakeSystem& system, std::int32_t mode, std::unique_ptr<IRandomSource> random = nullptr)
      : settings(system),
        selector(random ? CWallpaperSelector(system, std::move(random)) : CWallpaperSelector(system)) {
    settings.m_nMode = mode;
    settings.SetBaseWallpaper(kBase);
  }
  std::string Tick() {
    const WantedWallpaper wanted = selector.SelectWallpaper(settings, current, 5, 70, loop);
    // The chosen path is fed back, since the loop returns the current wallpaper between picks.
    // Without this step a tick before the interval is over would return an outdated path.
    current = wanted.path;
    return wanted.path;
  }
  CZelData settings;
  CWallpaperSelector selector;
  std::string current;
  LoopState loop;
};

// ---- one table over every mode ----------------------------------------------------------------

struct ModeCase {
  const char* name;
  // Kept as a plain integer because the table also stores numbers that are not valid modes.
  std::int32_t storedMode;
  LocalTimeFields time;
  std::vector<std::pair<std::string, std::string>> files;  // name in C:\zel\, bytes
  std::string want;
};

TEST(SelectWallpaper, FindsThePictureOfTheModeForTheMoment) {
  // The long line tests that a line of 700 bytes is still counted as a single line, so day 2 is
  // found on the line after it.
  const std::string longLine = std::string(700, 'x') + "\r\n";
  const ModeCase cases[] = {
      {"29 February with its line", 0, At(2, 29, 4, 12, 0),
       {{"root_zel_Daily.dat", "0228feb28.bmp\r\n0229leap.bmp\r\n0301mar1.bmp\r\n"}}, "C:\\zel\\leap.bmp"},
      {"29 February without its line", 0, At(2, 29, 4, 12, 0),
       {{"root_zel_Daily.dat", "0228feb28.bmp\r\n0301mar1.bmp\r\n"}}, kBase},
      {"daily lines in any order", 0, At(12, 24, 2, 8, 0),
       {{"root_zel_Daily.dat", "0101new.bmp\r\n1224xmas.bmp\r\n0601june.bmp\r\n"}}, "C:\\zel\\xmas.bmp"},
      {"two lines with the same key: the first", 0, At(1, 5, 5, 0, 0),
       {{"root_zel_Daily.dat", "0105first.bmp\r\n0105second.bmp\r\n"}}, "C:\\zel\\first.bmp"},
      {"daily key with an empty picture", 0, At(1, 5, 5, 0, 0), {{"root_zel_Daily.dat", "0105\r\n0105x.bmp\r\n"}},
       kBase},
      {"daily line shorter than a key never matches", 0, At(1, 1, 1, 0, 0),
       {{"root_zel_Daily.dat", "010\r\n01\r\n"}}, kBase},
      {"daily last line without a line end", 0, At(1, 5, 5, 0, 0), {{"root_zel_Daily.dat", "0105x.bmp"}}, kBase},
      {"day of the month 31 in a file of 30 lines", 1, At(3, 31, 0, 0, 0),
       {{"root_zel_DayByDay.dat", NumberedLines("d", 30)}}, kBase},
      {"day of the month 30 in a file of 30 lines", 1, At(3, 30, 6, 0, 0),
       {{"root_zel_DayByDay.dat", NumberedLines("d", 30)}}, "C:\\zel\\d30.bmp"},
      {"overlong line does not shift the next day", 1, At(3, 2, 6, 0, 0),
       {{"root_zel_DayByDay.dat", longLine + "day2.bmp\r\n"}}, "C:\\zel\\day2.bmp"},
      {"Sunday is line 1", 2, At(6, 2, 0, 0, 0), {{"root_zel_DayOfTheWeek.dat", NumberedLines("w", 7)}},
       "C:\\zel\\w1.bmp"},
      {"Saturday is line 7", 2, At(6, 8, 6, 0, 0), {{"root_zel_DayOfTheWeek.dat", NumberedLines("w", 7)}},
       "C:\\zel\\w7.bmp"},
      {"December is line 12", 3, At(12, 1, 0, 0, 0), {{"root_zel_EveryMon.dat", NumberedLines("m", 12)}},
       "C:\\zel\\m12.bmp"},
      {"hour 0 is line 1", 4, At(5, 5, 0, 0, 59), {{"root_zel_EveryHour.dat", NumberedLines("h", 24)}},
       "C:\\zel\\h1.bmp"},
      {"hour 23 is line 24", 4, At(5, 5, 0, 23, 0), {{"root_zel_EveryHour.dat", NumberedLines("h", 24)}},
       "C:\\zel\\h24.bmp"},
      {"minute 59 is line 60", 5, At(5, 5, 0, 7, 59), {{"root_zel_EveryMin.dat", NumberedLines("n", 60)}},
       "C:\\zel\\n60.bmp"},
      {"minute 0 is line 1", 5, At(5, 5, 0, 7, 0), {{"root_zel_EveryMin.dat", NumberedLines("n", 60)}},
       "C:\\zel\\n1.bmp"},
      {"extra lines of a slot file are ignored", 5, At(5, 5, 0, 7, 0),
       {{"root_zel_EveryMin.dat", NumberedLines("n", 70)}}, "C:\\zel\\n1.bmp"},
      {"empty slot", 4, At(5, 5, 0, 1, 0), {{"root_zel_EveryHour.dat", "h0.bmp\r\n\r\nh2.bmp\r\n"}}, kBase},
      {"missing file", 2, At(5, 5, 0, 1, 0), {}, kBase},
      {"missing file of another mode's present", 3, At(5, 5, 0, 1, 0),
       {{"root_zel_DayOfTheWeek.dat", NumberedLines("w", 7)}}, kBase},
      {"per-user file over the common one", 3, At(2, 1, 0, 0, 0),
       {{"root_zel_EveryMon.dat", NumberedLines("mine", 12)}, {"zel_EveryMon.dat", NumberedLines("common", 12)}},
       "C:\\zel\\mine2.bmp"},
      {"common file as fallback", 3, At(2, 1, 0, 0, 0), {{"zel_EveryMon.dat", NumberedLines("common", 12)}},
       "C:\\zel\\common2.bmp"},
      {"another user's file is not read", 3, At(2, 1, 0, 0, 0),
       {{"hanako_zel_EveryMon.dat", NumberedLines("hanako", 12)}}, kBase},
      {"relative path resolved, URL kept", 4, At(5, 5, 0, 1, 0),
       {{"root_zel_EveryHour.dat", "a.bmp\r\nHTTP://Host/Pic.JPG\r\n"}}, "HTTP://Host/Pic.JPG"},
      {"stored mode 9 works as Daily", 9, At(1, 5, 5, 0, 0),
       {{"root_zel_Daily.dat", "0105daily.bmp\r\n"}, {"root_zel_DayByDay.dat", NumberedLines("d", 31)}},
       "C:\\zel\\daily.bmp"},
      {"stored mode 19 works as Daily in the changer", 19, At(1, 5, 5, 0, 0),
       {{"root_zel_Daily.dat", "0105daily.bmp\r\n"}, {"root_zel_EveryMon.dat", NumberedLines("m", 12)}},
       "C:\\zel\\daily.bmp"},
      {"stored mode 129 works as DayByDay", 129, At(1, 5, 5, 0, 0),
       {{"root_zel_Daily.dat", "0105daily.bmp\r\n"}, {"root_zel_DayByDay.dat", NumberedLines("d", 31)}},
       "C:\\zel\\d5.bmp"},
      {"stored mode 135 works as Loop", 135, At(1, 5, 5, 0, 0),
       {{"root_zel_Loop.dat", LoopFile(0, 60, 2, "C:\\loop\\a.bmp\r\nC:\\loop\\b.bmp\r\n")}}, "C:\\loop\\a.bmp"},
      {"loop with no file", 7, At(1, 5, 5, 0, 0), {}, kBase},
  };
  for (const ModeCase& c : cases) {
    CFakeSystem system;
    system.localTime = c.time;
    for (const auto& [name, bytes] : c.files) system.WriteFile("C:\\zel\\" + name, bytes);
    Changer changer(system, c.storedMode);
    // A path that no case expects, so a result that merely kept the current wallpaper would be
    // noticed.
    changer.current = "C:\\zel\\current.bmp";
    const WantedWallpaper wanted = changer.selector.SelectWallpaper(changer.settings, changer.current, 5, 70, changer.loop);
    EXPECT_EQ(wanted.path, c.want) << c.name;
    // Position and brightness must come back as they were passed in, whatever picture is chosen.
    EXPECT_EQ(wanted.position, 5) << c.name;
    EXPECT_EQ(wanted.brightness, 70) << c.name;
  }
}

TEST(SelectWallpaper, BaseWallpaperIsMadeAFullPath) {
  CFakeSystem system;
  Changer changer(system, kEveryHour);
  // With no schedule file the base wallpaper is chosen. Its relative path is joined to C:\zel and
  // the step up through data\.. is resolved.
  changer.settings.SetBaseWallpaper("data\\..\\pics\\base.bmp");
  EXPECT_EQ(changer.Tick(), "C:\\zel\\pics\\base.bmp");
}

// ---- the loop list ----------------------------------------------------------------------------

TEST(PickFromLoop, SequentialListStepsOncePerIntervalAndWrapsAround) {
  CFakeSystem system;
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(0, 60, 3, "C:\\p\\0.bmp\r\nC:\\p\\1.bmp\r\nC:\\p\\2.bmp\r\n"));
  Changer changer(system, kLoop);
  const std::int32_t start = system.now;
  struct Step {
    std::int32_t at;
    std::string want;
  };
  // The interval runs from the actual pick, not from a fixed grid. The third pick comes late, at
  // 125, so 184 is 59 seconds later and still too early, and 185 is due and wraps to entry 0. A
  // grid of 60 seconds would have picked at 180.
  const Step steps[] = {
      {0, "C:\\p\\0.bmp"},  {1, "C:\\p\\0.bmp"},   {59, "C:\\p\\0.bmp"},  {60, "C:\\p\\1.bmp"},
      {100, "C:\\p\\1.bmp"}, {125, "C:\\p\\2.bmp"}, {184, "C:\\p\\2.bmp"}, {185, "C:\\p\\0.bmp"},
  };
  for (const Step& step : steps) {
    system.now = start + step.at;
    EXPECT_EQ(changer.Tick(), step.want) << "at +" << step.at;
  }
  EXPECT_EQ(changer.loop.loopPosition, 0);
  // The time stored is that of the tick that made the pick.
  EXPECT_EQ(changer.loop.lastLoopChange, start + 185);
}

TEST(PickFromLoop, BetweenPicksTheCurrentWallpaperStandsWhateverItIs) {
  CFakeSystem system;
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(0, 60, 2, "C:\\p\\0.bmp\r\nC:\\p\\1.bmp\r\n"));
  Changer changer(system, kLoop);
  EXPECT_EQ(changer.Tick(), "C:\\p\\0.bmp");
  // The mode was switched away and back: the path last installed is not a loop entry.
  changer.current = "C:\\zel\\other.bmp";
  // Half of the interval, so no pick is due and the loop must not put its own entry back.
  system.now += 30;
  // The loop is asked directly here, with the foreign path as the current wallpaper, and hands it
  // back without searching the list for it.
  EXPECT_EQ(changer.selector.PickFromLoop(changer.current, changer.loop), "C:\\zel\\other.bmp");
  EXPECT_EQ(changer.loop.loopPosition, 0);
}

TEST(PickFromLoop, RandomPicksStayWithinTheList) {
  CFakeSystem system;
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(1, 1, 3, "C:\\p\\0.bmp\r\nC:\\p\\1.bmp\r\nC:\\p\\2.bmp\r\n"));
  Changer changer(system, kLoop);
  std::set<std::string> seen;
  // The clock moves by one second per tick, which is the whole interval, so each of the 300 ticks
  // makes a pick.
  for (int i = 0; i < 300; ++i, ++system.now) {
    seen.insert(changer.Tick());
    ASSERT_GE(changer.loop.loopPosition, 0);
    ASSERT_LT(changer.loop.loopPosition, 3);
  }
  // With 300 picks among three entries it is practically impossible to miss one, so no script is
  // needed.
  EXPECT_EQ(seen, (std::set<std::string>{"C:\\p\\0.bmp", "C:\\p\\1.bmp", "C:\\p\\2.bmp"}));
}

TEST(PickFromLoop, TheChangersGeneratorReachesEntriesPastThirtyTwoThousand) {
  // A generator limited to 15 bits would stop at 32767 and never reach later entries of a long
  // list. The remainder by 100000 stands for picking from a list of that length.
  CSeededRandom random(1700000000u);
  std::int32_t highest = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::int32_t n = random.Next();
    // A negative number would give a negative remainder and so an index before the list.
    ASSERT_GE(n, 0);
    highest = std::max(highest, n % 100000);
  }
  EXPECT_GT(highest, 32767);
}

TEST(PickFromLoop, CountInTheHeaderLimitsTheEntries) {
  CFakeSystem system;
  // Five lines with a count of 3: the last two must never be picked, and the list wraps after the
  // third.
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(0, 10, 3, NumberedLines("C:\\p\\", 5)));
  Changer changer(system, kLoop);
  std::vector<std::string> picked;
  for (int i = 0; i < 5; ++i, system.now += 10) picked.push_back(changer.Tick());
  EXPECT_EQ(picked, (std::vector<std::string>{"C:\\p\\1.bmp", "C:\\p\\2.bmp", "C:\\p\\3.bmp", "C:\\p\\1.bmp",
                                              "C:\\p\\2.bmp"}));

  // At random as well: 3 and 2^31 - 1 come down to entries 0 and 1 (2^31 - 1 = 3 * 715827882 + 1).
  // A draw of the picture now shown (4: entry 1 again) is drawn again among the others (5: the
  // second of entries 2 and 0).
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(1, 10, 3, NumberedLines("C:\\p\\", 5)));
  // The script holds four numbers for three ticks, because the third tick draws twice.
  Changer random(system, kLoop, std::make_unique<CScriptedRandom>(std::deque<std::int32_t>{3, 2147483647, 4, 5}));
  EXPECT_EQ(random.Tick(), "C:\\p\\1.bmp");
  system.now += 10;
  EXPECT_EQ(random.Tick(), "C:\\p\\2.bmp");
  system.now += 10;
  // The redraw gives 5 % 2 = 1, the second of entries 2 and 0. That is entry 0, whose file is
  // named 1.bmp because the names count from 1.
  EXPECT_EQ(random.Tick(), "C:\\p\\1.bmp");
}

TEST(PickFromLoop, EmptyOrShortHeaderGivesTheBaseWallpaper) {
  struct Case {
    const char* name;
    std::string file;
  };
  std::string shortHeader;
  // Three integers make 12 bytes, so the header ends before the count.
  for (std::int32_t v : {0, 0, 60}) AppendInt32(&shortHeader, v);
  const Case cases[] = {
      {"count 0", LoopFile(0, 60, 0, "C:\\p\\a.bmp\r\n")},
      {"negative count", LoopFile(0, 60, -2, "C:\\p\\a.bmp\r\n")},
      {"no count", shortHeader},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    CFakeSystem system;
    system.WriteFile("C:\\zel\\root_zel_Loop.dat", c.file);
    Changer changer(system, kLoop);
    changer.current = "C:\\zel\\current.bmp";
    EXPECT_EQ(changer.Tick(), kBase) << c.name;
    // An hour is far beyond the interval of 60 seconds, so a pick would be due if the list had any
    // entries.
    system.now += 3600;
    EXPECT_EQ(changer.Tick(), kBase) << c.name;
    // No pick was made, so the loop state must stay as it began, with -1 for both the time and the
    // position.
    EXPECT_EQ(changer.loop.lastLoopChange, -1) << c.name;
    EXPECT_EQ(changer.loop.loopPosition, -1) << c.name;
  }
}

TEST(PickFromLoop, HeaderCountsOfTenAndTwentySixAsTheEditorWritesThem) {
  // As bytes these counts are line feed and Ctrl-Z. In text mode the first is written with a
  // carriage return before it and the second can end the file on reading, so the writer and the
  // reader must agree on how to treat the header.
  for (int count : {10, 26}) {
    CFakeSystem system;
    ScheduleRows rows;
    rows.mode = kLoop;
    rows.interval = 60;
    for (int i = 0; i < count; ++i) rows.rows.push_back({"C:\\p\\" + std::to_string(i) + ".bmp"});
    ASSERT_EQ(SaveScheduleRows(system, rows).outcome, SaveOutcome::kSaved);
    Changer changer(system, kLoop);
    // For a count of 26 the position 24 leads to entry 25, the last, and the next pick wraps to 0.
    // A misread count would wrap at another place.
    changer.loop.loopPosition = count - 2;  // handed over: the next pick is the last entry
    EXPECT_EQ(changer.Tick(), "C:\\p\\" + std::to_string(count - 1) + ".bmp") << count;
    system.now += 60;
    EXPECT_EQ(changer.Tick(), "C:\\p\\0.bmp") << count;
  }
}

TEST(PickFromLoop, IndexOutsideTheListFindsNoLineAndTheNextPickMovesOn) {
  struct Case {
    const char* name;
    std::int32_t random;
    std::int32_t count;
    std::int32_t handedOver;
    std::deque<std::int32_t> numbers;
    std::vector<std::string> want;
    std::vector<std::int32_t> positions;
  };
  // The next position is the old one plus 1, taken modulo the count. From 3 with count 5 it is 4,
  // which has no line. From -5 with count 3 it is -4 % 3 = -1, also without a line. From
  // 2147483647 it is 2^31 % 3 = 2, so the sum must not overflow 32 bits. After each of these the
  // following pick reaches entry 0.
  const Case cases[] = {
      {"hand-over past the lines", 0, 5, 3, {}, {kBase, "C:\\p\\1.bmp"}, {4, 0}},
      {"negative hand-over", 0, 3, -5, {}, {kBase, "C:\\p\\1.bmp"}, {-1, 0}},
      {"hand-over at the largest position", 0, 3, 2147483647, {}, {"C:\\p\\3.bmp", "C:\\p\\1.bmp"}, {2, 0}},
      {"random number past the lines", 1, 5, -1, {4, 1}, {kBase, "C:\\p\\2.bmp"}, {4, 1}},
  };
  for (const Case& c : cases) {
    CFakeSystem system;
    system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(c.random, 60, c.count, NumberedLines("C:\\p\\", 3)));
    Changer changer(system, kLoop, std::make_unique<CScriptedRandom>(c.numbers));
    changer.loop.loopPosition = c.handedOver;
    for (std::size_t i = 0; i < c.want.size(); ++i, system.now += 60) {
      EXPECT_EQ(changer.Tick(), c.want[i]) << c.name << " pick " << i;
      // The position moves on even when no line was found; otherwise the loop would stay on the
      // base wallpaper for good.
      EXPECT_EQ(changer.loop.loopPosition, c.positions[i]) << c.name << " pick " << i;
    }
  }
}

TEST(PickFromLoop, LastLineWithoutALineEndAndOverlongLines) {
  CFakeSystem system;
  // The list has four entries: a normal one, one of 3000 bytes, another normal one, and a last one
  // that lacks its line end.
  const std::string lines = "C:\\p\\a.bmp\r\n" + std::string(3000, 'y') + "\r\nC:\\p\\c.bmp\r\nC:\\p\\d.bmp";
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(0, 60, 4, lines));
  Changer changer(system, kLoop);
  changer.loop.loopPosition = 1;
  EXPECT_EQ(changer.Tick(), "C:\\p\\c.bmp");  // the 3000-byte line counts as one entry
  system.now += 60;
  EXPECT_EQ(changer.Tick(), kBase);  // d.bmp has no line end
  // The entry without a line end cannot be used, yet the pick counts and the position advances to
  // it.
  EXPECT_EQ(changer.loop.loopPosition, 3);
}

// ---- the combination --------------------------------------------------------------------------

// Every schedule of modes 0 to 5 with a picture named after its mode for 5 May, Sunday, 7:30.
void WriteFullSchedules(CFakeSystem& system, const std::set<ChangeMode>& without = {}) {
  system.localTime = At(5, 5, 0, 7, 30);
  // At this moment the lines are day 5, weekday 1, month 5, hour 7 + 1 = 8 and minute 30 + 1 = 31,
  // so the picture's name tells which schedule won.
  const std::pair<ChangeMode, std::string> files[] = {
      {kDaily, "0505monthday.bmp\r\n"},
      {kDayByDay, NumberedLines("day", 31)},
      {kDayOfTheWeek, NumberedLines("weekday", 7)},
      {kEveryMon, NumberedLines("month", 12)},
      {kEveryHour, NumberedLines("hour", 24)},
      {kEveryMin, NumberedLines("minute", 60)},
  };
  for (const auto& [mode, bytes] : files) {
    // Schedules left out are just not written; files from an earlier call on the same system stay.
    if (without.count(mode) == 0) system.WriteFile(std::string("C:\\zel\\root_") + ScheduleBaseName(mode), bytes);
  }
}

TEST(Combination, FinestConditionWithAPictureWins) {
  struct Case {
    const char* name;
    std::set<ChangeMode> without;  // schedules that have no file
    const char* flags;             // nullptr: no flags file; else six '0'/'1'
    std::string want;
  };
  // The order runs from minute over hour, weekday, month and day of the month to month-day. The
  // flags are stored the other way about for the minute, which is the last character: 111110
  // clears it and the hour wins.
  const Case cases[] = {
      {"all flags clear", {}, "000000", kBase},
      {"minute first", {}, "111111", "C:\\zel\\minute31.bmp"},
      {"no flags file means all six", {}, nullptr, "C:\\zel\\minute31.bmp"},
      {"hour next", {kEveryMin}, "111111", "C:\\zel\\hour8.bmp"},
      {"then weekday", {kEveryMin, kEveryHour}, "111111", "C:\\zel\\weekday1.bmp"},
      {"then month", {kEveryMin, kEveryHour, kDayOfTheWeek}, "111111", "C:\\zel\\month5.bmp"},
      {"then day of the month", {kEveryMin, kEveryHour, kDayOfTheWeek, kEveryMon}, "111111", "C:\\zel\\day5.bmp"},
      {"month-day last", {kEveryMin, kEveryHour, kDayOfTheWeek, kEveryMon, kDayByDay}, "111111",
       "C:\\zel\\monthday.bmp"},
      {"nothing at all", {kEveryMin, kEveryHour, kDayOfTheWeek, kEveryMon, kDayByDay, kDaily}, "111111", kBase},
      {"a clear flag skips its schedule", {}, "111110", "C:\\zel\\hour8.bmp"},
      {"only month-day set", {}, "100000", "C:\\zel\\monthday.bmp"},
      {"only weekday set", {}, "001000", "C:\\zel\\weekday1.bmp"},
  };
  for (const Case& c : cases) {
    CFakeSystem system;
    WriteFullSchedules(system, c.without);
    if (c.flags != nullptr) {
      CombinationFlags flags;
      for (int k = 0; k < 6; ++k) flags[k] = c.flags[k] == '1' ? 1 : 0;
      system.WriteFile("C:\\zel\\root_zel_Combination.dat", CombinationFile(flags));
    }
    Changer changer(system, kCombination);
    EXPECT_EQ(changer.Tick(), c.want) << c.name;
  }
}

TEST(Combination, ShortFlagsFileSetsOnlyTheFirstFlags) {
  CFakeSystem system;
  // With these four files left out, just month-day and day of the month have a picture. The day of
  // the month would win, so getting the month-day picture proves that the second flag was read as
  // clear.
  WriteFullSchedules(system, {kEveryMin, kEveryHour, kDayOfTheWeek, kEveryMon});
  // Eight bytes: month-day set, day of the month clear; the four others stay set.
  std::string eight;
  AppendInt32(&eight, 1);
  AppendInt32(&eight, 0);
  system.WriteFile("C:\\zel\\root_zel_Combination.dat", eight);
  Changer changer(system, kCombination);
  EXPECT_EQ(changer.Tick(), "C:\\zel\\monthday.bmp");
  // The missing files are added to the same system. The minute now wins, which shows that a flag
  // absent from the file counts as set.
  WriteFullSchedules(system);
  EXPECT_EQ(changer.Tick(), "C:\\zel\\minute31.bmp");
}

TEST(Combination, LoopListTakesNoPart) {
  CFakeSystem system;
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", LoopFile(0, 60, 1, "C:\\p\\loop.bmp\r\n"));
  Changer changer(system, kCombination);
  EXPECT_EQ(changer.Tick(), kBase);
  // The loop state must stay untouched as well, so a later switch to the loop mode starts with a
  // pick.
  EXPECT_EQ(changer.loop.lastLoopChange, -1);
}

}  // namespace
}  // namespace zel
