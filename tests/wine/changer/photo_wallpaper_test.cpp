// Ordinary photos become the wallpaper through the bundled image plug-in: a JPEG, a PNG with
// alpha, a GIF and a Targa picture give the same pixels as ImageMagick's own decode of them.
#include "win/windows_api.h"

#include <gtest/gtest.h>
#include <cstdlib>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "win/named_objects.h"

namespace zel {
namespace {

using bench::ReadWhole;
using bench::TestPicture;

class PhotoWallpaper : public bench::CChangerFixture {
 protected:
  PhotoWallpaper() : CChangerFixture({{"ZEL.exe", "ZEL_STOP.exe"}, /*wicPlugin=*/true, /*sentinel=*/true}) {}

  // Installs the picture as the base wallpaper of a fresh changer and compares the temporary
  // bitmap with ImageMagick's decode; the largest difference of a colour channel.
  void InstallAndCompare(const std::string& name, int tolerance) {
  ASSERT_TRUE(::CopyFileA(TestPicture(name).c_str(), (m_scratch / name).c_str(), FALSE));
  const std::string expected = ReadWhole(TestPicture(name + ".bgra"));  // ImageMagick: BGRA, rows top-down
  ASSERT_EQ(expected.size(), 37u * 23u * 4u);

  // Installation folder defaults: the plug-in folder and the work folder are the folder itself.
  bench::SettingsFile settings;
  settings.baseWallpaper = m_scratch / name;
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch.Path();
  m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  ASSERT_TRUE(WaitForInstallation(15 * kSeconds));
  EXPECT_EQ(Registry("WallPaper"), m_scratch / "zelWP_TMP.bmp");
  // The decoded picture went from memory to the temporary bitmap: no plug-in output bitmap.
  EXPECT_FALSE(m_scratch.Exists("aaa.bmp"));

  const std::string bitmap = m_scratch.ReadFile("zelWP_TMP.bmp");
  int width = 0, height = 0;
  bench::BmpPixel(bitmap, 0, 0, &width, &height);
  ASSERT_EQ(width, 37);
  ASSERT_EQ(height, 23);
  int worst = 0;
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 37; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * 37 + static_cast<std::size_t>(x)) * 4;
      if (static_cast<std::uint8_t>(expected[at + 3]) == 0) continue;  // fully transparent: no colour to compare
      const std::int64_t got = bench::BmpPixel(bitmap, x, y);
      ASSERT_GE(got, 0);
      for (int channel = 0; channel < 3; ++channel) {  // blue, green, red
        const int want = static_cast<std::uint8_t>(expected[at + static_cast<std::size_t>(channel)]);
        const int have = static_cast<int>((got >> (8 * channel)) & 0xFF);
        worst = std::max(worst, std::abs(want - have));
      }
    }
  }
  EXPECT_LE(worst, tolerance);
  }
};

// Copies ztp_any.spi (accepts every picture) into folder under the first name that the folder's
// listing returns before (userFirst) or after zel_wic.spi; the name, or empty when none did.
std::string PlaceUserPlugIn(const std::string& folder, bool userFirst) {
  for (int n = 0; n < 40; ++n) {
    // Names from both ends of the alphabet, since a listing may be sorted or hashed.
    const std::string name = (n % 2 ? "zz_user" : "a_user") + std::to_string(n) + ".spi";
    ::CopyFileA((bench::BinFolder() + "testplugins\\ztp_any.spi").c_str(), (folder + name).c_str(), FALSE);
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((folder + "*.spi").c_str(), &data);
    const bool first = find != INVALID_HANDLE_VALUE && name == data.cFileName;
    if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
    if (first == userFirst) return name;
    ::DeleteFileA((folder + name).c_str());
  }
  return std::string();
}

TEST_F(PhotoWallpaper, PlugInListedFirstDecodesWhetherOursOrTheUsers) {
  for (bool userFirst : {true, false}) {
    SCOPED_TRACE(userFirst ? "the user's plug-in first" : "the bundled plug-in first");
    bench::CScratchFolder folder;
    ASSERT_NO_FATAL_FAILURE(bench::InstallChanger(folder));
    folder.MakeFolder("spi");
    ASSERT_TRUE(bench::CopyWicPlugin(folder / "spi\\"));
    ASSERT_FALSE(PlaceUserPlugIn(folder / "spi\\", userFirst).empty());
    ASSERT_TRUE(::CopyFileA(TestPicture("photo.jpg").c_str(), (folder / "photo.jpg").c_str(), FALSE));
    bench::SettingsFile settings;
    settings.baseWallpaper = folder / "photo.jpg";
    settings.workFolder = folder.Path();
    settings.pluginFolder = folder / "spi\\";
    folder.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
    ASSERT_TRUE(PutSentinel());
    bench::CProcess changer = bench::Start(folder / "ZEL.exe", folder.Path());
    ASSERT_TRUE(WaitForInstallation(15 * kSeconds));
    int width = 0;
    const std::int64_t pixel = bench::BmpPixel(folder.ReadFile("zelWP_TMP.bmp"), 0, 0, &width);
    if (userFirst) {
      EXPECT_EQ(width, 1);
      EXPECT_EQ(pixel, 0xFF00FF);
    } else {
      EXPECT_EQ(width, 37);
    }
    bench::EndChanger(folder, changer);
  }
}

// A JPEG may differ a little between two decoders; PNG and GIF must match exactly.
TEST_F(PhotoWallpaper, JpegIsInstalledWithImageMagicksPixels) { InstallAndCompare("photo.jpg", 8); }
TEST_F(PhotoWallpaper, PngWithAlphaIsInstalledWithImageMagicksPixels) { InstallAndCompare("alpha.png", 0); }
TEST_F(PhotoWallpaper, GifIsInstalledWithImageMagicksPixels) { InstallAndCompare("palette.gif", 0); }
// A format only an installed imaging decoder reads (Wine's Targa decoder), beyond the fixed list.
TEST_F(PhotoWallpaper, TargaIsInstalledWithImageMagicksPixels) { InstallAndCompare("truecolor.tga", 0); }

}  // namespace
}  // namespace zel
