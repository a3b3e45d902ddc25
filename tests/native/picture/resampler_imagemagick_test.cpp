// The resampling's result against ImageMagick's (/usr/bin/convert) resize of the same geometry in
// linear light (`-colorspace RGB -resize WxH! -colorspace sRGB`, then the Fill's cut): on the
// benchmarks' 6000 x 4000 photo and on the smooth test pictures of the other picture tests the
// mean absolute difference is at most 1.5 per channel, and a one-pixel checker board becomes an even
// grey (its mean within 2 of ImageMagick's, its standard deviation at most 4). The geometries take
// every way of the resampler: boxes first and the filter for the rest, the filter alone, and
// enlarging.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "picture/bitmap_layout.h"
#include "picture/picture_renderer.h"

namespace zel {
namespace {

constexpr char kImageMagick[] = "/usr/bin/convert";

// Runs a shell command; its standard output, and whether it ended with 0.
bool RunCommand(const std::string& command, std::string* output) {
  output->clear();
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output->append(buffer, got);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A picture as rows of 8-bit red, green, blue from the top.
struct Rgb {
  std::uint32_t width = 0, height = 0;
  std::string bytes;
};

Rgb Generated(std::uint32_t width, std::uint32_t height, const std::function<void(int, int, std::uint8_t*)>& pixel) {
  Rgb rgb{width, height, std::string(3 * std::size_t{width} * height, '\0')};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      pixel(static_cast<int>(x), static_cast<int>(y), reinterpret_cast<std::uint8_t*>(&rgb.bytes[3 * (y * std::size_t{width} + x)]));
    }
  }
  return rgb;
}

// The picture as the renderer takes it: a bottom-up 24-bit bitmap.
InMemoryBitmap Bitmap(const Rgb& rgb) {
  InMemoryBitmap bitmap;
  bitmap.info.assign(40, 0);
  Put32(bitmap.info.data() + kHeaderSizeField, 40);
  Put32(bitmap.info.data() + kWidthField, rgb.width);
  Put32(bitmap.info.data() + kHeightField, rgb.height);
  bitmap.info[12] = 1;
  bitmap.info[kBitCountField] = 24;
  const std::size_t stride = static_cast<std::size_t>(RowStride(rgb.width, 24));
  bitmap.pixels.assign(stride * rgb.height, 0);
  for (std::uint32_t y = 0; y < rgb.height; ++y) {
    std::uint8_t* row = bitmap.pixels.data() + (rgb.height - 1 - y) * stride;
    for (std::uint32_t x = 0; x < rgb.width; ++x) {
      const char* p = &rgb.bytes[3 * (y * std::size_t{rgb.width} + x)];
      row[3 * x] = static_cast<std::uint8_t>(p[2]);
      row[3 * x + 1] = static_cast<std::uint8_t>(p[1]);
      row[3 * x + 2] = static_cast<std::uint8_t>(p[0]);
    }
  }
  return bitmap;
}

class ResamplingAgainstImageMagick : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string version;
    ASSERT_TRUE(RunCommand(std::string(kImageMagick) + " -version", &version)) << "ImageMagick is needed (make deps)";
    ASSERT_NE(version.find("ImageMagick"), std::string::npos) << version;
    char folder[] = "/tmp/zel-resample-quality-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override {
    std::remove((m_folder + "/in.rgb").c_str());
    ::rmdir(m_folder.c_str());
  }

  // ImageMagick's resize of the picture to the placed size in linear light, cut as the Fill cuts.
  Rgb Reference(const Rgb& source, const PlacedPicture& placed, std::uint32_t width, std::uint32_t height) {
    const std::string in = m_folder + "/in.rgb";
    std::FILE* f = std::fopen(in.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return {};
    std::fwrite(source.bytes.data(), 1, source.bytes.size(), f);
    std::fclose(f);
    char command[512];
    std::snprintf(command, sizeof command,
                  "%s -size %ux%u -depth 8 rgb:'%s' -colorspace RGB -resize %ux%u! -colorspace sRGB -crop %ux%u+%lld+%lld "
                  "+repage -depth 8 rgb:-",
                  kImageMagick, source.width, source.height, in.c_str(), placed.width, placed.height, width, height,
                  static_cast<long long>(-placed.left), static_cast<long long>(-placed.top));
    Rgb reference{width, height, {}};
    EXPECT_TRUE(RunCommand(command, &reference.bytes)) << command;
    EXPECT_EQ(reference.bytes.size(), 3 * std::size_t{width} * height) << command;
    return reference;
  }

  // The renderer's Fill of the picture as 8-bit RGB rows from the top.
  static Rgb Filled(const Rgb& source, std::uint32_t width, std::uint32_t height) {
    RenderedPicture out;
    EXPECT_TRUE(CPictureRenderer::Render(Bitmap(source), Placement::kFill, {width, height, 0}, &out));
    Rgb rgb{width, height, std::string(3 * std::size_t{width} * height, '\0')};
    const std::size_t stride = static_cast<std::size_t>(RowStride(width, 24));
    for (std::uint32_t y = 0; y < height && !out.rows.empty(); ++y) {
      const std::uint8_t* row = out.rows.data() + (height - 1 - y) * stride;
      for (std::uint32_t x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) rgb.bytes[3 * (y * std::size_t{width} + x) + c] = static_cast<char>(row[3 * x + 2 - c]);
      }
    }
    return rgb;
  }

  // The mean absolute difference of two pictures' channels.
  static double Difference(const Rgb& a, const Rgb& b) {
    if (a.bytes.size() != b.bytes.size() || a.bytes.empty()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.bytes.size(); ++i) {
      sum += std::abs(static_cast<std::uint8_t>(a.bytes[i]) - static_cast<std::uint8_t>(b.bytes[i]));
    }
    return sum / static_cast<double>(a.bytes.size());
  }

  // Fills the screen with the picture and with ImageMagick's resize; the mean absolute
  // difference of their channels.
  double MeanDifference(const Rgb& source, std::uint32_t width, std::uint32_t height, Rgb* ours = nullptr,
                        Rgb* theirs = nullptr) {
    const PlacedPicture placed = CPictureRenderer::Place(source.width, source.height, Placement::kFill, width, height);
    const Rgb filled = Filled(source, width, height);
    const Rgb reference = Reference(source, placed, width, height);
    if (ours != nullptr) *ours = filled;
    if (theirs != nullptr) *theirs = reference;
    const double mean = Difference(filled, reference);
    std::printf("  %u x %u filled to %u x %u: mean absolute difference %.3f\n", source.width, source.height, width, height, mean);
    return mean;
  }

  std::string m_folder;
};

