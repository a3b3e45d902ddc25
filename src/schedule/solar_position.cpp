#include "schedule/solar_position.h"

#include <cmath>

namespace zel {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadian = kPi / 180.0;
// 2000 January 1, 12:00 UT in seconds since 1970.
constexpr double kJ2000 = 946728000.0;
constexpr double kPressureMbar = 1013.25;
constexpr double kTemperatureC = 15.0;
// The sun's horizontal parallax, degrees.
constexpr double kSolarParallax = 8.794 / 3600.0;

double Wrap360(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  return wrapped;
}

// The refraction of an apparent elevation (the almanacs' formula for low elevations, the
// cotangent law from 15 degrees on), never negative.
double RefractionOfApparent(double apparent) {
  double refraction;
  if (apparent >= 15.0) {
    refraction = 0.00452 * kPressureMbar / ((273.0 + kTemperatureC) * std::tan(apparent * kRadian));
  } else {
    refraction = kPressureMbar * (0.1594 + 0.0196 * apparent + 0.00002 * apparent * apparent) /
                 ((273.0 + kTemperatureC) * (1.0 + 0.505 * apparent + 0.0845 * apparent * apparent));
  }
  return refraction > 0.0 ? refraction : 0.0;
}

}  // namespace

double StandardRefraction(double trueElevation) {
  // The apparent elevation is the one whose refraction brings it down to the true one; the
  // refraction changes slowly with it, so a few steps settle it.
  double apparent = trueElevation;
  for (int step = 0; step < 6; ++step) apparent = trueElevation + RefractionOfApparent(apparent);
  return apparent - trueElevation;
}

SunPosition SunPositionAt(const SunPlace& place, double time) {
  const double days = (time - kJ2000) / 86400.0;
  const double t = days / 36525.0;  // Julian centuries

  const double meanLongitude = Wrap360(280.46646 + 36000.76983 * t + 0.0003032 * t * t);
  const double meanAnomaly = Wrap360(357.52911 + 35999.05029 * t - 0.0001537 * t * t) * kRadian;
  const double centre = (1.914602 - 0.004817 * t - 0.000014 * t * t) * std::sin(meanAnomaly) +
                        (0.019993 - 0.000101 * t) * std::sin(2.0 * meanAnomaly) +
                        0.000289 * std::sin(3.0 * meanAnomaly);
  const double node = (125.04 - 1934.136 * t) * kRadian;
  const double nutation = -0.00478 * std::sin(node);  // in longitude, degrees
  // The apparent longitude: nutation and aberration.
  const double longitude = (meanLongitude + centre - 0.00569 + nutation) * kRadian;
  const double meanObliquity = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
  const double obliquity = (meanObliquity + 0.00256 * std::cos(node)) * kRadian;

  const double rightAscension = std::atan2(std::cos(obliquity) * std::sin(longitude), std::cos(longitude)) / kRadian;
  const double declination = std::asin(std::sin(obliquity) * std::sin(longitude));

  // Apparent sidereal time at Greenwich: the mean one and the equation of the equinoxes.
  const double siderealTime = 280.46061837 + 360.98564736629 * days + 0.000387933 * t * t -
                              t * t * t / 38710000.0 + nutation * std::cos(obliquity);
  double hourAngle = Wrap360(siderealTime + place.longitude - rightAscension);
  if (hourAngle >= 180.0) hourAngle -= 360.0;

  const double latitude = place.latitude * kRadian;
  double sine = std::sin(latitude) * std::sin(declination) +
                std::cos(latitude) * std::cos(declination) * std::cos(hourAngle * kRadian);
  if (sine > 1.0) sine = 1.0;
  if (sine < -1.0) sine = -1.0;
  const double geocentric = std::asin(sine) / kRadian;
  const double trueElevation = geocentric - kSolarParallax * std::cos(geocentric * kRadian);

  SunPosition position;
  position.elevation = trueElevation + StandardRefraction(trueElevation);
  position.hourAngle = hourAngle;
  return position;
}

SunPhase PhaseOfPosition(const SunPosition& position) {
  if (position.elevation >= kDaylightElevation) return SunPhase::kDay;
  if (position.elevation < kTwilightElevation) return SunPhase::kNight;
  return position.hourAngle < 0.0 ? SunPhase::kDawn : SunPhase::kDusk;
}

}  // namespace zel
