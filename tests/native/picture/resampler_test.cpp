// The resampler that the renderer and the desktop canvas share: its filter for a side, and what
// it makes of a few pixels, where its set-up (linear light, alpha, the region) shows.
#include "picture/resampler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zel {
namespace {

TEST(Resampler, AReducedSideTakesTheBoxFilterAndAnyOtherCatmullRom) {
  const struct Case {
    std::uint32_t source;
    std::uint32_t target;
    ResampleFilter filter;
  } cases[] = {
      {2, 1, ResampleFilter::kBox},
      {1920, 1919, ResampleFilter::kBox},
      {1920, 1920, ResampleFilter::kCatmullRom},
      {1, 2, ResampleFilter::kCatmullRom},
      {1080, 2160, ResampleFilter::kCatmullRom},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FilterForSide(c.source, c.target), c.filter) << c.source << " to " << c.target;
  }
}

// Two pixels side by side reduced to one: the colours are averaged as light (black and white give
// sRGB 188, not 128), alpha weights the colours it covers (a transparent pixel lends none of its
// colour), a fourth channel that is no alpha is averaged like a colour, and a region takes only
// its part of the input.
TEST(Resampler, AveragesInLinearLightWeightedByAlphaOverItsRegion) {
  const struct Case {
    const char* what;
    int channels;
    bool alpha;
    std::vector<std::uint8_t> pixels;  // two pixels, then two more in the input's second half
    ResampleRegion region;
    std::vector<std::uint8_t> expected;
  } cases[] = {
      {"black and white", 3, false, {0, 0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0}, {0, 0, 0.5f, 1}, {188, 188, 188}},
      {"a transparent red and an opaque blue",
       4,
       true,
       {0, 0, 255, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0.5f, 1},
       {255, 0, 0, 128}},
      {"a fourth channel that is no alpha",
       4,
       false,
       {0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0.5f, 1},
       {188, 188, 188, 188}},
      {"the input's second half", 3, false, {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255}, {0.5f, 0, 1, 1},
       {255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Resampling resampling;
    resampling.channels = c.channels;
    resampling.alpha = c.alpha;
    resampling.across = ResampleFilter::kBox;
    resampling.down = ResampleFilter::kBox;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(c.channels), 7);
    const ResampleInput input{c.pixels.data(), 4, 1, 4 * c.channels};
    ASSERT_TRUE(Resample(resampling, input, ResampleOutput{out.data(), 1, 1, c.channels}, c.region));
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_LE(std::abs(out[i] - c.expected[i]), 1) << "channel " << i << ": " << int{out[i]};
    }
  }
}

}  // namespace
}  // namespace zel