// The photo of the benchmarks: smooth waves with a fine grain, 6000 x 4000.
TEST_F(ResamplingAgainstImageMagick, APhotoDiffersByAtMostOneAndAHalfOnAverage) {
  const Rgb photo = Generated(6000, 4000, [](int x, int y, std::uint8_t* rgb) {
    rgb[2] = static_cast<std::uint8_t>(128 + 100 * std::sin(x / 97.0 + y / 53.0));
    rgb[1] = static_cast<std::uint8_t>(y * 255 / 4000);
    rgb[0] = static_cast<std::uint8_t>((x * 255 / 6000) ^ ((x ^ y) & 0x0F));
  });
  const struct {
    std::uint32_t width, height;
  } screens[] = {
      {1920, 1080},  // reduced 3.1 times: boxes of 2, the filter for the rest
      {640, 360},    // 9.4 times: boxes of 6
      {320, 180},    // 18.8 times: boxes of 12
      {3840, 2160},  // 1.6 times: the filter alone
      {2000, 1800},  // 2.2 times, cut at the sides
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    EXPECT_LE(MeanDifference(photo, screen.width, screen.height), 1.5);
  }
}

// The smooth pictures the other picture tests make, at the sizes they use, reduced by large
// factors. (The bound is one for photos: on pictures of sharp edges and patterns near a pixel's
// size, such as the BMP Suite's 127 x 64 dithered bars or a sawtooth of 36 pixels, good filters
// part by more than that: ImageMagick's own tent filter differs from its default there by 1 to 11.)
TEST_F(ResamplingAgainstImageMagick, TheTestPicturesDifferByAtMostOneAndAHalfOnAverage) {
  const struct Case {
    const char* name;
    Rgb picture;
    std::uint32_t width, height;
  } cases[] = {
      {"waves down, reduced 8 times", Generated(2000, 2000, [](int, int y, std::uint8_t* rgb) {
         rgb[0] = rgb[1] = rgb[2] = static_cast<std::uint8_t>(128 + 100 * std::sin(y / 30.0));
       }), 250, 250},
      {"waves across and down, reduced 5 times", Generated(2000, 1000, [](int x, int y, std::uint8_t* rgb) {
         rgb[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x / 37.0 + y / 23.0));
         rgb[1] = static_cast<std::uint8_t>(y * 255 / 1000);
         rgb[2] = static_cast<std::uint8_t>(x * 255 / 2000);
       }), 400, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(MeanDifference(c.picture, c.width, c.height), 1.5);
  }
}

// A one-pixel checker board of black and white is, reduced, an even grey of half the light: no
// pattern (moire) of the boxes or the filter shows.
TEST_F(ResamplingAgainstImageMagick, ACheckerBoardBecomesAnEvenGrey) {
  const Rgb checker = Generated(1200, 900, [](int x, int y, std::uint8_t* rgb) {
    const std::uint8_t v = (x + y) % 2 ? 255 : 0;
    rgb[0] = rgb[1] = rgb[2] = v;
  });
  const struct {
    std::uint32_t width, height;
  } screens[] = {{400, 300}, {355, 266}, {128, 96}, {101, 76}, {37, 28}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    Rgb ours, theirs;
    MeanDifference(checker, screen.width, screen.height, &ours, &theirs);
    ASSERT_EQ(ours.bytes.size(), theirs.bytes.size());
    double sum = 0, squares = 0, reference = 0;
    for (std::size_t i = 0; i < ours.bytes.size(); ++i) {
      const double v = static_cast<std::uint8_t>(ours.bytes[i]);
      sum += v;
      squares += v * v;
      reference += static_cast<std::uint8_t>(theirs.bytes[i]);
    }
    const double n = static_cast<double>(ours.bytes.size());
    const double mean = sum / n;
    const double deviation = std::sqrt(std::max(0.0, squares / n - mean * mean));
    std::printf("  checker board: mean %.2f (ImageMagick's %.2f), standard deviation %.2f\n", mean, reference / n, deviation);
    EXPECT_NEAR(mean, reference / n, 2);
    EXPECT_LE(deviation, 4);
  }
}

}  // namespace
}  // namespace zel
