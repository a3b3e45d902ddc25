/*
 * Turns a date into a zero-padded key and fills the slot from a line starting with it.
 */
#include "schedule/month_day_line.h"

#include <cstdio>

namespace zel {

std::string MonthDayKey(int month, int day) {
  char key[16];
  std::snprintf(key, sizeof key, "%02d%02d", month, day);
  return key;
}

bool TakeMonthDayLine(const std::string& line, const std::string& key, SlotAnswer* answer) {
  if (line.size() < key.size() || line.compare(0, key.size(), key) != 0) return false;
  // With key 0704, "0704a.bmp" gives the picture "a.bmp", and "0704" alone an empty slot.
  if (line.size() > key.size()) {
    answer->outcome = SlotOutcome::kPicture;
    answer->picture = line.substr(key.size());
  } else {
    answer->outcome = SlotOutcome::kEmptySlot;
    answer->picture.clear();
  }
  return true;
}

}  // namespace zel
