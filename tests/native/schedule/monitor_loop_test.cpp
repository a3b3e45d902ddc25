// The loop list shared out over several monitors: the monitors' order, successive entries per
// step and the step of as many entries as monitors, draws without repeats in random order, the
// loop position counted for monitor 1 (so a changer of before continues from it), and the cases
// where every monitor shows one picture.
#include "schedule/monitor_loop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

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
    if (!exists) return false;
    *h = header;
    return true;
  }
  bool LoopEntry(std::int64_t index, std::string* entry) override {
    if (index < 0 || index >= header.count) return false;
    *entry = "p" + std::to_string(index) + ".bmp";
    return true;
  }
  CombinationFlags Flags() override { return {}; }

  bool exists = true;
  LoopHeader header;
};

// Numbers given in turn.
class CScriptedRandom : public IRandomSource {
 public:
  explicit CScriptedRandom(std::vector<std::int32_t> numbers) : m_numbers(std::move(numbers)) {}
  std::int32_t Next() override { return m_numbers.at(m_nNext++ % m_numbers.size()); }

 private:
  std::vector<std::int32_t> m_numbers;
  std::size_t m_nNext = 0;
};

std::string Entry(std::int64_t index) { return "C:\\zel\\p" + std::to_string(index) + ".bmp"; }

// Local fields are not looked at by the loop.
class CNoClock : public ILocalClock {
 public:
  LocalTimeFields Fields(std::int64_t) override { return {}; }
};

struct Bench {
  explicit Bench(std::int32_t count, std::int32_t random = 0) : settings(system), core(system, list), loop(core, list) {
    settings.SetBaseWallpaper(kBase);
    settings.m_nMode = kLoop;
    list.header.count = count;
    list.header.random = random;
    list.header.interval = 60;
  }
  // The pictures of a step at time t.
  std::vector<std::string> Step(std::int64_t t, std::size_t monitors, IRandomSource& random,
                                const std::vector<std::string>& current = {}) {
    Moment m;
    m.time = t;
    last = loop.Select(settings, m, current, state, random, monitors);
    std::vector<std::string> pictures;
    for (const Selection& s : last) pictures.push_back(s.picture);
    return pictures;
  }
  CFakeSystem system;
  CZelData settings;
  CLoopList list;
  CSelectionCore core;
  CMonitorLoop loop;
  LoopState state;
  std::vector<Selection> last;
};

