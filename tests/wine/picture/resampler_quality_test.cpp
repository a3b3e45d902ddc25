// The resampling in the Windows build (32 bits, the box reduction's sums in SSE2): reduced in
// boxes and the filter, a one-pixel checker board is an even grey of half the light (sRGB 187.5,
// ImageMagick's 187), a smooth picture reduced 8 times is the exact linear-light average of each
// 8 x 8 block, in three bytes a pixel and in four.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "picture/bitmap_layout.h"
#include "picture/picture_renderer.h"

namespace zel {
namespace {

// A bottom-up picture of 3 or 4 bytes a pixel (alpha 255); colour(x, y) gives 0xRRGGBB, y from
// the top.
InMemoryBitmap Picture(int width, int height, unsigned bitCount, const std::function<std::uint32_t(int, int)>& colour) {
  InMemoryBitmap bitmap;
  bitmap.info.assign(40, 0);
  Put32(bitmap.info.data() + kHeaderSizeField, 40);
  Put32(bitmap.info.data() + kWidthField, static_cast<std::uint32_t>(width));
  Put32(bitmap.info.data() + kHeightField, static_cast<std::uint32_t>(height));
  bitmap.info[12] = 1;
  bitmap.info[kBitCountField] = static_cast<std::uint8_t>(bitCount);
  const std::size_t stride = static_cast<std::size_t>(RowStride(static_cast<std::uint64_t>(width), bitCount));
  bitmap.pixels.assign(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = row + static_cast<std::size_t>(x) * (bitCount / 8);
      const std::uint32_t c = colour(x, y);
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
      if (bitCount == 32) p[3] = 0xFF;
    }
  }
  return bitmap;
}

// The rendered picture's blue channel at (x, y), y from the top.
int Blue(const RenderedPicture& r, std::uint32_t x, std::uint32_t y) {
  const std::size_t stride = (static_cast<std::size_t>(r.width) * 3 + 3) & ~std::size_t{3};
  return r.rows[(r.height - 1 - y) * stride + 3 * x];
}

double Light(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Srgb(double light) { return 255 * (light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1 / 2.4) - 0.055); }

TEST(ResamplerQuality, ACheckerBoardBecomesAnEvenGreyInTheWindowsBuild) {
  const InMemoryBitmap checker = Picture(1200, 900, 24, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFu : 0u; });
  const struct {
    std::uint32_t width, height;
  } screens[] = {{400, 300}, {355, 266}, {128, 96}, {37, 28}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    RenderedPicture out;
    ASSERT_TRUE(CPictureRenderer::Render(checker, Placement::kFill, {screen.width, screen.height, 0}, &out));
    double sum = 0, squares = 0;
    for (std::uint32_t y = 0; y < screen.height; ++y) {
      for (std::uint32_t x = 0; x < screen.width; ++x) {
        const double v = Blue(out, x, y);
        sum += v;
        squares += v * v;
      }
    }
    const double n = static_cast<double>(screen.width) * screen.height;
    const double mean = sum / n;
    EXPECT_NEAR(mean, 187, 2);
    EXPECT_LE(std::sqrt(std::max(0.0, squares / n - mean * mean)), 4);
  }
}

TEST(ResamplerQuality, ASmoothPictureReducedEightTimesIsTheAverageOfEachBlock) {
  auto value = [](int x, int y) { return static_cast<int>(128 + 100 * std::sin(x / 41.0 + y / 29.0)); };
  const auto grey = [&](int x, int y) { return static_cast<std::uint32_t>(value(x, y)) * 0x010101u; };
  for (unsigned bitCount : {24u, 32u}) {
    SCOPED_TRACE(bitCount);
    RenderedPicture out;
    ASSERT_TRUE(CPictureRenderer::Render(Picture(2000, 1600, bitCount, grey), Placement::kFill, {250, 200, 0}, &out));
    int worst = 0;
    for (std::uint32_t j = 0; j < 200; j += 7) {
      for (std::uint32_t i = 0; i < 250; i += 7) {
        double sum = 0;
        for (int y = 8 * static_cast<int>(j); y < 8 * static_cast<int>(j) + 8; ++y) {
          for (int x = 8 * static_cast<int>(i); x < 8 * static_cast<int>(i) + 8; ++x) sum += Light(value(x, y));
        }
        const int expected = static_cast<int>(std::lround(Srgb(sum / 64)));
        worst = std::max(worst, std::abs(Blue(out, i, j) - expected));
      }
    }
    EXPECT_LE(worst, 1);
  }
}

}  // namespace
}  // namespace zel
