/*
 * Carries settings both ways between the record and the plain control values. ControlsFromRecord
 * finds list indexes by searching the tables here, and StoreControlsInRecord indexes the same
 * tables to get the stored numbers back, so both directions agree only while the tables and the
 * lists keep one order. The reset functions change the record first and then reuse
 * ControlsFromRecord for the values to show. SavePicturePerMonitor stands apart: it loads and
 * writes a record of its own.
 */
#include "setup/settings_form.h"

#include "setup/resource.h"
#include "shared/full_path.h"
#include "shared/mbcs.h"
#include "shared/monitor_option.h"
#include "shared/pause_options.h"
#include "shared/settings.h"

namespace zel {

// An index here is also a row of kStoredPositions, and one in kMirrorItems is a column of it.
// Moving an item means moving its row or column too, and checking kDefaultPositionIndex and
// kDefaultMirrorIndex.
const int kPositionItems[kPositionItemCount] = {IDS_POSITION_CENTRE, IDS_POSITION_TILE, IDS_POSITION_STRETCH,
                                               IDS_POSITION_FILL, IDS_POSITION_FIT};
const int kMirrorItems[kMirrorItemCount] = {IDS_MIRROR_NONE, IDS_MIRROR_RIGHT, IDS_MIRROR_LEFT};

namespace {

// The stored display position for each placement (row) and mirror doubling (column): none,
// mirror to the right, mirror to the left.
constexpr std::int32_t kStoredPositions[kPositionItemCount][kMirrorItemCount] = {
    {0, 3, 6},    // 中央
    {1, 4, 7},    // 並べる
    {2, 5, 8},    // 画面の大きさにあわせる
    {9, 11, 13},  // 画面全体に拡大
    {10, 12, 14}, // 画面に収める
};

int InRange(int index, int count) { return (index >= 0 && index < count) ? index : -1; }

}  // namespace

PositionLists ListsForPosition(std::int32_t storedPosition) {
  for (int position = 0; position < kPositionItemCount; ++position) {
    for (int mirror = 0; mirror < kMirrorItemCount; ++mirror) {
      // Each stored value occurs once in the table, so the first match is the only one. Stored 11
      // is found in row 3, column 1: fill, mirrored to the right.
      if (kStoredPositions[position][mirror] == storedPosition) return {position, mirror};
    }
  }
  return {};
}

PositionLists CompletePositionLists(PositionLists lists) {
  lists.positionIndex = InRange(lists.positionIndex, kPositionItemCount);
  lists.mirrorIndex = InRange(lists.mirrorIndex, kMirrorItemCount);
  // With both lists unselected neither line applies, so the result has either two valid indexes or
  // two of -1. A choice of only mirror index 2 becomes {2, 2}, which is stored as 8.
  if (lists.positionIndex < 0 && lists.mirrorIndex >= 0) lists.positionIndex = kDefaultPositionIndex;
  if (lists.mirrorIndex < 0 && lists.positionIndex >= 0) lists.mirrorIndex = kDefaultMirrorIndex;
  return lists;
}

std::int32_t PositionOfLists(PositionLists lists, std::int32_t storedPosition) {
  lists = CompletePositionLists(lists);
  // Testing one index is enough, since completed lists are either both selected or both not.
  // Without this test, -1 would index outside the table.
  if (lists.positionIndex < 0) return storedPosition;
  return kStoredPositions[lists.positionIndex][lists.mirrorIndex];
}

// The list shows the modes in this order, which is not the order of their stored values.
const ChangeMode kModeItems[kModeItemCount] = {kDaily,    kDayOfTheWeek, kEveryMon,    kDayByDay, kEveryHour,
                                               kEveryMin, kCombination,  kLoop,        kSun};

int ModeListIndex(std::int32_t storedMode) {
  const ChangeMode mode = EditorMode(storedMode);
  // The list order differs from the stored values, so the index has to be searched for and cannot
  // be computed from the mode.
  for (int index = 0; index < kModeItemCount; ++index) {
    if (kModeItems[index] == mode) return index;
  }
  return 0;
}

std::int32_t ModeOfListIndex(int index) {
  if (index < 0 || index >= kModeItemCount) return kDaily;
  return kModeItems[index];
}

SettingsControls ControlsFromRecord(const CZelData& record) {
  SettingsControls controls;
  const PositionLists lists = ListsForPosition(record.m_nPosition);
  controls.positionIndex = lists.positionIndex;
  controls.mirrorIndex = lists.mirrorIndex;
  controls.interval = record.m_nInterval;
  controls.brightness = record.m_nBrightness;
  controls.baseWallpaper = record.GetBaseWallpaper();
  controls.shutdownBase = record.m_bShutdownBase != 0;
  const PauseOptions pause = PauseOptionsOf(record);
  controls.noChangeOnBattery = pause.onBattery;
  controls.noChangeInFullScreen = pause.fullScreen;
  controls.workFolder = record.GetWorkFolder();
  controls.pluginFolder = record.GetPluginFolder();
  controls.modeIndex = ModeListIndex(record.m_nMode);
  return controls;
}

void StoreControlsInRecord(ISystem& system, const SettingsControls& controls, CZelData* record) {
  // The record's present value is passed in as the fallback before the assignment replaces it.
  record->m_nPosition = PositionOfLists({controls.positionIndex, controls.mirrorIndex}, record->m_nPosition);
  record->m_nInterval = static_cast<std::int16_t>(controls.interval);
  record->m_nBrightness = static_cast<std::int16_t>(controls.brightness);
  record->SetBaseWallpaper(GetFullPath(system, controls.baseWallpaper));
  record->m_bShutdownBase = controls.shutdownBase ? 1 : 0;
  PauseOptions pause;
  // SetPauseOptions takes the two options together, so both are filled in from the controls before
  // the call.
  pause.onBattery = controls.noChangeOnBattery;
  pause.fullScreen = controls.noChangeInFullScreen;
  SetPauseOptions(*record, pause);
  record->SetWorkFolder(GetFullPath(system, WithTrailingBackslash(controls.workFolder)));
  record->SetPluginFolder(GetFullPath(system, WithTrailingBackslash(controls.pluginFolder)));
  record->m_nMode = ModeOfListIndex(controls.modeIndex);
}

SettingsControls ResetBasicGroup(CZelData* record) {
  // The loop's per-monitor option is no basic setting: it stays as it was. The pause options
  // are, and are cleared with every other bit of the reserved value.
  ResetBasicSettingsKeepingOption(*record);
  return ControlsFromRecord(*record);
}

SaveResult SavePicturePerMonitor(ISystem& system, bool on) {
  // A separate record is loaded so that edits not yet saved in the dialog's record stay out of the
  // file. In turn, this call leaves the dialog's record without the new option.
  CZelData stored(system);
  stored.LoadSettings();
  SetPerMonitorOption(stored, on);
  return stored.SaveSettings();
}

SettingsControls ResetExtendedGroup(CZelData* record) {
  record->SetExtendedDefaults();
  return ControlsFromRecord(*record);
}

int HelpTextFor(int controlId) {
  // The interval and brightness texts belong to the edit fields; their spin controls and the check
  // boxes fall through to 0.
  switch (controlId) {
    case IDC_POSITION: return IDS_HELP_POSITION;
    case IDC_MIRROR: return IDS_HELP_MIRROR;
    case IDC_INTERVAL: return IDS_HELP_INTERVAL;
    case IDC_BRIGHTNESS: return IDS_HELP_BRIGHTNESS;
    case IDC_BASE_WALLPAPER: return IDS_HELP_BASE_WALLPAPER;
    case IDC_WORK_FOLDER: return IDS_HELP_WORK_FOLDER;
    case IDC_PLUGIN_FOLDER: return IDS_HELP_PLUGIN_FOLDER;
    case IDC_MODE: return IDS_HELP_MODE;
    default: return 0;
  }
}

}  // namespace zel
