// The next picture asked for now: the loop's pick made at once (in turn the next entry, at
// random never the entry shown, on several monitors one whole step), the sun's next entry of the
// phase for the rest of the part, and nothing for a schedule whose row is a single picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schedule/monitor_loop.h"
#include "schedule/selection.h"
#include "schedule/selection_core.h"
#include "schedule/sun_calendar.h"
#include "shared/schedule_files.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

constexpr const char kBase[] = "C:\\zel\\base.bmp";

// A loop list held in memory: entries "p0.bmp", "p1.bmp", ...
class CLoopList : public IScheduleSource {
 public:
  SlotAnswer SlotLine(ChangeMode, int) override { return {}; }
  SlotAnswer MonthDayLine(int, int) override { return {}; }
  bool LoopListHeader(LoopHeader* h) override {
    *h = header;
    return true;
  }
  bool LoopEntry(std::int64_t index, std::string* entry) override {
    if (index < 0 || index >= header.count) return false;
    *entry = "p" + std::to_string(index) + ".bmp";
    return true;
  }
  CombinationFlags Flags() override { return {}; }
  LoopHeader header;
};

class CFixedNumber : public IRandomSource {
 public:
  explicit CFixedNumber(std::int32_t number) : m_nNumber(number) {}
  std::int32_t Next() override { return m_nNumber; }

 private:
  std::int32_t m_nNumber;
};

std::string Entry(std::int64_t index) { return "C:\\zel\\p" + std::to_string(index) + ".bmp"; }

struct LoopBench {
  LoopBench(std::int32_t count, std::int32_t random) : settings(system), core(system, list), perMonitor(core, list) {
    settings.SetBaseWallpaper(kBase);
    settings.m_nMode = kLoop;
    list.header.count = count;
    list.header.random = random;
    list.header.interval = 3600;
  }
  CFakeSystem system;
  CZelData settings;
  CLoopList list;
  CSelectionCore core;
  CMonitorLoop perMonitor;
};

Moment At(std::int64_t time) {
  Moment m;
  m.time = time;
  return m;
}

TEST(NextPicture, TheLoopPicksAtOnceAndItsIntervalCountsFromThen) {
  // Entry 1 was picked 10 s ago; the hour's interval has not run out.
  for (const std::int32_t random : {0, 1}) {
    SCOPED_TRACE(random != 0 ? "at random" : "in turn");
    LoopBench bench(4, random);
    LoopState loop;
    loop.loopPosition = 1;
    loop.lastLoopChange = 990;
    CFixedNumber number(2);
    EXPECT_EQ(bench.core.Select(bench.settings, At(1000), Entry(1), loop, number).picture, Entry(1));
    loop.pickNow = true;
    const Selection picked = bench.core.Select(bench.settings, At(1000), Entry(1), loop, number);
    EXPECT_NE(picked.picture, Entry(1));
    EXPECT_EQ(picked.picture, Entry(2));  // in turn the next; at random the draw 2, not the entry shown
    EXPECT_FALSE(loop.pickNow);
    EXPECT_EQ(loop.lastLoopChange, 1000);
    // The interval counts from the asked pick: nothing at 1000 + 3599, a pick at 1000 + 3600.
    EXPECT_EQ(bench.core.Select(bench.settings, At(4599), picked.picture, loop, number).picture, picked.picture);
    EXPECT_FALSE(LoopPickDue(loop, 4599, 3600));
    EXPECT_TRUE(LoopPickDue(loop, 4600, 3600));
  }
}

