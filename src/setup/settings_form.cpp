#include "setup/settings_form.h"

#include "setup/resource.h"
#include "shared/full_path.h"
#include "shared/mbcs.h"
#include "shared/settings.h"

namespace zel {

const char* const kPositionItems[kPositionItemCount] = {"中央", "並べる", "画面の大きさにあわせる", "画面全体に拡大",
                                                       "画面に収める"};
const char* const kMirrorItems[kMirrorItemCount] = {"鏡像なし", "右に鏡像", "左に鏡像"};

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
      if (kStoredPositions[position][mirror] == storedPosition) return {position, mirror};
    }
  }
  return {};
}

PositionLists CompletePositionLists(PositionLists lists) {
  lists.positionIndex = InRange(lists.positionIndex, kPositionItemCount);
  lists.mirrorIndex = InRange(lists.mirrorIndex, kMirrorItemCount);
  if (lists.positionIndex < 0 && lists.mirrorIndex >= 0) lists.positionIndex = kDefaultPositionIndex;
  if (lists.mirrorIndex < 0 && lists.positionIndex >= 0) lists.mirrorIndex = kDefaultMirrorIndex;
  return lists;
}

std::int32_t PositionOfLists(PositionLists lists, std::int32_t storedPosition) {
  lists = CompletePositionLists(lists);
  if (lists.positionIndex < 0) return storedPosition;
  return kStoredPositions[lists.positionIndex][lists.mirrorIndex];
}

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
  const PositionLists lists = ListsForPosition(record.m_nPosition);
  controls.positionIndex = lists.positionIndex;
  controls.mirrorIndex = lists.mirrorIndex;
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
  record->m_nPosition = PositionOfLists({controls.positionIndex, controls.mirrorIndex}, record->m_nPosition);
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
             "　”中央”、”並べる”、”画面の大きさにあわせる”、\n"
             "　”画面全体に拡大”、”画面に収める”\n"
             "から選択します。\n"
             "”画面全体に拡大”は縦横比を保ったまま画面全体を覆うように拡大し、\n"
             "はみ出した部分は上下または左右で均等に切り取ります。\n"
             "”画面に収める”は縦横比を保ったまま画面に収まるように拡大し、\n"
             "余白はデスクトップの背景色になります。\n"
             "\n"
             "初期値は”画面の大きさにあわせる”です。";
    case IDC_MIRROR:
      return "壁紙を鏡像と並べて横２倍にして表示するかを、\n"
             "　”鏡像なし”、”右に鏡像”、”左に鏡像”\n"
             "から選択します。\n"
             "”右に鏡像”は元の画像の右に、”左に鏡像”は左に、\n"
             "左右を反転した画像を並べます。\n"
             "並べた画像が、左の欄の形式で表示されます。\n"
             "\n"
             "初期値は”鏡像なし”です。";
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
