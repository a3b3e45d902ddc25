// The desktop canvas of several monitors: its size, every monitor's rectangle against the picture
// placed for that monitor alone, the desktop colour in the gaps, and the roll that a desktop
// tiling from the primary monitor's top left needs, over the monitor layouts users have.
#include "picture/desktop_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "picture/bitmap_builder.h"

namespace zel {
namespace {

using testing::Info;

constexpr std::uint32_t kBackground = 0x00336699;  // 0x00BBGGRR, as the system gives it
constexpr std::uint32_t kBackgroundRgb = 0x996633;

// A 24-bit picture; colour(x, y) gives 0xRRGGBB with y counted from the top.
InMemoryBitmap Picture24(int width, int height, const std::function<std::uint32_t(int, int)>& colour, bool topDown = false) {
  Info info;
  info.width = width;
  info.height = topDown ? -height : height;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  InMemoryBitmap bitmap;
  const std::string bytes = info.Bytes();
  bitmap.info.assign(bytes.begin(), bytes.end());
  bitmap.pixels.assign(stride * static_cast<std::size_t>(height), 0);
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = colour(x, y);
      std::uint8_t* p = bitmap.pixels.data() + row * stride + 3 * x;
      p[0] = static_cast<std::uint8_t>(c);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c >> 16);
    }
  }
  return bitmap;
}

// A photo-like picture with detail in both directions, so that a rendering shifted by a pixel or
// scaled differently shows.
InMemoryBitmap Photo(int width = 90, int height = 60) {
  return Picture24(width, height, [](int x, int y) {
    const auto r = static_cast<std::uint32_t>(x * 255 / 89);
    const auto g = static_cast<std::uint32_t>(y * 255 / 59);
    const auto b = static_cast<std::uint32_t>(128 + 100 * std::sin(x / 4.0 + y / 7.0));
    return r << 16 | g << 8 | b;
  });
}

std::size_t Stride(std::uint32_t width) { return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3}; }

