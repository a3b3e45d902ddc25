// What the sun page of the schedule editor shows and takes, without its window: the place typed
// into its two fields, the place prefilled from Windows' geographic data, and today's moments at
// the place ("夜明け 3:42–4:50  昼 4:50–18:12 ...").
#pragma once

#include <cstdint>
#include <string>

#include "schedule/selection_core.h"
#include "schedule/sun_calendar.h"
#include "setup/editor_texts.h"
#include "shared/sun_schedule.h"

namespace zel {

// The two fields as a place: latitude -90..90, longitude -180..180, with "." as the decimal
// separator. False when either cannot be read.
bool ReadPlaceFields(const std::string& latitude, const std::string& longitude, SunPlace* place);

// The place Windows' geographic data gives for the user's nation, when it gives a usable one:
// Windows without coordinates (Wine) answers 0/0, which is taken as none.
bool UsablePrefill(bool answered, double latitude, double longitude, SunPlace* place);

// The phases of the solar day that holds `now`, each with its first and last minute in local
// time, joined by two spaces; a phase that fills the whole solar day is said to.
std::wstring TodaysMomentsText(const IEditorTexts& texts, CSunCalendar& calendar, std::int64_t now,
                               ILocalClock& clock);

}  // namespace zel
