// Where the sun stands for a place at a moment, computed offline with almanac accuracy (about a
// hundredth of a degree from 1900 to 2100): the sun's mean elements, its equation of centre and
// the nutation in longitude give its apparent place, the sidereal time its hour angle, and the
// elevation of its centre is lifted by the parallax and by the standard refraction of the
// almanacs (1013.25 mbar, 15 degrees C; none below about -8 degrees, where the formula ends).
#pragma once

#include <cstdint>

#include "shared/sun_schedule.h"

namespace zel {

struct SunPosition {
  double elevation = 0.0;  // apparent elevation of the sun's centre, degrees
  double hourAngle = 0.0;  // degrees in [-180, 180): negative before solar noon, positive after
};

// The sun at `time` (seconds since 1970, UTC; a fraction allowed).
SunPosition SunPositionAt(const SunPlace& place, double time);

// The elevations at which the phases meet, in degrees.
constexpr double kTwilightElevation = -6.0;
constexpr double kDaylightElevation = 6.0;

// The phase for a position: NIGHT below -6 degrees, DAY at +6 or above, between them DAWN while
// the hour angle is negative (solar midnight to solar noon) and DUSK while it is positive.
SunPhase PhaseOfPosition(const SunPosition& position);

// The phase at a moment, straight from the sun's position.
inline SunPhase SunPhaseAt(const SunPlace& place, std::int64_t time) {
  return PhaseOfPosition(SunPositionAt(place, static_cast<double>(time)));
}

// The refraction the elevation of the sun's centre gains, in degrees, for its true elevation.
double StandardRefraction(double trueElevation);

}  // namespace zel
