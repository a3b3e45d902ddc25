// The desktop canvas in the Windows build (32 bits, the resampler in SSE2): the canvas of two
// monitors holds each monitor's own rendering, the roll moves every pixel by the virtual
// screen's origin, and a canvas larger than a 32-bit process can address is refused.
#include "picture/desktop_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zel {
namespace {

constexpr std::uint32_t kBackground = 0x00336699;

// A 24-bit 90 x 60 picture with detail in both directions.
InMemoryBitmap Photo() {
  InMemoryBitmap bitmap;
  bitmap.info.assign(40, 0);
  const auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bitmap.info[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(0, 40);
  put(4, 90);
  put(8, 60);
  bitmap.info[12] = 1;
  bitmap.info[14] = 24;
  const std::size_t stride = 272;
  bitmap.pixels.assign(stride * 60, 0);
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 90; ++x) {
      std::uint8_t* p = bitmap.pixels.data() + y * stride + 3 * x;
      p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x / 4.0 + y / 7.0));
      p[1] = static_cast<std::uint8_t>(y * 4);
      p[2] = static_cast<std::uint8_t>(x * 2);
    }
  }
  return bitmap;
}

TEST(DesktopCanvas, EachMonitorHoldsItsOwnRenderingInTheWindowsBuild) {
  const std::vector<MonitorRect> monitors = {{0, 0, 64, 36, true}, {-40, -30, 0, 30, false}};
  const InMemoryBitmap photo = Photo();
  CDesktopCanvas canvas;
  ASSERT_TRUE(canvas.Layout(monitors));
  ASSERT_TRUE(canvas.Clear(kBackground));
  for (std::size_t i = 0; i < monitors.size(); ++i) ASSERT_TRUE(canvas.Render(i, photo, Placement::kFit));
  const RenderedPicture picture = canvas.Picture();
  const std::size_t stride = (picture.width * 3 + 3) & ~3u;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const CanvasRect& r = canvas.MonitorOnCanvas(i);
    RenderedPicture alone;
    ASSERT_TRUE(CPictureRenderer::Render(photo, Placement::kFit, {r.width, r.height, kBackground}, &alone));
    const std::size_t aloneStride = (r.width * 3 + 3) & ~3u;
    for (std::uint32_t y = 0; y < r.height; ++y) {
      const std::uint8_t* ours = picture.rows.data() + (picture.height - 1 - r.top - y) * stride + 3 * r.left;
      const std::uint8_t* theirs = alone.rows.data() + (r.height - 1 - y) * aloneStride;
      ASSERT_EQ(0, std::memcmp(ours, theirs, 3 * r.width)) << "monitor " << i << " row " << y;
    }
  }
  // Rolled for tiling from the primary's top left, which is the canvas's (40, 30): that pixel
  // becomes the tile's first, and every other follows it round.
  canvas.RollForTiling();
  const RenderedPicture& rolled = canvas.Picture();
  const auto at = [](const RenderedPicture& p, std::size_t s, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* q = p.rows.data() + (p.height - 1 - y) * s + 3 * x;
    return static_cast<std::uint32_t>(q[0] | q[1] << 8 | q[2] << 16);
  };
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      ASSERT_EQ(at(rolled, stride, x, y), at(picture, stride, (x + 40) % picture.width, (y + 30) % picture.height));
    }
  }
}

TEST(DesktopCanvas, ACanvasBeyondA32BitProcessIsRefused) {
  CDesktopCanvas canvas;
  // 32767 x 32767 x 3 bytes is above the largest block a 32-bit process can address.
  ASSERT_TRUE(canvas.Layout({{0, 0, 16384, 32767, true}, {16384, 0, 32767, 32767, false}}));
  EXPECT_FALSE(canvas.Clear(kBackground));
  EXPECT_TRUE(canvas.Picture().rows.empty());
  // Afterwards an ordinary canvas still works.
  ASSERT_TRUE(canvas.Layout({{0, 0, 64, 36, true}}));
  EXPECT_TRUE(canvas.Clear(kBackground));
}

}  // namespace
}  // namespace zel
