#include "win/local_time.h"

namespace zel::win {

namespace {

constexpr std::int64_t kTicksPerSecond = 10000000;           // FILETIME counts 100 ns steps
constexpr std::int64_t kSecondsTo1970 = 11644473600LL;       // from 1601-01-01 to 1970-01-01
// The last second FILETIME holds (its 63 bits of steps, in the year 30828); a later moment is
// refused before its steps overflow.
constexpr std::int64_t kLastSecond = 922337203685LL - kSecondsTo1970;

bool FileTimeOf(std::int64_t t, FILETIME* file) {
  if (t < -kSecondsTo1970 || t > kLastSecond) return false;
  const unsigned long long ticks = static_cast<unsigned long long>(t + kSecondsTo1970) * kTicksPerSecond;
  file->dwLowDateTime = static_cast<DWORD>(ticks);
  file->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return true;
}

// Seconds since 1970 of a SYSTEMTIME taken as UTC; false when it is no valid date.
bool SecondsOf(const SYSTEMTIME& time, std::int64_t* t) {
  FILETIME file;
  if (!::SystemTimeToFileTime(&time, &file)) return false;
  const unsigned long long ticks = (static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  *t = static_cast<std::int64_t>(ticks / kTicksPerSecond) - kSecondsTo1970;
  return true;
}

// The local time of moment t in the system's current zone, as seconds counted like UTC's.
bool LocalSecondsOf(std::int64_t t, std::int64_t* local) {
  FILETIME file;
  SYSTEMTIME utc, zoned;
  return FileTimeOf(t, &file) && ::FileTimeToSystemTime(&file, &utc) &&
         ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &zoned) && SecondsOf(zoned, local);
}

}  // namespace

std::int64_t SystemClockMs() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / (kTicksPerSecond / 1000)) - kSecondsTo1970 * 1000;
}

LocalTimeFields LocalFieldsOf(std::int64_t t, std::int64_t extraOffsetSeconds) {
  LocalTimeFields fields;
  std::int64_t local = 0;
  if (!LocalSecondsOf(t, &local)) return fields;
  // Back through FILETIME, which also works out the weekday.
  FILETIME file;
  SYSTEMTIME shown;
  if (!FileTimeOf(local + extraOffsetSeconds, &file) || !::FileTimeToSystemTime(&file, &shown)) return fields;
  fields.year = shown.wYear;
  fields.month = shown.wMonth;
  fields.day = shown.wDay;
  fields.weekday = shown.wDayOfWeek;
  fields.hour = shown.wHour;
  fields.minute = shown.wMinute;
  fields.second = shown.wSecond;
  return fields;
}

std::int64_t LocalOffsetAt(std::int64_t t) {
  std::int64_t local = 0;
  return LocalSecondsOf(t, &local) ? local - t : 0;
}

std::optional<std::int64_t> MomentOfLocal(const SYSTEMTIME& local) {
  SYSTEMTIME asked = local;
  asked.wMilliseconds = 0;
  asked.wDayOfWeek = 0;
  SYSTEMTIME utc;
  std::int64_t t = 0;
  if (!::TzSpecificLocalTimeToSystemTime(nullptr, &asked, &utc) || !SecondsOf(utc, &t)) return std::nullopt;
  return t;
}

}  // namespace zel::win
