// The area filter against the image-resize library it stands in for: the library's box filter in
// linear light (stb_image_resize.h, compiled here as the resampler compiled it before), straight
// from the bytes where there are no boxes, and on the exact box reduction's floats where there
// are. Odd sizes, sides of one pixel, regions, four channels with and without alpha, four-byte
// pixels read as three, rows running upwards and factors either side of where the boxes begin
// all give the library's bytes within one step.
#include "picture/area_filter.h"

#define STBIR_ASSERT(condition) ((void)0)
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture/box_reduction.h"
#include "picture/resampler.h"

namespace zel {
namespace {

// A picture of smooth waves with a grain of a few steps, so that both the averages of areas and
// single pixels show; alpha (the fourth byte where asked) from clear to opaque.
std::vector<std::uint8_t> Picture(int width, int height, int pixelBytes, std::size_t stride, bool clearAlpha) {
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height), 0xEE);
  std::uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = rows.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * pixelBytes;
      for (int c = 0; c < pixelBytes; ++c) {
        seed = seed * 1103515245u + 12345u;
        const int grain = static_cast<int>((seed >> 16) % 9) - 4;
        p[c] = static_cast<std::uint8_t>(std::clamp((x * 37 + y * 23 + c * 80) % 256 + grain, 0, 255));
      }
      if (pixelBytes == 4 && clearAlpha) p[3] = static_cast<std::uint8_t>((x * 255) / std::max(1, width - 1));
    }
  }
  return rows;
}

struct Case {
  const char* what;
  int channels;
  bool alpha;
  int pixelBytes;  // of the input; 0: channels
  int inWidth, inHeight;
  int outWidth, outHeight;
  int boxAcross, boxDown;
  ResampleRegion region;
  bool upwards;  // the output's rows run upwards (a negative stride)
};

// The library's result: its box filter on the bytes in its sRGB mode, or, with boxes, on the
// exact box reduction's light in floats, coded back at the end.
std::vector<std::uint8_t> LibraryResult(const Case& c, const std::vector<std::uint8_t>& rows, std::size_t stride) {
  const int channels = c.channels;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(c.outWidth) * c.outHeight * channels);
  const int alphaChannel = c.alpha ? 3 : STBIR_ALPHA_CHANNEL_NONE;
  const int pixelBytes = c.pixelBytes != 0 ? c.pixelBytes : channels;
  if (c.boxAcross == 1 && c.boxDown == 1) {
    std::vector<std::uint8_t> packed;  // four-byte pixels read as three: their first three bytes
    const std::uint8_t* in = rows.data();
    int inStride = static_cast<int>(stride);
    if (pixelBytes != channels) {
      packed.resize(static_cast<std::size_t>(c.inWidth) * c.inHeight * channels);
      for (int y = 0; y < c.inHeight; ++y) {
        for (int x = 0; x < c.inWidth; ++x) {
          for (int k = 0; k < channels; ++k) {
            packed[(static_cast<std::size_t>(y) * c.inWidth + x) * channels + k] = rows[y * stride + x * pixelBytes + k];
          }
        }
      }
      in = packed.data();
      inStride = c.inWidth * channels;
    }
    EXPECT_NE(stbir_resize_region(in, c.inWidth, c.inHeight, inStride, out.data(), c.outWidth, c.outHeight, c.outWidth * channels,
                                  STBIR_TYPE_UINT8, channels, alphaChannel, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                  STBIR_FILTER_BOX, STBIR_COLORSPACE_SRGB, nullptr, c.region.s0, c.region.t0, c.region.s1,
                                  c.region.t1),
              0);
    return out;
  }
  const BoxPixels pixels{channels, c.alpha, c.pixelBytes};
  const int width = BoxReducedSide(c.inWidth, c.boxAcross), height = BoxReducedSide(c.inHeight, c.boxDown);
  std::vector<float> reduced(static_cast<std::size_t>(width) * height * channels);
  EXPECT_TRUE(BoxReduce(pixels, rows.data(), c.inWidth, c.inHeight, stride, c.boxAcross, c.boxDown, reduced.data(),
                        static_cast<std::size_t>(width) * channels));
  std::vector<float> light(static_cast<std::size_t>(c.outWidth) * c.outHeight * channels);
  const double across = static_cast<double>(c.inWidth) / c.boxAcross / width;
  const double down = static_cast<double>(c.inHeight) / c.boxDown / height;
  EXPECT_NE(stbir_resize_region(reduced.data(), width, height, static_cast<int>(width * channels * sizeof(float)), light.data(),
                                c.outWidth, c.outHeight, static_cast<int>(c.outWidth * channels * sizeof(float)), STBIR_TYPE_FLOAT,
                                channels, alphaChannel, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX, STBIR_FILTER_BOX,
                                STBIR_COLORSPACE_LINEAR, nullptr, static_cast<float>(c.region.s0 * across),
                                static_cast<float>(c.region.t0 * down), static_cast<float>(c.region.s1 * across),
                                static_cast<float>(c.region.t1 * down)),
            0);
  LinearToSrgb(pixels, light.data(), static_cast<std::size_t>(c.outWidth) * c.outHeight, out.data());
  return out;
}

