// The renderer of Fill and Fit: where the scaled picture lies, what is cut and what is
// background, the row order, every bit count, alpha over the background colour, and scaling that
// averages areas in linear light.
#include "picture/picture_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include "picture/bitmap_builder.h"
#include "picture/worker_threads.h"

namespace zel {
namespace {

using testing::Entry;
using testing::Info;
using testing::Le16;
using testing::Le32;

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr std::uint32_t kBackground = 0x00336699;  // as GetSysColor gives it: 0x00BBGGRR

// The background colour as 0xRRGGBB.
constexpr std::uint32_t kBackgroundRgb = 0x996633;

InMemoryBitmap Picture(const std::string& infoBlock, const std::string& pixels) {
  InMemoryBitmap bitmap;
  bitmap.info.assign(infoBlock.begin(), infoBlock.end());
  bitmap.pixels.assign(pixels.begin(), pixels.end());
  return bitmap;
}

// A 24-bit picture; colour(x, y) gives 0xRRGGBB with y counted from the top.
InMemoryBitmap Picture24(int width, int height, const std::function<std::uint32_t(int, int)>& colour, bool topDown = false) {
  Info info;
  info.width = width;
  info.height = topDown ? -height : height;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  std::string pixels(stride * static_cast<std::size_t>(height), '\0');
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      pixels[row * stride + 3 * x] = static_cast<char>(c & 0xFF);
      pixels[row * stride + 3 * x + 1] = static_cast<char>(c >> 8 & 0xFF);
      pixels[row * stride + 3 * x + 2] = static_cast<char>(c >> 16 & 0xFF);
    }
  }
  return Picture(info.Bytes(), pixels);
}

// A pixel of the rendered picture as 0xRRGGBB, y counted from the top.
std::uint32_t At(const RenderedPicture& r, std::uint32_t x, std::uint32_t y) {
  const std::size_t stride = (static_cast<std::size_t>(r.width) * 3 + 3) & ~std::size_t{3};
  const std::uint8_t* p = r.rows.data() + (r.height - 1 - y) * stride + 3 * x;
  return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

// Whether every channel of two colours differs by at most tolerance.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 1) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > tolerance) return false;
  }
  return true;
}

RenderedPicture Render(const InMemoryBitmap& picture, Placement placement, std::uint32_t width, std::uint32_t height) {
  RenderedPicture out;
  EXPECT_TRUE(CPictureRenderer::Render(picture, placement, {width, height, kBackground}, &out));
  return out;
}

TEST(PictureRenderer, PlacesThePictureScaledUniformlyAndCentred) {
  struct Case {
    std::uint32_t w, h;
    Placement placement;
    std::uint32_t screenW, screenH;
    PlacedPicture expected;
  } cases[] = {
      // A 4:3 photo on a 16:9 screen: Fill cuts top and bottom, Fit leaves bars left and right.
      {4000, 3000, Placement::kFill, 1920, 1080, {1920, 1440, 0, -180}},
      {4000, 3000, Placement::kFit, 1920, 1080, {1440, 1080, 240, 0}},
      // Portrait: the side 607.5 rounds to 608.
      {1080, 1920, Placement::kFit, 1920, 1080, {608, 1080, 656, 0}},
      {1080, 1920, Placement::kFill, 1920, 1080, {1920, 3413, 0, -1166}},
      // Odd sizes: each half is rounded down on its own.
      {2, 2, Placement::kFit, 5, 3, {3, 3, 1, 0}},
      {2, 2, Placement::kFill, 5, 3, {5, 5, 0, -1}},
      // Enlarged, and the same aspect ratio.
      {16, 9, Placement::kFill, 1920, 1080, {1920, 1080, 0, 0}},
      {16, 9, Placement::kFit, 1920, 1080, {1920, 1080, 0, 0}},
      // A sliver keeps at least one pixel.
      {1, 5000, Placement::kFit, 100, 100, {1, 100, 50, 0}},
      {1, 5000, Placement::kFill, 100, 100, {100, 500000, 0, -249950}},
  };
  for (const Case& c : cases) {
    const PlacedPicture p = CPictureRenderer::Place(c.w, c.h, c.placement, c.screenW, c.screenH);
    const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.placement == Placement::kFill ? " fill " : " fit ") +
                             std::to_string(c.screenW) + "x" + std::to_string(c.screenH);
    EXPECT_EQ(p.width, c.expected.width) << what;
    EXPECT_EQ(p.height, c.expected.height) << what;
    EXPECT_EQ(p.left, c.expected.left) << what;
    EXPECT_EQ(p.top, c.expected.top) << what;
  }
}

