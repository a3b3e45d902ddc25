// Photos whose camera recorded a turned or mirrored orientation become the wallpaper upright: the
// changer, with the bundled image plug-in and display position 0 (centred, not scaled), installs
// a temporary bitmap with ImageMagick's -auto-orient pixels of the photo.
#include "win/windows_api.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "win/named_objects.h"

namespace zel {
namespace {

using bench::ReadWhole;
using bench::TestPicture;

// Each case installs into a folder of its own, so the fixture copies no program.
class OrientedPhotoWallpaper : public bench::CChangerFixture {
 protected:
  OrientedPhotoWallpaper() : CChangerFixture({{}, /*wicPlugin=*/false, /*sentinel=*/false}) {}
};

TEST_F(OrientedPhotoWallpaper, EveryOrientationIsInstalledUpright) {
  struct Case {
    const char* file;
    int width, height;  // upright
    int tolerance;      // per colour sample: JPEG decoders round differently, TIFF is exact
  } cases[] = {
      {"orient2.jpg", 37, 23, 8}, {"orient3.jpg", 37, 23, 8}, {"orient4.jpg", 37, 23, 8},
      {"orient5.jpg", 23, 37, 8}, {"orient6.jpg", 23, 37, 8}, {"orient7.jpg", 23, 37, 8},
      {"orient8.jpg", 23, 37, 8}, {"orient6.tif", 23, 37, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    bench::CScratchFolder folder;
    ASSERT_NO_FATAL_FAILURE(bench::InstallChanger(folder));
    ASSERT_TRUE(bench::CopyWicPlugin(folder.Path()));
    ASSERT_TRUE(::CopyFileA(TestPicture(c.file).c_str(), (folder / c.file).c_str(), FALSE));
    const std::string expected = ReadWhole(TestPicture(std::string(c.file) + ".bgra"));  // BGRA, rows top-down
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.width) * c.height * 4);

    bench::SettingsFile settings;
    settings.position = 0;
    settings.baseWallpaper = folder / c.file;
    settings.workFolder = folder.Path();
    settings.pluginFolder = folder.Path();
    folder.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
    ASSERT_TRUE(PutSentinel());
    bench::CProcess changer = bench::Start(folder / "ZEL.exe", folder.Path());
    const bool installed = WaitForInstallation(15 * kSeconds);
    EXPECT_TRUE(installed);
    if (installed) {
      EXPECT_EQ(Registry("WallPaper"), folder / "zelWP_TMP.bmp");
      const std::string bitmap = folder.ReadFile("zelWP_TMP.bmp");
      int width = 0, height = 0;
      bench::BmpPixel(bitmap, 0, 0, &width, &height);
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
      if (width == c.width && height == c.height) {
        int worst = 0;
        std::string where;
        for (int y = 0; y < c.height; ++y) {
          for (int x = 0; x < c.width; ++x) {
            const std::int64_t got = bench::BmpPixel(bitmap, x, y);
            ASSERT_GE(got, 0);
            const std::size_t at = (static_cast<std::size_t>(y) * c.width + static_cast<std::size_t>(x)) * 4;
            for (int channel = 0; channel < 3; ++channel) {  // blue, green, red
              const int want = static_cast<std::uint8_t>(expected[at + static_cast<std::size_t>(channel)]);
              const int have = static_cast<int>((got >> (8 * channel)) & 0xFF);
              if (std::abs(want - have) > worst) {
                worst = std::abs(want - have);
                where = "x " + std::to_string(x) + " y " + std::to_string(y);
              }
            }
          }
        }
        EXPECT_LE(worst, c.tolerance) << "worst at " << where;
      }
    }
    ASSERT_TRUE(bench::EndChanger(folder, changer));
  }
}

}  // namespace
}  // namespace zel