TEST(LoopOrder, CountsMonitorsLeftToRightThenTopToBottom) {
  struct Case {
    const char* name;
    std::vector<MonitorRect> monitors;
    std::vector<std::size_t> order;
  } cases[] = {
      {"primary left", {{0, 0, 1920, 1080, true}, {1920, 0, 3200, 1024, false}}, {0, 1}},
      {"primary right", {{0, 0, 1920, 1080, true}, {-1280, 0, 0, 1024, false}}, {1, 0}},
      {"above, straddling x = 0", {{0, 0, 1920, 1080, true}, {-400, -1080, 1520, 0, false}}, {1, 0}},
      {"stacked at one left edge", {{0, 0, 1920, 1080, true}, {0, -1080, 1920, 0, false}, {0, 1080, 1920, 2160, false}}, {1, 0, 2}},
      {"three in a row, listed out of order",
       {{1920, 0, 3000, 1920, false}, {0, 0, 1920, 1080, true}, {-1920, 100, 0, 1180, false}},
       {2, 1, 0}},
      {"one mirrored onto another keeps the given order", {{0, 0, 800, 600, true}, {0, 0, 800, 600, false}}, {0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(LoopOrder(c.monitors), c.order) << c.name;
}

TEST(MonitorLoop, EachStepShowsSuccessiveEntriesAndMovesOnByTheMonitors) {
  struct Case {
    std::int32_t count;
    std::size_t monitors;
    std::int32_t startPosition;  // the position a changer starts with (a handed-over value), -1 none
    std::vector<std::vector<int>> steps;
  } cases[] = {
      {5, 2, -1, {{0, 1}, {2, 3}, {4, 0}, {1, 2}}},
      {7, 3, -1, {{0, 1, 2}, {3, 4, 5}, {6, 0, 1}}},
      // A handed-over position: the first step shows the entry handed over on monitor 1.
      {5, 2, 2, {{3, 4}, {0, 1}}},
      // Fewer entries than monitors: they repeat in the loop's order.
      {2, 3, -1, {{0, 1, 0}, {1, 0, 1}}},
      {1, 2, -1, {{0, 0}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " entries on " + std::to_string(c.monitors) + " monitors");
    Bench bench(c.count);
    bench.state.loopPosition = c.startPosition;
    CSeededRandom unused(1);
    std::int32_t t = 1000;
    for (const std::vector<int>& step : c.steps) {
      std::vector<std::string> expected;
      for (int e : step) expected.push_back(Entry(e));
      EXPECT_EQ(bench.Step(t, c.monitors, unused), expected);
      // The stored position is monitor 1's entry.
      EXPECT_EQ(bench.state.loopPosition, step.front());
      EXPECT_EQ(bench.state.lastLoopChange, t);
      EXPECT_EQ(bench.last.front().outcome, SelectionOutcome::kScheduled);
      // Between two picks every monitor keeps what it shows.
      const std::vector<std::string> shown = bench.Step(t + 59, c.monitors, unused, expected);
      EXPECT_EQ(shown, expected);
      for (const Selection& s : bench.last) EXPECT_EQ(s.outcome, SelectionOutcome::kKeptCurrent);
      EXPECT_EQ(bench.state.loopPosition, step.front());
      EXPECT_EQ(bench.state.lastLoopChange, t);
      t += 60;
    }
  }
}

TEST(MonitorLoop, AMonitorAddedBetweenTwoPicksShowsTheEntryTheStepGivesIt) {
  CSeededRandom unused(1);
  {
    // In turn: monitors 1 and 2 show 2 and 3; a third monitor, showing nothing yet, takes 4.
    Bench bench(6);
    bench.Step(1000, 2, unused);
    const std::vector<std::string> two = bench.Step(1060, 2, unused);
    ASSERT_EQ(two, (std::vector<std::string>{Entry(2), Entry(3)}));
    EXPECT_EQ(bench.Step(1070, 3, unused, two), (std::vector<std::string>{Entry(2), Entry(3), Entry(4)}));
    EXPECT_EQ(bench.last[2].outcome, SelectionOutcome::kScheduled);
    EXPECT_EQ(bench.state.loopPosition, 2);
    EXPECT_EQ(bench.state.lastLoopChange, 1060);
    // The next step moves on by the three monitors.
    EXPECT_EQ(bench.Step(1120, 3, unused, two), (std::vector<std::string>{Entry(5), Entry(0), Entry(1)}));
  }
  {
    // At random: monitor 1 shows entry 2 (7 % 5); the new monitor draws among the four others
    // (4 % 4 = 0: the first of them, entry 0).
    Bench bench(5, 1);
    CScriptedRandom random({7, 4});
    ASSERT_EQ(bench.Step(1000, 1, random).front(), Entry(2));
    EXPECT_EQ(bench.Step(1010, 2, random, {Entry(2)}), (std::vector<std::string>{Entry(2), Entry(0)}));
    EXPECT_EQ(bench.last[1].outcome, SelectionOutcome::kRandomPick);
  }
}

// A step falls due by the loop's one rule: also when the clock was set back past the last step,
// and on both sides of 2^31 s (2038-01-19 03:14:08 UTC), whose seconds count as any other.
TEST(MonitorLoop, AStepComesAfterTheClockWasSetBackAndOnBothSidesOf2038) {
  CSeededRandom unused(1);
  {
    Bench bench(6);
    constexpr std::int64_t kPick = 1714892700;
    ASSERT_EQ(bench.Step(kPick, 2, unused), (std::vector<std::string>{Entry(0), Entry(1)}));
    const std::vector<std::string> shown = bench.Step(kPick + 30, 2, unused, {Entry(0), Entry(1)});
    ASSERT_EQ(shown, (std::vector<std::string>{Entry(0), Entry(1)}));
    // The clock set back an hour: the next step at once, counted from the clock as it is now.
    EXPECT_EQ(bench.Step(kPick - 3600, 2, unused, shown), (std::vector<std::string>{Entry(2), Entry(3)}));
    EXPECT_EQ(bench.state.lastLoopChange, kPick - 3600);
    EXPECT_EQ(bench.Step(kPick - 3600 + 59, 2, unused, {Entry(2), Entry(3)}),
              (std::vector<std::string>{Entry(2), Entry(3)}));
  }
  constexpr std::int64_t k2038 = std::int64_t{1} << 31;
  {
    Bench bench(6);
    ASSERT_EQ(bench.Step(k2038 - 10, 2, unused), (std::vector<std::string>{Entry(0), Entry(1)}));
    EXPECT_EQ(bench.Step(k2038 + 49, 2, unused, {Entry(0), Entry(1)}), (std::vector<std::string>{Entry(0), Entry(1)}));
    EXPECT_EQ(bench.Step(k2038 + 50, 2, unused, {Entry(0), Entry(1)}), (std::vector<std::string>{Entry(2), Entry(3)}));
    EXPECT_EQ(bench.state.lastLoopChange, k2038 + 50);
  }
  {
    Bench bench(6);
    for (int e = 0; e < 6; ++e) bench.system.WriteFile(Entry(e), "BM");
    CNoClock clock;
    Moment from;
    from.time = k2038 - 90;
    const std::vector<MonitorChange> changes = bench.loop.ComingChanges(bench.settings, from, clock, LoopState(), 2);
    ASSERT_GE(changes.size(), 3u);
    const std::int64_t at[] = {k2038 - 30, k2038 + 30, k2038 + 90};
    const std::vector<std::string> pictures[] = {{Entry(2), Entry(3)}, {Entry(4), Entry(5)}, {Entry(0), Entry(1)}};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(changes[i].at.time, at[i]) << i;
      EXPECT_EQ(changes[i].selections.at(0).picture, pictures[i][0]) << i;
      EXPECT_EQ(changes[i].selections.at(1).picture, pictures[i][1]) << i;
    }
  }
}

TEST(MonitorLoop, AChangerOfBeforeContinuesFromTheHandedOverPosition) {
  // Two monitors show entries 2 and 3; the position handed over makes a one-picture changer
  // show monitor 1's entry first, and the next after it then.
  Bench twoMonitors(6);
  CSeededRandom unused(1);
  twoMonitors.Step(1000, 2, unused);
  ASSERT_EQ(twoMonitors.Step(1060, 2, unused), (std::vector<std::string>{Entry(2), Entry(3)}));

  Bench before(6);
  before.state.loopPosition = HandOverValue(twoMonitors.state.loopPosition);
  Moment m;
  m.time = 5000;
  EXPECT_EQ(before.core.Select(before.settings, m, std::string(), before.state, unused).picture, Entry(2));
  m.time = 5060;
  EXPECT_EQ(before.core.Select(before.settings, m, std::string(), before.state, unused).picture, Entry(3));

  // And the other way round: after a one-picture changer showed entry 4, two monitors show 4, 5.
  Bench after(6);
  after.state.loopPosition = HandOverValue(4);
  EXPECT_EQ(after.Step(9000, 2, unused), (std::vector<std::string>{Entry(4), Entry(5)}));
}

TEST(MonitorLoop, RandomOrderDrawsEveryMonitorsEntryWithoutRepeatsWithinAStep) {
  {
    // Monitor 1 takes the loop's own draw (7 % 5 = 2); the others draw among the entries left:
    // 3 % 4 is the fourth free entry (4), 0 % 3 the first free one (0).
    Bench bench(5, 1);
    CScriptedRandom random({7, 3, 0});
    EXPECT_EQ(bench.Step(1000, 3, random), (std::vector<std::string>{Entry(2), Entry(4), Entry(0)}));
    EXPECT_EQ(bench.state.loopPosition, 2);
    for (const Selection& s : bench.last) EXPECT_EQ(s.outcome, SelectionOutcome::kRandomPick);
  }
  struct Case {
    std::int32_t count;
    std::size_t monitors;
  } cases[] = {{3, 3}, {10, 3}, {2, 2}, {1000, 4}, {2, 3}, {1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " entries on " + std::to_string(c.monitors) + " monitors");
    Bench bench(c.count, 1);
    CSeededRandom random(12345);
    std::set<std::string> seen;
    for (int step = 0; step < 200; ++step) {
      const std::vector<std::string> pictures = bench.Step(1000 + 60 * step, c.monitors, random);
      ASSERT_EQ(pictures.size(), c.monitors);
      // No entry twice among the first `count` monitors of a step.
      const std::size_t distinct = std::min<std::size_t>(c.monitors, static_cast<std::size_t>(c.count));
      std::set<std::string> step_pictures(pictures.begin(), pictures.begin() + static_cast<std::ptrdiff_t>(distinct));
      ASSERT_EQ(step_pictures.size(), distinct) << "step " << step;
      EXPECT_EQ(pictures.front(), Entry(bench.state.loopPosition));
      seen.insert(pictures.begin(), pictures.end());
    }
    // A short list comes up whole within 200 steps.
    if (c.count <= 10) {
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.count));
    }
  }
}

TEST(MonitorLoop, OnePictureForEveryMonitorWhereTheLoopHasNothingToShareOut) {
  CSeededRandom random(1);
  {
    // Another mode: the one decision of the core everywhere (here the base wallpaper).
    Bench bench(5);
    bench.settings.m_nMode = kDaily;
    EXPECT_EQ(bench.Step(1000, 3, random), (std::vector<std::string>(3, kBase)));
  }
  {
    // One monitor: the loop steps by one entry, as ever.
    Bench bench(5);
    for (int e = 0; e < 7; ++e) EXPECT_EQ(bench.Step(1000 + 60 * e, 1, random), (std::vector<std::string>{Entry(e % 5)}));
  }
  {
    // No loop list, or an empty one: the base wallpaper on every monitor.
    Bench missing(5);
    missing.list.exists = false;
    EXPECT_EQ(missing.Step(1000, 2, random), (std::vector<std::string>(2, kBase)));
    Bench empty(0);
    EXPECT_EQ(empty.Step(1000, 2, random), (std::vector<std::string>(2, kBase)));
  }
  {
    // A damaged hand-over (a negative position): no entry for any monitor until the position
    // has counted up to the list, as with one monitor, then successive entries again.
    Bench bench(5);
    bench.state.loopPosition = -4;
    EXPECT_EQ(bench.Step(1000, 2, random), (std::vector<std::string>(2, kBase)));  // -3
    EXPECT_EQ(bench.Step(1060, 2, random), (std::vector<std::string>(2, kBase)));  // -1
    EXPECT_EQ(bench.Step(1120, 2, random), (std::vector<std::string>{Entry(1), Entry(2)}));
  }
  {
    // No monitor at all: nothing to decide.
    Bench bench(5);
    EXPECT_TRUE(bench.Step(1000, 0, random).empty());
  }
}

TEST(MonitorLoop, ComingChangesListEveryMonitorsPictureAtEachPick) {
  Bench bench(5);
  for (const int e : {0, 1, 2, 4}) bench.system.WriteFile(Entry(e), "BM");  // p3.bmp is missing
  CNoClock clock;
  Moment from;
  from.time = 1000;
  const std::vector<MonitorChange> changes = bench.loop.ComingChanges(bench.settings, from, clock, LoopState(), 2);
  // The first pick shows 0 and 1 now; a day of one-minute picks follows.
  ASSERT_EQ(changes.size(), kMaxComingChanges);
  const struct {
    std::int32_t at;
    std::vector<std::string> pictures;
    std::vector<SelectionOutcome> outcomes;
  } expected[] = {
      {1060, {Entry(2), kBase}, {SelectionOutcome::kScheduled, SelectionOutcome::kPictureMissing}},
      {1120, {Entry(4), Entry(0)}, {SelectionOutcome::kScheduled, SelectionOutcome::kScheduled}},
      {1180, {Entry(1), Entry(2)}, {SelectionOutcome::kScheduled, SelectionOutcome::kScheduled}},
      {1240, {kBase, Entry(4)}, {SelectionOutcome::kPictureMissing, SelectionOutcome::kScheduled}},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(changes[i].at.time, expected[i].at);
    ASSERT_EQ(changes[i].selections.size(), 2u);
    for (std::size_t m = 0; m < 2; ++m) {
      EXPECT_EQ(changes[i].selections[m].picture, expected[i].pictures[m]);
      EXPECT_EQ(changes[i].selections[m].outcome, expected[i].outcomes[m]);
    }
  }

  // One entry on two monitors: nothing ever changes.
  Bench single(1);
  single.system.WriteFile(Entry(0), "BM");
  EXPECT_TRUE(single.loop.ComingChanges(single.settings, from, clock, LoopState(), 2).empty());
  // Three entries on three monitors, one of them missing: every pick shows the same pictures,
  // the missing one's base wallpaper included, so nothing changes either.
  Bench three(3);
  for (const int e : {0, 2}) three.system.WriteFile(Entry(e), "BM");
  EXPECT_TRUE(three.loop.ComingChanges(three.settings, from, clock, LoopState(), 3).empty());
  // In random order every pick is listed, each monitor's as random.
  Bench random(5, 1);
  const std::vector<MonitorChange> drawn = random.loop.ComingChanges(random.settings, from, clock, LoopState(), 3);
  ASSERT_EQ(drawn.size(), kMaxComingChanges);
  for (const Selection& s : drawn.front().selections) EXPECT_EQ(s.outcome, SelectionOutcome::kRandomPick);
  // Another mode: the core's changes, the same on every monitor.
  Bench daily(5);
  daily.settings.m_nMode = kEveryHour;
  const std::vector<MonitorChange> none = daily.loop.ComingChanges(daily.settings, from, clock, LoopState(), 2);
  EXPECT_EQ(none.size(), daily.core.ComingChanges(daily.settings, from, clock, LoopState()).size());
}

}  // namespace
}  // namespace zel