// Four quadrants: red top left, green top right, blue bottom left, white bottom right.
std::uint32_t Quadrants(int x, int y, int width, int height) {
  const bool right = x >= width / 2, bottom = y >= height / 2;
  return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
}

TEST(PictureRenderer, FillCutsTheOverflowEvenlyAndKeepsTheRowOrder) {
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    // 80 x 40 on 20 x 20: scaled to 40 x 20, columns 10 to 29 of the scaled picture show.
    const InMemoryBitmap picture = Picture24(80, 40, [](int x, int y) { return Quadrants(x, y, 80, 40); }, topDown);
    const RenderedPicture out = Render(picture, Placement::kFill, 20, 20);
    ASSERT_EQ(out.width, 20u);
    ASSERT_EQ(out.height, 20u);
    ASSERT_EQ(out.rows.size(), 20u * 60u);
    EXPECT_TRUE(Near(At(out, 2, 2), kRed)) << std::hex << At(out, 2, 2);
    EXPECT_TRUE(Near(At(out, 17, 2), kGreen)) << std::hex << At(out, 17, 2);
    EXPECT_TRUE(Near(At(out, 2, 17), kBlue)) << std::hex << At(out, 2, 17);
    EXPECT_TRUE(Near(At(out, 17, 17), kWhite)) << std::hex << At(out, 17, 17);
    // The edge of the quadrants lies in the middle of the screen.
    EXPECT_TRUE(Near(At(out, 7, 2), kRed)) << std::hex << At(out, 7, 2);
    EXPECT_TRUE(Near(At(out, 12, 2), kGreen)) << std::hex << At(out, 12, 2);
  }
}

TEST(PictureRenderer, FitLeavesTheBackgroundColourAroundThePicture) {
  // 40 x 20 on 21 x 21 (odd, so the rows need padding): scaled to 21 x 11 from row 5 to row 15.
  const InMemoryBitmap picture = Picture24(40, 20, [](int x, int y) { return Quadrants(x, y, 40, 20); });
  const RenderedPicture out = Render(picture, Placement::kFit, 21, 21);
  ASSERT_EQ(out.width, 21u);
  ASSERT_EQ(out.height, 21u);
  const std::size_t stride = 64;
  ASSERT_EQ(out.rows.size(), stride * 21);
  for (std::uint32_t x = 0; x < 21; ++x) {
    for (std::uint32_t y : {0u, 4u, 16u, 20u}) EXPECT_EQ(At(out, x, y), kBackgroundRgb) << x << "," << y;
  }
  EXPECT_TRUE(Near(At(out, 2, 6), kRed)) << std::hex << At(out, 2, 6);
  EXPECT_TRUE(Near(At(out, 18, 14), kWhite)) << std::hex << At(out, 18, 14);
  for (std::size_t r = 0; r < 21; ++r) EXPECT_EQ(out.rows[r * stride + 63], 0) << "padding of row " << r;

  // A tall picture leaves bars left and right.
  const InMemoryBitmap tall = Picture24(10, 40, [](int, int) { return kGreen; });
  const RenderedPicture bars = Render(tall, Placement::kFit, 40, 20);
  EXPECT_EQ(At(bars, 0, 10), kBackgroundRgb);
  EXPECT_EQ(At(bars, 14, 10), kBackgroundRgb);
  EXPECT_TRUE(Near(At(bars, 20, 10), kGreen));
  EXPECT_EQ(At(bars, 25, 10), kBackgroundRgb);
  EXPECT_EQ(At(bars, 39, 10), kBackgroundRgb);
}

