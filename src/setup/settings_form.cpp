#include "setup/settings_form.h"

#include "setup/resource.h"
#include "shared/file_list.h"
#include "shared/mbcs.h"
#include "shared/settings.h"

namespace zel {

const char* const kPositionItems[kPositionItemCount] = {"中央", "並べる", "画面の大きさにあわせる"};

// The list shows the modes in this order, which is not the order of their stored values.
const ModeListItem kModeItems[kModeItemCount] = {
    {"日めくり（月日指定）", kDaily},    {"曜日指定", kDayOfTheWeek}, {"月指定", kEveryMon},
    {"日指定", kDayByDay},              {"時指定", kEveryHour},      {"分指定", kEveryMin},
    {"組み合わせ", kCombination},        {"巡回", kLoop},
};

int ModeListIndex(std::int32_t storedMode) {
  const ChangeMode mode = EditorMode(storedMode);
  for (int index = 0; index < kModeItemCount; ++index) {
    if (kModeItems[index].mode == mode) return index;
  }
  return 0;
}

std::int32_t ModeOfListIndex(int index) {
  if (index < 0 || index >= kModeItemCount) return kDaily;
  return kModeItems[index].mode;
}

SettingsControls ControlsFromRecord(const CZelData& record) {
  SettingsControls controls;
  const std::int32_t position = record.GetPosition();
  controls.positionIndex = (position >= 0 && position < kPositionItemCount) ? position : -1;
  controls.interval = record.m_nInterval;
  controls.brightness = record.m_nBrightness;
  controls.baseWallpaper = record.GetBaseWallpaper();
  controls.shutdownBase = record.m_bShutdownBase != 0;
  controls.workFolder = record.GetWorkFolder();
  controls.pluginFolder = record.GetPluginFolder();
  controls.modeIndex = ModeListIndex(record.m_nMode);
  return controls;
}

void StoreControlsInRecord(ISystem& system, const SettingsControls& controls, CZelData* record) {
  record->m_nPosition = controls.positionIndex;
  record->m_nInterval = static_cast<std::int16_t>(controls.interval);
  record->m_nBrightness = static_cast<std::int16_t>(controls.brightness);
  record->SetBaseWallpaper(GetFullPath(system, controls.baseWallpaper));
  record->m_bShutdownBase = controls.shutdownBase ? 1 : 0;
  record->SetWorkFolder(GetFullPath(system, WithTrailingBackslash(controls.workFolder)));
  record->SetPluginFolder(GetFullPath(system, WithTrailingBackslash(controls.pluginFolder)));
  record->m_nMode = ModeOfListIndex(controls.modeIndex);
}

SettingsControls ResetBasicGroup(CZelData* record) {
  record->SetBasicDefaults();
  return ControlsFromRecord(*record);
}

SettingsControls ResetExtendedGroup(CZelData* record) {
  record->SetExtendedDefaults();
  return ControlsFromRecord(*record);
}

const char* HelpTextFor(int controlId) {
  switch (controlId) {
    case IDC_POSITION:
      return "壁紙を表示する際の形式を、\n"
             "　”中央”、”並べる”、”画面の大きさにあわせる”\n"
             "から選択します。\n"
             "\n"
             "初期値は”画面の大きさにあわせる”です。";
    case IDC_INTERVAL:
      return "表示状態を監視する間隔（単位：msec）を\n"
             "　”200～9999”の範囲で指定します。\n"
             "\n"
             "初期値は”500”です。";
    case IDC_BRIGHTNESS:
      return "輝度（単位：％）を\n"
             "　”1～100”の範囲で指定します。\n"
             "\n"
             "初期値は”100”です。";
    case IDC_BASE_WALLPAPER:
      return "その日の壁紙が見つからなかった場合に\n"
             "代わりに表示する壁紙を指定します。\n"
             "\n"
             "初期値はインストールフォルダの”data\\common.bmp”です。";
    case IDC_WORK_FOLDER:
      return "作業ファイルを作製するフォルダを指定します。\n"
             "\n"
             "初期値はインストールフォルダです。";
    case IDC_PLUGIN_FOLDER:
      return "susieプラグイン検索フォルダを指定します。\n"
             "\n"
             "初期値はインストールフォルダです。";
    case IDC_MODE:
      return "壁紙変更モードを指定します。\n"
             "\n"
             "初期値は”日めくり（月日指定）”です。";
    default:
      return nullptr;
  }
}

}  // namespace zel
