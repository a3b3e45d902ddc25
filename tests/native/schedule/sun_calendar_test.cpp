#include "schedule/sun_calendar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "schedule/solar_position.h"

namespace zel {
namespace {

// One UTC day of the reference table (tests/data/sun/make_reference.py, by python3-ephem).
struct ReferenceDay {
  std::string place;
  SunPlace where;
  std::int64_t start = 0;
  std::string minutes;  // one letter a minute: a dawn, d day, u dusk, n night; upper case near a boundary
  struct Cross {
    double time;
    double elevation;
    double rate;  // degrees a minute
  };
  std::vector<Cross> crosses;
};

std::vector<ReferenceDay> LoadReference() {
  std::ifstream in(std::string(ZEL_TESTDATA_DIR) + "/sun/reference.txt");
  std::vector<ReferenceDay> days;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "DAY") {
      ReferenceDay day;
      words >> day.place >> day.where.latitude >> day.where.longitude >> day.start;
      std::string run;
      while (words >> run) day.minutes.append(std::strtoul(run.c_str() + 1, nullptr, 10), run[0]);
      days.push_back(day);
    } else if (kind == "CROSS" && !days.empty()) {
      ReferenceDay::Cross cross{};
      words >> cross.time >> cross.elevation >> cross.rate;
      days.back().crosses.push_back(cross);
    }
  }
  return days;
}

SunPhase PhaseOfLetter(char letter) {
  switch (letter) {
    case 'a': return SunPhase::kDawn;
    case 'd': return SunPhase::kDay;
    case 'u': return SunPhase::kDusk;
    default: return SunPhase::kNight;
  }
}

bool IsTwilight(SunPhase phase) { return phase == SunPhase::kDawn || phase == SunPhase::kDusk; }

// The elevation a change between two phases crosses; 0 for the turn at solar noon or midnight.
double CrossedElevation(SunPhase a, SunPhase b) {
  if ((a == SunPhase::kDay) != (b == SunPhase::kDay)) return kDaylightElevation;
  if ((a == SunPhase::kNight) != (b == SunPhase::kNight)) return kTwilightElevation;
  return 0.0;
}

TEST(SunCalendar, ReferenceTableIsThere) {
  const std::vector<ReferenceDay> days = LoadReference();
  // Eight places on eighteen dates: a missing or cut table fails here rather than passing empty.
  ASSERT_EQ(days.size(), 8u * 18u);
  for (const ReferenceDay& day : days) ASSERT_EQ(day.minutes.size(), 1440u) << day.place << " " << day.start;
}

TEST(SunCalendar, PhaseAgreesWithTheAlmanacLibraryAtEveryMinute) {
  int compared = 0;
  for (const ReferenceDay& day : LoadReference()) {
    CSunCalendar calendar(day.where);
    int wrong = 0;
    for (int minute = 0; minute < 1440; ++minute) {
      const char letter = day.minutes[static_cast<std::size_t>(minute)];
      if (letter < 'a') continue;  // within 0.1 degree of a boundary
      const std::int64_t t = day.start + 60 * minute;
      const SunPhase want = PhaseOfLetter(letter);
      const SunPhase direct = SunPhaseAt(day.where, t);
      const SunPhase byDay = calendar.PhaseAt(t);
      ++compared;
      if ((direct != want || byDay != want) && ++wrong <= 3) {
        ADD_FAILURE() << day.place << " at " << t << ": library " << letter << ", position "
                      << static_cast<int>(direct) << ", calendar " << static_cast<int>(byDay);
      }
    }
  }
  EXPECT_GT(compared, 8 * 18 * 1400);
}

TEST(SunCalendar, BoundariesLieWithinAMinuteOfTheAlmanacLibrarys) {
  int checked = 0;
  for (const ReferenceDay& day : LoadReference()) {
    CSunCalendar calendar(day.where);
    // Every change of phase the calendar has over the day (and a little around it), with the
    // elevation it crosses.
    std::vector<std::pair<std::int64_t, double>> ours;
    for (std::int64_t t = day.start - 86400; t < day.start + 2 * 86400;) {
      const SolarDay& solar = calendar.DayOf(t);
      for (std::size_t i = 0; i + 1 < solar.spans.size(); ++i) {
        ours.push_back({solar.spans[i].end, CrossedElevation(solar.spans[i].phase, solar.spans[i + 1].phase)});
      }
      t = solar.nextMidnight;
    }
    for (const ReferenceDay::Cross& cross : day.crosses) {
      if (cross.rate <= 0.05) continue;  // the sun grazes the boundary: only the phase is compared
      ++checked;
      double nearest = 1e18;
      for (const auto& [time, elevation] : ours) {
        if (elevation == cross.elevation) nearest = std::min(nearest, std::fabs(static_cast<double>(time) - cross.time));
      }
      EXPECT_LE(nearest, 60.0) << day.place << ": the library crosses " << cross.elevation << " at " << cross.time;
    }
  }
  EXPECT_GT(checked, 300);
}