// A pixel as 0xRRGGBB, y counted from the top.
std::uint32_t At(const RenderedPicture& r, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = r.rows.data() + (r.height - 1 - y) * Stride(r.width) + 3 * x;
  return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

struct LayoutCase {
  const char* name;
  std::vector<MonitorRect> monitors;
  MonitorRect bounds;
};

// Small monitors keep the table quick; the shapes are those of real desktops.
const LayoutCase kLayouts[] = {
    {"PrimaryLeftSecondLower", {{0, 0, 64, 36, true}, {64, 0, 112, 30, false}}, {0, 0, 112, 36}},
    {"PrimaryRight", {{-48, 0, 0, 30, false}, {0, 0, 64, 36, true}}, {-48, 0, 64, 36}},
    {"PrimaryBelow", {{0, 0, 64, 36, true}, {8, -30, 56, 0, false}}, {0, -30, 64, 36}},
    {"AboveStraddlingZero", {{0, 0, 64, 36, true}, {-20, -30, 28, 0, false}}, {-20, -30, 64, 36}},
    {"DifferentHeightsLeaveGaps",
     {{0, 0, 40, 30, true}, {40, 6, 80, 26, false}, {80, 0, 100, 36, false}},
     {0, 0, 100, 36}},
    {"PortraitBesideLandscape", {{0, 0, 64, 36, true}, {64, -10, 82, 22, false}}, {0, -10, 82, 36}},
    {"NegativeOrigins", {{-50, -20, 0, 10, false}, {0, 0, 40, 30, true}, {-31, 10, -1, 40, false}}, {-50, -20, 40, 40}},
};

class DesktopCanvasLayouts : public ::testing::TestWithParam<LayoutCase> {};

bool OnAnyMonitor(const std::vector<MonitorRect>& monitors, std::int64_t x, std::int64_t y) {
  for (const MonitorRect& m : monitors) {
    if (x >= m.left && x < m.right && y >= m.top && y < m.bottom) return true;
  }
  return false;
}

TEST_P(DesktopCanvasLayouts, EachMonitorHoldsItsOwnRenderingAndTheGapsTheDesktopColour) {
  const LayoutCase& c = GetParam();
  const InMemoryBitmap photo = Photo();
  for (const Placement placement : {Placement::kFill, Placement::kFit}) {
    SCOPED_TRACE(placement == Placement::kFill ? "Fill" : "Fit");
    CDesktopCanvas canvas;
    ASSERT_TRUE(canvas.Layout(c.monitors));
    EXPECT_EQ(canvas.Width(), static_cast<std::uint32_t>(c.bounds.right - c.bounds.left));
    EXPECT_EQ(canvas.Height(), static_cast<std::uint32_t>(c.bounds.bottom - c.bounds.top));
    EXPECT_EQ(canvas.Left(), c.bounds.left);
    EXPECT_EQ(canvas.Top(), c.bounds.top);
    ASSERT_TRUE(canvas.Clear(kBackground));
    for (std::size_t i = 0; i < c.monitors.size(); ++i) ASSERT_TRUE(canvas.Render(i, photo, placement, 1));
    const RenderedPicture& picture = canvas.Picture();
    ASSERT_EQ(picture.rows.size(), Stride(picture.width) * picture.height);

    for (std::size_t i = 0; i < c.monitors.size(); ++i) {
      const MonitorRect& m = c.monitors[i];
      const CanvasRect& r = canvas.MonitorOnCanvas(i);
      EXPECT_EQ(r.left, static_cast<std::uint32_t>(m.left - c.bounds.left));
      EXPECT_EQ(r.top, static_cast<std::uint32_t>(m.top - c.bounds.top));
      RenderedPicture alone;
      ASSERT_TRUE(CPictureRenderer::Render(photo, placement, {r.width, r.height, kBackground}, &alone, 1));
      for (std::uint32_t y = 0; y < r.height; ++y) {
        for (std::uint32_t x = 0; x < r.width; ++x) {
          ASSERT_EQ(At(picture, r.left + x, r.top + y), At(alone, x, y)) << "monitor " << i << " at " << x << "," << y;
        }
      }
    }
    for (std::uint32_t y = 0; y < picture.height; ++y) {
      for (std::uint32_t x = 0; x < picture.width; ++x) {
        if (OnAnyMonitor(c.monitors, std::int64_t{c.bounds.left} + x, std::int64_t{c.bounds.top} + y)) continue;
        ASSERT_EQ(At(picture, x, y), kBackgroundRgb) << "gap at " << x << "," << y;
      }
      const std::uint8_t* row = picture.rows.data() + y * Stride(picture.width);
      for (std::size_t b = 3 * std::size_t{picture.width}; b < Stride(picture.width); ++b) ASSERT_EQ(row[b], 0) << "padding";
    }
  }
}

TEST_P(DesktopCanvasLayouts, TiledFromThePrimaryTheRolledCanvasShowsEveryMonitorsOwnPart) {
  const LayoutCase& c = GetParam();
  CDesktopCanvas canvas;
  ASSERT_TRUE(canvas.Layout(c.monitors));
  ASSERT_TRUE(canvas.Clear(kBackground));
  for (std::size_t i = 0; i < c.monitors.size(); ++i) ASSERT_TRUE(canvas.Render(i, Photo(), Placement::kFit, 1));
  const RenderedPicture unrolled = canvas.Picture();
  canvas.RollForTiling();
  const RenderedPicture& tile = canvas.Picture();
  ASSERT_EQ(tile.width, unrolled.width);
  ASSERT_EQ(tile.height, unrolled.height);
  // The desktop lays the tile from the primary's top left (0, 0) in both directions: the point
  // (X, Y) shows the tile's pixel (X mod width, Y mod height).
  const auto wrap = [](std::int64_t v, std::uint32_t side) {
    const std::int64_t m = v % side;
    return static_cast<std::uint32_t>(m < 0 ? m + side : m);
  };
  for (const MonitorRect& m : c.monitors) {
    for (std::int64_t y = m.top; y < m.bottom; ++y) {
      for (std::int64_t x = m.left; x < m.right; ++x) {
        const std::uint32_t shown = At(tile, wrap(x, tile.width), wrap(y, tile.height));
        const std::uint32_t meant = At(unrolled, static_cast<std::uint32_t>(x - c.bounds.left),
                                       static_cast<std::uint32_t>(y - c.bounds.top));
        ASSERT_EQ(shown, meant) << "virtual-screen point " << x << "," << y;
      }
    }
  }
  for (std::uint32_t y = 0; y < tile.height; ++y) {
    const std::uint8_t* row = tile.rows.data() + y * Stride(tile.width);
    for (std::size_t b = 3 * std::size_t{tile.width}; b < Stride(tile.width); ++b) ASSERT_EQ(row[b], 0) << "padding";
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DesktopCanvasLayouts, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(DesktopCanvas, ARowSourceIsReadAfreshForEachMonitor) {
  // The row source of the changer's file rows: each monitor's rendering reads from the first row.
  const InMemoryBitmap photo = Photo();
  class CPhotoRows : public CPictureRenderer::IRowSource {
   public:
    explicit CPhotoRows(const InMemoryBitmap& p) : m_photo(p) {}
    const std::uint8_t* Rows(std::uint32_t first, std::uint32_t, std::size_t* stride) override {
      *stride = Stride(90);
      return m_photo.pixels.data() + first * *stride;
    }

   private:
    const InMemoryBitmap& m_photo;
  } rows(photo);
  CPictureRenderer::SourceFormat format;
  format.width = 90;
  format.rows = 60;
  const std::vector<MonitorRect> monitors = {{0, 0, 64, 36, true}, {64, 0, 82, 32, false}};
  CDesktopCanvas fromRows, fromMemory;
  ASSERT_TRUE(fromRows.Layout(monitors));
  ASSERT_TRUE(fromMemory.Layout(monitors));
  ASSERT_TRUE(fromRows.Clear(kBackground));
  ASSERT_TRUE(fromMemory.Clear(kBackground));
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    ASSERT_TRUE(fromRows.RenderRows(i, format, rows, Placement::kFill, 2));
    ASSERT_TRUE(fromMemory.Render(i, photo, Placement::kFill, 1));
  }
  EXPECT_TRUE(fromRows.Picture().rows == fromMemory.Picture().rows);
}

TEST(DesktopCanvas, CentreTileAndStretchAreDrawnInsideTheMonitorsRectangle) {
  // A 6 x 4 picture whose every pixel is its own colour; the second monitor (20 x 10 at 30, 2)
  // gets it, the first stays the desktop colour.
  const auto colour = [](int x, int y) { return static_cast<std::uint32_t>(0x100000 * (x + 1) + 0x0100 * (y + 1) + 0x40); };
  const std::vector<MonitorRect> monitors = {{0, 0, 30, 14, true}, {30, 2, 50, 12, false}};
  for (const bool topDown : {false, true}) {
    SCOPED_TRACE(topDown ? "top-down picture" : "bottom-up picture");
    const InMemoryBitmap small = Picture24(6, 4, colour, topDown);
    struct Case {
      MonitorPlacement placement;
      std::function<std::uint32_t(std::uint32_t, std::uint32_t)> expected;  // in the rectangle, from its top left
    } cases[] = {
        // Centred: 20/2 - 6/2 = 7 columns and 10/2 - 4/2 = 3 rows before it.
        {MonitorPlacement::kCentre,
         [&](std::uint32_t x, std::uint32_t y) {
           return x >= 7 && x < 13 && y >= 3 && y < 7 ? colour(static_cast<int>(x - 7), static_cast<int>(y - 3)) : kBackgroundRgb;
         }},
        {MonitorPlacement::kTile,
         [&](std::uint32_t x, std::uint32_t y) { return colour(static_cast<int>(x % 6), static_cast<int>(y % 4)); }},
    };
    for (const Case& c : cases) {
      CDesktopCanvas canvas;
      ASSERT_TRUE(canvas.Layout(monitors));
      ASSERT_TRUE(canvas.Clear(kBackground));
      ASSERT_TRUE(canvas.Place(1, small, c.placement));
      for (std::uint32_t y = 0; y < canvas.Height(); ++y) {
        for (std::uint32_t x = 0; x < canvas.Width(); ++x) {
          const bool inside = x >= 30 && x < 50 && y >= 2 && y < 12;
          ASSERT_EQ(At(canvas.Picture(), x, y), inside ? c.expected(x - 30, y - 2) : kBackgroundRgb) << x << "," << y;
        }
      }
    }
    // Stretched: a picture of four flat quarters (6 x 4 at 2 x 2 each colour per quadrant) keeps
    // each quarter's colour in the middle of the rectangle's quarter.
    const std::uint32_t quarters[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}};
    const InMemoryBitmap quartered =
        Picture24(6, 4, [&](int x, int y) { return quarters[y / 2][x / 3]; }, topDown);
    CDesktopCanvas canvas;
    ASSERT_TRUE(canvas.Layout(monitors));
    ASSERT_TRUE(canvas.Clear(kBackground));
    ASSERT_TRUE(canvas.Place(1, quartered, MonitorPlacement::kStretch));
    EXPECT_EQ(At(canvas.Picture(), 30 + 2, 2 + 1), quarters[0][0]);
    EXPECT_EQ(At(canvas.Picture(), 30 + 17, 2 + 1), quarters[0][1]);
    EXPECT_EQ(At(canvas.Picture(), 30 + 2, 2 + 8), quarters[1][0]);
    EXPECT_EQ(At(canvas.Picture(), 30 + 17, 2 + 8), quarters[1][1]);
    for (std::uint32_t y = 0; y < canvas.Height(); ++y) {
      for (std::uint32_t x = 0; x < 30; ++x) ASSERT_EQ(At(canvas.Picture(), x, y), kBackgroundRgb);
    }
    EXPECT_EQ(At(canvas.Picture(), 40, 0), kBackgroundRgb);
    EXPECT_EQ(At(canvas.Picture(), 40, 13), kBackgroundRgb);
  }
}

TEST(DesktopCanvas, PicturesOfOtherBitCountsArePlacedInTheirOwnColours) {
  // A 4 x 2 palette picture (8 bits, four table entries) and a 32-bit one with alpha: tiled,
  // every pixel is its table colour, and alpha lies over the desktop colour.
  Info info;
  info.width = 4;
  info.height = 2;
  info.bitCount = 8;
  const std::uint32_t table[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x102030};
  std::string block = info.Bytes();
  for (const std::uint32_t c : table) block += testing::Entry(c & 0xFF, c >> 8 & 0xFF, c >> 16 & 0xFF);
  InMemoryBitmap palette;
  palette.info.assign(block.begin(), block.end());
  // Bottom-up rows of 4 indices: the bottom row 3 2 1 0, the top row 0 1 2 3.
  palette.pixels = {3, 2, 1, 0, 0, 1, 2, 3};
  const std::vector<MonitorRect> monitors = {{0, 0, 8, 4, true}, {8, 0, 16, 4, false}};
  CDesktopCanvas canvas;
  ASSERT_TRUE(canvas.Layout(monitors));
  ASSERT_TRUE(canvas.Clear(kBackground));
  ASSERT_TRUE(canvas.Place(1, palette, MonitorPlacement::kTile));
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 8; ++x) {
      const std::uint32_t index = y % 2 == 0 ? x % 4 : 3 - x % 4;
      ASSERT_EQ(At(canvas.Picture(), 8 + x, y), table[index]) << x << "," << y;
      ASSERT_EQ(At(canvas.Picture(), x, y), kBackgroundRgb);
    }
  }

  Info info32;
  info32.width = 2;
  info32.height = 1;
  info32.bitCount = 32;
  const std::string bytes32 = info32.Bytes();
  InMemoryBitmap alpha;
  alpha.info.assign(bytes32.begin(), bytes32.end());
  alpha.pixels = {0, 0, 255, 255, /* opaque red */ 255, 255, 255, 0 /* transparent white */};
  ASSERT_TRUE(canvas.Place(0, alpha, MonitorPlacement::kCentre));
  // Centred in 8 x 4 (halves rounded down): columns 3 and 4 of row 2.
  EXPECT_EQ(At(canvas.Picture(), 3, 2), 0xFF0000u);
  EXPECT_EQ(At(canvas.Picture(), 4, 2), kBackgroundRgb);
  EXPECT_EQ(At(canvas.Picture(), 2, 2), kBackgroundRgb);
}

