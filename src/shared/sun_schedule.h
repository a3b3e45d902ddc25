// The sun schedule "zel_Sun.dat": the place the sun is followed at and the pictures of its four
// phases. Text lines in the code page, CR LF stored:
//
//   LOCATION <latitude> <longitude>   decimal degrees, north and east positive, "." as separator
//   <PHASE> <picture>                 PHASE one of DAWN, DAY, DUSK, NIGHT; one line per entry,
//                                     in the order the entries are shown
//
// A line that cannot be read is left out (a second location among them); the first readable
// location counts. The editor writes the location first with four decimals, then the entries,
// so a file it wrote reads back and writes out byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "shared/save_result.h"

namespace zel {

class CFileReader;
class ISystem;

constexpr const char kSunFileName[] = "zel_Sun.dat";

// The four phases of the sun's day, in the order they come.
enum class SunPhase { kDawn = 0, kDay = 1, kDusk = 2, kNight = 3 };
constexpr std::size_t kSunPhaseCount = 4;

// The keyword of a phase in the file ("DAWN" ...).
const char* SunPhaseKey(SunPhase phase);
// The phase a keyword names; false for anything else (the keywords are upper case).
bool ParseSunPhase(const std::string& key, SunPhase* phase);

// A place on the earth, in degrees: north and east positive.
struct SunPlace {
  double latitude = 0.0;
  double longitude = 0.0;
};

struct SunEntry {
  SunPhase phase = SunPhase::kDay;
  std::string picture;  // as written in the file (a picture or a folder entry)
};

struct SunSchedule {
  bool hasLocation = false;
  SunPlace place;
  std::vector<SunEntry> entries;
};

// A coordinate as the file and the editor write it: an optional sign, digits, optionally "."
// and more digits; nothing else (no exponent, no locale's separator), within [minimum, maximum].
bool ParseCoordinate(const std::string& text, double minimum, double maximum, double* value);
// A coordinate with four decimals and "." whatever the locale ("35.6812", "-0.5000").
std::string FormatCoordinate(double value);

// Reads the schedule from an open reader as far as it can be read.
SunSchedule ReadSunSchedule(CFileReader& reader);
// Opens the per-user file, else the plain name; false (and an empty schedule) when neither opens.
bool LoadSunSchedule(ISystem& system, SunSchedule* schedule);

// The file bytes in the editor's form: the location (when there is one), then every entry.
std::string SunScheduleBytes(const SunSchedule& schedule);
// Writes the per-user file as one complete replacement; path names the plain base name.
SaveResult SaveSunSchedule(ISystem& system, const SunSchedule& schedule);

// The entries of each phase, in file order.
std::vector<const SunEntry*> SunEntriesOf(const SunSchedule& schedule, SunPhase phase);

}  // namespace zel