TEST(NextPicture, AtRandomTheAskedPickNeverShowsTheEntryShown) {
  // Every number the generator can give, each entry shown in turn: the draw lands on every other
  // entry and never on the one shown. A list of one entry has nothing else to show.
  const std::int32_t count = 5;
  for (std::int32_t shown = 0; shown < count; ++shown) {
    std::vector<int> hits(count, 0);
    for (std::int32_t n = 0; n < 40; ++n) {
      LoopBench bench(count, 1);
      LoopState loop;
      loop.loopPosition = shown;
      loop.lastLoopChange = 990;
      loop.pickNow = true;
      CFixedNumber number(n);
      const Selection s = bench.core.Select(bench.settings, At(1000), Entry(shown), loop, number);
      ASSERT_GE(loop.loopPosition, 0);
      ASSERT_LT(loop.loopPosition, count);
      EXPECT_EQ(s.picture, Entry(loop.loopPosition));
      ++hits[static_cast<std::size_t>(loop.loopPosition)];
    }
    for (std::int32_t e = 0; e < count; ++e) {
      if (e == shown) {
        EXPECT_EQ(hits[e], 0) << "shown " << shown;
      } else {
        EXPECT_EQ(hits[e], 10) << "shown " << shown << ", entry " << e;
      }
    }
  }
  LoopBench one(1, 1);
  LoopState loop;
  loop.loopPosition = 0;
  loop.lastLoopChange = 990;
  loop.pickNow = true;
  CFixedNumber number(7);
  EXPECT_EQ(one.core.Select(one.settings, At(1000), Entry(0), loop, number).picture, Entry(0));
}

TEST(NextPicture, EveryMonitorMovesOnByOneStep) {
  // Two monitors in turn showing entries 2 and 3 of six: the asked step shows 4 and 5.
  LoopBench bench(6, 0);
  LoopState loop;
  loop.loopPosition = 2;
  loop.lastLoopChange = 990;
  loop.pickNow = true;
  CFixedNumber number(0);
  std::vector<std::string> pictures;
  for (const Selection& s : bench.perMonitor.Select(bench.settings, At(1000), {Entry(2), Entry(3)}, loop, number, 2)) {
    pictures.push_back(s.picture);
  }
  EXPECT_EQ(pictures, (std::vector<std::string>{Entry(4), Entry(5)}));
  EXPECT_EQ(loop.loopPosition, 4);
  EXPECT_FALSE(loop.pickNow);
  // At random monitor 1 draws apart from the entry it shows, monitor 2 apart from monitor 1's.
  LoopBench drawn(3, 1);
  LoopState state;
  state.loopPosition = 0;
  state.lastLoopChange = 990;
  state.pickNow = true;
  CFixedNumber zero(0);
  const std::vector<Selection> step = drawn.perMonitor.Select(drawn.settings, At(1000), {Entry(0), Entry(1)}, state, zero, 2);
  ASSERT_EQ(step.size(), 2u);
  EXPECT_EQ(step[0].picture, Entry(1));
  EXPECT_NE(step[1].picture, Entry(1));
}

// The selector over files: the settings and schedules of a scratch folder, the clock the fake's.
struct SelectorBench {
  SelectorBench() : settings(system), selector(system, std::make_unique<CFixedNumber>(0)) {
    system.utcFields = true;
    settings.SetBaseWallpaper(kBase);
  }
  std::string Wanted() {
    return selector.SelectWallpaper(settings, std::string(), 2, 100, loop).path;
  }
  CFakeSystem system;
  CZelData settings;
  CWallpaperSelector selector;
  LoopState loop;
};

constexpr std::int64_t kMay5Noon = 1714867200 + 3 * 3600;  // 2024-05-05 03:00 UTC: noon in Tokyo
constexpr SunPlace kTokyo{35.6812, 139.7671};

TEST(NextPicture, TheSunShowsThePhasesNextEntriesForTheRestOfThePart) {
  SelectorBench bench;
  bench.settings.m_nMode = kSun;
  bench.system.WriteFile("C:\\zel\\root_zel_Sun.dat",
                         "LOCATION 35.6812 139.7671\r\nDAY C:\\p\\d0.bmp\r\nDAY C:\\p\\d1.bmp\r\nDAY C:\\p\\d2.bmp\r\n"
                         "NIGHT C:\\p\\n.bmp\r\n");
  bench.system.now = kMay5Noon;
  CSunCalendar calendar(kTokyo);
  const SunPart part = calendar.PartAt(kMay5Noon, {0, 3, 0, 1});
  ASSERT_EQ(part.phase, SunPhase::kDay);
  const auto day = [](std::size_t i) { return "C:\\p\\d" + std::to_string(i % 3) + ".bmp"; };
  EXPECT_EQ(bench.Wanted(), day(part.part));
  // Each request steps one entry on, round the phase's three.
  for (std::size_t step = 1; step <= 4; ++step) {
    EXPECT_TRUE(bench.selector.AskNextPicture(bench.settings, bench.loop));
    EXPECT_EQ(bench.Wanted(), day(part.part + step)) << "request " << step;
  }
  // Within the part it holds; once the part has ended the schedule's own entry stands again.
  bench.system.now = part.nextChange - 1;
  EXPECT_EQ(bench.Wanted(), day(part.part + 4));
  bench.system.now = part.nextChange;
  const SunPart after = calendar.PartAt(part.nextChange, {0, 3, 0, 1});
  EXPECT_NE(after.part, part.part);
  EXPECT_EQ(bench.Wanted(), "C:\\p\\d" + std::to_string(after.part) + ".bmp");
  // A request in the new part starts from that part's own entry.
  EXPECT_TRUE(bench.selector.AskNextPicture(bench.settings, bench.loop));
  EXPECT_EQ(bench.Wanted(), day(after.part + 1));
}

