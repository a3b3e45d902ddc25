// The list pages' thumbnails in the real ZEL_setup.exe: the settings dialog's values, edited and
// not saved, reach the pages' thumbnails, which decode through the settings' plug-in folder. What
// the thumbnail shows is read from the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/remote_controls.h"
#include "setup/resource.h"
#include "setup/screen_pixels.h"
#include "setup/screenshot_pause.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "support/editor_fixture.h"

namespace zel {
namespace {

// A small scene: sky above, a sun in it, grass below. Its left and right halves differ, so a
// mirror image shows.
std::uint32_t Scene(int x, int y, int width, int height) {
  const int sunX = width / 4, sunY = height / 3, sunR = height / 6;
  if ((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY) < sunR * sunR) return 0xFFD020;
  if (y < height * 2 / 3) return 0x3070E0 + static_cast<std::uint32_t>(y * 0x40 / height);
  return 0x30A040;
}

std::vector<std::uint32_t> ScenePixels(int width, int height) {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(Scene(x, y, width, height));
  }
  return pixels;
}

// The same scene in the test plug-in's format.
std::string SceneZtp(int width, int height) {
  return bench::ZtpPicture(width, height, [&](int x, int y) { return Scene(x, y, width, height); });
}

class EditorThumbnail : public bench::CEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CEditorFixture::SetUp());
    m_scratch.MakeFolder("plugins");
    ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_decode.spi", "plugins\\ztp_decode.spi"));
  }
  void TearDown() override {
    if (m_editor.IsValid() && m_editor.IsRunning()) m_editor.Terminate();
  }
};

TEST_F(EditorThumbnail, SelectedLoopRowShowsThroughThePluginFolderAsTheUnsavedSettingsPutIt) {
  bench::SettingsFile settings;
  settings.position = 0;  // saved: centred, full brightness
  settings.brightness = 100;
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch / "plugins\\";
  m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  m_scratch.WriteFile("scene.ztp", SceneZtp(320, 200));
  m_scratch.WriteFile("scene.bmp", bench::Bmp24(320, 200, ScenePixels(320, 200)));
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"),
                     bench::LoopFile({m_scratch / "scene.ztp", m_scratch / "scene.bmp", m_scratch / "gone.bmp"}));

  StartEditor();
  // Edited, not saved: stretched over the monitor, at half the brightness.
  ::SendMessageW(::GetDlgItem(m_hMain, IDC_POSITION), CB_SETCURSEL, 2, 0);
  bench::SetWindowText(::GetDlgItem(m_hMain, IDC_BRIGHTNESS), "50");
  OpenModeDialog();
  bench::ClickTab(m_hTabs, kLoopTab);
  ASSERT_TRUE(bench::WaitUntil([&] { return ::IsWindowVisible(Page(kLoopTab)) != FALSE; }, 10000));
  HWND list = ::GetDlgItem(Page(kLoopTab), IDC_SL_LIST);
  HWND view = ::GetDlgItem(Page(kLoopTab), IDC_SL_THUMBNAIL);
  ASSERT_NE(view, nullptr);

  // A missing picture says so.
  bench::SelectListRow(list, 2);
  EXPECT_TRUE(bench::WaitUntil([&] { return bench::WindowText(view) == "画像ファイルが見つかりません"; }, 30000))
      << bench::WindowText(view);
  // The plug-in picture is decoded through the settings' folder: the view's text goes.
  bench::SelectListRow(list, 0);
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::WindowText(view).empty(); }, 60000)) << bench::WindowText(view);

  // On screen: a frame of the monitor's shape, filling the view's width or height, the scene
  // stretched into it at half its brightness.
  bench::WaitUntil([] { return false; }, 300);  // let it paint
  const bench::DrawnPart drawn = bench::FindDrawnPart(view, bench::FaceColour());
  ASSERT_GT(drawn.Width(), 20);
  ASSERT_GT(drawn.Height(), 20);
  const double monitor = static_cast<double>(::GetSystemMetrics(SM_CXSCREEN)) / ::GetSystemMetrics(SM_CYSCREEN);
  EXPECT_NEAR(static_cast<double>(drawn.Width()) / drawn.Height(), monitor, monitor * 0.06);
  const auto at = [&](double u, double v) { return drawn.At(u, v); };
  const auto half = [](std::uint32_t c) {
    return ((c >> 16 & 0xFF) / 2) << 16 | ((c >> 8 & 0xFF) / 2) << 8 | (c & 0xFF) / 2;
  };
  const auto close = [](std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 10) return false;
    }
    return true;
  };
  EXPECT_TRUE(close(at(0.25, 1.0 / 3), half(0xFFD020))) << std::hex << at(0.25, 1.0 / 3);  // the sun
  EXPECT_TRUE(close(at(0.75, 0.9), half(0x30A040))) << std::hex << at(0.75, 0.9);          // the grass
  EXPECT_TRUE(close(at(0.75, 0.1), half(Scene(240, 20, 320, 200)))) << std::hex << at(0.75, 0.1);  // the sky

  bench::SelectListRow(list, 1);
  EXPECT_TRUE(bench::WaitUntil([&] { return bench::WindowText(view).empty(); }, 60000));
  bench::PauseForScreenshot("mode-dialog-thumbnail", m_hMode);

  // The dialog closes at once, and the editor with it.
  bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
  ASSERT_TRUE(bench::WaitUntilHidden(m_hMode));
  bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
  EXPECT_EQ(m_editor.Wait(15000), 0);
}

