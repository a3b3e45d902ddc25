#include "setup/schedule_preview.h"

#include <cstdio>

#include "changer/selection.h"
#include "setup/mode_names.h"
#include "setup/schedule_list_model.h"
#include "shared/settings.h"

namespace zel {

namespace {

std::string WhenText(const LocalTimeFields& local) {
  char text[32];
  if (local.second != 0) {
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d:%02d", local.month, local.day, local.hour, local.minute,
                  local.second);
  } else {
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", local.month, local.day, local.hour, local.minute);
  }
  return text;
}

// Why the base wallpaper stands in; empty when it does not.
std::string ReasonText(const Selection& selection) {
  switch (selection.outcome) {
    case SelectionOutcome::kNoScheduleFile: return kNoScheduleFileText;
    case SelectionOutcome::kEmptySlot: return kEmptySlotText;
    case SelectionOutcome::kNoConditionSet: return kNoConditionText;
    case SelectionOutcome::kPictureMissing: return kPictureMissingText + selection.scheduled + "）";
    case SelectionOutcome::kRandomPick: return kRandomReasonText;
    case SelectionOutcome::kScheduled:
    case SelectionOutcome::kKeptCurrent: break;
  }
  return std::string();
}

std::string PictureText(const Selection& selection) {
  if (selection.outcome == SelectionOutcome::kRandomPick) return kRandomText;
  return selection.picture;
}

std::string ScheduleText(const Selection& selection) {
  std::string text = ModeName(selection.mode);
  const bool won = selection.outcome == SelectionOutcome::kScheduled ||
                   selection.outcome == SelectionOutcome::kPictureMissing;
  // The conditions go by the display-conditions page's names.
  if (selection.mode == kCombination && won) {
    text += "（" + (selection.condition == kDaily ? std::string("月日指定") : ModeName(selection.condition)) + "）";
  }
  return text;
}

}  // namespace

PreviewAnswer AnswerPreview(ISystem& system, const CZelData& settings, ScheduleSource& source, const Moment& moment,
                            LocalClock& clock) {
  CSelectionCore core(system, source);
  PreviewAnswer answer;
  // Any number will do: a random pick is shown as random, not as the entry it happened to hit.
  SeededRandom random(0);
  LoopState loop;
  answer.selection = core.Select(settings, moment, std::string(), loop, random);
  core.CheckOnDisk(settings, &answer.selection);
  answer.picture = PictureText(answer.selection);
  answer.reason = ReasonText(answer.selection);
  answer.schedule = ScheduleText(answer.selection);

  for (const ScheduledChange& change : core.ComingChanges(settings, moment, clock, LoopState())) {
    PreviewChangeRow row;
    row.when = WhenText(change.at.local);
    row.picture = PictureText(change.selection);
    if (BaseStandsIn(change.selection.outcome)) row.picture = kBaseMarkText + row.picture;
    answer.coming.push_back(row);
  }
  return answer;
}

}  // namespace zel