TEST(SunCalendar, EveryMomentHasOnePhaseAndTwilightTurnsAtNoonAndMidnight) {
  // Solar days are contiguous, their spans cover them without gaps, and neighbours differ; a
  // twilight turns from dawn to dusk only at solar noon and back only at solar midnight.
  const SunPlace places[] = {{35.6812, 139.7671}, {78.2232, 15.6267}, {-89.5, 45.0}, {90.0, 0.0}, {-90.0, 180.0},
                             {66.5, -180.0}};
  for (const SunPlace& place : places) {
    CSunCalendar calendar(place);
    std::int64_t t = 1704067200;  // 2024-01-01
    std::int64_t lastEnd = calendar.DayOf(t).midnight;
    for (int d = 0; d < 366; ++d) {
      const SolarDay day = calendar.DayOf(t);
      ASSERT_EQ(day.midnight, lastEnd) << place.latitude;
      ASSERT_FALSE(day.spans.empty());
      EXPECT_EQ(day.spans.front().begin, day.midnight);
      EXPECT_EQ(day.spans.back().end, day.nextMidnight);
      EXPECT_LT(day.midnight, day.noon);
      EXPECT_LT(day.noon, day.nextMidnight);
      for (std::size_t i = 0; i + 1 < day.spans.size(); ++i) {
        const PhaseSpan& a = day.spans[i];
        const PhaseSpan& b = day.spans[i + 1];
        EXPECT_EQ(a.end, b.begin);
        EXPECT_NE(a.phase, b.phase);
        if (IsTwilight(a.phase) && IsTwilight(b.phase)) {
          EXPECT_EQ(a.end, day.noon) << place.latitude << " " << t;
        }
      }
      lastEnd = day.nextMidnight;
      t = day.nextMidnight;
    }
  }
}

TEST(SunCalendar, EntriesShareTheirPhaseEvenly) {
  // Tokyo, 2024-03-20: four day entries, each a quarter of the day phase.
  CSunCalendar calendar({35.6812, 139.7671});
  const SunPartCounts counts = {1, 4, 1, 2};
  const std::int64_t noonish = 1710892800 + 3 * 3600;  // 12:00 in Tokyo
  const SunPart mid = calendar.PartAt(noonish, counts);
  ASSERT_EQ(mid.phase, SunPhase::kDay);
  EXPECT_EQ(mid.stretchBegin, mid.phaseBegin);
  EXPECT_EQ(mid.stretchEnd, mid.phaseEnd);
  const std::int64_t length = mid.phaseEnd - mid.phaseBegin;
  EXPECT_GT(length, 9 * 3600);
  for (std::size_t k = 0; k < 4; ++k) {
    const std::int64_t first = mid.phaseBegin + (static_cast<std::int64_t>(k) * length + 3) / 4;
    const SunPart at = calendar.PartAt(first, counts);
    EXPECT_EQ(at.part, k);
    EXPECT_EQ(at.parts, 4u);
    if (k > 0) {
      EXPECT_EQ(calendar.PartAt(first - 1, counts).part, k - 1);
    }
    EXPECT_EQ(at.nextChange, k == 3 ? mid.phaseEnd : mid.phaseBegin + ((static_cast<std::int64_t>(k) + 1) * length + 3) / 4);
  }
  // The night crosses solar midnight: its stretch is the whole night, yesterday's evening included.
  const SunPart night = calendar.PartAt(1710892800 - 9 * 3600 + 3600 * 23, counts);  // 23:00 local
  ASSERT_EQ(night.phase, SunPhase::kNight);
  EXPECT_EQ(night.part, 0u);
  const SunPart lateNight = calendar.PartAt(1710892800 - 9 * 3600 + 3600 * 27, counts);  // 03:00 local
  ASSERT_EQ(lateNight.phase, SunPhase::kNight);
  EXPECT_EQ(lateNight.phaseBegin, night.phaseBegin);
  EXPECT_EQ(lateNight.part, 1u);
}

