// The timer that drives the changer's tick, and all it keeps: how it is armed (once for a moment,
// periodically, or not at all), when the last tick began, and the decision whether the armed
// timer has to be armed anew for what the tick wants next. The system's timer itself is an
// ITickTimerDevice (tick_timer_win.cpp: a waitable timer, or window timer 1 where none can be
// had); the moments come in as a TickClock, so the decision runs natively with a fake one.
#pragma once

#include <cstdint>

namespace zel {

// The range the tick timer is armed with periodically; a stored check interval outside it (a
// damaged file) is brought to the nearer end for the timer, and the stored value is left as it
// is. A tick also comes no sooner than kMinTimerInterval after the last one.
constexpr std::int32_t kMinTimerInterval = 200;
constexpr std::int32_t kMaxTimerInterval = 9999;
std::int32_t TimerInterval(std::int32_t storedInterval);

// A timer armed for a change moment falls due this much after it, so that a timer that falls due
// a little early does not find the old minute still there.
constexpr std::int64_t kDueMarginMs = 30;
// A one-shot timer is armed anew when the moment it should fall due has moved by more than this
// against the system's tick count (the clock was set).
constexpr std::int32_t kRearmToleranceMs = 250;
// The longest relative delay the timer is armed with; the safety wake comes long before it.
constexpr std::int64_t kLongestTimerDelayMs = 24LL * 3600 * 1000;

// The moment the timer is armed for to tick at a change due at changeSeconds (seconds since
// 1970): the change moment in milliseconds with the margin.
std::int64_t TickMomentMs(std::int64_t changeSeconds);

// The two clocks the timer is measured against, read together.
struct TickClock {
  std::int64_t nowMs = 0;       // the changer's clock, milliseconds since 1970 (can be set)
  std::uint32_t tickCount = 0;  // the system's tick count (GetTickCount), which a set clock leaves
};

// The system's timer as the changer uses it.
class ITickTimerDevice {
 public:
  virtual ~ITickTimerDevice() = default;
  // Falls due after dueMs and then every periodMs (0: once).
  virtual void Set(std::int32_t dueMs, std::int32_t periodMs) = 0;
  virtual void Cancel() = 0;
  // Whether the device falls due again and again at the delay it was last set with, whatever was
  // asked (a window timer): CTickTimer then cancels a one-shot once it fell due.
  virtual bool RepeatsItsDelay() const = 0;
};

enum class TickTimerKind { kStopped, kOnce, kPeriodic };

// How the tick timer is to be armed: not at all, once for a moment, or periodically.
struct TickArming {
  TickTimerKind kind = TickTimerKind::kStopped;
  // kOnce: when it is to fall due by the changer's clock (at once when that has passed), and
  // never sooner than minDelayMs from now.
  std::int64_t momentMs = 0;
  std::int32_t minDelayMs = 0;
  std::int32_t periodMs = 0;  // kPeriodic: the interval, also the first delay

  static TickArming Stopped() { return TickArming{}; }
  static TickArming Once(std::int64_t momentMs, std::int32_t minDelayMs = 0) {
    return TickArming{TickTimerKind::kOnce, momentMs, minDelayMs, 0};
  }
  static TickArming Periodic(std::int32_t periodMs) { return TickArming{TickTimerKind::kPeriodic, 0, 0, periodMs}; }
};

class CTickTimer {
 public:
  explicit CTickTimer(ITickTimerDevice& device) : m_device(device) {}
  CTickTimer(const CTickTimer&) = delete;
  CTickTimer& operator=(const CTickTimer&) = delete;

  // Whether the timer as armed now has to be armed anew to do what wanted asks: stopped while it
  // is armed; once, while it is not armed once, is armed for another moment, or would fall due
  // (by the tick count) more than kRearmToleranceMs away from where wanted falls due now (the
  // clock was set since); periodic, while it is not periodic with that period. Changes nothing.
  bool NeedsArming(const TickArming& wanted, const TickClock& clock) const;
  // Arms the timer as wanted asks, whether or not it needed it.
  void Arm(const TickArming& wanted, const TickClock& clock);
  // Arms it only where NeedsArming says so.
  void ArmIfNeeded(const TickArming& wanted, const TickClock& clock) {
    if (NeedsArming(wanted, clock)) Arm(wanted, clock);
  }
  void Stop() { Arm(TickArming::Stopped(), TickClock{}); }

  // The timer fell due (its own wake, not a tick that came for another reason): a one-shot is
  // spent, and a device that repeats its delay is cancelled. A periodic timer goes on.
  void Fell();

  // Whether the timer falls due once by momentMs anyway (a tick wanted then would come no sooner).
  bool FallsDueOnceBy(std::int64_t momentMs, const TickClock& clock) const;

  // A tick began: the shortest check interval counts from it (MinDelayAfterTick).
  void TickBegan(const TickClock& clock) { m_nLastTick = clock.tickCount; }
  // Milliseconds since the last tick began, by the tick count.
  std::uint32_t SinceTick(const TickClock& clock) const { return clock.tickCount - m_nLastTick; }
  // How long a tick has to wait to come no sooner than kMinTimerInterval after the last one.
  std::int32_t MinDelayAfterTick(const TickClock& clock) const;

  TickTimerKind Kind() const { return m_kind; }

 private:
  // The delay a one-shot for wanted is armed with, from now.
  static std::int32_t DelayOf(const TickArming& wanted, const TickClock& clock);

  ITickTimerDevice& m_device;
  TickTimerKind m_kind = TickTimerKind::kStopped;
  std::int64_t m_nMomentMs = 0;    // kOnce: the moment it was armed for by the changer's clock
  std::uint32_t m_nFireTick = 0;   // kOnce: when (by the tick count) it falls due
  std::int32_t m_nPeriodMs = 0;    // kPeriodic: its period
  std::uint32_t m_nLastTick = 0;   // when (by the tick count) the last tick began
};

}  // namespace zel
