#include "changer/tick_timer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace zel {
namespace {

// The system's timer with a clock of its own: Set and Cancel are recorded, and Run lets time pass,
// falling due where the timer it stands for would (a window timer at its delay again and again
// until it is killed; a waitable timer once after the delay, then every period) and telling the
// tick timer each time, as the frame does.
class CFakeTimerDevice : public ITickTimerDevice {
 public:
  explicit CFakeTimerDevice(bool repeats) : m_bRepeats(repeats) {}
  void Set(std::int32_t dueMs, std::int32_t periodMs) override {
    ++sets;
    armed = true;
    delay = dueMs;
    period = periodMs;
    next = clock.tickCount + static_cast<std::uint32_t>(dueMs);
  }
  void Cancel() override {
    ++cancels;
    armed = false;
  }
  bool RepeatsItsDelay() const override { return m_bRepeats; }

  // Lets ms pass on both clocks; returns how often the timer fell due meanwhile.
  int Run(CTickTimer& timer, std::uint32_t ms) {
    const std::uint32_t end = clock.tickCount + ms;
    int fell = 0;
    while (armed && static_cast<std::int32_t>(next - end) <= 0) {
      clock.nowMs += static_cast<std::int32_t>(next - clock.tickCount);
      clock.tickCount = next;
      const std::int32_t again = m_bRepeats ? delay : period;
      if (again > 0) {
        next += static_cast<std::uint32_t>(again);
      } else {
        armed = false;
      }
      ++fell;
      timer.Fell();
    }
    clock.nowMs += static_cast<std::int32_t>(end - clock.tickCount);
    clock.tickCount = end;
    return fell;
  }

