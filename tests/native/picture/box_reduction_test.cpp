// The reduction in whole boxes: the factor a side takes, and each box the exact linear-light
// average of the pixels it holds (fewer at the right and last edges), weighted by alpha where
// there is alpha.
#include "picture/box_reduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zel {
namespace {

double Light(int v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

TEST(BoxReduction, ASideIsBoxedByAnEvenFactorLeavingTheFilterAtLeastOneAndAHalf) {
  const struct {
    double sourcePerTarget;
    int factor;
  } cases[] = {{0.5, 1}, {1, 1}, {2.9, 1}, {3, 2}, {3.125, 2}, {5.9, 2}, {6, 4}, {9.4, 6}, {18.75, 12}, {1000, kMaxBoxFactor}};
  for (const auto& c : cases) {
    EXPECT_EQ(BoxFactorForSide(c.sourcePerTarget), c.factor) << c.sourcePerTarget;
  }
}

// A 5 x 3 picture in boxes of 2 x 2: 3 x 2 boxes, those at the right edge one column wide and
// those of the last row one row high; every channel's value differs.
TEST(BoxReduction, EachBoxIsTheLinearLightAverageOfThePixelsItHolds) {
  for (int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    constexpr int kWidth = 5, kHeight = 3;
    const std::size_t stride = 4 * kWidth + 3;  // rows padded beyond their pixels
    std::vector<std::uint8_t> rows(stride * kHeight, 0xEE);
    auto value = [](int x, int y, int c) { return (x * 53 + y * 97 + c * 31) % 256; };
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        for (int c = 0; c < channels; ++c) rows[y * stride + x * channels + c] = static_cast<std::uint8_t>(value(x, y, c));
      }
    }
    const std::size_t outStride = 3 * channels + 1;
    std::vector<float> out(outStride * 2, -1);
    ASSERT_TRUE(BoxReduce({channels, false}, rows.data(), kWidth, kHeight, stride, 2, 2, out.data(), outStride));
    for (int by = 0; by < 2; ++by) {
      for (int bx = 0; bx < 3; ++bx) {
        for (int c = 0; c < channels; ++c) {
          double sum = 0;
          int pixels = 0;
          for (int y = 2 * by; y < std::min(kHeight, 2 * by + 2); ++y) {
            for (int x = 2 * bx; x < std::min(kWidth, 2 * bx + 2); ++x, ++pixels) sum += Light(value(x, y, c));
          }
          EXPECT_NEAR(out[by * outStride + bx * channels + c], sum / pixels, 2e-5) << bx << "," << by << " channel " << c;
        }
      }
    }
  }
}

// With alpha, a box of two transparent reds and two opaque blues is blue, half covered; a box
// wholly transparent keeps the plain average of its colours.
TEST(BoxReduction, AlphaWeightsTheColoursItCovers) {
  const std::uint8_t rows[] = {
      0, 0, 255, 0, 255, 0, 0, 255, 0, 0, 255, 0, 255, 255, 255, 0,  // red clear, blue, red clear, white clear
      0, 0, 255, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0,          // red clear, blue, black clear, black clear
  };
  std::vector<float> out(8, -1);
  ASSERT_TRUE(BoxReduce({4, true}, rows, 4, 2, 16, 2, 2, out.data(), 8));
  // Blue, half covered; clear, with the plain average of a red, a white and two blacks.
  const float expected[] = {1, 0, 0, 0.5f, 0.25f, 0.25f, 0.5f, 0};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], expected[i], 1e-4) << i;
  std::uint8_t coded[8];
  LinearToSrgb({4, true}, out.data(), 2, coded);
  const std::uint8_t codedExpected[] = {255, 0, 0, 128, 137, 137, 188, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(coded[i], codedExpected[i]) << i;
}

TEST(BoxReduction, RefusesFactorsBeyondItsRange) {
  const std::uint8_t rows[3] = {1, 2, 3};
  float out[3];
  EXPECT_FALSE(BoxReduce({3, false}, rows, 1, 1, 3, 0, 1, out, 3));
  EXPECT_FALSE(BoxReduce({3, false}, rows, 1, 1, 3, 1, kMaxBoxFactor + 1, out, 3));
  EXPECT_FALSE(BoxReduce({3, false}, rows, 0, 1, 3, 2, 2, out, 3));
}

}  // namespace
}  // namespace zel
