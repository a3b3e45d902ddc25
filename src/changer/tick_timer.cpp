/*
 * Turns a wanted arming into calls on the timer device and records what was armed, so that an
 * unchanged wish leaves the device alone. Arm writes the record, NeedsArming and FallsDueOnceBy
 * compare against it, and Fell erases a spent one-shot. Moments follow the changer's clock, the
 * recorded due time the tick count.
 */
#include "changer/tick_timer.h"

#include <algorithm>

namespace zel {

std::int32_t TimerInterval(std::int32_t storedInterval) {
  return std::clamp(storedInterval, kMinTimerInterval, kMaxTimerInterval);
}

std::int64_t TickMomentMs(std::int64_t changeSeconds) { return changeSeconds * 1000 + kDueMarginMs; }

std::int32_t CTickTimer::DelayOf(const TickArming& wanted, const TickClock& clock) {
  // The minimum comes after the clamp, so it holds for a past moment too: 500 ms late with a
  // minimum of 50 gives 0, then 50.
  const std::int64_t delay = std::clamp<std::int64_t>(wanted.momentMs - clock.nowMs, 0, kLongestTimerDelayMs);
  return static_cast<std::int32_t>(std::max<std::int64_t>(delay, wanted.minDelayMs));
}

bool CTickTimer::NeedsArming(const TickArming& wanted, const TickClock& clock) const {
  if (wanted.kind != m_kind) return true;
  switch (wanted.kind) {
    case TickTimerKind::kStopped:
      return false;
    case TickTimerKind::kPeriodic:
      return wanted.periodMs != m_nPeriodMs;
    case TickTimerKind::kOnce: {
      if (wanted.momentMs != m_nMomentMs) return true;
      // Armed for that moment already: anew only when the clock has moved against the tick count
      // since, so that the timer would fall due away from the moment.
      const std::uint32_t fire = clock.tickCount + static_cast<std::uint32_t>(DelayOf(wanted, clock));
      // Signed, so the tick count may wrap between the two: 5 against 0xFFFFFFFB is 10.
      const std::int32_t drift = static_cast<std::int32_t>(fire - m_nFireTick);
      return drift > kRearmToleranceMs || drift < -kRearmToleranceMs;
    }
  }
  return true;
}

void CTickTimer::Arm(const TickArming& wanted, const TickClock& clock) {
  m_kind = wanted.kind;
  m_nMomentMs = 0;
  m_nFireTick = 0;
  m_nPeriodMs = 0;
  switch (wanted.kind) {
    case TickTimerKind::kStopped:
      m_device.Cancel();
      return;
    case TickTimerKind::kPeriodic:
      m_nPeriodMs = wanted.periodMs;
      m_device.Set(wanted.periodMs, wanted.periodMs);
      return;
    case TickTimerKind::kOnce: {
      const std::int32_t delay = DelayOf(wanted, clock);
      m_nMomentMs = wanted.momentMs;
      m_nFireTick = clock.tickCount + static_cast<std::uint32_t>(delay);
      m_device.Set(delay, 0);
      return;
    }
  }
}

void CTickTimer::Fell() {
  if (m_kind != TickTimerKind::kOnce) return;
  // With the record erased, NeedsArming says yes even when the same moment is wanted again.
  m_kind = TickTimerKind::kStopped;
  m_nMomentMs = 0;
  m_nFireTick = 0;
  if (m_device.RepeatsItsDelay()) m_device.Cancel();
}

bool CTickTimer::FallsDueOnceBy(std::int64_t momentMs, const TickClock& clock) const {
  if (m_kind != TickTimerKind::kOnce) return false;
  // Signed, so an overdue timer comes out negative and counts as due now.
  const std::int64_t left = static_cast<std::int32_t>(m_nFireTick - clock.tickCount);
  return clock.nowMs + std::max<std::int64_t>(left, 0) <= momentMs;
}

std::int32_t CTickTimer::MinDelayAfterTick(const TickClock& clock) const {
  const std::uint32_t since = SinceTick(clock);
  // Compared unsigned, so a very long gap gives 0; 150 ms after a tick, 50 remain.
  return since >= static_cast<std::uint32_t>(kMinTimerInterval) ? 0
                                                                 : kMinTimerInterval - static_cast<std::int32_t>(since);
}

}  // namespace zel