// Scaling averages areas in linear light: a one-pixel black and white checker board reduced four
// times is an even grey of half the light, sRGB 188, neither 128 (averaged in sRGB values) nor
// a pattern of black and white (sampled without averaging).
TEST(PictureRenderer, ReducingAveragesAreasInLinearLight) {
  const InMemoryBitmap checker = Picture24(400, 300, [](int x, int y) { return (x + y) % 2 ? kWhite : 0u; });
  for (Placement placement : {Placement::kFill, Placement::kFit}) {
    const RenderedPicture out = Render(checker, placement, 100, 75);
    for (std::uint32_t y = 0; y < 75; ++y) {
      for (std::uint32_t x = 0; x < 100; ++x) {
        ASSERT_TRUE(Near(At(out, x, y), 0xBCBCBC, 4)) << x << "," << y << ": " << std::hex << At(out, x, y);
      }
    }
  }
}

double ToLinear(double v) {
  v /= 255;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double ToSrgb(double l) { return 255 * (l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055); }

// A large picture is resampled a band of rows at a time; every output row is still the exact
// linear-light average of the 8 source rows under it, across the seams of the bands too. The
// rows are waves steep enough that a band off by one source row shows.
TEST(PictureRenderer, BandsOfRowsJoinWithoutSeams) {
  auto value = [](int y) { return static_cast<int>(128 + 100 * std::sin(y / 30.0)); };
  for (bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    const InMemoryBitmap picture = Picture24(2000, 2000, [&](int, int y) { return static_cast<std::uint32_t>(value(y)) * 0x010101u; }, topDown);
    const RenderedPicture out = Render(picture, Placement::kFill, 250, 250);
    for (std::uint32_t j = 0; j < 250; ++j) {
      double sum = 0;
      for (int y = 8 * static_cast<int>(j); y < 8 * static_cast<int>(j) + 8; ++y) sum += ToLinear(value(y));
      const int expected = static_cast<int>(std::lround(ToSrgb(sum / 8)));
      const int got = static_cast<int>(At(out, 125, j) & 0xFF);
      ASSERT_LE(std::abs(got - expected), 1) << "row " << j << ": " << got << ", wanted " << expected;
    }
  }
}

// Every bit count the converter reads renders the same uniform colour (0x2080C0 as far as the
// depth can say it); the check is in the middle of a Fit rendering, background around.
TEST(PictureRenderer, RendersEveryBitCount) {
  auto info = [](int width, int height, std::uint16_t bits, std::uint32_t compression = 0, std::uint32_t headerSize = 40) {
    Info i;
    i.headerSize = headerSize;
    i.width = width;
    i.height = height;
    i.bitCount = bits;
    i.compression = compression;
    return i.Bytes();
  };
  const std::string palette = Entry(0, 0, 0) + Entry(0xC0, 0x80, 0x20);  // index 1: the colour
  std::string masks565 = Le32(0xF800) + Le32(0x07E0) + Le32(0x001F);
  std::string masks10 = Le32(0x3FF00000) + Le32(0x000FFC00) + Le32(0x000003FF);
  auto repeat = [](const std::string& unit, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
  };
  // 8 x 4 pictures; rows of 1 and 4 bits are padded to 4 bytes.
  struct Case {
    const char* name;
    InMemoryBitmap picture;
    std::uint32_t expected;
  } cases[] = {
      {"1 bit", Picture(info(8, 4, 1) + palette, repeat(std::string("\xFF\0\0\0", 4), 4)), 0x2080C0},
      {"4 bits", Picture(info(8, 4, 4) + palette, repeat("\x11\x11\x11\x11", 4)), 0x2080C0},
      {"8 bits, index beyond the table is black", Picture(info(8, 4, 8) + palette, repeat("\x05", 32)), 0x000000},
      {"8 bits", Picture(info(8, 4, 8) + palette, repeat("\x01", 32)), 0x2080C0},
      // 5-5-5: 4, 16, 24 -> 0x21, 0x84, 0xC5.
      {"16 bits 5-5-5", Picture(info(8, 4, 16), repeat(Le16(4 << 10 | 16 << 5 | 24), 32)), 0x2184C5},
      // 5-6-5: 4, 32, 24 -> 0x21, 0x82, 0xC5.
      {"16 bits 5-6-5", Picture(info(8, 4, 16, 3) + masks565, repeat(Le16(4 << 11 | 32 << 5 | 24), 32)), 0x2182C5},
      {"32 bits", Picture(info(8, 4, 32), repeat(std::string("\xC0\x80\x20\x00", 4), 32)), 0x2080C0},
      // 10 bits a channel: 128, 514, 771 -> 0x20, 0x80, 0xC0.
      {"32 bits 10-10-10", Picture(info(8, 4, 32, 3) + masks10, repeat(Le32(128u << 20 | 514u << 10 | 771u), 32)), 0x2080C0},
  };
  for (const Case& c : cases) {
    RenderedPicture out;
    ASSERT_TRUE(CPictureRenderer::Render(c.picture, Placement::kFit, {16, 16, kBackground}, &out)) << c.name;
    EXPECT_TRUE(Near(At(out, 8, 8), c.expected)) << c.name << ": " << std::hex << At(out, 8, 8);
    EXPECT_EQ(At(out, 8, 0), kBackgroundRgb) << c.name;
  }
}

// Alpha is laid over the background colour; a 32-bit picture whose alpha bytes are all 0 is
// opaque, as most programs that write 32 bits leave them.
TEST(PictureRenderer, AlphaIsLaidOverTheBackgroundColour) {
  auto picture32 = [](std::uint32_t headerSize, std::uint32_t compression, std::uint8_t alpha) {
    Info i;
    i.headerSize = headerSize;
    i.width = 6;
    i.height = 6;
    i.bitCount = 32;
    i.compression = compression;
    std::string block = i.Bytes();
    if (compression == 3) block.replace(40, 16, Le32(0xFF0000) + Le32(0xFF00) + Le32(0xFF) + Le32(0xFF000000));
    std::string pixels;
    for (int p = 0; p < 36; ++p) pixels += std::string{'\x00', '\x64', '\xC8', static_cast<char>(alpha)};
    return Picture(block, pixels);
  };
  // (200, 100, 0) at alpha 128 over (0x99, 0x66, 0x33): 200*128/255 + 153*127/255 and so on.
  const std::uint32_t half = ((200 * 128 + 153 * 127 + 127) / 255) << 16 | ((100 * 128 + 102 * 127 + 127) / 255) << 8 |
                             ((0 * 128 + 51 * 127 + 127) / 255);
  struct Case {
    const char* name;
    InMemoryBitmap picture;
    std::uint32_t expected;
  } cases[] = {
      {"uncompressed, alpha 128", picture32(40, 0, 128), half},
      {"bit fields with an alpha mask, alpha 128", picture32(124, 3, 128), half},
      {"uncompressed, alpha 255", picture32(40, 0, 255), 0xC86400},
      {"uncompressed, every alpha 0", picture32(40, 0, 0), 0xC86400},
  };
  for (const Case& c : cases) {
    for (Placement placement : {Placement::kFill, Placement::kFit}) {
      RenderedPicture out;
      ASSERT_TRUE(CPictureRenderer::Render(c.picture, placement, {12, 6, kBackground}, &out)) << c.name;
      EXPECT_TRUE(Near(At(out, 6, 3), c.expected)) << c.name << ": " << std::hex << At(out, 6, 3);
    }
  }
}

// Reduced (in boxes, or by the area filter alone), four-byte pixels that are opaque (alpha 255 in
// every pixel, or 0 in every pixel) give the bytes of the same colours in three bytes; where a
// part of the picture is clear, the covered rest still shows its colours (within a rounding:
// alpha weights them), and the clear part shows the background.
TEST(PictureRenderer, OpaqueFourBytePixelsReducedGiveTheBytesOfThree) {
  auto colour = [](int x, int y) {
    return static_cast<std::uint32_t>(128 + 100 * std::sin(x / 13.0 + y / 7.0)) << 16 | static_cast<std::uint32_t>(x * 3 + y) % 256 << 8 |
           static_cast<std::uint32_t>(x ^ y) % 256;
  };
  constexpr int kWidth = 1203, kHeight = 801;
  auto picture32 = [&](int clearBelow, std::uint8_t alpha) {
    Info i;
    i.width = kWidth;
    i.height = kHeight;
    i.bitCount = 32;
    std::string pixels;
    pixels.reserve(4u * kWidth * kHeight);
    for (int row = 0; row < kHeight; ++row) {
      const int y = kHeight - 1 - row;
      for (int x = 0; x < kWidth; ++x) {
        const std::uint32_t c = colour(x, y);
        pixels += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8 & 0xFF), static_cast<char>(c >> 16),
                              static_cast<char>(y >= clearBelow ? 0 : alpha)};
      }
    }
    return Picture(i.Bytes(), pixels);
  };
  // Reduced 4 times (boxes of 2) and 2 times (no boxes).
  const struct {
    std::uint32_t width, height;
  } screens[] = {{300, 200}, {600, 400}};
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.width);
    const RenderedPicture three = Render(Picture24(kWidth, kHeight, colour), Placement::kFill, screen.width, screen.height);
    for (std::uint8_t alpha : {255, 0}) {
      SCOPED_TRACE(alpha);
      const RenderedPicture four = Render(picture32(kHeight, alpha), Placement::kFill, screen.width, screen.height);
      EXPECT_TRUE(four.rows == three.rows);
    }
    // The lowest 200 source rows clear: the top half of the screen is the picture's own.
    const RenderedPicture partly = Render(picture32(kHeight - 200, 255), Placement::kFill, screen.width, screen.height);
    for (std::uint32_t y = 0; y < screen.height / 2; ++y) {
      for (std::uint32_t x = 0; x < screen.width; ++x) ASSERT_TRUE(Near(At(partly, x, y), At(three, x, y))) << x << "," << y;
    }
    EXPECT_TRUE(Near(At(partly, screen.width / 2, screen.height - 1), kBackgroundRgb))
        << std::hex << At(partly, screen.width / 2, screen.height - 1);
  }
}

