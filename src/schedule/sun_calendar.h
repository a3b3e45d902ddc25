// The sun's phases over the solar days at one place, and which entry of a phase stands at a
// moment. A solar day runs from one solar midnight (the sun's hour angle at 180 degrees) to the
// next; its phases are cut where the sun's elevation crosses -6 or +6 degrees, and at solar noon
// and midnight where the sun, between them, turns from climbing to sinking or back.
//
// The entries of a phase share its stretch evenly: from the moment the phase began to the moment
// it ends, cut into as many equal parts as it has entries. A phase that began on an earlier solar
// day and ends on a later one (a polar day or night) spreads them over the solar day instead,
// solar midnight to solar midnight, so the middle entry stands at solar noon.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shared/sun_schedule.h"

namespace zel {

// One stretch of a phase within a solar day.
struct PhaseSpan {
  SunPhase phase = SunPhase::kNight;
  std::int64_t begin = 0;  // first second of the phase within the day
  std::int64_t end = 0;    // first second after it within the day
};

struct SolarDay {
  std::int64_t number = 0;        // days since 1970 in the place's mean solar time
  std::int64_t midnight = 0;      // its solar midnight (seconds since 1970)
  std::int64_t noon = 0;          // its solar noon
  std::int64_t nextMidnight = 0;  // the next solar midnight, where the day ends
  std::vector<PhaseSpan> spans;   // the phases from midnight to nextMidnight, each differing from the last
};

// The entry of a phase that stands at a moment.
struct SunPart {
  SunPhase phase = SunPhase::kNight;
  std::int64_t phaseBegin = 0;    // when the phase began (the day's midnight if not found within the search)
  std::int64_t phaseEnd = 0;      // when it ends
  std::int64_t stretchBegin = 0;  // the stretch its entries share
  std::int64_t stretchEnd = 0;
  std::size_t part = 0;           // the entry's index among the phase's entries (0 when it has none)
  std::size_t parts = 0;          // the phase's entry count
  std::int64_t nextChange = 0;    // the first moment after which a different part or phase stands
};

// Entry counts by phase (DAWN, DAY, DUSK, NIGHT).
using SunPartCounts = std::array<std::size_t, kSunPhaseCount>;

class CSunCalendar {
 public:
  explicit CSunCalendar(const SunPlace& place) : m_place(place) {}

  const SunPlace& Place() const { return m_place; }

  // The solar day a moment lies in (midnight <= time < nextMidnight).
  const SolarDay& DayOf(std::int64_t time);
  // The solar day of a day number.
  const SolarDay& Day(std::int64_t number);

  // The phase at a moment, by the day's spans.
  SunPhase PhaseAt(std::int64_t time);

  // The phase, the stretch and the part at a moment for the given entry counts.
  SunPart PartAt(std::int64_t time, const SunPartCounts& counts);

  // Every moment in (from, to] at which the phase or, for the counts, the part changes.
  std::vector<std::int64_t> ChangesBetween(std::int64_t from, std::int64_t to, const SunPartCounts& counts);

  // The furthest a phase is followed back or forth, in solar days.
  static constexpr int kSearchDays = 200;

 private:
  SolarDay Compute(std::int64_t number) const;
  std::int64_t MidnightOf(std::int64_t number) const;
  std::int64_t RefineHourAngle(double guess, double target) const;
  std::int64_t Crossing(std::int64_t before, std::int64_t after, double elevation) const;

  SunPlace m_place;
  // The last few days asked for, most recent last.
  std::vector<SolarDay> m_days;
};

}  // namespace zel
