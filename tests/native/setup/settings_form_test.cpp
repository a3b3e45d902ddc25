// The main settings dialog's logic on plain control values: the change-mode list in both
// directions, the two display-position lists in both directions, what the controls show for a
// record, what the record takes from the controls, the two default buttons, and the texts a failed
// save is worded with.
#include "setup/settings_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "cases/position_lists.h"
#include "setup/mode_names.h"
#include "setup/rc_texts.h"
#include "setup/resource.h"
#include "shared/settings.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

TEST(ModeList, ListOrderAndStoredModesMapBothWays) {
  const struct {
    const char* item;
    std::int32_t mode;
  } table[kModeItemCount] = {
      {"日めくり（月日指定）", 0}, {"曜日指定", 2}, {"月指定", 3},     {"日指定", 1},
      {"時指定", 4},               {"分指定", 5},   {"組み合わせ", 6}, {"巡回", 7},
      {"日の出・日の入り", 8},
  };
  const testing::CRcTexts texts;
  for (int index = 0; index < kModeItemCount; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(testing::Cp932(texts.Text(ModeNameId(kModeItems[index]))), table[index].item);
    EXPECT_EQ(ModeOfListIndex(index), table[index].mode);
    EXPECT_EQ(ModeListIndex(table[index].mode), index);
  }
}

TEST(ModeList, StoredValuesAreReadByTheirLowFourBitsAndUnknownIndicesStoreDaily) {
  const struct {
    std::int32_t stored;
    int index;
  } cases[] = {
      {8, 8},     // low bits 8: the sun
      {24, 8},    // low bits 8 (the changer, reading seven bits, sees Daily)
      {9, 0},     // low bits 9
      {15, 0},
      {17, 3},    // low bits 1: 日指定
      {19, 2},    // low bits 3: 月指定 (the changer, reading seven bits, sees Daily)
      {129, 3},   // low bits 1
      {-1, 0},    // low bits 15
      {-14, 1},   // 0xFFFFFFF2, low bits 2: 曜日指定
  };
  for (const auto& c : cases) EXPECT_EQ(ModeListIndex(c.stored), c.index) << c.stored;
  for (int index : {-1, 9, 100}) EXPECT_EQ(ModeOfListIndex(index), kDaily) << index;
}

TEST(PositionLists, EveryStoredPositionShowsInTheTwoListsAndIsStoredAgain) {
  CFakeSystem system;
  const testing::CRcTexts texts;
  for (const auto& row : cases::kPositionListRows) {
    SCOPED_TRACE(row.stored);
    CZelData record(system);
    record.m_nPosition = row.stored;
    const SettingsControls shown = ControlsFromRecord(record);
    ASSERT_GE(shown.positionIndex, 0);
    ASSERT_LT(shown.positionIndex, kPositionItemCount);
    ASSERT_GE(shown.mirrorIndex, 0);
    ASSERT_LT(shown.mirrorIndex, kMirrorItemCount);
    EXPECT_EQ(testing::Cp932(texts.Text(kPositionItems[shown.positionIndex])), row.position);
    EXPECT_EQ(testing::Cp932(texts.Text(kMirrorItems[shown.mirrorIndex])), row.mirror);
    // Saved as shown, over a record holding another value: the lists alone give the value.
    record.m_nPosition = 77;
    StoreControlsInRecord(system, shown, &record);
    EXPECT_EQ(record.m_nPosition, row.stored);
  }
}

TEST(PositionLists, ValuesTheListsCannotShowSelectNothingAndAreSavedUnchanged) {
  CFakeSystem system;
  for (std::int32_t stored : {77, -1, 15, -2147483647 - 1, 2147483647}) {
    SCOPED_TRACE(stored);
    CZelData record(system);
    record.m_nPosition = stored;
    const SettingsControls shown = ControlsFromRecord(record);
    EXPECT_EQ(shown.positionIndex, -1);
    EXPECT_EQ(shown.mirrorIndex, -1);
    StoreControlsInRecord(system, shown, &record);
    EXPECT_EQ(record.m_nPosition, stored);
    ASSERT_EQ(record.SaveSettings().outcome, SaveOutcome::kSaved);
    CZelData reread(system);
    ASSERT_TRUE(reread.LoadSettings());
    EXPECT_EQ(reread.m_nPosition, stored);
  }
}