TEST(PictureRenderer, RefusesWhatItCannotRender) {
  const InMemoryBitmap good = Picture24(4, 4, [](int, int) { return kRed; });
  Info rleInfo;
  rleInfo.width = 4;
  rleInfo.height = 4;
  rleInfo.bitCount = 8;
  rleInfo.compression = 1;
  InMemoryBitmap shortRows = good;
  shortRows.pixels.resize(good.pixels.size() - 1);
  struct Case {
    const char* name;
    const InMemoryBitmap picture;
    Placement placement;
    ScreenLayout screen;
  } cases[] = {
      {"run-length pixels", Picture(rleInfo.Bytes() + Entry(0, 0, 255), std::string("\x04\x00\x00\x01", 4)), Placement::kFill, {8, 8, 0}},
      {"rows missing", shortRows, Placement::kFit, {8, 8, 0}},
      {"a placement of the desktop's", good, Placement::kByDesktop, {8, 8, 0}},
      {"no width", good, Placement::kFill, {0, 8, 0}},
      {"no height", good, Placement::kFit, {8, 0, 0}},
      {"a side beyond the limit", good, Placement::kFill, {kMaxScreenSide + 1, 8, 0}},
      {"a header the converter refuses", Picture(std::string(40, '\0'), std::string(64, '\0')), Placement::kFill, {8, 8, 0}},
  };
  for (const Case& c : cases) {
    RenderedPicture out;
    out.width = 7;
    EXPECT_FALSE(CPictureRenderer::Render(c.picture, c.placement, c.screen, &out)) << c.name;
    EXPECT_EQ(out.width, 7u) << c.name;
  }
}