// A camera photo through the bundled plug-in: the thumbnail shows the small picture embedded in
// its Exif data (preview6.jpg's: 16 x 10, green at the top, magenta at the bottom, a black corner
// at the top left, turned a quarter clockwise as the photo's orientation says), not the photo
// (a red-to-blue gradient of 37 x 23, as ImageMagick's decode gives it, without any green).
TEST_F(EditorThumbnail, ACameraPhotoShowsTheThumbnailEmbeddedInIt) {
  bench::SettingsFile settings;
  settings.position = 0;  // centred: the frame has the picture's own shape
  settings.brightness = 100;
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch / "plugins\\";
  m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  ASSERT_TRUE(::CopyFileA((bench::BinFolder() + "plugins\\zel_wic.spi").c_str(), (m_scratch / "plugins\\zel_wic.spi").c_str(),
                          FALSE));
  ASSERT_TRUE(::CopyFileA(bench::TestPicture("preview6.jpg").c_str(), (m_scratch / "camera.jpg").c_str(), FALSE));
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile({m_scratch / "camera.jpg"}));

  StartEditor();
  OpenModeDialog();
  bench::ClickTab(m_hTabs, kLoopTab);
  ASSERT_TRUE(bench::WaitUntil([&] { return ::IsWindowVisible(Page(kLoopTab)) != FALSE; }, 10000));
  HWND view = ::GetDlgItem(Page(kLoopTab), IDC_SL_THUMBNAIL);
  ASSERT_NE(view, nullptr);
  bench::SelectListRow(::GetDlgItem(Page(kLoopTab), IDC_SL_LIST), 0);
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::WindowText(view).empty(); }, 60000)) << bench::WindowText(view);
  bench::WaitUntil([] { return false; }, 300);  // let it paint

  const bench::DrawnPart drawn = bench::FindDrawnPart(view, bench::FaceColour());
  ASSERT_GT(drawn.Width(), 20);
  ASSERT_GT(drawn.Height(), 20);
  // The upright thumbnail's shape, 10 x 16.
  EXPECT_NEAR(static_cast<double>(drawn.Width()) / drawn.Height(), 10.0 / 16, 0.05);
  const auto at = [&](double u, double v) { return drawn.At(u, v); };
  const auto channel = [](std::uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); };
  const std::uint32_t green = at(0.9, 0.5), magenta = at(0.1, 0.5), corner = at(0.9, 0.1);
  EXPECT_TRUE(channel(green, 8) > 180 && channel(green, 16) < 100) << std::hex << green;  // the thumbnail's top
  EXPECT_TRUE(channel(magenta, 16) > 180 && channel(magenta, 8) < 100 && channel(magenta, 0) > 180)
      << std::hex << magenta;  // its bottom
  EXPECT_TRUE(channel(corner, 16) < 40 && channel(corner, 8) < 40 && channel(corner, 0) < 40)
      << std::hex << corner;  // its black corner, now at the top right
  bench::PauseForScreenshot("mode-dialog-camera-thumbnail", m_hMode);
  // The next plug-in picture's decoder process has started and waits; it goes with the editor.
  EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses("ZEL_decode.exe") == 1; }, 5000));

  bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
  ASSERT_TRUE(bench::WaitUntilHidden(m_hMode));
  bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
  EXPECT_EQ(m_editor.Wait(15000), 0);
  EXPECT_TRUE(bench::WaitUntil([] { return bench::CountProcesses("ZEL_decode.exe") == 0; }, 5000))
      << "a decoder process outlived the editor";
}

