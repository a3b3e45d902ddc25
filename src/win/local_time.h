// The local date and time of any moment in the system's current time zone, and the moment of a
// local date and time. SystemTimeToTzSpecificLocalTime and TzSpecificLocalTimeToSystemTime, with
// no zone named, use the zone the system has at the moment of the call; the C runtime's localtime
// and mktime read the zone once, at their first call (and follow a TZ variable), so a zone
// changed while a program runs, or a laptop taken to another zone, would never show. Every
// conversion of both programs between moments and local fields goes through here.
#pragma once

#include "win/windows_api.h"

#include <cstdint>
#include <optional>

#include "shared/system.h"

namespace zel::win {

// The system clock (GetSystemTimeAsFileTime) in milliseconds since 1970 UTC. The C runtime's
// time() looks at the time zone at every call (under Wine two file look-ups), which an idle tick
// has no use for.
std::int64_t SystemClockMs();

// The local calendar fields of moment t (seconds since 1970 UTC), with extraOffsetSeconds added
// to the zone's offset from UTC (0 but for the changer's test seam). Default fields (1970-01-01
// 00:00) when the moment lies outside what the system converts (before 1601).
LocalTimeFields LocalFieldsOf(std::int64_t t, std::int64_t extraOffsetSeconds = 0);

// The offset of the local clock from UTC at moment t, in seconds (east positive); 0 when the
// moment cannot be converted.
std::int64_t LocalOffsetAt(std::int64_t t);

// The moment (seconds since 1970 UTC) of a local date and time (milliseconds and the weekday
// ignored); nothing when the fields are no date the system converts. A local time that the zone's
// clock skips (the hour daylight saving leaves out) gives the moment the system assigns it.
std::optional<std::int64_t> MomentOfLocal(const SYSTEMTIME& local);

}  // namespace zel::win
