// The month-day schedule's lines, as both schedule sources read them: a line keyed with the
// date ("%02d%02d" month, day) names the picture after its key. Window-free.
#pragma once

#include <string>

#include "schedule/schedule_source.h"

namespace zel {

// The four-character key of a date's lines.
std::string MonthDayKey(int month, int day);

// Whether line is keyed with key; when it is, *answer becomes the picture after the key, or an
// empty slot for a line that holds only the key. A line shorter than the key never matches.
bool TakeMonthDayLine(const std::string& line, const std::string& key, SlotAnswer* answer);

}  // namespace zel
