/*
 * Turns typed or prefilled coordinates into a checked place, and the calendar's solar day into one
 * line of text. Both place functions write to the caller's place only on success, so what it held
 * before survives a refusal.
 */
#include "setup/sun_page_model.h"

#include <cmath>
#include <cstdio>

#include "setup/resource.h"

namespace zel {

namespace {

// Indexed by the phase's enum value, so the order here must follow the enum's.
constexpr int kPhaseNames[kSunPhaseCount] = {IDS_SUN_DAWN, IDS_SUN_DAY, IDS_SUN_DUSK, IDS_SUN_NIGHT};

std::wstring ClockText(ILocalClock& clock, std::int64_t time) {
  const LocalTimeFields f = clock.Fields(time);
  char text[16];
  // The hour has no leading zero and the minute has two digits: 4 and 5 give "4:05".
  std::snprintf(text, sizeof text, "%d:%02d", f.hour, f.minute);
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

}  // namespace

bool ReadPlaceFields(const std::string& latitude, const std::string& longitude, SunPlace* place) {
  SunPlace read;
  if (!ParseCoordinate(latitude, -90.0, 90.0, &read.latitude)) return false;
  if (!ParseCoordinate(longitude, -180.0, 180.0, &read.longitude)) return false;
  *place = read;
  return true;
}

bool UsablePrefill(bool answered, double latitude, double longitude, SunPlace* place) {
  // NaN fails every comparison, so the range test below would let it through; it has to be refused
  // here.
  if (!answered || !std::isfinite(latitude) || !std::isfinite(longitude)) return false;
  if (latitude == 0.0 && longitude == 0.0) return false;
  if (latitude < -90.0 || latitude > 90.0 || longitude < -180.0 || longitude > 180.0) return false;
  place->latitude = latitude;
  place->longitude = longitude;
  return true;
}

std::wstring TodaysMomentsText(const IEditorTexts& texts, CSunCalendar& calendar, std::int64_t now,
                               ILocalClock& clock) {
  const SolarDay day = calendar.DayOf(now);
  std::wstring text;
  for (const PhaseSpan& span : day.spans) {
    if (!text.empty()) text += L"  ";
    text += texts.Text(kPhaseNames[static_cast<std::size_t>(span.phase)]);
    text += L" ";
    if (day.spans.size() == 1) {
      text += texts.Text(IDS_SUN_ALL_DAY);
    } else {
      // The span's last second is end - 1: "4:50–18:11" for a day phase ending at 18:12:00.
      text += ClockText(clock, span.begin) + L"\u2013" + ClockText(clock, span.end - 1);
    }
  }
  return text;
}

}  // namespace zel