TEST(PositionLists, AChoiceInOneListGivesTheOtherItsDefault) {
  const struct {
    PositionLists chosen;
    int position, mirror;  // the lists afterwards
    std::int32_t stored;   // what saving stores over a record holding 77
  } cases[] = {
      {{3, -1}, 3, 0, 9},    // 画面全体に拡大 alone: no mirror
      {{0, -1}, 0, 0, 0},
      {{-1, 1}, 2, 1, 5},    // 右に鏡像 alone: 画面の大きさにあわせる
      {{-1, 2}, 2, 2, 8},
      {{4, 2}, 4, 2, 14},    // both chosen: as chosen
      {{-1, -1}, -1, -1, 77},
      {{5, -1}, -1, -1, 77}, // indices outside the lists count as unselected
      {{-1, 3}, -1, -1, 77},
      {{5, 1}, 2, 1, 5},
      {{1, -7}, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.chosen.positionIndex << "," << c.chosen.mirrorIndex);
    const PositionLists completed = CompletePositionLists(c.chosen);
    EXPECT_EQ(completed.positionIndex, c.position);
    EXPECT_EQ(completed.mirrorIndex, c.mirror);
    EXPECT_EQ(PositionOfLists(c.chosen, 77), c.stored);
  }
}

TEST(ShowSettings, ControlsShowTheRecordAsStored) {
  CFakeSystem system;
  CZelData record(system);
  record.m_nPosition = 1;
  record.m_nInterval = 50;      // below the spin's range: shown unclamped
  record.m_nBrightness = 250;   // above it
  record.SetBaseWallpaper("D:\\pics\\base.bmp");
  record.m_bShutdownBase = 7;
  record.SetWorkFolder("D:\\work\\");
  record.SetPluginFolder("\\\\server\\spi\\");
  record.m_nMode = 1;

  const SettingsControls shown = ControlsFromRecord(record);
  EXPECT_EQ(shown.positionIndex, 1);
  EXPECT_EQ(shown.mirrorIndex, 0);
  EXPECT_EQ(shown.interval, 50);
  EXPECT_EQ(shown.brightness, 250);
  EXPECT_EQ(shown.baseWallpaper, "D:\\pics\\base.bmp");
  EXPECT_TRUE(shown.shutdownBase);
  EXPECT_EQ(shown.workFolder, "D:\\work\\");
  EXPECT_EQ(shown.pluginFolder, "\\\\server\\spi\\");
  EXPECT_EQ(shown.modeIndex, 3);  // 日指定
  EXPECT_EQ(testing::Cp932(testing::CRcTexts().Text(ModeNameId(kModeItems[shown.modeIndex]))), "日指定");

  record.m_bShutdownBase = 0;
  EXPECT_FALSE(ControlsFromRecord(record).shutdownBase);
}

SettingsControls TypicalControls() {
  SettingsControls controls;
  controls.positionIndex = 0;
  controls.mirrorIndex = 0;
  controls.interval = 1234;
  controls.brightness = 55;
  controls.baseWallpaper = "pics\\base.bmp";
  controls.shutdownBase = true;
  controls.workFolder = "D:\\work";
  controls.pluginFolder = "D:\\spi\\";
  controls.modeIndex = 1;  // 曜日指定
  return controls;
}

TEST(StoreSettings, RecordTakesTheControlsAndTheFileHoldsThem) {
  CFakeSystem system;
  system.now = 1234567890;
  CZelData record(system);
  StoreControlsInRecord(system, TypicalControls(), &record);
  EXPECT_EQ(record.m_nPosition, 0);
  EXPECT_EQ(record.m_nInterval, 1234);
  EXPECT_EQ(record.m_nBrightness, 55);
  EXPECT_EQ(record.GetBaseWallpaper(), "C:\\zel\\pics\\base.bmp");  // full path, no backslash added
  EXPECT_EQ(record.m_bShutdownBase, 1);
  EXPECT_EQ(record.GetWorkFolder(), "D:\\work\\");                  // backslash added
  EXPECT_EQ(record.GetPluginFolder(), "D:\\spi\\");                 // not doubled
  EXPECT_EQ(record.m_nMode, kDayOfTheWeek);

  ASSERT_EQ(record.SaveSettings().outcome, SaveOutcome::kSaved);
  CZelData reread(system);
  ASSERT_TRUE(reread.LoadSettings());
  EXPECT_EQ(reread.m_tStamp, 1234567890);
  EXPECT_EQ(reread.SerializedBytes(), record.SerializedBytes());
  EXPECT_EQ(ControlsFromRecord(reread).modeIndex, 1);
}

