// The wallpaper chooser ("...") of the real ZEL_setup.exe offers what the plug-ins of the plug-in
// folder declare, asked in a decoder process: the bundled plug-in's installed decoders (Wine's
// DDS and Targa among them) and a test plug-in's type, while a plug-in that crashes in
// GetPluginInfo costs only its own. Without the decoder program nothing is asked and the chooser
// offers BMP and all files. Its filter list is read from the open dialog.
#include <gtest/gtest.h>
#include <windows.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/resource.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "support/editor_fixture.h"

namespace zel {
namespace {

class WallpaperChooser : public bench::CEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CEditorFixture::SetUp());
    m_scratch.MakeFolder("plugins");
    ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_crash_info.spi", "plugins\\a_crash.spi"));
    ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_decode.spi", "plugins\\b_ztp.spi"));
    ASSERT_TRUE(::CopyFileA((bench::BinFolder() + "plugins\\zel_wic.spi").c_str(),
                            (m_scratch / "plugins\\zel_wic.spi").c_str(), FALSE));
    bench::SettingsFile settings;
    settings.workFolder = m_scratch.Path();
    settings.pluginFolder = m_scratch / "plugins\\";
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  }
  void TearDown() override {
    if (m_editor.IsValid() && m_editor.IsRunning()) m_editor.Terminate();
  }

  // Opens the base wallpaper's chooser, reads its filter list and cancels it; *ms: how long it
  // took to open.
  std::vector<std::string> ChooserFilters(DWORD* ms) {
    std::vector<std::string> filters;
    const DWORD begun = ::GetTickCount();
    bench::Click(::GetDlgItem(m_hMain, IDC_BROWSE_BASE_WALLPAPER));
    HWND chooser = bench::WaitForOwnedDialog(m_hMain, 20000);
    *ms = ::GetTickCount() - begun;
    EXPECT_NE(chooser, nullptr) << "no file chooser";
    if (chooser == nullptr) return filters;
    EXPECT_EQ(bench::WindowText(chooser), "ファイル選択");
    HWND combo = ::GetDlgItem(chooser, cmb1);
    EXPECT_NE(combo, nullptr) << "no filter list";
    const LRESULT count = combo == nullptr ? 0 : ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) filters.push_back(bench::ListItemText(combo, static_cast<int>(i)));
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << "the first entry is chosen";
    ::PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(bench::WaitUntilHidden(chooser));
    return filters;
  }

  static std::string Joined(const std::vector<std::string>& filters) {
    std::string joined;
    for (const std::string& filter : filters) joined += filter + "\n";
    return joined;
  }
};

TEST_F(WallpaperChooser, OffersEveryDeclaredTypeAndACrashInGetPluginInfoCostsOnlyItsOwn) {
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));  // the editor inherits it
  StartEditor();
  ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
  const auto attached = [&](const std::string& plugin) {
    const std::string log = m_scratch.ReadFile("log.txt");
    int count = 0;
    for (std::size_t at = log.find(plugin + " attach"); at != std::string::npos;
         at = log.find(plugin + " attach", at + 1)) {
      ++count;
    }
    return count;
  };
  DWORD ms = 0;
  const std::vector<std::string> filters = ChooserFilters(&ms);
  const std::string all = Joined(filters);
  ASSERT_GE(filters.size(), 5u) << all;
  EXPECT_EQ(filters.front(), "画像ファイル") << all;
  EXPECT_EQ(filters[1], "BMP ファイル (*.bmp)") << all;
  EXPECT_EQ(filters.back(), "すべてのファイル (*.*)") << all;
  // The bundled plug-in's decoders beyond the fixed list, and the test plug-in's own type.
  for (const char* pattern : {"*.jpg", "*.png", "*.dds", "*.tga", "*.ztp"}) {
    bool offered = false;
    for (const std::string& filter : filters) {
      offered = offered || filter.find(std::string(pattern) + ")") != std::string::npos ||
                filter.find(std::string(pattern) + ";") != std::string::npos;
    }
    EXPECT_TRUE(offered) << pattern << " in\n" << all;
  }
  EXPECT_NE(all.find("ZTP1 test pictures (*.ztp)"), std::string::npos) << all;
  EXPECT_LT(ms, 10000u);
  // No decoder process is left, and the next opening asks nothing again (the folder is as it was).
  EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses("ZEL_decode.exe") == 0; }, 5000));
  EXPECT_EQ(attached("a_crash.spi"), 1) << "the crashing plug-in was asked once";
  const int asked = attached("b_ztp.spi");  // once or twice, as the folder lists it before or after the crash
  EXPECT_GE(asked, 1);
  EXPECT_EQ(ChooserFilters(&ms), filters);
  EXPECT_EQ(attached("b_ztp.spi"), asked) << "the same folder is not asked again";

  bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
  EXPECT_EQ(m_editor.Wait(15000), 0);
}

TEST_F(WallpaperChooser, WithoutTheDecoderProgramOnlyBitmapsAndAllFiles) {
  // An installation without ZEL_decode.exe: the plug-ins are not asked in the editor's process.
  ASSERT_TRUE(::DeleteFileA((m_scratch / "ZEL_decode.exe").c_str()));
  ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  StartEditor();
  ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
  DWORD ms = 0;
  EXPECT_EQ(ChooserFilters(&ms), (std::vector<std::string>{"BMP ファイル (*.bmp)", "すべてのファイル (*.*)"}));
  EXPECT_FALSE(m_scratch.Exists("log.txt")) << "a plug-in was loaded";
  bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
  EXPECT_EQ(m_editor.Wait(15000), 0);
}

}  // namespace
}  // namespace zel