TEST(NextPicture, NothingChangesWhereTheScheduleWantsOnePicture) {
  struct Case {
    const char* name;
    std::int32_t mode;
    const char* file;
    const char* bytes;
  };
  const Case cases[] = {
      {"a sun phase of one entry", kSun, "C:\\zel\\root_zel_Sun.dat",
       "LOCATION 35.6812 139.7671\r\nDAY C:\\p\\d.bmp\r\nNIGHT C:\\p\\n.bmp\r\n"},
      {"a sun phase without an entry: the base wallpaper", kSun, "C:\\zel\\root_zel_Sun.dat",
       "LOCATION 35.6812 139.7671\r\nNIGHT C:\\p\\n.bmp\r\n"},
      {"a sun schedule without a place", kSun, "C:\\zel\\root_zel_Sun.dat", "DAY C:\\p\\d.bmp\r\n"},
      {"the hour's picture", kEveryHour, nullptr, nullptr},
      {"no schedule: the base wallpaper", kDayOfTheWeek, nullptr, nullptr},
      {"a loop list without entries", kLoop, nullptr, nullptr},
      {"no loop list", kLoop, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectorBench bench;
    bench.settings.m_nMode = c.mode;
    bench.system.now = kMay5Noon;
    if (c.file != nullptr) bench.system.WriteFile(c.file, c.bytes);
    if (c.mode == kEveryHour) {
      ScheduleRows rows = MakeFixedRows(kEveryHour);
      for (auto& row : rows.rows) row.back() = "C:\\p\\h.bmp";
      ASSERT_EQ(SaveScheduleRows(bench.system, rows).outcome, SaveOutcome::kSaved);
    }
    if (std::string(c.name) == "a loop list without entries") {
      ScheduleRows rows;
      rows.mode = kLoop;
      rows.interval = 60;
      ASSERT_EQ(SaveScheduleRows(bench.system, rows).outcome, SaveOutcome::kSaved);
    }
    const std::string before = bench.Wanted();
    EXPECT_FALSE(bench.selector.AskNextPicture(bench.settings, bench.loop));
    EXPECT_FALSE(bench.loop.pickNow);
    EXPECT_EQ(bench.Wanted(), before);
  }
}

TEST(NextPicture, TheLoopModeMakesTheNextPickDue) {
  SelectorBench bench;
  bench.settings.m_nMode = kLoop;
  ScheduleRows rows;
  rows.mode = kLoop;
  rows.interval = 3600;
  rows.rows = {{"C:\\p\\a.bmp"}, {"C:\\p\\b.bmp"}, {"C:\\p\\c.bmp"}};
  ASSERT_EQ(SaveScheduleRows(bench.system, rows).outcome, SaveOutcome::kSaved);
  EXPECT_EQ(bench.Wanted(), "C:\\p\\a.bmp");
  bench.system.now += 10;
  EXPECT_EQ(bench.selector.SelectWallpaper(bench.settings, "C:\\p\\a.bmp", 2, 100, bench.loop).path, "C:\\p\\a.bmp");
  EXPECT_TRUE(bench.selector.AskNextPicture(bench.settings, bench.loop));
  EXPECT_TRUE(bench.loop.pickNow);
  EXPECT_EQ(bench.selector.SelectWallpaper(bench.settings, "C:\\p\\a.bmp", 2, 100, bench.loop).path, "C:\\p\\b.bmp");
  EXPECT_EQ(bench.loop.lastLoopChange, bench.system.now);
}

}  // namespace
}  // namespace zel