TEST(StoreSettings, EdgeValuesOfTheControls) {
  CFakeSystem system;
  CZelData record(system);
  SettingsControls controls = TypicalControls();
  controls.positionIndex = -1;  // nothing selected: the record's position stays
  controls.mirrorIndex = -1;
  controls.modeIndex = -1;
  controls.interval = 70000;    // the spin holds 16 bits: 70000 - 65536
  controls.brightness = 0xFFFF; // -1 as a signed 16-bit value
  controls.workFolder = "";     // a single backslash, made a full path: the drive's root
  controls.pluginFolder = "spi";
  controls.baseWallpaper = "C:\\pics\\";  // taken as typed (made full), no change to the backslash
  controls.shutdownBase = false;
  record.m_nPosition = 4;
  StoreControlsInRecord(system, controls, &record);
  EXPECT_EQ(record.m_nPosition, 4);
  EXPECT_EQ(record.m_nMode, kDaily);
  EXPECT_EQ(record.m_nInterval, 4464);
  EXPECT_EQ(record.m_nBrightness, -1);
  EXPECT_EQ(record.GetWorkFolder(), "C:\\");
  EXPECT_EQ(record.GetPluginFolder(), "C:\\zel\\spi\\");
  EXPECT_EQ(record.GetBaseWallpaper(), "C:\\pics\\");
  EXPECT_EQ(record.m_bShutdownBase, 0);

  controls.baseWallpaper = "http://example.com/a.bmp";  // the normaliser leaves URLs alone
  StoreControlsInRecord(system, controls, &record);
  EXPECT_EQ(record.GetBaseWallpaper(), "http://example.com/a.bmp");
}

// A record as loaded from a file, with every field away from its default.
void LoadNonDefaults(CZelData* record) {
  record->m_nPosition = 0;
  record->m_nInterval = 1000;
  record->m_nBrightness = 40;
  record->m_tStamp = 99;
  record->SetBaseWallpaper("D:\\base.bmp");
  record->m_bShutdownBase = 1;
  record->SetWorkFolder("D:\\work\\");
  record->SetPluginFolder("D:\\spi\\");
  record->m_nMode = kLoop;
}

TEST(DefaultButtons, BasicGroupResetKeepsTheShutdownFlagAndShowsTheRecordAgain) {
  CFakeSystem system;
  CZelData record(system);
  LoadNonDefaults(&record);
  // Unsaved edits in the dialog do not matter: every control shows the record afterwards.
  const SettingsControls shown = ResetBasicGroup(&record);
  EXPECT_EQ(shown.positionIndex, 2);
  EXPECT_EQ(shown.mirrorIndex, 0);
  EXPECT_EQ(shown.interval, 500);
  EXPECT_EQ(shown.brightness, 100);
  EXPECT_EQ(shown.baseWallpaper, "C:\\zel\\data\\common.bmp");
  EXPECT_TRUE(shown.shutdownBase);
  EXPECT_EQ(shown.workFolder, "D:\\work\\");   // the record's value, not what was typed
  EXPECT_EQ(shown.pluginFolder, "D:\\spi\\");
  EXPECT_EQ(shown.modeIndex, 7);               // 巡回
  EXPECT_EQ(record.m_tStamp, 0);
  EXPECT_EQ(record.m_bShutdownBase, 1);
}

// The loop's per-monitor option (bit 0 of the reserved value) is no basic setting: the reset keeps
// it, on or off, and clears the reserved value's other bits as it always did.
TEST(DefaultButtons, BasicGroupResetKeepsThePerMonitorOption) {
  const struct {
    std::int32_t before, after;
  } cases[] = {{0x00010007, 1}, {0x00010006, 0}, {1, 1}, {0, 0}};
  for (const auto& c : cases) {
    CFakeSystem system;
    CZelData record(system);
    LoadNonDefaults(&record);
    record.m_nReserved = c.before;
    ResetBasicGroup(&record);
    EXPECT_EQ(record.m_nReserved, c.after) << std::hex << c.before;
  }
}

TEST(DefaultButtons, ExtendedGroupResetSetsTheFoldersAndTheMode) {
  CFakeSystem system;
  CZelData record(system);
  LoadNonDefaults(&record);
  system.currentDir = "C:\\install";  // the defaults resolve against the folder of the moment
  const SettingsControls shown = ResetExtendedGroup(&record);
  EXPECT_EQ(shown.workFolder, "C:\\install\\");
  EXPECT_EQ(shown.pluginFolder, "C:\\install\\");
  EXPECT_EQ(shown.modeIndex, 0);
  EXPECT_EQ(shown.positionIndex, 0);           // the basic group stays
  EXPECT_EQ(shown.interval, 1000);
  EXPECT_EQ(shown.baseWallpaper, "D:\\base.bmp");
  EXPECT_TRUE(shown.shutdownBase);
  EXPECT_EQ(record.m_tStamp, 0);
}