// A Targa picture, a format only an installed imaging decoder reads (Wine's), shows as a
// thumbnail through the bundled plug-in: its colours where ImageMagick's decode has them.
TEST_F(EditorThumbnail, ATargaPictureShowsThroughTheBundledPlugin) {
  bench::SettingsFile settings;
  settings.position = 0;  // centred: the frame has the picture's own shape
  settings.brightness = 100;
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch / "plugins\\";
  m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  ::DeleteFileA((m_scratch / "plugins\\ztp_decode.spi").c_str());
  ASSERT_TRUE(::CopyFileA((bench::BinFolder() + "plugins\\zel_wic.spi").c_str(),
                          (m_scratch / "plugins\\zel_wic.spi").c_str(), FALSE));
  ASSERT_TRUE(::CopyFileA(bench::TestPicture("truecolor.tga").c_str(), (m_scratch / "picture.tga").c_str(), FALSE));
  const std::string expected = bench::ReadWhole(bench::TestPicture("truecolor.tga.bgra"));  // BGRA, rows top-down
  ASSERT_EQ(expected.size(), 37u * 23u * 4u);
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile({m_scratch / "picture.tga"}));

  StartEditor();
  OpenModeDialog();
  bench::ClickTab(m_hTabs, kLoopTab);
  ASSERT_TRUE(bench::WaitUntil([&] { return ::IsWindowVisible(Page(kLoopTab)) != FALSE; }, 10000));
  HWND view = ::GetDlgItem(Page(kLoopTab), IDC_SL_THUMBNAIL);
  ASSERT_NE(view, nullptr);
  bench::SelectListRow(::GetDlgItem(Page(kLoopTab), IDC_SL_LIST), 0);
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::WindowText(view).empty(); }, 60000)) << bench::WindowText(view);
  bench::WaitUntil([] { return false; }, 300);  // let it paint

  const bench::DrawnPart drawn = bench::FindDrawnPart(view, bench::FaceColour());
  ASSERT_GT(drawn.Width(), 20);
  ASSERT_GT(drawn.Height(), 10);
  EXPECT_NEAR(static_cast<double>(drawn.Width()) / drawn.Height(), 37.0 / 23, 0.1);
  // Pixels away from the picture's edges and lines: in the green circle, the yellow box and the
  // gradient on either side of the black line.
  for (const auto& point : {std::pair<int, int>{8, 8}, {30, 8}, {33, 19}, {20, 20}}) {
    const std::size_t at = (static_cast<std::size_t>(point.second) * 37 + static_cast<std::size_t>(point.first)) * 4;
    const auto byte = [&](std::size_t i) { return static_cast<int>(static_cast<unsigned char>(expected[at + i])); };
    const std::uint32_t shown = drawn.At((point.first + 0.5) / 37, (point.second + 0.5) / 23);
    SCOPED_TRACE(std::to_string(point.first) + "," + std::to_string(point.second));
    EXPECT_NEAR(static_cast<int>(shown & 0xFF), byte(0), 40);
    EXPECT_NEAR(static_cast<int>(shown >> 8 & 0xFF), byte(1), 40);
    EXPECT_NEAR(static_cast<int>(shown >> 16 & 0xFF), byte(2), 40);
  }
  bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
  ASSERT_TRUE(bench::WaitUntilHidden(m_hMode));
  bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
  EXPECT_EQ(m_editor.Wait(15000), 0);
}

}  // namespace
}  // namespace zel
