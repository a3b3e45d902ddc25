// The thumbnails' decoder process in the real ZEL_setup.exe: a page of the mode dialog starts one
// as it is shown, before any row is chosen, and ends it when it is hidden, so the editor holds at
// most the shown page's; the preview holds its own and ends it as it closes; none outlives the
// mode dialog, though the editor stays open.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/remote_controls.h"
#include "setup/resource.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "support/editor_fixture.h"

namespace zel {
namespace {

constexpr const char kDecoder[] = "ZEL_decode.exe";
constexpr const char kPreviewCaption[] = "表示予定の確認";
constexpr int kSunTab = 8;

class ThumbnailDecoderProcess : public bench::CEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CEditorFixture::SetUp());
    ASSERT_TRUE(bench::WaitUntil([] { return bench::CountProcesses(kDecoder) == 0; }, 5000))
        << "a decoder process of an earlier test still runs";
    m_scratch.MakeFolder("plugins");
    ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_decode.spi", "plugins\\ztp_decode.spi"));
    bench::SettingsFile settings;
    settings.workFolder = m_scratch.Path();
    settings.pluginFolder = m_scratch / "plugins\\";
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
    m_scratch.WriteFile("scene.ztp", bench::ZtpPicture(64, 48, [](int x, int) { return x < 32 ? 0xE02020u : 0x2020E0u; }));
    WriteUserFile("zel_Loop.dat", bench::LoopFile({m_scratch / "scene.ztp"}));
  }
  void TearDown() override {
    if (m_editor.IsValid() && m_editor.IsRunning()) m_editor.Terminate();
  }

  // Waits until exactly one decoder process runs and it is none of those in before; its id, or 0.
  static DWORD WaitForOneOtherThan(const std::vector<DWORD>& before) {
    DWORD found = 0;
    bench::WaitUntil(
        [&] {
          const std::vector<DWORD> ids = bench::ProcessIds(kDecoder, nullptr);
          found = ids.size() == 1 && std::find(before.begin(), before.end(), ids[0]) == before.end() ? ids[0] : 0;
          return found != 0;
        },
        10000);
    return found;
  }
  static int SelectedRows(HWND page) {
    return static_cast<int>(::SendMessageW(::GetDlgItem(page, IDC_SL_LIST), LVM_GETSELECTEDCOUNT, 0, 0));
  }
};

TEST_F(ThumbnailDecoderProcess, TheShownPageHoldsOneBeforeAnyRowIsChosenAndNoneOutlivesTheDialog) {
  StartEditor();
  // The settings dialog alone shows no thumbnail and holds no decoder process.
  bench::WaitUntil([] { return false; }, 1000);
  EXPECT_EQ(bench::CountProcesses(kDecoder), 0);

  OpenModeDialog();
  ASSERT_TRUE(bench::WaitUntil([&] { return ::IsWindowVisible(Page(kDailyTab)) != FALSE; }, 10000));
  // The first page's process runs while no row of it is selected.
  DWORD shown = WaitForOneOtherThan({});
  EXPECT_NE(shown, 0u) << "no decoder process started with the first page";
  EXPECT_EQ(SelectedRows(Page(kDailyTab)), 0);

  // Every page with a thumbnail starts its own as it is shown and the page hidden ends its; the
  // display-conditions page has none.
  const int tabs[] = {kWeekdayTab, kLoopTab, kConditionsTab, kSunTab, kLoopTab};
  for (const int tab : tabs) {
    SCOPED_TRACE(tab);
    bench::ClickTab(m_hTabs, tab);
    ASSERT_TRUE(bench::WaitUntil([&] { return ::IsWindowVisible(Page(tab)) != FALSE; }, 10000));
    if (tab == kConditionsTab) {
      EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses(kDecoder) == 0; }, 10000))
          << bench::CountProcesses(kDecoder) << " decoder processes with no thumbnail shown";
      shown = 0;
      continue;
    }
    const DWORD next = WaitForOneOtherThan({shown});
    EXPECT_NE(next, 0u) << bench::CountProcesses(kDecoder) << " decoder processes; the one before: " << shown;
    shown = next;
  }
  EXPECT_EQ(SelectedRows(Page(kLoopTab)), 0);

  // The loop page's picture is decoded in the process ready for it; one is ready again after it.
  HWND view = ::GetDlgItem(Page(kLoopTab), IDC_SL_THUMBNAIL);
  bench::SelectListRow(::GetDlgItem(Page(kLoopTab), IDC_SL_LIST), 0);
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::WindowText(view).empty(); }, 60000)) << bench::WindowText(view);
  EXPECT_NE(WaitForOneOtherThan({shown}), 0u) << "no decoder process kept ready after the picture";
  // An idle editor keeps that one.
  bench::WaitUntil([] { return false; }, 1500);
  EXPECT_EQ(bench::CountProcesses(kDecoder), 1);

  // The preview holds its own while it is open and ends it as it closes; the page's stays.
  const std::vector<DWORD> page = bench::ProcessIds(kDecoder, nullptr);
  bench::Click(::GetDlgItem(m_hMode, IDC_MODE_PREVIEW));
  HWND preview = bench::WaitForDialog(kPreviewCaption);
  ASSERT_NE(preview, nullptr) << "the preview did not open";
  EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses(kDecoder) == 2; }, 10000))
      << bench::CountProcesses(kDecoder) << " decoder processes with the preview open";
  bench::Click(::GetDlgItem(preview, IDCANCEL));
  ASSERT_TRUE(bench::WaitUntilHidden(preview));
  EXPECT_TRUE(bench::WaitUntil([&] { return bench::ProcessIds(kDecoder, nullptr) == page; }, 10000))
      << bench::CountProcesses(kDecoder) << " decoder processes after the preview closed";

  // The mode dialog closes: no decoder process is left, though the editor is still open.
  bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
  ASSERT_TRUE(bench::WaitUntilHidden(m_hMode));
  EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses(kDecoder) == 0; }, 5000))
      << bench::CountProcesses(kDecoder) << " decoder processes after the mode dialog closed";
  EXPECT_TRUE(m_editor.IsRunning());
  bench::WaitUntil([] { return false; }, 1000);
  EXPECT_EQ(bench::CountProcesses(kDecoder), 0);

  bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
  EXPECT_EQ(m_editor.Wait(15000), 0);
}

}  // namespace
}  // namespace zel
