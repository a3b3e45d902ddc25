#include "setup/mode_names.h"

namespace zel {

namespace {

const struct {
  ChangeMode mode;
  const char* name;
} kModeNames[] = {
    {kDaily, "日めくり（月日指定）"}, {kDayByDay, "日指定"}, {kDayOfTheWeek, "曜日指定"}, {kEveryMon, "月指定"},
    {kEveryHour, "時指定"},           {kEveryMin, "分指定"}, {kCombination, "組み合わせ"}, {kLoop, "巡回"},
};

}  // namespace

std::string ModeName(ChangeMode mode) {
  for (const auto& entry : kModeNames) {
    if (entry.mode == mode) return entry.name;
  }
  return std::string();
}

}  // namespace zel
