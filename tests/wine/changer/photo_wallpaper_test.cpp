// Ordinary photos become the wallpaper through the bundled image plug-in: a JPEG, a PNG with
// alpha and a GIF give the same pixels as ImageMagick's own decode of them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "win/named_objects.h"

namespace zel {
namespace {

constexpr DWORD kSeconds = 1000;
constexpr char kDesktop[] = "Control Panel\\desktop";
constexpr char kSentinel[] = "untouched by the changer";

std::string TestPicture(const std::string& name) { return bench::BinFolder() + "testdata\\wic\\" + name; }

std::string ReadWhole(const std::string& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

class PhotoWallpaper : public ::testing::Test {
 protected:
  void SetUp() override {
    bench::ClearAtom(kExitAtomName);
    bench::ClearAtom(kCurrentPositionAtomName);
    ASSERT_FALSE(win::MutexExists(kChangerMutexName));
    ASSERT_TRUE(win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel));
    for (const char* program : {"ZEL.exe", "ZEL_STOP.exe"}) scratch_.CopyProgram(program);
    ASSERT_TRUE(::CopyFileA((bench::BinFolder() + "plugins\\zel_wic.spi").c_str(), (scratch_ / "zel_wic.spi").c_str(), FALSE));
  }
  void TearDown() override {
    bench::Start(scratch_ / "ZEL_STOP.exe", scratch_.Path()).Wait(10 * kSeconds);
    changer_.Wait(15 * kSeconds);
    bench::WaitUntil([] { return !win::MutexExists(kChangerMutexName); }, 10 * kSeconds);
    bench::ClearAtom(kExitAtomName);
    bench::ClearAtom(kCurrentPositionAtomName);
  }

  bench::ScratchFolder scratch_;
  bench::Process changer_;

  // Installs the picture as the base wallpaper of a fresh changer and compares the temporary
  // bitmap with ImageMagick's decode; the largest difference of a colour channel.
  void InstallAndCompare(const std::string& name, int tolerance) {
  ASSERT_TRUE(::CopyFileA(TestPicture(name).c_str(), (scratch_ / name).c_str(), FALSE));
  const std::string expected = ReadWhole(TestPicture(name + ".bgra"));  // ImageMagick: BGRA, rows top-down
  ASSERT_EQ(expected.size(), 37u * 23u * 4u);

  // Installation folder defaults: the plug-in folder and the work folder are the folder itself.
  bench::SettingsFile settings;
  settings.baseWallpaper = scratch_ / name;
  settings.workFolder = scratch_.Path();
  settings.pluginFolder = scratch_.Path();
  scratch_.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  changer_ = bench::Start(scratch_ / "ZEL.exe", scratch_.Path());
  ASSERT_TRUE(bench::WaitUntil([] { return bench::ReadUserRegistryString(kDesktop, "WallPaper") != kSentinel; },
                               15 * kSeconds));
  EXPECT_EQ(bench::ReadUserRegistryString(kDesktop, "WallPaper"), scratch_ / "zelWP_TMP.bmp");
  EXPECT_FALSE(scratch_.Exists("aaa.bmp"));

  const std::string bitmap = scratch_.ReadFile("zelWP_TMP.bmp");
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

// A JPEG may differ a little between two decoders; PNG and GIF must match exactly.
TEST_F(PhotoWallpaper, JpegIsInstalledWithImageMagicksPixels) { InstallAndCompare("photo.jpg", 8); }
TEST_F(PhotoWallpaper, PngWithAlphaIsInstalledWithImageMagicksPixels) { InstallAndCompare("alpha.png", 0); }
TEST_F(PhotoWallpaper, GifIsInstalledWithImageMagicksPixels) { InstallAndCompare("palette.gif", 0); }

}  // namespace
}  // namespace zel