// The resampling is spread over threads tile by tile: any number of threads gives the same bytes
// as one, on pictures of several bands and tiles, with three and four channels, cut and enlarged.
TEST(PictureRenderer, TheResultIsTheSameOnAnyNumberOfThreads) {
  auto wavy = [](int x, int y) {
    return static_cast<std::uint32_t>(128 + 100 * std::sin(x / 37.0 + y / 23.0)) << 16 | static_cast<std::uint32_t>(x * 7 + y) % 256 << 8 |
           static_cast<std::uint32_t>(x ^ y) % 256;
  };
  Info info32;
  info32.width = 300;
  info32.height = 200;
  info32.bitCount = 32;
  std::string pixels32;
  for (int p = 0; p < 300 * 200; ++p) {
    pixels32 += std::string{static_cast<char>(p % 251), static_cast<char>(p / 300), static_cast<char>(p % 300), static_cast<char>(p % 256)};
  }
  struct Case {
    const char* name;
    InMemoryBitmap picture;
    Placement placement;
    std::uint32_t width, height;
  } cases[] = {
      // 2000 x 1000 x 3 bytes is more than one band of source rows.
      {"24 bits reduced, several bands", Picture24(2000, 1000, wavy), Placement::kFill, 700, 300},
      {"24 bits top-down, enlarged and cut", Picture24(400, 300, wavy, true), Placement::kFill, 900, 200},
      {"32 bits with alpha, enlarged within", Picture(info32.Bytes(), pixels32), Placement::kFit, 1000, 300},
  };
  for (const Case& c : cases) {
    RenderedPicture one;
    ASSERT_TRUE(CPictureRenderer::Render(c.picture, c.placement, {c.width, c.height, kBackground}, &one, 1)) << c.name;
    for (unsigned threads : {2u, 3u, CWorkerThreads::kMaxThreads}) {
      RenderedPicture many;
      ASSERT_TRUE(CPictureRenderer::Render(c.picture, c.placement, {c.width, c.height, kBackground}, &many, threads)) << c.name;
      EXPECT_TRUE(one.rows == many.rows) << c.name << " on " << threads << " threads";
    }
  }
}