TEST(AreaFilter, GivesTheLibrarysBoxFilterWithinOneStep) {
  const Case cases[] = {
      {"odd sizes, no boxes", 3, false, 0, 7, 5, 3, 2, 1, 1, {}, false},
      {"odd sizes, a factor just below the boxes' (2.9)", 3, false, 0, 87, 58, 30, 20, 1, 1, {}, false},
      {"a factor of 3, the first with boxes of 2", 3, false, 0, 90, 60, 30, 20, 2, 2, {}, false},
      {"odd sizes, boxes of 2 with a part box at the edges", 3, false, 0, 61, 47, 19, 14, 2, 2, {}, false},
      {"a factor just below 6, still boxes of 2", 3, false, 0, 119, 59, 20, 10, 2, 2, {}, false},
      {"a factor of 6.2, boxes of 4", 3, false, 0, 124, 62, 20, 10, 4, 4, {}, false},
      {"boxes of 6 across and 2 down", 3, false, 0, 200, 33, 21, 10, 6, 2, {}, false},
      {"boxes of 12 and a remaining factor of 2.9", 3, false, 0, 701, 351, 20, 10, 12, 12, {}, false},
      {"a side of one pixel", 3, false, 0, 1, 40, 1, 7, 1, 1, {}, false},
      {"a row of one pixel, in boxes", 3, false, 0, 40, 1, 7, 1, 2, 1, {}, false},
      {"one pixel", 3, false, 0, 1, 1, 1, 1, 1, 1, {}, false},
      {"all to one pixel, in boxes", 3, false, 0, 33, 17, 1, 1, 4, 4, {}, false},
      {"a region", 3, false, 0, 50, 30, 13, 9, 1, 1, {0.1f, 0.2f, 0.83f, 0.9f}, false},
      {"a region in boxes", 3, false, 0, 150, 90, 13, 9, 2, 2, {0.1f, 0.2f, 0.83f, 0.9f}, false},
      {"rows upwards", 3, false, 0, 61, 47, 19, 14, 2, 2, {}, true},
      {"four bytes read as three, no boxes", 3, false, 4, 37, 29, 15, 11, 1, 1, {}, false},
      {"four bytes read as three, in boxes", 3, false, 4, 77, 59, 15, 11, 4, 4, {}, false},
      {"a fourth channel that is no alpha", 4, false, 0, 61, 47, 19, 14, 2, 2, {}, false},
      {"alpha, in boxes", 4, true, 0, 61, 47, 19, 14, 2, 2, {}, false},
      {"alpha, in boxes, a region", 4, true, 0, 161, 97, 19, 14, 2, 2, {0.05f, 0.1f, 0.75f, 0.95f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int pixelBytes = c.pixelBytes != 0 ? c.pixelBytes : c.channels;
    const std::size_t stride = static_cast<std::size_t>(c.inWidth) * pixelBytes + 5;  // rows padded beyond their pixels
    const std::vector<std::uint8_t> rows = Picture(c.inWidth, c.inHeight, pixelBytes, stride, c.alpha);
    const std::vector<std::uint8_t> expected = LibraryResult(c, rows, stride);

    const std::size_t outRow = static_cast<std::size_t>(c.outWidth) * c.channels;
    const std::size_t outStride = outRow + 3;
    std::vector<std::uint8_t> out(outStride * c.outHeight + 3, 0x5A);
    AreaJob job;
    job.pixels = BoxPixels{c.channels, c.alpha, c.pixelBytes};
    job.in = rows.data();
    job.inWidth = c.inWidth;
    job.inHeight = c.inHeight;
    job.inStride = static_cast<std::ptrdiff_t>(stride);
    job.out = c.upwards ? out.data() + outStride * (c.outHeight - 1) : out.data();
    job.outWidth = c.outWidth;
    job.outHeight = c.outHeight;
    job.outStride = c.upwards ? -static_cast<std::ptrdiff_t>(outStride) : static_cast<std::ptrdiff_t>(outStride);
    job.s0 = c.region.s0;
    job.t0 = c.region.t0;
    job.s1 = c.region.s1;
    job.t1 = c.region.t1;
    job.boxAcross = c.boxAcross;
    job.boxDown = c.boxDown;
    ASSERT_TRUE(AreaFilterReduces(job));
    ASSERT_TRUE(AreaFilter(job));

    int beside = 0;
    for (int y = 0; y < c.outHeight; ++y) {
      const int row = c.upwards ? c.outHeight - 1 - y : y;
      const std::uint8_t* ours = out.data() + outStride * row;
      const std::uint8_t* theirs = expected.data() + outRow * y;
      for (int x = 0; x < c.outWidth; ++x) {
        const std::uint8_t* p = ours + x * c.channels;
        const std::uint8_t* q = theirs + x * c.channels;
        for (int k = 0; k < c.channels; ++k) {
          // A colour of a pixel nearly clear is its light divided by a small cover: only one
          // that covers enough counts.
          if (c.alpha && k < 3 && q[3] < 16) continue;
          const int difference = std::abs(p[k] - q[k]);
          EXPECT_LE(difference, 1) << "pixel " << x << "," << y << " channel " << k << ": " << int{p[k]} << " against "
                                   << int{q[k]};
        }
      }
      for (std::size_t k = outRow; k < outStride; ++k) beside += ours[k] != 0x5A;
    }
    EXPECT_EQ(beside, 0) << "bytes beside the output's pixels were written";
  }
}

// What the area filter leaves to the library: a side that is enlarged, and sizes it refuses.
TEST(AreaFilter, TakesOnlyReducedSidesAndRefusesWhatItCannotDo) {
  const std::vector<std::uint8_t> rows = Picture(8, 8, 3, 24, false);
  std::vector<std::uint8_t> out(3 * 16 * 16);
  const auto job = [&](int inWidth, int inHeight, int outWidth, int outHeight, int box) {
    AreaJob j;
    j.in = rows.data();
    j.inWidth = inWidth;
    j.inHeight = inHeight;
    j.inStride = 24;
    j.out = out.data();
    j.outWidth = outWidth;
    j.outHeight = outHeight;
    j.outStride = 3 * outWidth;
    j.boxAcross = j.boxDown = box;
    return j;
  };
  EXPECT_TRUE(AreaFilterReduces(job(8, 8, 4, 4, 1)));
  EXPECT_TRUE(AreaFilterReduces(job(8, 8, 8, 8, 1)));    // the same size: every output pixel one input pixel
  EXPECT_FALSE(AreaFilterReduces(job(8, 8, 16, 4, 1)));  // enlarged across
  EXPECT_FALSE(AreaFilterReduces(job(8, 8, 4, 16, 1)));  // enlarged down
  EXPECT_FALSE(AreaFilterReduces(job(8, 8, 4, 4, 4)));   // boxes of 4 leave 2 x 2 for 4 x 4
  EXPECT_FALSE(AreaFilter(job(8, 8, 0, 4, 1)));
  EXPECT_FALSE(AreaFilter(job(0, 8, 4, 4, 1)));
  EXPECT_FALSE(AreaFilter(job(8, 8, 1, 1, kMaxBoxFactor + 1)));
}

}  // namespace
}  // namespace zel