TEST(DesktopCanvas, RefusesWhatItCannotLayOutOrDraw) {
  CDesktopCanvas canvas;
  EXPECT_FALSE(canvas.Layout({}));
  EXPECT_FALSE(canvas.Layout({{0, 0, 0, 10, true}}));                          // empty
  EXPECT_FALSE(canvas.Layout({{0, 0, 10, 10, true}, {20, 5, 10, 9, false}}));  // right before left
  EXPECT_FALSE(canvas.Layout({{0, 0, 10, 10, true}, {32760, 0, 32768, 10, false}}));  // wider than kMaxScreenSide
  EXPECT_EQ(canvas.MonitorCount(), 0u);
  EXPECT_FALSE(canvas.Clear(kBackground));

  ASSERT_TRUE(canvas.Layout({{0, 0, 16, 8, true}, {16, 0, 24, 8, false}}));
  const InMemoryBitmap photo = Photo();
  EXPECT_FALSE(canvas.Render(0, photo, Placement::kFill));  // no rows yet
  ASSERT_TRUE(canvas.Clear(kBackground));
  const auto before = canvas.Picture().rows;
  EXPECT_FALSE(canvas.Render(2, photo, Placement::kFill));
  EXPECT_FALSE(canvas.Render(0, photo, Placement::kByDesktop));
  EXPECT_FALSE(canvas.Place(2, photo, MonitorPlacement::kCentre));
  InMemoryBitmap runLength = photo;
  runLength.info[14] = 8;
  runLength.info[16] = 1;  // BI_RLE8
  EXPECT_FALSE(canvas.Place(0, runLength, MonitorPlacement::kTile));
  InMemoryBitmap cutShort = photo;
  cutShort.pixels.resize(cutShort.pixels.size() / 2);
  EXPECT_FALSE(canvas.Place(0, cutShort, MonitorPlacement::kCentre));
  EXPECT_TRUE(canvas.Picture().rows == before);
}

TEST(DesktopCanvas, ByDesktopRowsMapToTheirPlacement) {
  EXPECT_EQ(MonitorPlacementFor(DisplayRowFor(0)), MonitorPlacement::kCentre);
  EXPECT_EQ(MonitorPlacementFor(DisplayRowFor(1)), MonitorPlacement::kTile);
  EXPECT_EQ(MonitorPlacementFor(DisplayRowFor(2)), MonitorPlacement::kStretch);
}

}  // namespace
}  // namespace zel
