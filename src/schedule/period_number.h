// Which picture of a folder a timed schedule's row shows: the row counts its own periods. The
// number of a period is how many times that row's period began from 1 January 1970 00:00 local
// time up to (not including) the current one, so the next period of the same row shows the next
// picture of the folder, round and round, and nothing is stored. The hour-9 row counts the days
// on which 9:00 began, the 29 February row the 29 Februaries, the day-31 row the months that had
// a 31st. Worked out from the local calendar fields alone (a clock set back gives the number of
// the period it now stands in). Window-free.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/settings.h"
#include "shared/system.h"

namespace zel {

// Days from 1970-01-01 to the local date of `local` (negative before it).
std::int64_t LocalDayNumber(const LocalTimeFields& local);

// The period number of the row of `mode` that stands at `local` (the row of its minute, hour,
// weekday, month, day of the month, or month and day for the month-day schedule kDaily). Other
// modes: 0.
std::int64_t PeriodNumber(ChangeMode mode, const LocalTimeFields& local);

// The place in a folder's order of `count` pictures for a period (or day) number: the number
// modulo count, never negative; 0 for an empty folder.
std::size_t TurnOf(std::int64_t number, std::size_t count);

}  // namespace zel
