// A local clock for the native tests that takes local time as UTC, so that any moment has known
// fields whatever the machine's time zone: any moment of 64 bits, past 2038 too (time_t is 64
// bits on the native build).
#pragma once

#include <cstdint>
#include <ctime>

#include "schedule/selection_core.h"

namespace zel::testing {

static_assert(sizeof(std::time_t) >= 8, "the native tests read moments past 2038");

// The UTC calendar fields of a moment.
inline LocalTimeFields UtcFields(std::int64_t time) {
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm tm = {};
  gmtime_r(&t, &tm);
  LocalTimeFields f;
  f.year = tm.tm_year + 1900;
  f.month = tm.tm_mon + 1;
  f.day = tm.tm_mday;
  f.weekday = tm.tm_wday;
  f.hour = tm.tm_hour;
  f.minute = tm.tm_min;
  f.second = tm.tm_sec;
  return f;
}

class CUtcClock : public ILocalClock {
 public:
  LocalTimeFields Fields(std::int64_t time) override { return UtcFields(time); }
};

}  // namespace zel::testing
