/*
 * Looks a mode's name id up by comparing it with each table row in turn, so row order carries no
 * meaning and a mode without a row yields 0.
 */
#include "setup/mode_names.h"

#include "setup/resource.h"

namespace zel {

namespace {

const struct {
  ChangeMode mode;
  int nameId;
} kModeNames[] = {
    {kDaily, IDS_MODE_DAILY},         {kDayByDay, IDS_MODE_DAY_BY_DAY}, {kDayOfTheWeek, IDS_MODE_DAY_OF_THE_WEEK},
    {kEveryMon, IDS_MODE_EVERY_MON},  {kEveryHour, IDS_MODE_EVERY_HOUR}, {kEveryMin, IDS_MODE_EVERY_MIN},
    {kCombination, IDS_MODE_COMBINATION}, {kLoop, IDS_MODE_LOOP},
    {kSun, IDS_MODE_SUN},
};

}  // namespace

int ModeNameId(ChangeMode mode) {
  for (const auto& entry : kModeNames) {
    if (entry.mode == mode) return entry.nameId;
  }
  return 0;
}

}  // namespace zel
