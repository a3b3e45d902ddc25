/*
 * Parses the sun schedule's lines into a place and a list of phase entries, and writes them back
 * in one fixed form. Each line is tried as an entry first, and as the location only while none has
 * been found; a line that fits neither is dropped without stopping the rest. The line and number
 * parsers fill their output only on success, so a failed attempt leaves the caller's value alone.
 * Coordinates are handled digit by digit, which keeps the process locale out of the file.
 */
#include "shared/sun_schedule.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "shared/file_list.h"
#include "shared/full_path.h"
#include "shared/schedule_files.h"
#include "shared/system.h"
#include "shared/text_stream.h"

namespace zel {

namespace {

constexpr const char kLocationKey[] = "LOCATION";
// Indexed by the SunPhase values, both when writing a key and when a found index is cast back to a
// phase, so the order has to follow the enum.
constexpr const char* kPhaseKeys[kSunPhaseCount] = {"DAWN", "DAY", "DUSK", "NIGHT"};

// Testing single bytes is enough for CP932 text: its trail bytes start at 0x40, so none can look
// like a space or a tab.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a line, split at spaces and tabs.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Trailing blanks leave i equal to start, so no empty word is added.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool ReadLocation(const std::string& line, SunPlace* place) {
  const std::vector<std::string> words = Words(line);
  // Exactly three words are required; a further word after the longitude rejects the line.
  if (words.size() != 3 || words[0] != kLocationKey) return false;
  // Filled locally so that a good latitude followed by a bad longitude does not leave a
  // half-changed place.
  SunPlace read;
  if (!ParseCoordinate(words[1], -90.0, 90.0, &read.latitude)) return false;
  if (!ParseCoordinate(words[2], -180.0, 180.0, &read.longitude)) return false;
  *place = read;
  return true;
}

// "<PHASE> <picture>": the keyword, blanks, then the picture up to the end of the line.
bool ReadEntry(const std::string& line, SunEntry* entry) {
  std::size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  SunPhase phase;
  if (!ParseSunPhase(line.substr(0, end), &phase)) return false;
  std::size_t start = end;
  while (start < line.size() && IsBlank(line[start])) ++start;
  // Rejects a keyword standing alone or followed only by blanks.
  if (start == end || start >= line.size()) return false;
  entry->phase = phase;
  // Taken to the end of the line, not split into words, so "DAY my pictures" gives the picture "my
  // pictures" with its space.
  entry->picture = line.substr(start);
  return true;
}

}  // namespace

// The remainder keeps the index inside the table for a value outside the enum: 5 gives "DAY".
const char* SunPhaseKey(SunPhase phase) { return kPhaseKeys[static_cast<std::size_t>(phase) % kSunPhaseCount]; }

bool ParseSunPhase(const std::string& key, SunPhase* phase) {
  for (std::size_t i = 0; i < kSunPhaseCount; ++i) {
    if (key == kPhaseKeys[i]) {
      *phase = static_cast<SunPhase>(i);
      return true;
    }
  }
  return false;
}

bool ParseCoordinate(const std::string& text, double minimum, double maximum, double* value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Whole degrees and up to nine decimals are counted exactly; further decimals only round.
  std::int64_t whole = 0;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    // Checked before multiplying, so whole never exceeds 10009 and cannot overflow however many
    // digits follow. Leading zeros do not count against it.
    if (whole > 1000) return false;
    whole = whole * 10 + (text[i++] - '0');
    ++digits;
  }
  double fraction = 0.0;
  double scale = 0.1;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      fraction += (text[i++] - '0') * scale;
      scale /= 10.0;
      ++digits;
    }
  }
  // Digits on either side of the point suffice, so ".5" and "5." pass, while "." or a sign alone
  // fails, as does any character left over.
  if (digits == 0 || i != text.size()) return false;
  double result = static_cast<double>(whole) + fraction;
  // The sign is kept apart until here because the whole part of "-0.5" is 0 and could not carry
  // it.
  if (negative) result = -result;
  if (!(result >= minimum && result <= maximum)) return false;
  *value = result;
  return true;
}

std::string FormatCoordinate(double value) {
  // Counted in ten-thousandths, so the text is the same in every locale and a value read from
  // four decimals writes out the same four.
  const long long units = std::llround(value * 10000.0);
  const unsigned long long magnitude = static_cast<unsigned long long>(units < 0 ? -units : units);
  char text[48];
  // The sign comes from the rounded units: -0.5 is -5000 units and gives "-0.5000", while -0.00001
  // rounds to 0 units and gives "0.0000" without a minus.
  std::snprintf(text, sizeof text, "%s%llu.%04llu", units < 0 ? "-" : "", magnitude / 10000, magnitude % 10000);
  return text;
}

SunSchedule ReadSunSchedule(CFileReader& reader) {
  SunSchedule schedule;
  std::string line;
  // A last line without a line end is not used, as in the other schedule files.
  while (reader.ReadLine(kMaxLoopLine, &line) == CFileReader::Line::kComplete) {
    SunEntry entry;
    // A location line fails here because its keyword is no phase. An unreadable location leaves
    // hasLocation false, so a later readable one can still count.
    if (ReadEntry(line, &entry)) {
      schedule.entries.push_back(entry);
    } else if (!schedule.hasLocation) {
      schedule.hasLocation = ReadLocation(line, &schedule.place);
    }
  }
  return schedule;
}

bool LoadSunSchedule(ISystem& system, SunSchedule* schedule) {
  *schedule = SunSchedule();
  CFileReader reader;
  if (!reader.Open(system, GetFullPath(system, GetUserFileName(system, kSunFileName)), LineEnds::kText) &&
      !reader.Open(system, GetFullPath(system, kSunFileName), LineEnds::kText)) {
    return false;
  }
  *schedule = ReadSunSchedule(reader);
  return true;
}

std::string SunScheduleBytes(const SunSchedule& schedule) {
  CFileWriter writer(LineEnds::kText);
  // Without a location no such line is written, so reading the file back leaves hasLocation false
  // again.
  if (schedule.hasLocation) {
    writer.Write(std::string(kLocationKey) + " " + FormatCoordinate(schedule.place.latitude) + " " +
                 FormatCoordinate(schedule.place.longitude) + "\n");
  }
  for (const SunEntry& entry : schedule.entries) {
    if (entry.picture.empty()) continue;  // a line without a picture would not read back
    writer.Write(std::string(SunPhaseKey(entry.phase)) + " " + entry.picture + "\n");
  }
  return writer.Bytes();
}

SaveResult SaveSunSchedule(ISystem& system, const SunSchedule& schedule) {
  const bool written = ReplaceFileContent(system, GetFullPath(system, GetUserFileName(system, kSunFileName)),
                                          SunScheduleBytes(schedule));
  return {written ? SaveOutcome::kSaved : SaveOutcome::kWriteFailed, kSunFileName};
}

// The pointers lead into the schedule's own entries: they hold only while it lives and its entries
// are not added to, removed or reordered, so a temporary schedule must not be passed.
std::vector<const SunEntry*> SunEntriesOf(const SunSchedule& schedule, SunPhase phase) {
  std::vector<const SunEntry*> found;
  for (const SunEntry& entry : schedule.entries) {
    if (entry.phase == phase) found.push_back(&entry);
  }
  return found;
}

}  // namespace zel