  TickClock clock{1'700'000'000'000, 50'000};
  bool armed = false;
  std::int32_t delay = 0;
  std::int32_t period = 0;
  std::uint32_t next = 0;
  int sets = 0;
  int cancels = 0;

 private:
  const bool m_bRepeats;
};

TEST(TimerInterval, ClampsOnlyValuesOutsideTheRange) {
  const struct {
    std::int32_t stored;
    std::int32_t timer;
  } cases[] = {{INT_MIN, 200}, {-500, 200}, {0, 200},       {199, 200},   {200, 200},
               {500, 500},     {9999, 9999}, {10000, 9999}, {86400000, 9999}, {INT_MAX, 9999}};
  for (const auto& c : cases) EXPECT_EQ(TimerInterval(c.stored), c.timer) << c.stored;
}

// Whether the armed timer has to be armed anew: the timer armed at the clock c0, then asked at a
// clock that has moved on by elapsed on the tick count and by elapsed + set on the changer's clock
// (a clock set forward or back).
TEST(TickTimer, NeedsArmingAnewOnlyWhenTheMomentTheKindOrThePeriodMovedOrTheClockWasSet) {
  constexpr std::int64_t kAt = 1'700'000'060'000;  // a minute after the fake clock's start
  const struct {
    const char* what;
    TickArming armed;
    bool fell;  // the armed timer has fallen due since
    std::uint32_t elapsed;
    std::int64_t set;
    TickArming wanted;
    bool anew;
  } cases[] = {
      {"once, the same moment a second later", TickArming::Once(kAt), false, 1000, 0, TickArming::Once(kAt), false},
      {"once, the moment moved a second on", TickArming::Once(kAt), false, 1000, 0, TickArming::Once(kAt + 1000), true},
      {"once, the moment moved a millisecond back", TickArming::Once(kAt), false, 0, 0, TickArming::Once(kAt - 1), true},
      {"once, the clock set forward 10 s", TickArming::Once(kAt), false, 1000, 10'000, TickArming::Once(kAt), true},
      {"once, the clock set back 10 s", TickArming::Once(kAt), false, 1000, -10'000, TickArming::Once(kAt), true},
      {"once, the clock 200 ms off the tick count (within the tolerance)", TickArming::Once(kAt), false, 1000, 200,
       TickArming::Once(kAt), false},
      {"once, the clock 300 ms off the tick count", TickArming::Once(kAt), false, 1000, -300, TickArming::Once(kAt),
       true},
      {"once, the shortest interval after a tick running out meanwhile", TickArming::Once(kAt - 59'950, 200), false,
       50, 0, TickArming::Once(kAt - 59'950, 150), false},
      {"once, but it fell due already", TickArming::Once(kAt), true, 61'000, 0, TickArming::Once(kAt), true},
      {"once while periodic", TickArming::Periodic(1000), false, 0, 0, TickArming::Once(kAt), true},
      {"once while stopped", TickArming::Stopped(), false, 0, 0, TickArming::Once(kAt), true},
      {"periodic, the same period", TickArming::Periodic(1000), false, 5000, 0, TickArming::Periodic(1000), false},
      {"periodic, the same period after the clock was set", TickArming::Periodic(1000), false, 5000, 60'000,
       TickArming::Periodic(1000), false},
      {"periodic, another period", TickArming::Periodic(1000), false, 0, 0, TickArming::Periodic(500), true},
      {"periodic while once", TickArming::Once(kAt), false, 0, 0, TickArming::Periodic(1000), true},
      {"stopped while once", TickArming::Once(kAt), false, 0, 0, TickArming::Stopped(), true},
      {"stopped while periodic", TickArming::Periodic(1000), false, 0, 0, TickArming::Stopped(), true},
      {"stopped while stopped", TickArming::Stopped(), false, 0, 0, TickArming::Stopped(), false},
      {"stopped once a one-shot fell due", TickArming::Once(kAt), true, 61'000, 0, TickArming::Stopped(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeTimerDevice device(false);
    CTickTimer timer(device);
    timer.Arm(c.armed, device.clock);
    if (c.fell) {
      ASSERT_EQ(device.Run(timer, c.elapsed), 1);
    } else {
      device.clock.tickCount += c.elapsed;
      device.clock.nowMs += c.elapsed;
    }
    device.clock.nowMs += c.set;
    const int calls = device.sets + device.cancels;
    EXPECT_EQ(timer.NeedsArming(c.wanted, device.clock), c.anew);
    EXPECT_EQ(device.sets + device.cancels, calls) << "the question asked something of the device";
    timer.ArmIfNeeded(c.wanted, device.clock);
    EXPECT_EQ(device.sets + device.cancels, calls + (c.anew ? 1 : 0));
  }
}

// A one-shot falls due once on either device: a window timer, which repeats its delay whatever was
// asked, is killed once it fell; a periodic one falls due at its period on both.
TEST(TickTimer, AOneShotFallsDueOnceAndAPeriodicOneAtItsPeriodOnEitherDevice) {
  for (const bool repeats : {false, true}) {
    SCOPED_TRACE(repeats ? "window timer" : "waitable timer");
    CFakeTimerDevice device(repeats);
    CTickTimer timer(device);
    timer.Arm(TickArming::Once(device.clock.nowMs + 700), device.clock);
    EXPECT_EQ(device.Run(timer, 5000), 1) << "a one-shot fell due again";
    EXPECT_EQ(timer.Kind(), TickTimerKind::kStopped);

    timer.Arm(TickArming::Periodic(1000), device.clock);
    EXPECT_EQ(device.Run(timer, 5500), 5);
    EXPECT_EQ(timer.Kind(), TickTimerKind::kPeriodic);
    timer.Stop();
    EXPECT_EQ(device.Run(timer, 5000), 0);
  }
}

// A one-shot is armed relative to the changer's clock, with the margin after a change's moment,
// and never sooner than the delay a tick has to keep from the last one.
TEST(TickTimer, AOneShotIsArmedForItsMomentWithTheMarginAndTheShortestInterval) {
  constexpr std::int64_t kChange = 1'700'000'060;  // seconds: 60 s after the fake clock's start
  const struct {
    const char* what;
    TickArming arming;
    std::int32_t delay;
  } cases[] = {
      {"a change a minute on, 20 ms gone", TickArming::Once(TickMomentMs(kChange)), 60'010},
      {"a change slept through", TickArming::Once(TickMomentMs(kChange - 120)), 0},
      {"a change 10 ms on, right after a tick", TickArming::Once(TickMomentMs(kChange - 60), 200), 200},
      {"a change a day and more on", TickArming::Once(TickMomentMs(kChange + 2 * 86400)), 86'400'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeTimerDevice device(false);
    device.clock.nowMs += 20;  // so that a change at the start is 10 ms away with its margin
    CTickTimer timer(device);
    timer.Arm(c.arming, device.clock);
    EXPECT_EQ(device.delay, c.delay);
    EXPECT_EQ(device.period, 0);
  }
}

// Whether a tick wanted at a moment comes no sooner than the armed timer falls due anyway: asked
// where the timer really falls due (the margin and the shortest interval after a tick included),
// not for the moment it was armed for.
TEST(TickTimer, FallsDueOnceByAsksWhereTheTimerReallyFallsDue) {
  const struct {
    const char* what;
    TickArming armed;     // its moment from now
    std::int64_t wanted;  // from now
    bool by;
  } cases[] = {
      {"armed to fall due at once, a tick wanted 150 ms on", TickArming::Once(0), 150, true},
      {"armed 5 s on, a tick wanted 6 s on", TickArming::Once(5000), 6000, true},
      {"armed 5 s on, a tick wanted 4 s on", TickArming::Once(5000), 4000, false},
      {"armed for 10 ms on but kept 200 ms after the tick, a tick wanted 100 ms on", TickArming::Once(10, 200), 100,
       false},
      {"armed for 10 ms on but kept 200 ms after the tick, a tick wanted 200 ms on", TickArming::Once(10, 200), 200,
       true},
      {"periodic", TickArming::Periodic(200), 5000, false},
      {"stopped", TickArming::Stopped(), 5000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeTimerDevice device(false);
    CTickTimer timer(device);
    TickArming armed = c.armed;
    armed.momentMs += device.clock.nowMs;
    timer.Arm(armed, device.clock);
    EXPECT_EQ(timer.FallsDueOnceBy(device.clock.nowMs + c.wanted, device.clock), c.by);
  }
}

TEST(TickTimer, TheShortestIntervalCountsFromTheLastTick) {
  CFakeTimerDevice device(false);
  CTickTimer timer(device);
  timer.TickBegan(device.clock);
  EXPECT_EQ(timer.MinDelayAfterTick(device.clock), kMinTimerInterval);
  device.clock.tickCount += 150;
  EXPECT_EQ(timer.SinceTick(device.clock), 150u);
  EXPECT_EQ(timer.MinDelayAfterTick(device.clock), kMinTimerInterval - 150);
  device.clock.tickCount += 50;
  EXPECT_EQ(timer.MinDelayAfterTick(device.clock), 0);
  // Over the tick count's wrap (49.7 days) as well.
  device.clock.tickCount = 0xFFFFFFF0u;
  timer.TickBegan(device.clock);
  device.clock.tickCount += 0x20;
  EXPECT_EQ(timer.MinDelayAfterTick(device.clock), kMinTimerInterval - 0x20);
}

}  // namespace
}  // namespace zel
