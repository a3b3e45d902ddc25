#include "schedule/sun_calendar.h"

#include <algorithm>
#include <cmath>

#include "schedule/solar_position.h"

namespace zel {

namespace {

constexpr std::int64_t kDaySeconds = 86400;
// Samples per half day: the elevation is taken every two hours between midnight and noon and
// between noon and midnight, where it climbs or sinks; crossings are found between them.
constexpr int kSamplesPerHalf = 6;
constexpr std::size_t kCachedDays = 8;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

double WrapHalfTurn(double degrees) {
  double wrapped = std::fmod(degrees + 180.0, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  return wrapped - 180.0;
}

SunPhase Classify(double elevation, bool beforeNoon) {
  if (elevation >= kDaylightElevation) return SunPhase::kDay;
  if (elevation < kTwilightElevation) return SunPhase::kNight;
  return beforeNoon ? SunPhase::kDawn : SunPhase::kDusk;
}

}  // namespace

std::int64_t CSunCalendar::RefineHourAngle(double guess, double target) const {
  // The sun's hour angle turns 360 degrees in about a day: a few steps find the moment.
  double time = guess;
  for (int step = 0; step < 4; ++step) {
    const double off = WrapHalfTurn(SunPositionAt(m_place, time).hourAngle - target);
    time -= off / 360.0 * static_cast<double>(kDaySeconds);
  }
  return static_cast<std::int64_t>(std::llround(time));
}

std::int64_t CSunCalendar::MidnightOf(std::int64_t number) const {
  // The mean solar midnight at the place's longitude is the guess, so every day's midnight is
  // worked out from the same start and the day before ends exactly where this one begins.
  const double guess = static_cast<double>(number) * kDaySeconds - m_place.longitude * 240.0;
  return RefineHourAngle(guess, 180.0);
}

std::int64_t CSunCalendar::Crossing(std::int64_t before, std::int64_t after, double elevation) const {
  // The first second at which the elevation is on the side it is at `after`: regula falsi with
  // the Illinois step, bisecting where it is slow.
  double fa = SunPositionAt(m_place, static_cast<double>(before)).elevation - elevation;
  double fb = SunPositionAt(m_place, static_cast<double>(after)).elevation - elevation;
  const bool afterAbove = fb >= 0.0;
  int side = 0;
  for (int step = 0; after - before > 1 && step < 64; ++step) {
    std::int64_t x;
    if (step < 8 && fa != fb) {
      x = before + static_cast<std::int64_t>(std::llround(static_cast<double>(after - before) * fa / (fa - fb)));
    } else {
      x = before + (after - before) / 2;
    }
    x = std::min(std::max(x, before + 1), after - 1);
    const double fx = SunPositionAt(m_place, static_cast<double>(x)).elevation - elevation;
    if ((fx >= 0.0) == afterAbove) {
      after = x;
      fb = fx;
      if (side == 1) fa /= 2.0;
      side = 1;
    } else {
      before = x;
      fa = fx;
      if (side == -1) fb /= 2.0;
      side = -1;
    }
  }
  return after;
}

SolarDay CSunCalendar::Compute(std::int64_t number) const {
  SolarDay day;
  day.number = number;
  day.midnight = MidnightOf(number);
  day.nextMidnight = MidnightOf(number + 1);
  day.noon = RefineHourAngle(0.5 * static_cast<double>(day.midnight + day.nextMidnight), 0.0);
  if (day.noon <= day.midnight || day.noon >= day.nextMidnight) day.noon = (day.midnight + day.nextMidnight) / 2;

  // Sample times: midnight, every sixth of the half day to noon, and on to the next midnight.
  std::vector<std::int64_t> samples;
  for (int k = 0; k <= kSamplesPerHalf; ++k) {
    samples.push_back(day.midnight + (day.noon - day.midnight) * k / kSamplesPerHalf);
  }
  for (int k = 1; k <= kSamplesPerHalf; ++k) {
    samples.push_back(day.noon + (day.nextMidnight - day.noon) * k / kSamplesPerHalf);
  }
  std::vector<double> elevations;
  for (std::int64_t t : samples) elevations.push_back(SunPositionAt(m_place, static_cast<double>(t)).elevation);

  std::vector<std::int64_t> cuts = {day.midnight, day.noon};
  for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
    for (double boundary : {kTwilightElevation, kDaylightElevation}) {
      if ((elevations[i] >= boundary) != (elevations[i + 1] >= boundary)) {
        cuts.push_back(Crossing(samples[i], samples[i + 1], boundary));
      }
    }
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  cuts.push_back(day.nextMidnight);

  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const std::int64_t begin = cuts[i];
    const std::int64_t end = cuts[i + 1];
    if (end <= begin) continue;
    // Between two cuts the phase does not change: its middle tells it.
    const std::int64_t middle = begin + (end - begin) / 2;
    const SunPhase phase = Classify(SunPositionAt(m_place, static_cast<double>(middle)).elevation, middle < day.noon);
    if (!day.spans.empty() && day.spans.back().phase == phase) {
      day.spans.back().end = end;
    } else {
      day.spans.push_back({phase, begin, end});
    }
  }
  return day;
}

const SolarDay& CSunCalendar::Day(std::int64_t number) {
  for (const SolarDay& day : m_days) {
    if (day.number == number) return day;
  }
  if (m_days.size() >= kCachedDays) m_days.erase(m_days.begin());
  m_days.push_back(Compute(number));
  return m_days.back();
}

const SolarDay& CSunCalendar::DayOf(std::int64_t time) {
  for (const SolarDay& day : m_days) {
    if (day.midnight <= time && time < day.nextMidnight) return day;
  }
  std::int64_t number = FloorDiv(time + static_cast<std::int64_t>(std::llround(m_place.longitude * 240.0)), kDaySeconds);
  // The apparent midnight lies within about 17 minutes of the mean one.
  for (int step = 0; step < 4; ++step) {
    const SolarDay& day = Day(number);
    if (time < day.midnight) {
      --number;
    } else if (time >= day.nextMidnight) {
      ++number;
    } else {
      return day;
    }
  }
  return Day(number);
}

SunPhase CSunCalendar::PhaseAt(std::int64_t time) {
  const SolarDay& day = DayOf(time);
  for (const PhaseSpan& span : day.spans) {
    if (time < span.end) return span.phase;
  }
  return day.spans.empty() ? SunPhase::kNight : day.spans.back().phase;
}

SunPart CSunCalendar::PartAt(std::int64_t time, const SunPartCounts& counts) {
  const SolarDay day = DayOf(time);  // a copy: the searches below may push it out of the cache
  std::size_t index = 0;
  while (index + 1 < day.spans.size() && time >= day.spans[index].end) ++index;
  const PhaseSpan span = day.spans[index];

  SunPart part;
  part.phase = span.phase;
  part.phaseBegin = span.begin;
  part.phaseEnd = span.end;
  // A phase that reaches the day's midnight may have begun on an earlier day.
  bool beganEarlier = false;
  if (index == 0) {
    std::int64_t number = day.number;
    for (int k = 0; k < kSearchDays; ++k) {
      const SolarDay& before = Day(--number);
      const PhaseSpan& last = before.spans.back();
      if (last.phase != span.phase) break;
      part.phaseBegin = last.begin;
      beganEarlier = true;
      if (before.spans.size() > 1) break;
    }
  }
  bool endsLater = false;
  if (index + 1 == day.spans.size()) {
    std::int64_t number = day.number;
    for (int k = 0; k < kSearchDays; ++k) {
      const SolarDay& after = Day(++number);
      const PhaseSpan& first = after.spans.front();
      if (first.phase != span.phase) break;
      part.phaseEnd = first.end;
      endsLater = true;
      if (after.spans.size() > 1) break;
    }
  }

  if (beganEarlier && endsLater) {
    part.stretchBegin = day.midnight;
    part.stretchEnd = day.nextMidnight;
  } else {
    part.stretchBegin = part.phaseBegin;
    part.stretchEnd = part.phaseEnd;
  }
  part.parts = counts[static_cast<std::size_t>(span.phase)];
  part.nextChange = part.stretchEnd;
  if (part.parts > 1) {
    const std::int64_t length = part.stretchEnd - part.stretchBegin;
    const std::int64_t n = static_cast<std::int64_t>(part.parts);
    std::int64_t k = (time - part.stretchBegin) * n / length;
    k = std::min<std::int64_t>(std::max<std::int64_t>(k, 0), n - 1);
    part.part = static_cast<std::size_t>(k);
    if (k + 1 < n) {
      // The first second of part k + 1: the smallest t with (t - begin) * n >= (k + 1) * length.
      part.nextChange = part.stretchBegin + ((k + 1) * length + n - 1) / n;
    }
  }
  return part;
}

std::vector<std::int64_t> CSunCalendar::ChangesBetween(std::int64_t from, std::int64_t to,
                                                       const SunPartCounts& counts) {
  std::vector<std::int64_t> changes;
  std::int64_t t = from;
  while (t < to && changes.size() < 10000) {
    const std::int64_t next = PartAt(t, counts).nextChange;
    const std::int64_t at = next > t ? next : t + 1;
    if (at > to) break;
    changes.push_back(at);
    t = at;
  }
  return changes;
}

}  // namespace zel