// Rows of a block in memory, handed out where they lie (stay set) or copied into a band of their
// own that the next call overwrites.
class CTestRows : public CPictureRenderer::IRowSource {
 public:
  CTestRows(const std::string& pixels, std::size_t stride, bool stay) : m_pixels(pixels), m_nStride(stride), m_bStay(stay) {}
  bool RowsStay() const override { return m_bStay; }
  const std::uint8_t* Rows(std::uint32_t first, std::uint32_t count, std::size_t* stride) override {
    *stride = m_nStride;
    const auto* in = reinterpret_cast<const std::uint8_t*>(m_pixels.data()) + first * m_nStride;
    if (m_bStay) return in;
    m_band.assign(in, in + count * m_nStride);
    return m_band.data();
  }

 private:
  const std::string& m_pixels;
  std::size_t m_nStride;
  bool m_bStay;
  std::vector<std::uint8_t> m_band;
};

TEST(PictureRenderer, RowsThatStayGiveTheBytesOfRowsReadBandByBand) {
  // Every band asked for first and all tiles in one run, against band after band.
  struct Case {
    const char* name;
    std::uint32_t width, rows;
    int channels;
    bool alpha, topDown;
    Placement placement;
    std::uint32_t screenWidth, screenHeight;
  } cases[] = {
      {"3 channels reduced, several bands", 2001, 1500, 3, false, false, Placement::kFill, 640, 400},
      {"3 channels top-down, enlarged", 300, 200, 3, false, true, Placement::kFill, 1000, 500},
      {"4 channels, alpha ignored, several bands", 1501, 1800, 4, false, false, Placement::kFit, 500, 700},
      {"4 channels with alpha, reduced", 1201, 900, 4, true, true, Placement::kFill, 333, 222},
  };
  for (const Case& c : cases) {
    const std::size_t stride = (static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.channels) + 3) & ~std::size_t{3};
    std::string pixels(stride * c.rows, '\0');
    std::uint32_t seed = c.width;
    for (char& b : pixels) b = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 23);
    CPictureRenderer::SourceFormat format;
    format.width = c.width;
    format.rows = c.rows;
    format.topDown = c.topDown;
    format.channels = c.channels;
    format.alpha = c.alpha;
    for (unsigned threads : {1u, CWorkerThreads::kMaxThreads}) {
      CTestRows banded(pixels, stride, false), staying(pixels, stride, true);
      RenderedPicture expected, rendered;
      const ScreenLayout screen{c.screenWidth, c.screenHeight, kBackground};
      ASSERT_TRUE(CPictureRenderer::RenderRows(format, banded, c.placement, screen, &expected, threads)) << c.name;
      ASSERT_TRUE(CPictureRenderer::RenderRows(format, staying, c.placement, screen, &rendered, threads)) << c.name;
      EXPECT_TRUE(rendered.rows == expected.rows) << c.name << " on " << threads << " threads";
    }
  }
}