TEST(HelpTexts, EightFieldsHaveTheirOwnTextInShiftJis) {
  const testing::CRcTexts rc;
  const auto help = [&rc](int id) { return testing::Cp932(rc.Text(HelpTextFor(id))); };
  std::set<std::string> texts;
  for (int id : {IDC_POSITION, IDC_MIRROR, IDC_INTERVAL, IDC_BRIGHTNESS, IDC_BASE_WALLPAPER, IDC_WORK_FOLDER,
                 IDC_PLUGIN_FOLDER, IDC_MODE}) {
    ASSERT_NE(HelpTextFor(id), 0) << id;
    ASSERT_FALSE(help(id).empty()) << id;
    texts.insert(help(id));
  }
  EXPECT_EQ(texts.size(), 8u);
  for (int id : {IDC_INTERVAL_SPIN, IDC_BRIGHTNESS_SPIN, IDC_SHUTDOWN_BASE, IDC_HELP_TEXT, 1, 2}) {
    EXPECT_EQ(HelpTextFor(id), 0) << id;
  }
  // Line breaks are plain LF; the lines naming the cases start with an ideographic space (81 40)
  // and the quotes are the full-width right double quotation mark (81 68).
  const std::string interval = help(IDC_INTERVAL);
  EXPECT_EQ(interval.find('\r'), std::string::npos);
  const std::size_t cases = interval.find("\n\x81\x40");
  ASSERT_NE(cases, std::string::npos) << interval;
  EXPECT_EQ(interval.substr(cases + 1), "　設定画面の実行中、更新間隔 0 の巡回リスト、\n　変更を Windows が知らせないフォルダ。\n\n初期値は”500”です。");
  EXPECT_NE(interval.find("\x81\x68" "200\x81\x60" "9999\x81\x68"), std::string::npos) << interval;
  EXPECT_NE(help(IDC_BASE_WALLPAPER).find("”data\\common.bmp”"), std::string::npos);
  // The two display-position lists' texts name every item of their list.
  for (int item : kPositionItems) {
    const std::string name = testing::Cp932(rc.Text(item));
    EXPECT_NE(help(IDC_POSITION).find("”" + name + "”"), std::string::npos) << name;
  }
  for (int item : kMirrorItems) {
    const std::string name = testing::Cp932(rc.Text(item));
    EXPECT_NE(help(IDC_MIRROR).find("”" + name + "”"), std::string::npos) << name;
  }
}

