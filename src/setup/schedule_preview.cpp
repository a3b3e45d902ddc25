#include "setup/schedule_preview.h"

#include <cstdio>

#include "schedule/selection.h"
#include "setup/mode_names.h"
#include "setup/resource.h"
#include "setup/schedule_list_model.h"
#include "shared/settings.h"

namespace zel {

namespace {

std::wstring WhenText(const LocalTimeFields& local) {
  char text[32];
  if (local.second != 0) {
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d:%02d", local.month, local.day, local.hour, local.minute,
                  local.second);
  } else {
    std::snprintf(text, sizeof text, "%02d/%02d %02d:%02d", local.month, local.day, local.hour, local.minute);
  }
  return std::wstring(text, text + std::char_traits<char>::length(text));  // digits, '/' and ':' only
}

// Why the base wallpaper stands in; empty when it does not.
std::wstring ReasonText(const IEditorTexts& texts, const Selection& selection) {
  switch (selection.outcome) {
    case SelectionOutcome::kNoScheduleFile: return texts.Text(IDS_PV_NO_SCHEDULE_FILE);
    case SelectionOutcome::kEmptySlot: return texts.Text(IDS_PV_EMPTY_SLOT);
    case SelectionOutcome::kNoConditionSet: return texts.Text(IDS_PV_NO_CONDITION);
    case SelectionOutcome::kPictureMissing: return texts.Text(IDS_PV_PICTURE_MISSING, {texts.Shown(selection.scheduled)});
    case SelectionOutcome::kRandomPick: return texts.Text(IDS_PV_RANDOM_REASON);
    case SelectionOutcome::kScheduled:
    case SelectionOutcome::kKeptCurrent: break;
  }
  return std::wstring();
}

std::wstring PictureText(const IEditorTexts& texts, const Selection& selection) {
  if (selection.outcome == SelectionOutcome::kRandomPick) return texts.Text(IDS_PV_RANDOM);
  return texts.Shown(selection.picture);
}

std::wstring ScheduleText(const IEditorTexts& texts, const Selection& selection) {
  const std::wstring mode = texts.Text(ModeNameId(selection.mode));
  const bool won = selection.outcome == SelectionOutcome::kScheduled ||
                   selection.outcome == SelectionOutcome::kPictureMissing;
  // The conditions go by the display-conditions page's names.
  if (selection.mode == kCombination && won) {
    const int condition = selection.condition == kDaily ? IDS_PV_DAILY_CONDITION : ModeNameId(selection.condition);
    return texts.Text(IDS_PV_WITH_CONDITION, {mode, texts.Text(condition)});
  }
  return mode;
}

}  // namespace

PreviewAnswer AnswerPreview(ISystem& system, const IEditorTexts& texts, const CZelData& settings,
                            IScheduleSource& source, const Moment& moment, ILocalClock& clock) {
  CSelectionCore core(system, source);
  PreviewAnswer answer;
  // Any number will do: a random pick is shown as random, not as the entry it happened to hit.
  CSeededRandom random(0);
  LoopState loop;
  answer.selection = core.Select(settings, moment, std::string(), loop, random);
  core.CheckOnDisk(settings, &answer.selection);
  answer.picture = PictureText(texts, answer.selection);
  answer.reason = ReasonText(texts, answer.selection);
  answer.schedule = ScheduleText(texts, answer.selection);

  for (const ScheduledChange& change : core.ComingChanges(settings, moment, clock, LoopState())) {
    PreviewChangeRow row;
    row.when = WhenText(change.at.local);
    row.picture = PictureText(texts, change.selection);
    if (BaseStandsIn(change.selection.outcome)) row.picture = texts.Text(IDS_PV_BASE_MARK, {row.picture});
    answer.coming.push_back(row);
  }
  return answer;
}

}  // namespace zel
