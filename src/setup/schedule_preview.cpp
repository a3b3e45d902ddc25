#include "setup/schedule_preview.h"

#include <algorithm>
#include <cstdio>

#include "schedule/monitor_loop.h"
#include "schedule/selection.h"
#include "setup/folder_entries.h"
#include "setup/mode_names.h"
#include "setup/resource.h"
#include "setup/schedule_list_model.h"
#include "shared/monitor_option.h"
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
    case SelectionOutcome::kNoLocation: return texts.Text(IDS_PV_NO_LOCATION);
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
  if (!selection.folder.empty() && !BaseStandsIn(selection.outcome) && selection.folderIndex >= 0) {
    return texts.Text(IDS_PV_FOLDER_PICTURE, {texts.Shown(selection.picture), texts.Shown(selection.folder),
                                              GroupedNumber(static_cast<std::size_t>(selection.folderIndex + 1)),
                                              GroupedNumber(static_cast<std::size_t>(selection.folderCount))});
  }
  return texts.Shown(selection.picture);
}

std::wstring ScheduleText(const IEditorTexts& texts, const Selection& selection) {
  const std::wstring mode = texts.Text(ModeNameId(selection.mode));
  const bool won = selection.outcome == SelectionOutcome::kScheduled ||
                   selection.outcome == SelectionOutcome::kPictureMissing;
  // The sun's phase and, where it has entries, the part of its stretch that stands.
  if (selection.mode == kSun && selection.sunPhase >= 0) {
    static constexpr int kPhaseNames[] = {IDS_SUN_DAWN, IDS_SUN_DAY, IDS_SUN_DUSK, IDS_SUN_NIGHT};
    const std::wstring phase = texts.Text(kPhaseNames[selection.sunPhase % 4]);
    if (selection.sunParts < 1) return texts.Text(IDS_PV_WITH_CONDITION, {mode, phase});
    return texts.Text(IDS_PV_SUN_PART, {mode, phase, std::to_wstring(selection.sunPart + 1),
                                        std::to_wstring(selection.sunParts)});
  }
  // The conditions go by the display-conditions page's names.
  if (selection.mode == kCombination && won) {
    const int condition = selection.condition == kDaily ? IDS_PV_DAILY_CONDITION : ModeNameId(selection.condition);
    return texts.Text(IDS_PV_WITH_CONDITION, {mode, texts.Text(condition)});
  }
  return mode;
}

// A coming change's picture as its row shows it.
std::wstring RowPictureText(const IEditorTexts& texts, const Selection& selection) {
  std::wstring text = PictureText(texts, selection);
  if (BaseStandsIn(selection.outcome)) text = texts.Text(IDS_PV_BASE_MARK, {text});
  return text;
}

// One text for all monitors where they show the same (as with one monitor), else each monitor's,
// numbered from 1, joined by separator.
template <typename TextOf>
std::wstring ByMonitor(const IEditorTexts& texts, const std::vector<Selection>& monitors, TextOf textOf,
                       const std::wstring& separator) {
  std::vector<std::wstring> each;
  for (const Selection& s : monitors) each.push_back(textOf(s));
  bool same = true;
  for (const std::wstring& text : each) same = same && text == each.front();
  if (each.empty() || same) return each.empty() ? std::wstring() : each.front();
  std::wstring joined;
  for (std::size_t i = 0; i < each.size(); ++i) {
    if (each[i].empty()) continue;
    if (!joined.empty()) joined += separator;
    joined += texts.Text(IDS_PV_ON_MONITOR, {std::to_wstring(i + 1), each[i]});
  }
  return joined;
}

}  // namespace

PreviewAnswer AnswerPreview(ISystem& system, const IEditorTexts& texts, const CZelData& settings,
                            IScheduleSource& source, const Moment& moment, ILocalClock& clock, std::size_t monitors,
                            IFolderPictures* folders) {
  CSelectionCore core(system, source);
  if (folders != nullptr) core.SetFolderPictures(folders);
  PreviewAnswer answer;
  if (monitors < 1) monitors = 1;
  // Any number will do: a random pick is shown as random, not as the entry it happened to hit.
  CSeededRandom random(0);
  LoopState loop;
  // The loop of monitors decides over the same core: one decision for every monitor unless the
  // loop gives them pictures of their own.
  const std::size_t pictures = LoopShowsPicturePerMonitorOn(settings, monitors) ? monitors : 1;
  CMonitorLoop monitorLoop(core, source);
  answer.monitors = monitorLoop.Select(settings, moment, {}, loop, random, pictures);
  for (Selection& s : answer.monitors) core.CheckOnDisk(settings, &s);
  answer.monitors.resize(monitors, answer.monitors.front());
  answer.selection = answer.monitors.front();
  const std::wstring spaces = L"  ";
  answer.picture = ByMonitor(texts, answer.monitors, [&](const Selection& s) { return PictureText(texts, s); }, spaces);
  answer.reason = ByMonitor(texts, answer.monitors, [&](const Selection& s) { return ReasonText(texts, s); }, L"\r\n");
  answer.schedule = ScheduleText(texts, answer.selection);

  // A change that gives the monitors different pictures has a row per monitor, at the same time,
  // so that each path has the whole column.
  for (const MonitorChange& change : monitorLoop.ComingChanges(settings, moment, clock, LoopState(), pictures)) {
    std::vector<std::wstring> each;
    for (const Selection& s : change.selections) each.push_back(RowPictureText(texts, s));
    const bool same = std::all_of(each.begin(), each.end(), [&](const std::wstring& t) { return t == each.front(); });
    for (std::size_t i = 0; i < (same ? std::size_t{1} : each.size()); ++i) {
      PreviewChangeRow row;
      row.when = WhenText(change.at.local);
      row.picture = same ? each.front() : texts.Text(IDS_PV_ON_MONITOR, {std::to_wstring(i + 1), each[i]});
      answer.coming.push_back(row);
    }
  }
  return answer;
}

}  // namespace zel
