// A local clock for the native tests that takes local time as UTC, so that any moment has known
// fields whatever the machine's time zone.
#pragma once

#include <ctime>

#include "schedule/selection_core.h"

namespace zel::testing {

class CUtcClock : public ILocalClock {
 public:
  LocalTimeFields Fields(std::int32_t time) override {
    const std::time_t t = time;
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
};

}  // namespace zel::testing