TEST(SunCalendar, APolarDayOrNightSpreadsItsEntriesOverTheSolarDay) {
  struct Case {
    const char* name;
    SunPlace place;
    std::int64_t day;  // a UTC moment within the solar day
    SunPhase phase;
  };
  const Case cases[] = {
      {"Longyearbyen midsummer", {78.2232, 15.6267}, 1718884800, SunPhase::kDay},
      {"Longyearbyen midwinter", {78.2232, 15.6267}, 1734782400, SunPhase::kNight},
      {"near the South Pole in June", {-89.5, 45.0}, 1718884800, SunPhase::kNight},
      {"the North Pole in June", {90.0, 0.0}, 1718884800, SunPhase::kDay},
  };
  const SunPartCounts counts = {3, 3, 3, 3};
  for (const Case& c : cases) {
    CSunCalendar calendar(c.place);
    const SolarDay day = calendar.DayOf(c.day);
    ASSERT_EQ(day.spans.size(), 1u) << c.name;
    const SunPart atNoon = calendar.PartAt(day.noon, counts);
    EXPECT_EQ(atNoon.phase, c.phase) << c.name;
    EXPECT_EQ(atNoon.stretchBegin, day.midnight) << c.name;
    EXPECT_EQ(atNoon.stretchEnd, day.nextMidnight) << c.name;
    EXPECT_LT(atNoon.phaseBegin, day.midnight) << c.name;
    EXPECT_GT(atNoon.phaseEnd, day.nextMidnight) << c.name;
    EXPECT_EQ(atNoon.part, 1u) << c.name << ": the middle entry stands at solar noon";
    EXPECT_EQ(calendar.PartAt(day.midnight, counts).part, 0u) << c.name;
    EXPECT_EQ(calendar.PartAt(day.nextMidnight - 1, counts).part, 2u) << c.name;
    EXPECT_EQ(calendar.PartAt(day.nextMidnight - 1, counts).nextChange, day.nextMidnight) << c.name;
  }
}

TEST(SunCalendar, TheDayAPolarNightEndsCountsFromItsBeginning) {
  // Tromso, 2024-01-15 (solar day around 11:00 UTC): the night that began in late November ends
  // this morning; a day that both begins and ends within the solar day keeps its own stretch.
  CSunCalendar calendar({69.6492, 18.9553});
  const SolarDay day = calendar.DayOf(1705316400);
  const SunPartCounts counts = {1, 1, 1, 2};
  const SunPart night = calendar.PartAt(day.midnight + 60, counts);
  ASSERT_EQ(night.phase, SunPhase::kNight);
  EXPECT_LT(night.phaseBegin, day.midnight);
  EXPECT_LT(night.phaseEnd, day.noon);
  EXPECT_EQ(night.stretchBegin, night.phaseBegin);
  EXPECT_EQ(night.stretchEnd, night.phaseEnd);
}

TEST(SunCalendar, AnyPlaceAndYearGivesABoundedAnswer) {
  const SunPlace places[] = {{90.0, 180.0}, {-90.0, -180.0}, {0.0, 0.0}, {45.0, -179.9999}};
  const std::int64_t moments[] = {-2208988800LL /* 1900 */, 0, 2147483648LL, 4102444800LL /* 2100 */,
                                  253402300799LL /* 9999-12-31 */};
  const SunPartCounts counts = {2, 0, 5, 1};
  for (const SunPlace& place : places) {
    for (std::int64_t t : moments) {
      CSunCalendar calendar(place);
      const SunPart part = calendar.PartAt(t, counts);
      EXPECT_GT(part.nextChange, t);
      EXPECT_LE(part.nextChange, t + 2 * 86400);
      EXPECT_LE(part.stretchBegin, t);
      EXPECT_GT(part.stretchEnd, t);
      EXPECT_LE(part.part, 4u);
    }
  }
}

TEST(SunPosition, RefractionIsTheAlmanacs) {
  // The refraction of the sun's centre (1013.25 mbar, 15 C) as python3-ephem applies it, read
  // from the library at these true elevations.
  EXPECT_NEAR(StandardRefraction(0.0271), 0.4682, 0.002);
  EXPECT_NEAR(StandardRefraction(6.0283), 0.1350, 0.002);
  EXPECT_NEAR(StandardRefraction(-5.9741), 0.1796, 0.002);
  EXPECT_NEAR(StandardRefraction(45.037), 0.0159, 0.001);
  EXPECT_EQ(StandardRefraction(-9.9749), 0.0);
}

}  // namespace
}  // namespace zel