TEST(PictureRenderer, DrawnIntoLargerRowsItGivesItsOwnBytesAndTouchesNothingBeside) {
  // A screen drawn into the middle of a larger picture's rows (a monitor's rectangle of the
  // desktop's canvas): its pixels are those of its own rendering, every byte around them, the
  // larger rows' padding included, stays as it was.
  const InMemoryBitmap bottomUp = Picture24(97, 61, [](int x, int y) { return Quadrants(x, y, 97, 61) ^ (x * 7 + y); });
  const InMemoryBitmap topDown = Picture24(61, 97, [](int x, int y) { return Quadrants(x, y, 61, 97) ^ (x + y * 5); }, true);
  struct Case {
    const char* name;
    const InMemoryBitmap* picture;
    bool doubling;
    Placement placement;
    std::uint32_t width, height;
  } cases[] = {
      {"bottom-up, filled, reduced", &bottomUp, false, Placement::kFill, 40, 30},
      {"bottom-up, doubled, fitted, enlarged", &bottomUp, true, Placement::kFit, 150, 90},
      {"top-down, filled into a tall screen", &topDown, false, Placement::kFill, 21, 77},
      {"top-down, doubled, fitted with bars", &topDown, true, Placement::kFit, 77, 33},
  };
  constexpr std::uint32_t kLeft = 5, kTop = 3, kOuterWidth = 170, kOuterHeight = 100;
  constexpr std::size_t kOuterStride = 3 * kOuterWidth + 2;  // longer than a row, padding of its own
  for (const Case& c : cases) {
    RenderedPicture own;
    ASSERT_TRUE(CPictureRenderer::RenderBlocks(c.picture->info, ByteBlock{c.picture->pixels.data(), c.picture->pixels.size()},
                                               c.doubling, false, c.placement, {c.width, c.height, kBackground}, &own, 1))
        << c.name;
    std::vector<std::uint8_t> outer(kOuterStride * kOuterHeight, 0xEE);
    TargetRows target;
    target.data = outer.data();
    target.stride = kOuterStride;
    target.offset = (kOuterHeight - kTop - c.height) * kOuterStride + 3 * kLeft;  // the screen's bottom row
    ASSERT_TRUE(CPictureRenderer::RenderBlocksInto(c.picture->info,
                                                   ByteBlock{c.picture->pixels.data(), c.picture->pixels.size()}, c.doubling,
                                                   false, c.placement, {c.width, c.height, kBackground}, target, 2))
        << c.name;
    const std::size_t ownStride = (3 * std::size_t{c.width} + 3) & ~std::size_t{3};
    std::size_t wrong = 0, touched = 0;
    for (std::uint32_t y = 0; y < kOuterHeight; ++y) {  // y from the top
      const std::uint8_t* row = outer.data() + (kOuterHeight - 1 - y) * kOuterStride;
      for (std::size_t b = 0; b < kOuterStride; ++b) {
        const bool inside = y >= kTop && y < kTop + c.height && b >= 3 * kLeft && b < 3 * (kLeft + c.width);
        if (inside) {
          wrong += row[b] != own.rows[(c.height - 1 - (y - kTop)) * ownStride + (b - 3 * kLeft)];
        } else {
          touched += row[b] != 0xEE;
        }
      }
    }
    EXPECT_EQ(wrong, 0u) << c.name;
    EXPECT_EQ(touched, 0u) << c.name;
  }
  // No rows, or rows shorter than a screen row, are refused.
  std::vector<std::uint8_t> small(3 * 10 * 10);
  EXPECT_FALSE(CPictureRenderer::RenderInto(bottomUp, Placement::kFill, {10, 10, 0}, TargetRows{}));
  EXPECT_FALSE(CPictureRenderer::RenderInto(bottomUp, Placement::kFill, {11, 10, 0}, TargetRows{small.data(), 30, 0}));
  EXPECT_TRUE(CPictureRenderer::RenderInto(bottomUp, Placement::kFill, {10, 10, 0}, TargetRows{small.data(), 30, 0}));
}

}  // namespace
}  // namespace zel