TEST(SaveFailureTexts, TheScriptsWordEachFailureWithTheFileItNames) {
  // The file name goes in as it is: a "%s" in it is not taken for another value.
  struct Case {
    int id;
    std::string path;
    std::string shown;
  };
  const Case cases[] = {
      {IDS_SETTINGS_WRITE_FAILED, "C:\\zel\\root_zel_set.dat",
       "設定データの書き込みに失敗しました。To[C:\\zel\\root_zel_set.dat]"},
      {IDS_SCHEDULE_WRITE_FAILED, "zel_Daily.dat", "設定データの出力に失敗しました。[zel_Daily.dat]"},
      {IDS_SCHEDULE_WRITE_FAILED, "%s_zel_EveryMon.dat", "設定データの出力に失敗しました。[%s_zel_EveryMon.dat]"},
  };
  const testing::CRcTexts texts;
  for (const Case& c : cases) EXPECT_EQ(testing::Cp932(texts.Text(c.id, {texts.Shown(c.path)})), c.shown) << c.path;
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// The English help texts name the items of their lists as the lists show them, in straight
// quotes, and every English text of the scripts is free of Japanese and of "?" (which a text the
// code page spoilt would show).
TEST(EnglishTexts, HelpNamesTheListItemsAndNoTextHoldsJapaneseOrAQuestionMark) {
  const testing::CRcTexts english(testing::RcLanguage::kEnglish);
  const std::wstring positionHelp = english.Text(HelpTextFor(IDC_POSITION));
  for (int item : kPositionItems) {
    EXPECT_NE(positionHelp.find(L"\"" + english.Text(item) + L"\""), std::wstring::npos) << item;
  }
  const std::wstring mirrorHelp = english.Text(HelpTextFor(IDC_MIRROR));
  for (int item : kMirrorItems) {
    EXPECT_NE(mirrorHelp.find(L"\"" + english.Text(item) + L"\""), std::wstring::npos) << item;
  }
  EXPECT_NE(english.Text(HelpTextFor(IDC_MODE)).find(L"\"" + english.Text(ModeNameId(kDaily)) + L"\""),
            std::wstring::npos);
  // The words of Windows' own desktop settings.
  const wchar_t* const positions[] = {L"Center", L"Tile", L"Stretch", L"Fill", L"Fit"};
  for (int i = 0; i < kPositionItemCount; ++i) EXPECT_EQ(english.Text(kPositionItems[i]), positions[i]);

  const testing::CRcTexts japanese(testing::RcLanguage::kJapanese);
  ASSERT_FALSE(english.Ids().empty());
  EXPECT_EQ(english.Ids(), japanese.Ids());
  for (int id : english.Ids()) {
    const std::wstring text = english.Text(id);
    EXPECT_FALSE(text.empty()) << id;
    EXPECT_EQ(text.find(L'?'), std::wstring::npos) << id;
    for (wchar_t c : text) EXPECT_FALSE((c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) << id;
  }
}

// The mode dialog's 更新 writes the option into the stored file alone: the file's other values and
// the reserved value's other bits stay as stored, whatever the main dialog shows unsaved.
TEST(PerMonitorOption, SavedIntoTheStoredFileWithEverythingElseAsStored) {
  const struct {
    std::int32_t stored;
    bool on;
    std::int32_t want;
  } cases[] = {{0x00010006, true, 0x00010007}, {0x00010007, false, 0x00010006}, {0x00010007, true, 0x00010007},
               {static_cast<std::int32_t>(0x80000000u), true, static_cast<std::int32_t>(0x80000001u)}};
  for (const auto& c : cases) {
    CFakeSystem system;
    CZelData stored(system);
    LoadNonDefaults(&stored);
    stored.m_nReserved = c.stored;
    ASSERT_EQ(stored.SaveSettings().outcome, SaveOutcome::kSaved);
    EXPECT_EQ(SavePicturePerMonitor(system, c.on).outcome, SaveOutcome::kSaved);
    CZelData read(system);
    ASSERT_TRUE(read.LoadSettings());
    EXPECT_EQ(read.m_nReserved, c.want) << std::hex << c.stored;
    EXPECT_EQ(read.m_nPosition, 0);
    EXPECT_EQ(read.m_nInterval, 1000);
    EXPECT_EQ(read.m_nBrightness, 40);
    EXPECT_EQ(read.GetBaseWallpaper(), "D:\\base.bmp");
    EXPECT_EQ(read.m_bShutdownBase, 1);
    EXPECT_EQ(read.m_nMode, kLoop);
  }
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// The two pause check boxes show bits 1 and 2 of the reserved value and store them back with
// every other bit as the record holds it (the per-monitor option in bit 0 among them).
TEST(PauseOptionBoxes, ShowTheirBitsAndStoreThemWithEveryOtherBitKept) {
  const struct {
    std::int32_t stored;
    bool battery, fullScreen;  // as the boxes are then ticked
    std::int32_t want;
  } cases[] = {
      {0, true, false, 2},
      {0, false, true, 4},
      {1, true, true, 7},
      {7, false, false, 1},
      {static_cast<std::int32_t>(0x80010103u), false, true, static_cast<std::int32_t>(0x80010105u)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    CFakeSystem system;
    CZelData record(system);
    record.m_nReserved = c.stored;
    SettingsControls controls = ControlsFromRecord(record);
    EXPECT_EQ(controls.noChangeOnBattery, (c.stored & 2) != 0);
    EXPECT_EQ(controls.noChangeInFullScreen, (c.stored & 4) != 0);
    controls.noChangeOnBattery = c.battery;
    controls.noChangeInFullScreen = c.fullScreen;
    StoreControlsInRecord(system, controls, &record);
    EXPECT_EQ(record.m_nReserved, c.want) << std::hex << record.m_nReserved;
    EXPECT_EQ(ControlsFromRecord(record).noChangeOnBattery, c.battery);
    EXPECT_EQ(ControlsFromRecord(record).noChangeInFullScreen, c.fullScreen);
  }
}

TEST(PauseOptionBoxes, TheBasicResetClearsThemAndKeepsThePerMonitorOption) {
  CFakeSystem system;
  CZelData record(system);
  record.m_nReserved = 7;
  const SettingsControls shown = ResetBasicGroup(&record);
  EXPECT_FALSE(shown.noChangeOnBattery);
  EXPECT_FALSE(shown.noChangeInFullScreen);
  EXPECT_EQ(record.m_nReserved, 1);
}

}  // namespace
}  // namespace zel
