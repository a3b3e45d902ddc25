// The list page's thumbnail in the real ZEL_setup.exe when the plug-in of the settings' plug-in
// folder is faulty: a plug-in that crashes or hangs while it decodes a row's picture harms only
// the decoder process. The editor goes on running and answering, the row says it cannot be shown
// (or, where a good plug-in is listed after a crashing one, shows the picture), the rows the user
// edits meanwhile are saved as edited, and no decoder process outlives a decode, a closed dialog
// or the editor.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/remote_controls.h"
#include "setup/resource.h"
#include "setup/screen_pixels.h"
#include "setup/screenshot_pause.h"
#include "support/bench.h"
#include "support/editor_fixture.h"

namespace zel {
namespace {

constexpr char kDecoderProgram[] = "ZEL_decode.exe";
constexpr char kConfirmCaption[] = "設定情報更新確認";

// The thumbnail's texts (IDS_THUMB_LOADING and IDS_THUMB_UNDECODABLE); a shown picture has none.
constexpr char kLoadingText[] = "読み込み中...";
constexpr char kCannotBeShownText[] = "この画像は表示できません\n（読めるプラグインがないか、\nファイルが壊れています）";

// A crash ends the decoder process at once, so its row is told well before a hanging decode
// would reach its time limit (20 s): a crash taken for a hang would miss this bound.
constexpr DWORD kCrashShownMs = 15000;
// Giving a hanging decode up (another row, a closed dialog, a closed editor) is noticed within a
// tenth of a second; closing a dialog costs Wine up to two seconds more (see Answers). This bound
// only has to stay clear of the time limit.
constexpr DWORD kGivenUpMs = 10000;
// The decoder's time limit and a margin for a loaded machine.
constexpr DWORD kTimeLimitShownMs = 20000 + 15000;

// A small picture in the test plug-ins' format, which the faulty plug-ins accept.
std::string SmallZtp() {
  return bench::ZtpPicture(16, 12, [](int x, int y) { return (x + y) % 2 != 0 ? 0x2060C0u : 0xE0E0E0u; });
}

// True when the window's thread answers a message within two seconds. (Under Wine on a display
// without a window manager, a dialog that closes keeps its thread for up to two seconds more,
// waiting for the withdrawal of its X window: after a close, wait for an answer.)
bool Answers(HWND window) {
  DWORD_PTR result = 0;
  return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

class EditorFaultyPlugin : public bench::CEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CEditorFixture::SetUp());
    ASSERT_EQ(bench::CountProcesses(kDecoderProgram), 0) << "a decoder process was left by an earlier test";
    ASSERT_TRUE(m_scratch.Exists(kDecoderProgram)) << "the decoder program is not beside the editor";
  }
  void TearDown() override {
    if (m_editor.IsValid() && m_editor.IsRunning()) m_editor.Terminate();
    EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses(kDecoderProgram) == 0; }, 5000))
        << "a decoder process was left";
  }

  // The settings name the folder "plugins\" of the scratch folder, holding only this plug-in.
  void InstallPlugin(const std::string& plugin) {
    m_scratch.MakeFolder("plugins");
    ASSERT_TRUE(m_scratch.CopyTestPlugin(plugin, "plugins\\" + plugin));
    bench::SettingsFile settings;
    settings.position = 0;
    settings.workFolder = m_scratch.Path();
    settings.pluginFolder = m_scratch / "plugins\\";
    WriteUserFile("zel_set.dat", settings.Bytes());
  }

  // Starts the editor with the loop list holding these pictures, opens the mode dialog and shows
  // its loop page.
  void OpenLoopPage(const std::vector<std::string>& pictures) {
    WriteUserFile("zel_Loop.dat", bench::LoopFile(pictures));
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NO_FATAL_FAILURE(ShowLoopPage());
  }
  void ShowLoopPage() {
    ASSERT_NO_FATAL_FAILURE(OpenModeDialog());
    bench::ClickTab(m_hTabs, kLoopTab);
    ASSERT_TRUE(bench::WaitUntil([&] { return ::IsWindowVisible(Page(kLoopTab)) != FALSE; }, 10000));
    m_hList = ::GetDlgItem(Page(kLoopTab), IDC_SL_LIST);
    m_hView = ::GetDlgItem(Page(kLoopTab), IDC_SL_THUMBNAIL);
    ASSERT_NE(m_hView, nullptr);
  }

  std::string ViewText() const { return bench::WindowText(m_hView); }
  ::testing::AssertionResult WaitForViewText(const std::string& text, DWORD timeoutMs) const {
    if (bench::WaitUntil([&] { return ViewText() == text; }, timeoutMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the thumbnail says [" << ViewText() << "]";
  }
  static bool DecoderRuns() { return bench::CountProcesses(kDecoderProgram) == 1; }
  static bool NoDecoder() { return bench::CountProcesses(kDecoderProgram) == 0; }

  // The editor is still there and both its dialogs answer.
  ::testing::AssertionResult EditorAnswers() const {
    if (!m_editor.IsRunning()) return ::testing::AssertionFailure() << "the editor has ended";
    if (!Answers(m_hMain) || !Answers(m_hMode)) return ::testing::AssertionFailure() << "a dialog does not answer";
    if (!::IsWindowVisible(m_hMain) || !::IsWindowVisible(m_hMode)) {
      return ::testing::AssertionFailure() << "a dialog has closed";
    }
    return ::testing::AssertionSuccess();
  }

  // Selects a row and waits until it starts a decode in a decoder process.
  void StartHangingDecode(int row) const {
    bench::SelectListRow(m_hList, row);
    ASSERT_TRUE(bench::WaitUntil(DecoderRuns, 10000)) << "no decoder process for the row";
    EXPECT_EQ(ViewText(), kLoadingText);
  }

  void ClickPage(int id) const { bench::Click(::GetDlgItem(Page(kLoopTab), id)); }
  ::testing::AssertionResult WaitForRows(const std::vector<std::string>& pictures) const {
    if (bench::WaitUntil([&] { return bench::ListColumnTexts(m_hList) == pictures; }, 10000)) {
      return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the loop page shows";
    for (const std::string& picture : bench::ListColumnTexts(m_hList)) failure << " [" << picture << "]";
    return failure;
  }
  // 追加 with a picture typed into the entry dialog.
  void AddPicture(const std::string& picture) const {
    ClickPage(IDC_SL_ADD);
    HWND entry = bench::WaitForDialog(bench::kEntryCaption);
    ASSERT_NE(entry, nullptr) << "no entry dialog";
    bench::SetWindowText(::GetDlgItem(entry, IDC_WE_NAME), picture);
    bench::Click(::GetDlgItem(entry, IDOK));
    ASSERT_TRUE(bench::WaitUntilHidden(entry)) << "the entry dialog stays open";
  }

  // The hanging plug-in in the folder and a loop page of two rows: hang.ztp, which it never
  // returns from, and plain.bmp, a bitmap that needs no plug-in.
  void OpenHangingAndPlainRows() {
    ASSERT_NO_FATAL_FAILURE(InstallPlugin("ztp_hang.spi"));
    m_scratch.WriteFile("hang.ztp", SmallZtp());
    m_scratch.WriteFile("plain.bmp", bench::Bmp24(8, 6, std::vector<std::uint32_t>(48, 0x30A040)));
    ASSERT_NO_FATAL_FAILURE(OpenLoopPage({m_scratch / "hang.ztp", m_scratch / "plain.bmp"}));
  }

  HWND m_hList = nullptr;
  HWND m_hView = nullptr;
};

// A plug-in that crashes on every picture it accepts: each such row says it cannot be shown while
// the editor carries on, and the rows edited meanwhile are what the loop list is saved with.
TEST_F(EditorFaultyPlugin, CrashingPluginLeavesTheEditorRunningAndTheEditedRowsSaved) {
  ASSERT_NO_FATAL_FAILURE(InstallPlugin("ztp_crash.spi"));
  m_scratch.WriteFile("first.ztp", SmallZtp());
  m_scratch.WriteFile("second.ztp", SmallZtp());
  m_scratch.WriteFile("plain.bmp", bench::Bmp24(8, 6, std::vector<std::uint32_t>(48, 0x30A040)));
  m_scratch.WriteFile("added.bmp", bench::Bmp24(8, 6, std::vector<std::uint32_t>(48, 0xC04020)));
  const std::string first = m_scratch / "first.ztp", second = m_scratch / "second.ztp";
  const std::string plain = m_scratch / "plain.bmp", added = m_scratch / "added.bmp";
  ASSERT_NO_FATAL_FAILURE(OpenLoopPage({first, plain, second}));

  bench::SelectListRow(m_hList, 0);
  EXPECT_TRUE(WaitForViewText(kCannotBeShownText, kCrashShownMs));
  EXPECT_TRUE(EditorAnswers());
  EXPECT_TRUE(bench::WaitUntil(NoDecoder, 5000)) << "the crashed decoder process is still there";
  // Nothing but the editor's two dialogs shows: no error box for the crash.
  std::vector<HWND> dialogs = bench::TopLevelWindows([](HWND w) { return bench::ClassName(w) == "#32770"; });
  std::vector<HWND> editors = {m_hMain, m_hMode};
  std::sort(dialogs.begin(), dialogs.end());
  std::sort(editors.begin(), editors.end());
  EXPECT_EQ(dialogs, editors);
  bench::PauseForScreenshot("thumbnail-faulty-plugin", m_hMode);

  // The thumbnails go on: a bitmap shows, and the next crash is told as the first was.
  bench::SelectListRow(m_hList, 1);
  EXPECT_TRUE(WaitForViewText("", 30000));
  bench::SelectListRow(m_hList, 2);
  EXPECT_TRUE(WaitForViewText(kCannotBeShownText, kCrashShownMs));
  EXPECT_TRUE(EditorAnswers());

  // Rows edited around the crashing ones: the first picture moved down, a picture added before
  // the second (the selected row), the plain bitmap deleted.
  bench::SelectListRow(m_hList, 0);
  ClickPage(IDC_SL_MOVE_DOWN);
  ASSERT_TRUE(WaitForRows({plain, first, second}));
  // The selection stays on the row, which now holds the bitmap.
  EXPECT_EQ(bench::ListSelectedRow(m_hList), 0);
  EXPECT_TRUE(WaitForViewText("", 30000));
  bench::SelectListRow(m_hList, 2);
  ASSERT_NO_FATAL_FAILURE(AddPicture(added));
  ASSERT_TRUE(WaitForRows({plain, first, added, second}));
  bench::SelectListRow(m_hList, 0);
  ClickPage(IDC_SL_DELETE);
  ASSERT_TRUE(WaitForRows({first, added, second}));
  bench::SelectListRow(m_hList, 0);
  EXPECT_TRUE(WaitForViewText(kCannotBeShownText, kCrashShownMs));
  EXPECT_TRUE(EditorAnswers());

  // 更新 in the mode dialog, confirmed, then 更新 in the settings dialog.
  bench::Click(::GetDlgItem(m_hMode, IDOK));
  HWND confirm = bench::WaitForDialog(kConfirmCaption);
  ASSERT_NE(confirm, nullptr) << "no confirmation";
  bench::Click(::GetDlgItem(confirm, IDYES));
  ASSERT_TRUE(bench::WaitUntilHidden(m_hMode)) << "the mode dialog stays open";
  EXPECT_EQ(UserFileBytes("zel_Loop.dat"), bench::LoopFile({first, added, second}));
  ASSERT_TRUE(bench::WaitUntil([&] { return Answers(m_hMain); }, kGivenUpMs));
  bench::Click(::GetDlgItem(m_hMain, IDOK));
  ASSERT_TRUE(bench::WaitUntilHidden(m_hMain)) << "the settings dialog stays open";
  EXPECT_EQ(m_editor.Wait(15000), 0) << "the editor did not end as it should";
  EXPECT_EQ(UserFileBytes("zel_Loop.dat"), bench::LoopFile({first, added, second}));
  bench::SettingsFile saved;
  ASSERT_TRUE(bench::SettingsFile::Parse(UserFileBytes("zel_set.dat"), &saved));
  EXPECT_EQ(saved.pluginFolder, m_scratch / "plugins\\");
  EXPECT_TRUE(NoDecoder());
}

// A plug-in that crashes on every picture (in IsSupported) listed before the one that reads the
// row's picture: the thumbnail shows the picture (the fixture sees no decoder process outlive
// the editor).
TEST_F(EditorFaultyPlugin, CrashingPluginBeforeAGoodOneLeavesTheThumbnailToIt) {
  m_scratch.MakeFolder("plugins");
  const std::vector<std::string> names =
      m_scratch.CopyTestPluginsInOrder({"ztp_crash_supported.spi", "ztp_decode.spi"}, "plugins\\");
  ASSERT_EQ(names.size(), 2u);
  bench::SettingsFile settings;
  settings.position = 0;  // centred: the frame has the picture's own shape
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch / "plugins\\";
  WriteUserFile("zel_set.dat", settings.Bytes());
  constexpr std::uint32_t kBlue = 0x2060C0;
  m_scratch.WriteFile("blue.ztp", bench::ZtpPicture(16, 12, [](int, int) { return kBlue; }));
  ASSERT_NO_FATAL_FAILURE(OpenLoopPage({m_scratch / "blue.ztp"}));

  bench::SelectListRow(m_hList, 0);
  EXPECT_TRUE(WaitForViewText("", kCrashShownMs));
  EXPECT_TRUE(EditorAnswers());
  bench::WaitUntil([] { return false; }, 300);  // let it paint
  const bench::DrawnPart drawn = bench::FindDrawnPart(m_hView, bench::FaceColour());
  ASSERT_GT(drawn.Width(), 10);
  ASSERT_GT(drawn.Height(), 10);
  const std::uint32_t middle = drawn.At(0.5, 0.5);
  for (int shift = 0; shift < 24; shift += 8) {
    EXPECT_NEAR(static_cast<int>(middle >> shift & 0xFF), static_cast<int>(kBlue >> shift & 0xFF), 10)
        << std::hex << middle;
  }
}

// A plug-in that never returns: the decode is given up as soon as the user selects another row or
// closes the dialog or the editor, long before the time limit, and its process goes with it.
TEST_F(EditorFaultyPlugin, HangingDecodeIsGivenUpByAnotherRowAClosedDialogAndAClosedEditor) {
  const std::string hang = m_scratch / "hang.ztp", plain = m_scratch / "plain.bmp";
  ASSERT_NO_FATAL_FAILURE(OpenHangingAndPlainRows());

  // Another row: its bitmap shows, which the view's one thread can make only once it has given
  // the hanging decode up.
  ASSERT_NO_FATAL_FAILURE(StartHangingDecode(0));
  EXPECT_TRUE(EditorAnswers());
  DWORD begun = ::GetTickCount();
  bench::SelectListRow(m_hList, 1);
  EXPECT_TRUE(WaitForViewText("", kGivenUpMs));
  EXPECT_TRUE(bench::WaitUntil(NoDecoder, kGivenUpMs - (::GetTickCount() - begun)));
  EXPECT_LT(::GetTickCount() - begun, kGivenUpMs);
  std::printf("another row: given up in %lu ms\n", static_cast<unsigned long>(::GetTickCount() - begun));

  // The dialog closed (取り消し): it goes, the settings dialog answers again, no decoder is left.
  ASSERT_NO_FATAL_FAILURE(StartHangingDecode(0));
  begun = ::GetTickCount();
  bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
  EXPECT_TRUE(bench::WaitUntil([&] { return !::IsWindow(m_hMode) && NoDecoder() && Answers(m_hMain); }, kGivenUpMs))
      << "the mode dialog or its decoder is still there";
  EXPECT_LT(::GetTickCount() - begun, kGivenUpMs);
  std::printf("closed dialog: given up in %lu ms\n", static_cast<unsigned long>(::GetTickCount() - begun));
  EXPECT_EQ(UserFileBytes("zel_Loop.dat"), bench::LoopFile({hang, plain}));

  // The editor closed through the title bars of its two dialogs while the decode hangs.
  ASSERT_NO_FATAL_FAILURE(ShowLoopPage());
  ASSERT_NO_FATAL_FAILURE(StartHangingDecode(0));
  begun = ::GetTickCount();
  ::PostMessageW(m_hMode, WM_CLOSE, 0, 0);
  ASSERT_TRUE(bench::WaitUntilHidden(m_hMode, kGivenUpMs));
  ::PostMessageW(m_hMain, WM_CLOSE, 0, 0);
  EXPECT_EQ(m_editor.Wait(kGivenUpMs), 0) << "the editor did not end";
  EXPECT_LT(::GetTickCount() - begun, kGivenUpMs);
  std::printf("closed editor: ended in %lu ms\n", static_cast<unsigned long>(::GetTickCount() - begun));
  EXPECT_TRUE(bench::WaitUntil(NoDecoder, 5000)) << "a decoder process outlived the editor";
}

// Left alone, a hanging decode ends at the time limit with the row saying it cannot be shown; an
// editor that is killed while one hangs takes its decoder process with it.
TEST_F(EditorFaultyPlugin, HangingDecodeEndsAtTheTimeLimitAndDiesWithAKilledEditor) {
  const std::string hang = m_scratch / "hang.ztp", plain = m_scratch / "plain.bmp";
  ASSERT_NO_FATAL_FAILURE(OpenHangingAndPlainRows());

  ASSERT_NO_FATAL_FAILURE(StartHangingDecode(0));
  const DWORD begun = ::GetTickCount();
  // The dialogs answer all the while.
  EXPECT_TRUE(bench::WaitUntil([&] { return !EditorAnswers() || ViewText() != kLoadingText; }, kTimeLimitShownMs));
  EXPECT_TRUE(EditorAnswers());
  EXPECT_TRUE(WaitForViewText(kCannotBeShownText, 1000));
  std::printf("the hanging decode ended at the time limit after %lu ms\n",
              static_cast<unsigned long>(::GetTickCount() - begun));
  EXPECT_TRUE(bench::WaitUntil(NoDecoder, 5000)) << "the timed-out decoder process is still there";

  // Another row and back: a new decode hangs, and the editor is ended by force.
  bench::SelectListRow(m_hList, 1);
  ASSERT_TRUE(WaitForViewText("", kGivenUpMs));
  ASSERT_NO_FATAL_FAILURE(StartHangingDecode(0));
  m_editor.Terminate();
  EXPECT_FALSE(m_editor.IsRunning());
  EXPECT_TRUE(bench::WaitUntil(NoDecoder, 5000)) << "a decoder process outlived the killed editor";
}

}  // namespace
}  // namespace zel
