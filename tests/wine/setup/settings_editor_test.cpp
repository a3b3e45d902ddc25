// The settings editor ZEL_setup.exe as a user meets it: the real program runs in a scratch
// installation folder and its main settings dialog is driven from here.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "cases/position_lists.h"
#include "setup/dialog_driver.h"
#include "setup/remote_controls.h"
#include "setup/resource.h"
#include "support/bench.h"
#include "support/editor_fixture.h"
#include "win/named_objects.h"

namespace zel {
namespace {

using bench::kMainCaption;

using bench::SettingsFile;

SettingsFile NonDefaultSettings() {
  SettingsFile file;
  file.stamp = 12345;
  file.position = 1;
  file.interval = 750;
  file.brightness = 80;
  file.reserved = 77;
  file.shutdownBase = 1;
  file.mode = 1;
  file.baseWallpaper = "D:\\壁紙\\base.bmp";
  file.workFolder = "D:\\work\\";
  file.pluginFolder = "D:\\spi\\";
  return file;
}

// The size of a text in dialog units as the dialog shows it on a Japanese Windows, line by line
// and without word wrap. The dialogs' font "ＭＳ Ｐゴシック" is not there under Wine; IPA's
// proportional Gothic (the screenshots' stand-in) is measured in its place, at the dialogs' 9
// points, against its own dialog base units. So the result does not depend on the font Wine
// picks in the tests' prefix.
struct TextUnits {
  double width;
  double height;
};
TextUnits TextInDialogUnits(const std::string& text) {
  HDC screen = ::GetDC(nullptr);
  const int height = -::MulDiv(9, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
  HFONT font = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY,
                             FF_DONTCARE, L"IPAPGothic");
  HGDIOBJ old = ::SelectObject(screen, font);
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(screen, LF_FACESIZE, face);
  EXPECT_STREQ(face, L"IPAPGothic") << "the font fonts-ipafont-gothic is missing";
  // The base units as the system derives them from a dialog's font.
  SIZE letters;
  ::GetTextExtentPoint32W(screen, L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  const double baseX = (letters.cx / 26 + 1) / 2;
  TEXTMETRICW metrics;
  ::GetTextMetricsW(screen, &metrics);
  const double baseY = metrics.tmHeight;
  const std::wstring wide = bench::Wide(text);
  RECT r = {0, 0, 0, 0};
  ::DrawTextW(screen, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  ::SelectObject(screen, old);
  ::DeleteObject(font);
  ::ReleaseDC(nullptr, screen);
  return {(r.right - r.left) * 4.0 / baseX, (r.bottom - r.top) * 8.0 / baseY};
}

// A text is shown whole in a control of the given size in dialog units, less what the control
// keeps for itself (a list's button, a check box's box).
void ExpectTextFits(const std::string& text, int width, int height, int reservedWidth = 0) {
  const TextUnits size = TextInDialogUnits(text);
  EXPECT_LE(size.width + reservedWidth, width) << "cut in width: " << text;
  EXPECT_LE(size.height, height) << "cut in height: " << text;
}

// What a closed list and a check box keep for their button or box, in dialog units.
constexpr int kListButtonUnits = 14;
constexpr int kCheckBoxUnits = 14;
// What a push button keeps for its edges.
constexpr int kPushButtonUnits = 4;
// The help text's size in the dialog template.
constexpr int kHelpWidth = 310;
constexpr int kHelpHeight = 92;

class SettingsEditor : public bench::CEditorFixture {
 protected:
  std::string SettingsPath() const { return m_scratch / bench::UserFile("zel_set.dat"); }
  void WriteSettings(const SettingsFile& file) const {
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), file.Bytes());
  }
  std::string SettingsBytes() const { return m_scratch.ReadFile(bench::UserFile("zel_set.dat")); }

  // The dialog closes and the program ends.
  void ExpectEditorEnds() {
    EXPECT_TRUE(bench::WaitUntilHidden(m_hMain)) << "the dialog stays open";
    EXPECT_EQ(m_editor.Wait(15000), 0) << "the editor did not end";
  }

  HWND Item(int id) const { return ::GetDlgItem(m_hMain, id); }
  std::string Text(int id) const { return bench::WindowText(Item(id)); }
  void Type(int id, const std::string& text) const { bench::SetWindowText(Item(id), text); }
  void Click(int id) const { bench::Click(Item(id)); }
  bool IsChecked(int id) const { return ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Waits until a control shows text; false when it does not within a few seconds.
  bool WaitForText(int id, const std::string& text) const {
    return bench::WaitUntil([&] { return Text(id) == text; }, 10000);
  }
};

constexpr const char kPositionHelp[] =
    "壁紙を表示する際の形式を、\n"
    "　”中央”、”並べる”、”画面の大きさにあわせる”、\n"
    "　”画面全体に拡大”、”画面に収める”\n"
    "から選択します。\n"
    "”画面全体に拡大”は縦横比を保ったまま画面全体を覆うように拡大し、\n"
    "はみ出した部分は上下または左右で均等に切り取ります。\n"
    "”画面に収める”は縦横比を保ったまま画面に収まるように拡大し、\n"
    "余白はデスクトップの背景色になります。\n"
    "\n"
    "初期値は”画面の大きさにあわせる”です。";
constexpr const char kMirrorHelp[] =
    "壁紙を鏡像と並べて横２倍にして表示するかを、\n"
    "　”鏡像なし”、”右に鏡像”、”左に鏡像”\n"
    "から選択します。\n"
    "”右に鏡像”は元の画像の右に、”左に鏡像”は左に、\n"
    "左右を反転した画像を並べます。\n"
    "並べた画像が、左の欄の形式で表示されます。\n"
    "\n"
    "初期値は”鏡像なし”です。";
constexpr const char kIntervalHelp[] =
    "次の変更の時刻が分からないときに確認する間隔\n"
    "（単位：msec）を”200～9999”の範囲で指定します。\n"
    "ZEL はふだん、壁紙が変わりうる時刻まで休みます。\n"
    "この間隔で確認するのは次のときだけです：\n"
    "　設定画面の実行中、更新間隔 0 の巡回リスト、\n"
    "　変更を Windows が知らせないフォルダ。\n"
    "\n"
    "初期値は”500”です。";
constexpr const char kBaseWallpaperHelp[] =
    "その日の壁紙が見つからなかった場合に\n"
    "代わりに表示する壁紙を指定します。\n"
    "\n"
    "初期値はインストールフォルダの”data\\common.bmp”です。";

TEST_F(SettingsEditor, DialogHasItsControlsInTabOrderWithTheirTextsAndPlaces) {
  // Put the mouse somewhere known first: a display nobody has touched may not have told Wine
  // where its pointer is yet.
  ASSERT_TRUE(::SetCursorPos(430, 370));
  StartEditor();
  EXPECT_EQ(bench::WindowText(m_hMain), kMainCaption);
  const LONG style = ::GetWindowLongA(m_hMain, GWL_STYLE);
  const LONG exStyle = ::GetWindowLongA(m_hMain, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
  // Opened centred on the mouse.
  RECT frame;
  ::GetWindowRect(m_hMain, &frame);
  POINT mouse;
  ::GetCursorPos(&mouse);
  EXPECT_NEAR((frame.left + frame.right) / 2, mouse.x, 2);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, mouse.y, 2);
  const LRESULT defaultId = ::SendMessageW(m_hMain, DM_GETDEFID, 0, 0);
  EXPECT_EQ(HIWORD(defaultId), DC_HASDEFID);
  EXPECT_EQ(LOWORD(defaultId), IDCANCEL);  // Enter means 取り消し

  const struct {
    int id;
    const char* kind;
    const char* text;  // null: not compared (fields filled from the record)
    int x, y, w, h;
  } table[] = {
      {-1, "Static", "壁紙表示位置：", 11, 19, 62, 12},
      {IDC_POSITION, "ComboBox", nullptr, 78, 19, 116, 0},
      {IDC_MIRROR, "ComboBox", nullptr, 198, 19, 58, 0},
      {-1, "Static", "チェック間隔(msec)：", 11, 35, 62, 12},
      {IDC_INTERVAL, "Edit", nullptr, 78, 35, 18, 12},
      {IDC_INTERVAL_SPIN, "msctls_updown32", nullptr, 98, 35, 9, 12},
      {-1, "Static", "輝度(％）：", 176, 35, 46, 12},
      {IDC_BRIGHTNESS, "Edit", nullptr, 226, 35, 18, 12},
      {IDC_BRIGHTNESS_SPIN, "msctls_updown32", nullptr, 247, 35, 9, 12},
      {-1, "Static", "基本の壁紙：", 11, 51, 62, 12},
      {IDC_BASE_WALLPAPER, "Edit", nullptr, 78, 51, 166, 12},
      {IDC_BROWSE_BASE_WALLPAPER, "Button", "...", 248, 51, 8, 12},
      {IDC_SHUTDOWN_BASE, "Button", "シャットダウン／ログアウト時には基本の壁紙にする", 78, 70, 178, 10},
      {IDC_NO_CHANGE_ON_BATTERY, "Button", "バッテリー駆動中は壁紙を変えない", 78, 82, 230, 10},
      {IDC_NO_CHANGE_IN_FULL_SCREEN, "Button", "全画面のプログラムの実行中は壁紙を変えない", 78, 94, 230, 10},
      {IDC_BASIC_DEFAULTS, "Button", "基本設定を\n初期値に戻す", 264, 18, 50, 46},
      {IDC_BASIC_GROUP, "Button", "基本設定", 7, 7, 317, 104},
      {IDC_WORK_FOLDER_LABEL, "Static", "作業フォルダ：", 11, 127, 62, 12},
      {IDC_WORK_FOLDER, "Edit", nullptr, 78, 127, 166, 12},
      {IDC_BROWSE_WORK_FOLDER, "Button", "...", 248, 127, 8, 12},
      {IDC_PLUGIN_FOLDER_LABEL, "Static", "プラグインフォルダ：", 11, 143, 62, 12},
      {IDC_PLUGIN_FOLDER, "Edit", nullptr, 78, 143, 166, 12},
      {IDC_BROWSE_PLUGIN_FOLDER, "Button", "...", 248, 143, 8, 12},
      {IDC_MODE_LABEL, "Static", "変更モード：", 11, 159, 62, 12},
      {IDC_MODE, "ComboBox", nullptr, 78, 159, 147, 0},
      {IDC_MODE_DETAILS, "Button", "詳細", 228, 159, 28, 13},
      {IDC_EXTENDED_DEFAULTS, "Button", "拡張設定を\n初期値に戻す", 264, 127, 50, 46},
      {IDC_EXTENDED_GROUP, "Button", "拡張設定", 7, 116, 317, 61},
      {IDC_NEXT_KEY_LABEL, "Static", "次の壁紙のショートカットキー：", 11, 184, 100, 12},
      {IDC_NEXT_KEY, "msctls_hotkey32", nullptr, 114, 183, 76, 12},
      {IDC_NEXT_KEY_CREATE, "Button", "作成・更新", 194, 182, 44, 14},
      {IDC_NEXT_KEY_REMOVE, "Button", "削除", 242, 182, 30, 14},
      {IDC_HELP_TEXT, "Static", nullptr, 10, 208, 310, 92},
      {IDC_HELP_FRAME, "Button", "", 7, 200, 317, 105},
      {1, "Button", "更新して閉じる", 7, 308, 50, 14},
      {2, "Button", "取り消し", 60, 308, 32, 14},
  };
  const std::vector<HWND> children = bench::Children(m_hMain);
  ASSERT_EQ(children.size(), std::size(table));

  // Pixels per dialog unit, from the frame of the basic group (317 x 104 units).
  RECT group;
  ::GetWindowRect(Item(IDC_BASIC_GROUP), &group);
  const double unitX = (group.right - group.left) / 317.0;
  const double unitY = (group.bottom - group.top) / 104.0;
  POINT origin = {0, 0};
  ::ClientToScreen(m_hMain, &origin);

  for (std::size_t i = 0; i < children.size(); ++i) {
    const auto& want = table[i];
    SCOPED_TRACE(testing::Message() << "control " << i << " id " << want.id);
    EXPECT_EQ(static_cast<short>(::GetDlgCtrlID(children[i])), want.id);
    EXPECT_EQ(bench::ClassName(children[i]), want.kind);
    if (want.text != nullptr) {
      EXPECT_EQ(bench::WindowText(children[i]), want.text);
    }
    RECT r;
    ::GetWindowRect(children[i], &r);
    EXPECT_NEAR(r.left - origin.x, want.x * unitX, 2.0);
    EXPECT_NEAR(r.top - origin.y, want.y * unitY, 2.0);
    // Wine's up-down control gives itself a width of its own.
    if (want.kind != std::string("msctls_updown32")) {
      EXPECT_NEAR(r.right - r.left, want.w * unitX, 2.0);
    }
    if (want.h != 0) {  // lists are measured closed: their height is not the template's
      EXPECT_NEAR(r.bottom - r.top, want.h * unitY, 2.0);
    }
  }
  // No text is cut: the labels, the check box and every item of the three lists.
  for (const auto& want : table) {
    if (want.kind == std::string("Static") && want.text != nullptr) ExpectTextFits(want.text, want.w, want.h);
    if (want.id == IDC_SHUTDOWN_BASE || want.id == IDC_NO_CHANGE_ON_BATTERY || want.id == IDC_NO_CHANGE_IN_FULL_SCREEN) {
      ExpectTextFits(want.text, want.w, want.h, kCheckBoxUnits);
    }
    if (want.id == IDC_NEXT_KEY_CREATE || want.id == IDC_NEXT_KEY_REMOVE) {
      ExpectTextFits(want.text, want.w, want.h, kPushButtonUnits);
    }
    if (want.id == IDC_POSITION || want.id == IDC_MIRROR || want.id == IDC_MODE) {
      const int count = static_cast<int>(::SendMessageW(Item(want.id), CB_GETCOUNT, 0, 0));
      ASSERT_GT(count, 0) << want.id;
      for (int item = 0; item < count; ++item) {
        ExpectTextFits(bench::ListItemText(Item(want.id), item), want.w, 12, kListButtonUnits);
      }
    }
  }
  // The check interval and brightness fields take no typing, only their spins move them.
  EXPECT_TRUE(::GetWindowLongA(Item(IDC_INTERVAL), GWL_STYLE) & ES_READONLY);
  EXPECT_TRUE(::GetWindowLongA(Item(IDC_BRIGHTNESS), GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(::SendMessageW(Item(IDC_INTERVAL_SPIN), UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(Item(IDC_INTERVAL)));
  EXPECT_EQ(::SendMessageW(Item(IDC_BRIGHTNESS_SPIN), UDM_GETBUDDY, 0, 0),
            reinterpret_cast<LRESULT>(Item(IDC_BRIGHTNESS)));
  const LRESULT range = ::SendMessageW(Item(IDC_INTERVAL_SPIN), UDM_GETRANGE, 0, 0);
  EXPECT_EQ(static_cast<short>(HIWORD(range)), 200);
  EXPECT_EQ(static_cast<short>(LOWORD(range)), 9999);
  const LRESULT brightnessRange = ::SendMessageW(Item(IDC_BRIGHTNESS_SPIN), UDM_GETRANGE, 0, 0);
  EXPECT_EQ(static_cast<short>(HIWORD(brightnessRange)), 1);
  EXPECT_EQ(static_cast<short>(LOWORD(brightnessRange)), 100);

  Click(IDCANCEL);
  ExpectEditorEnds();
}

TEST_F(SettingsEditor, ShowsTheStoredSettings) {
  WriteSettings(NonDefaultSettings());
  StartEditor();
  EXPECT_EQ(Text(IDC_POSITION), "並べる");
  EXPECT_EQ(Text(IDC_MIRROR), "鏡像なし");
  EXPECT_EQ(Text(IDC_INTERVAL), "750");
  EXPECT_EQ(Text(IDC_BRIGHTNESS), "80");
  EXPECT_EQ(Text(IDC_BASE_WALLPAPER), "D:\\壁紙\\base.bmp");
  EXPECT_TRUE(IsChecked(IDC_SHUTDOWN_BASE));
  EXPECT_EQ(Text(IDC_WORK_FOLDER), "D:\\work\\");
  EXPECT_EQ(Text(IDC_PLUGIN_FOLDER), "D:\\spi\\");
  EXPECT_EQ(Text(IDC_MODE), "日指定");  // stored mode 1 is the fourth item of the list
  const char* const modes[] = {"日めくり（月日指定）", "曜日指定", "月指定", "日指定",
                               "時指定",             "分指定",   "組み合わせ", "巡回",
                               "日の出・日の入り"};
  ASSERT_EQ(::SendMessageW(Item(IDC_MODE), CB_GETCOUNT, 0, 0), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(bench::ListItemText(Item(IDC_MODE), i), modes[i]) << i;
  const char* const positions[] = {"中央", "並べる", "画面の大きさにあわせる", "画面全体に拡大", "画面に収める"};
  ASSERT_EQ(::SendMessageW(Item(IDC_POSITION), CB_GETCOUNT, 0, 0), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bench::ListItemText(Item(IDC_POSITION), i), positions[i]) << i;
  const char* const mirrors[] = {"鏡像なし", "右に鏡像", "左に鏡像"};
  ASSERT_EQ(::SendMessageW(Item(IDC_MIRROR), CB_GETCOUNT, 0, 0), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bench::ListItemText(Item(IDC_MIRROR), i), mirrors[i]) << i;
  Click(IDCANCEL);
  ExpectEditorEnds();
}

TEST_F(SettingsEditor, StoredModeIsReadByItsLowFourBits) {
  SettingsFile file = NonDefaultSettings();
  file.mode = 19;  // low four bits 3: 月指定
  WriteSettings(file);
  StartEditor();
  EXPECT_EQ(Text(IDC_MODE), "月指定");
  Click(IDCANCEL);
  ExpectEditorEnds();
}

TEST_F(SettingsEditor, EveryStoredPositionShowsInTheTwoListsAndIsSavedAgain) {
  for (const auto& row : cases::kPositionListRows) {
    SCOPED_TRACE(row.stored);
    SettingsFile file = NonDefaultSettings();
    file.position = row.stored;
    WriteSettings(file);
    StartEditor();
    EXPECT_EQ(Text(IDC_POSITION), row.position);
    EXPECT_EQ(Text(IDC_MIRROR), row.mirror);
    Click(IDOK);
    ExpectEditorEnds();
    SettingsFile stored;
    ASSERT_TRUE(SettingsFile::Parse(SettingsBytes(), &stored));
    EXPECT_EQ(stored.position, row.stored);
    EXPECT_NE(stored.stamp, file.stamp);  // saved anew
    ASSERT_TRUE(bench::WaitForNoEditor());
  }
}

TEST_F(SettingsEditor, PositionTheListsCannotShowSelectsNothingAndIsSavedUnchanged) {
  for (std::int32_t value : {77, -1}) {
    SCOPED_TRACE(value);
    SettingsFile file = NonDefaultSettings();
    file.position = value;
    WriteSettings(file);
    StartEditor();
    EXPECT_EQ(::SendMessageW(Item(IDC_POSITION), CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(::SendMessageW(Item(IDC_MIRROR), CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(Text(IDC_POSITION), "");
    EXPECT_EQ(Text(IDC_MIRROR), "");
    ::SendMessageW(Item(IDC_BRIGHTNESS_SPIN), UDM_SETPOS32, 0, 60);  // another field is edited and saved
    Click(IDOK);
    ExpectEditorEnds();
    SettingsFile stored;
    ASSERT_TRUE(SettingsFile::Parse(SettingsBytes(), &stored));
    EXPECT_EQ(stored.position, value);
    EXPECT_EQ(stored.brightness, 60);
    ASSERT_TRUE(bench::WaitForNoEditor());
  }
}

TEST_F(SettingsEditor, ChoicesInThePositionListsAreShownAndStored) {
  const struct {
    std::int32_t before;
    int firstList, firstIndex;
    int secondList, secondIndex;  // 0: no second choice
    const char* position;         // the lists after the choices
    const char* mirror;
    std::int32_t stored;
  } cases[] = {
      // One list chosen while the other shows nothing: the other shows its default at once.
      {77, IDC_POSITION, 3, 0, 0, "画面全体に拡大", "鏡像なし", 9},
      {77, IDC_MIRROR, 2, 0, 0, "画面の大きさにあわせる", "左に鏡像", 8},
      // A choice keeps the other list's selection.
      {5, IDC_POSITION, 4, 0, 0, "画面に収める", "右に鏡像", 12},
      {10, IDC_MIRROR, 2, 0, 0, "画面に収める", "左に鏡像", 14},
      {-1, IDC_POSITION, 0, IDC_MIRROR, 1, "中央", "右に鏡像", 3},
      {0, IDC_MIRROR, 1, IDC_POSITION, 3, "画面全体に拡大", "右に鏡像", 11},
      {13, IDC_POSITION, 1, IDC_MIRROR, 0, "並べる", "鏡像なし", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.before << ", result " << c.stored);
    SettingsFile file = NonDefaultSettings();
    file.position = c.before;
    WriteSettings(file);
    StartEditor();
    bench::ChooseItem(m_hMain, c.firstList, c.firstIndex);
    if (c.secondList != 0) bench::ChooseItem(m_hMain, c.secondList, c.secondIndex);
    EXPECT_TRUE(WaitForText(IDC_POSITION, c.position)) << Text(IDC_POSITION);
    EXPECT_TRUE(WaitForText(IDC_MIRROR, c.mirror)) << Text(IDC_MIRROR);
    Click(IDOK);
    ExpectEditorEnds();
    SettingsFile stored;
    ASSERT_TRUE(SettingsFile::Parse(SettingsBytes(), &stored));
    EXPECT_EQ(stored.position, c.stored);
    ASSERT_TRUE(bench::WaitForNoEditor());
  }
}

TEST_F(SettingsEditor, UpdateStoresTheControlsWithANewStamp) {
  WriteSettings(NonDefaultSettings());
  m_scratch.MakeFolder("壁紙表");
  StartEditor();
  bench::ChooseItem(m_hMain, IDC_POSITION, 0);                 // 中央
  ::SendMessageW(Item(IDC_INTERVAL_SPIN), UDM_SETPOS32, 0, 1234);
  ::SendMessageW(Item(IDC_BRIGHTNESS_SPIN), UDM_SETPOS32, 0, 55);
  Type(IDC_BASE_WALLPAPER, "pics\\base.bmp");                       // relative: made a full path
  Click(IDC_SHUTDOWN_BASE);                                         // unchecks the stored flag
  Type(IDC_WORK_FOLDER, "C:\\work");                              // no trailing backslash
  Type(IDC_PLUGIN_FOLDER, m_scratch / "壁紙表");                     // 表 ends in the byte 0x5C
  bench::ChooseItem(m_hMain, IDC_MODE, 1);                 // 曜日指定
  ASSERT_TRUE(bench::WaitUntil([&] { return !IsChecked(IDC_SHUTDOWN_BASE); }, 5000));
  EXPECT_EQ(Text(IDC_INTERVAL), "1234");

  const std::int32_t before = static_cast<std::int32_t>(std::time(nullptr));
  Click(IDOK);
  ExpectEditorEnds();
  const std::int32_t after = static_cast<std::int32_t>(std::time(nullptr));

  SettingsFile stored;
  ASSERT_TRUE(SettingsFile::Parse(SettingsBytes(), &stored));
  EXPECT_GE(stored.stamp, before);
  EXPECT_LE(stored.stamp, after);
  EXPECT_EQ(stored.position, 0);
  EXPECT_EQ(stored.interval, 1234);
  EXPECT_EQ(stored.brightness, 55);
  EXPECT_EQ(stored.reserved, 77);  // as loaded
  EXPECT_EQ(stored.shutdownBase, 0);
  EXPECT_EQ(stored.mode, 2);
  EXPECT_EQ(stored.baseWallpaper, m_scratch / "pics\\base.bmp");
  EXPECT_EQ(stored.workFolder, "C:\\work\\");
  EXPECT_EQ(stored.pluginFolder, m_scratch / "壁紙表\\");
  EXPECT_FALSE(m_scratch.Exists(bench::UserFile("zel_set.dat.new")));
}

// The two pause check boxes round trip through the settings file in bits 1 and 2 of the reserved
// value: every other bit (the per-monitor option in bit 0, bits of no meaning yet) stays as
// stored, and the basic reset clears them and keeps bit 0.
TEST_F(SettingsEditor, PauseOptionsRoundTripInTheirBitsAndTheBasicResetClearsThem) {
  SettingsFile file = NonDefaultSettings();
  file.reserved = static_cast<std::int32_t>(0x80000103u);  // bit 0, on battery, bits 8 and 31
  WriteSettings(file);
  StartEditor();
  EXPECT_TRUE(IsChecked(IDC_NO_CHANGE_ON_BATTERY));
  EXPECT_FALSE(IsChecked(IDC_NO_CHANGE_IN_FULL_SCREEN));
  Click(IDC_NO_CHANGE_ON_BATTERY);
  Click(IDC_NO_CHANGE_IN_FULL_SCREEN);
  ASSERT_TRUE(bench::WaitUntil([&] { return IsChecked(IDC_NO_CHANGE_IN_FULL_SCREEN); }, 5000));
  ASSERT_TRUE(bench::WaitUntil([&] { return !IsChecked(IDC_NO_CHANGE_ON_BATTERY); }, 5000));
  Click(IDOK);
  ExpectEditorEnds();
  SettingsFile stored;
  ASSERT_TRUE(SettingsFile::Parse(SettingsBytes(), &stored));
  EXPECT_EQ(static_cast<std::uint32_t>(stored.reserved), 0x80000105u);
  EXPECT_EQ(stored.position, file.position);
  EXPECT_EQ(stored.shutdownBase, 1);

  StartEditor();
  EXPECT_FALSE(IsChecked(IDC_NO_CHANGE_ON_BATTERY));
  EXPECT_TRUE(IsChecked(IDC_NO_CHANGE_IN_FULL_SCREEN));
  Click(IDC_NO_CHANGE_ON_BATTERY);
  ASSERT_TRUE(bench::WaitUntil([&] { return IsChecked(IDC_NO_CHANGE_ON_BATTERY); }, 5000));
  Click(IDC_BASIC_DEFAULTS);
  ASSERT_TRUE(bench::WaitUntil([&] { return !IsChecked(IDC_NO_CHANGE_ON_BATTERY); }, 5000));
  EXPECT_FALSE(IsChecked(IDC_NO_CHANGE_IN_FULL_SCREEN));
  Click(IDOK);
  ExpectEditorEnds();
  ASSERT_TRUE(SettingsFile::Parse(SettingsBytes(), &stored));
  EXPECT_EQ(stored.reserved, 1);
}

TEST_F(SettingsEditor, ChoosingTheLastModesStoresTheirValues) {
  const struct {
    int index;
    std::int32_t mode;
  } cases[] = {{6, 6}, {7, 7}, {8, 8}, {3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    StartEditor();
    bench::ChooseItem(m_hMain, IDC_MODE, c.index);
    Click(IDOK);
    ExpectEditorEnds();
    SettingsFile stored;
    ASSERT_TRUE(SettingsFile::Parse(SettingsBytes(), &stored));
    EXPECT_EQ(stored.mode, c.mode);
    ASSERT_TRUE(bench::WaitForNoEditor());
  }
}

TEST_F(SettingsEditor, CancelEnterAndEscapeWriteNothing) {
  enum class Way { kCancelButton, kEnterInAField, kEnterInAList, kEscape, kCloseBox };
  for (Way way : {Way::kCancelButton, Way::kEnterInAField, Way::kEnterInAList, Way::kEscape, Way::kCloseBox}) {
    SCOPED_TRACE(static_cast<int>(way));
    WriteSettings(NonDefaultSettings());
    StartEditor();
    Type(IDC_BASE_WALLPAPER, "C:\\other.bmp");
    Type(IDC_WORK_FOLDER, "C:\\elsewhere");
    bench::ChooseItem(m_hMain, IDC_MODE, 7);
    switch (way) {
      case Way::kCancelButton:
        Click(IDCANCEL);
        break;
      case Way::kEnterInAField:
        bench::FocusControl(m_hMain, Item(IDC_BASE_WALLPAPER));
        ASSERT_TRUE(WaitForText(IDC_HELP_TEXT, kBaseWallpaperHelp));
        bench::PressKey(Item(IDC_BASE_WALLPAPER), VK_RETURN);
        break;
      case Way::kEnterInAList:
        bench::PressKey(Item(IDC_POSITION), VK_RETURN);  // the list has the focus when the dialog opens
        break;
      case Way::kEscape:
        bench::PressKey(Item(IDC_WORK_FOLDER), VK_ESCAPE);
        break;
      case Way::kCloseBox:
        ::PostMessageA(m_hMain, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    ExpectEditorEnds();
    EXPECT_EQ(SettingsBytes(), NonDefaultSettings().Bytes());
    EXPECT_FALSE(m_scratch.Exists(bench::UserFile("zel_set.dat.new")));
    ASSERT_TRUE(bench::WaitForNoEditor());
  }
}

TEST_F(SettingsEditor, WithoutASettingsFileTheDefaultsShowAndCancelCreatesNone) {
  StartEditor();
  EXPECT_EQ(Text(IDC_POSITION), "画面の大きさにあわせる");
  EXPECT_EQ(Text(IDC_MIRROR), "鏡像なし");
  EXPECT_EQ(Text(IDC_INTERVAL), "500");
  EXPECT_EQ(Text(IDC_BRIGHTNESS), "100");
  EXPECT_EQ(Text(IDC_BASE_WALLPAPER), m_scratch / "data\\common.bmp");
  EXPECT_FALSE(IsChecked(IDC_SHUTDOWN_BASE));
  EXPECT_EQ(Text(IDC_WORK_FOLDER), m_scratch.Path());
  EXPECT_EQ(Text(IDC_PLUGIN_FOLDER), m_scratch.Path());
  EXPECT_EQ(Text(IDC_MODE), "日めくり（月日指定）");
  Click(IDCANCEL);
  ExpectEditorEnds();
  EXPECT_FALSE(m_scratch.Exists(bench::UserFile("zel_set.dat")));
}

TEST_F(SettingsEditor, DefaultButtonsResetTheirGroupAndShowTheRecordAgain) {
  SettingsFile file = NonDefaultSettings();
  file.position = 77;  // shown in neither list: the reset shows the default in both
  WriteSettings(file);
  StartEditor();
  Type(IDC_WORK_FOLDER, "D:\\typed");  // unsaved: the record still has D:\work\ .
  Click(IDC_BASIC_DEFAULTS);
  ASSERT_TRUE(WaitForText(IDC_INTERVAL, "500"));
  EXPECT_EQ(Text(IDC_POSITION), "画面の大きさにあわせる");
  EXPECT_EQ(Text(IDC_MIRROR), "鏡像なし");
  EXPECT_EQ(Text(IDC_BRIGHTNESS), "100");
  EXPECT_EQ(Text(IDC_BASE_WALLPAPER), m_scratch / "data\\common.bmp");
  EXPECT_TRUE(IsChecked(IDC_SHUTDOWN_BASE));  // the shutdown flag is no part of the basic group
  EXPECT_EQ(Text(IDC_WORK_FOLDER), "D:\\work\\");
  EXPECT_EQ(Text(IDC_PLUGIN_FOLDER), "D:\\spi\\");
  EXPECT_EQ(Text(IDC_MODE), "日指定");

  Click(IDC_EXTENDED_DEFAULTS);
  ASSERT_TRUE(WaitForText(IDC_MODE, "日めくり（月日指定）"));
  EXPECT_EQ(Text(IDC_WORK_FOLDER), m_scratch.Path());
  EXPECT_EQ(Text(IDC_PLUGIN_FOLDER), m_scratch.Path());
  EXPECT_EQ(Text(IDC_INTERVAL), "500");

  Click(IDOK);
  ExpectEditorEnds();
  SettingsFile stored;
  ASSERT_TRUE(SettingsFile::Parse(SettingsBytes(), &stored));
  EXPECT_EQ(stored.position, 2);
  EXPECT_EQ(stored.interval, 500);
  EXPECT_EQ(stored.brightness, 100);
  // 77 has bit 0, the loop's per-monitor option, which is no basic setting: it alone stays.
  EXPECT_EQ(stored.reserved, 1);
  EXPECT_EQ(stored.shutdownBase, 1);
  EXPECT_EQ(stored.baseWallpaper, m_scratch / "data\\common.bmp");
  EXPECT_EQ(stored.workFolder, m_scratch.Path());
  EXPECT_EQ(stored.mode, 0);
  EXPECT_NE(stored.stamp, 0);
}

TEST_F(SettingsEditor, HelpTextFollowsTheFocus) {
  StartEditor();
  // The display-position list has the focus from the start.
  EXPECT_TRUE(WaitForText(IDC_HELP_TEXT, kPositionHelp)) << Text(IDC_HELP_TEXT);
  ExpectTextFits(kPositionHelp, kHelpWidth, kHelpHeight);
  bench::FocusControl(m_hMain, Item(IDC_MIRROR));
  EXPECT_TRUE(WaitForText(IDC_HELP_TEXT, kMirrorHelp)) << Text(IDC_HELP_TEXT);
  ExpectTextFits(kMirrorHelp, kHelpWidth, kHelpHeight);
  bench::FocusControl(m_hMain, Item(IDC_INTERVAL));
  EXPECT_TRUE(WaitForText(IDC_HELP_TEXT, kIntervalHelp)) << Text(IDC_HELP_TEXT);
  bench::FocusControl(m_hMain, Item(IDC_BASE_WALLPAPER));
  EXPECT_TRUE(WaitForText(IDC_HELP_TEXT, kBaseWallpaperHelp)) << Text(IDC_HELP_TEXT);
  bench::FocusControl(m_hMain, Item(IDC_SHUTDOWN_BASE));  // a control without help text
  EXPECT_TRUE(WaitForText(IDC_HELP_TEXT, "")) << Text(IDC_HELP_TEXT);
  bench::FocusControl(m_hMain, Item(IDC_MODE));
  EXPECT_TRUE(WaitForText(IDC_HELP_TEXT, "壁紙変更モードを指定します。\n\n初期値は”日めくり（月日指定）”です。"));
  Click(IDCANCEL);
  ExpectEditorEnds();
}

TEST_F(SettingsEditor, SecondEditorEndsAtOnceAndShowsNothing) {
  StartEditor();
  EXPECT_TRUE(win::MutexExists(kEditorMutexName));
  bench::CProcess second = bench::Start(m_scratch / "ZEL_setup.exe", m_scratch.Path());
  ASSERT_TRUE(second.IsValid());
  EXPECT_EQ(second.Wait(10000), 0) << "the second editor did not end";
  EXPECT_EQ(bench::DialogsWithCaption(kMainCaption).size(), 1u);
  EXPECT_TRUE(::IsWindowVisible(m_hMain));
  EXPECT_TRUE(win::MutexExists(kEditorMutexName));

  Click(IDCANCEL);
  ExpectEditorEnds();
  EXPECT_TRUE(bench::WaitForNoEditor())
      << "the mutex outlives the editor";
}

TEST_F(SettingsEditor, WriteFailureIsReportedAndTheDialogStillCloses) {
  // A folder in place of the settings file: it cannot be replaced by a file.
  m_scratch.MakeFolder(bench::UserFile("zel_set.dat"));
  StartEditor();
  Click(IDOK);
  HWND box = bench::WaitForDialog("ZEL_setup");
  ASSERT_NE(box, nullptr) << "no message";
  EXPECT_EQ(::GetWindow(box, GW_OWNER), nullptr);
  const std::vector<std::string> texts = bench::MessageTexts(box);
  EXPECT_EQ(bench::MessageButtons(box).size(), 1u);
  const std::string expected = "設定データの書き込みに失敗しました。To[" + SettingsPath() + "]";
  EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << "expected " << expected;
  EXPECT_TRUE(::IsWindowVisible(m_hMain));  // the dialog waits for the message to be answered
  bench::Click(::GetDlgItem(box, IDOK));
  ExpectEditorEnds();
  EXPECT_TRUE(::GetFileAttributesA(SettingsPath().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_FALSE(m_scratch.Exists(bench::UserFile("zel_set.dat.new")));
}

TEST_F(SettingsEditor, SystemMenuCommandOpensTheAboutBox) {
  StartEditor();
  ::PostMessageA(m_hMain, WM_SYSCOMMAND, 16, 0);
  HWND about = bench::WaitForDialog("ZELのﾊﾞｰｼﾞｮﾝ情報");
  ASSERT_NE(about, nullptr);
  bool version = false;
  for (HWND child : bench::Children(about)) version = version || bench::WindowText(child) == "ZEL Version 1.0";
  EXPECT_TRUE(version);
  bench::Click(::GetDlgItem(about, IDOK));
  EXPECT_TRUE(bench::WaitUntilHidden(about));
  EXPECT_TRUE(::IsWindowVisible(m_hMain));
  Click(IDCANCEL);
  ExpectEditorEnds();
}

TEST_F(SettingsEditor, FolderChooserOpensOnTheFieldAndAddsTheBackslash) {
  m_scratch.MakeFolder("work");
  StartEditor();
  // Wine's folder chooser, on a busy machine, now and then opens on the desktop although it was
  // asked for the field's folder; that is Wine's doing, so the choice is made up to three times.
  bool chosen = false;
  for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
    Type(IDC_WORK_FOLDER, m_scratch / "work");
    Click(IDC_BROWSE_WORK_FOLDER);
    HWND browser = bench::WaitForOwnedDialog(m_hMain);
    ASSERT_NE(browser, nullptr) << "no folder browser";
    bool title = false;
    for (HWND child : bench::Children(browser)) {
      title = title || bench::WindowText(child) == "作業フォルダを指定してください。";
    }
    EXPECT_TRUE(title);
    ::Sleep(500);
    ::PostMessageA(browser, WM_COMMAND, IDOK, 0);  // takes the folder selected at the start
    EXPECT_TRUE(bench::WaitUntilHidden(browser));
    chosen = WaitForText(IDC_WORK_FOLDER, m_scratch / "work\\");
  }
  EXPECT_TRUE(chosen) << Text(IDC_WORK_FOLDER);

  // Cancelled: the field stays.
  Type(IDC_PLUGIN_FOLDER, "C:\\keep");
  Click(IDC_BROWSE_PLUGIN_FOLDER);
  HWND browser = bench::WaitForOwnedDialog(m_hMain);
  ASSERT_NE(browser, nullptr);
  ::PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(bench::WaitUntilHidden(browser));
  EXPECT_EQ(Text(IDC_PLUGIN_FOLDER), "C:\\keep");
  Click(IDCANCEL);
  ExpectEditorEnds();
}

TEST_F(SettingsEditor, FolderChooserKeepsTheFieldForAFolderWithoutAPathOnDisk) {
  StartEditor();
  Type(IDC_PLUGIN_FOLDER, "C:\\keep");
  Click(IDC_BROWSE_PLUGIN_FOLDER);
  HWND browser = bench::WaitForOwnedDialog(m_hMain);
  ASSERT_NE(browser, nullptr) << "no folder browser";
  HWND tree = ::FindWindowExA(browser, nullptr, WC_TREEVIEWA, nullptr);
  ASSERT_NE(tree, nullptr);
  // The desktop's "マイ コンピューター" is a folder of the shell with no path on disk.
  HTREEITEM computer = nullptr;
  ASSERT_TRUE(bench::WaitUntil(
      [&] {
        for (HTREEITEM item : bench::TreeChildren(tree, bench::TreeRoot(tree))) {
          if (bench::TreeItemText(tree, item) == "マイ コンピューター") computer = item;
        }
        return computer != nullptr;
      },
      10000));
  ::SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(computer));
  ::PostMessageA(browser, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(bench::WaitUntilHidden(browser));
  EXPECT_TRUE(bench::WaitUntil([&] { return ::IsWindowEnabled(m_hMain) != FALSE; }, 5000));
  EXPECT_EQ(Text(IDC_PLUGIN_FOLDER), "C:\\keep");
  Click(IDCANCEL);
  ExpectEditorEnds();
}

TEST_F(SettingsEditor, FileChooserTakesTheChosenFileAndKeepsTheCurrentFolder) {
  m_scratch.MakeFolder("pics");
  m_scratch.WriteFile("pics\\a.bmp", "BM");
  StartEditor();
  Type(IDC_BASE_WALLPAPER, m_scratch / "pics\\");  // a folder: the chooser lists its *.bmp files
  Click(IDC_BROWSE_BASE_WALLPAPER);
  HWND chooser = bench::WaitForOwnedDialog(m_hMain);
  ASSERT_NE(chooser, nullptr) << "no file chooser";
  EXPECT_EQ(bench::WindowText(chooser), "ファイル選択");
  // The file-name field (cmb13 of the explorer-style dialog) shows the wildcard, the folder list
  // the folder; the user types a name there and confirms.
  HWND nameField = ::GetDlgItem(chooser, cmb13);
  ASSERT_NE(nameField, nullptr);
  EXPECT_TRUE(bench::WaitUntil([&] { return bench::WindowText(nameField) == "*.bmp"; }, 10000))
      << bench::WindowText(nameField);
  EXPECT_EQ(bench::WindowText(::GetDlgItem(chooser, cmb2)), "pics");
  bench::SetWindowText(nameField, "a.bmp");
  ::PostMessageA(chooser, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(bench::WaitUntilHidden(chooser));
  EXPECT_TRUE(WaitForText(IDC_BASE_WALLPAPER, m_scratch / "pics\\a.bmp")) << Text(IDC_BASE_WALLPAPER);

  // A relative folder still resolves against the installation folder, not the chooser's.
  Type(IDC_WORK_FOLDER, "relative");
  Click(IDOK);
  ExpectEditorEnds();
  SettingsFile stored;
  ASSERT_TRUE(SettingsFile::Parse(SettingsBytes(), &stored));
  EXPECT_EQ(stored.baseWallpaper, m_scratch / "pics\\a.bmp");
  EXPECT_EQ(stored.workFolder, m_scratch / "relative\\");
}

}  // namespace
}  // namespace zel
