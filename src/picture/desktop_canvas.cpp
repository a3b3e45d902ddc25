#include "picture/desktop_canvas.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>

#include "picture/bitmap_layout.h"
#include "picture/box_reduction.h"
#include "picture/resampler.h"

namespace zel {

MonitorPlacement MonitorPlacementFor(const DisplayRow& row) {
  if (row.tile == 1) return MonitorPlacement::kTile;
  if (row.style == 2) return MonitorPlacement::kStretch;
  return MonitorPlacement::kCentre;
}

bool CDesktopCanvas::VirtualScreen(const std::vector<MonitorRect>& monitors, MonitorRect* bounds) {
  if (monitors.empty()) return false;
  MonitorRect box = monitors.front();
  for (const MonitorRect& m : monitors) {
    box.left = std::min(box.left, m.left);
    box.top = std::min(box.top, m.top);
    box.right = std::max(box.right, m.right);
    box.bottom = std::max(box.bottom, m.bottom);
  }
  box.primary = false;
  *bounds = box;
  return true;
}

bool CDesktopCanvas::Layout(const std::vector<MonitorRect>& monitors) {
  m_picture = RenderedPicture();
  m_monitors.clear();
  m_nStride = 0;
  MonitorRect box;
  if (!VirtualScreen(monitors, &box)) return false;
  for (const MonitorRect& m : monitors) {
    if (m.Width() <= 0 || m.Height() <= 0) return false;
  }
  if (box.Width() > kMaxScreenSide || box.Height() > kMaxScreenSide) return false;
  m_nLeft = box.left;
  m_nTop = box.top;
  m_monitors.reserve(monitors.size());
  for (const MonitorRect& m : monitors) {
    CanvasRect r;
    r.left = static_cast<std::uint32_t>(static_cast<std::int64_t>(m.left) - box.left);
    r.top = static_cast<std::uint32_t>(static_cast<std::int64_t>(m.top) - box.top);
    r.width = static_cast<std::uint32_t>(m.Width());
    r.height = static_cast<std::uint32_t>(m.Height());
    m_monitors.push_back(r);
  }
  m_picture.width = static_cast<std::uint32_t>(box.Width());
  m_picture.height = static_cast<std::uint32_t>(box.Height());
  m_nStride = static_cast<std::size_t>(RowStride(m_picture.width, 24));
  return true;
}

bool CDesktopCanvas::Clear(std::uint32_t background) {
  if (m_monitors.empty()) return false;
  // On 32-bit Windows the largest canvas (32767 pixels a side) does not fit a block at all.
  const std::uint64_t bytes = static_cast<std::uint64_t>(m_nStride) * m_picture.height;
  if (bytes > static_cast<std::uint64_t>(PTRDIFF_MAX)) return false;
  m_nBackground = background;
  const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(background >> 16), static_cast<std::uint8_t>(background >> 8),
                               static_cast<std::uint8_t>(background)};
  try {
    m_picture.rows.resize(static_cast<std::size_t>(bytes));
  } catch (const std::bad_alloc&) {
    m_picture.rows.clear();
    m_picture.rows.shrink_to_fit();
    return false;
  }
  std::uint8_t* first = m_picture.rows.data();
  for (std::uint32_t x = 0; x < m_picture.width; ++x) std::memcpy(first + 3 * std::size_t{x}, bgr, 3);
  std::memset(first + 3 * std::size_t{m_picture.width}, 0, m_nStride - 3 * std::size_t{m_picture.width});
  for (std::uint32_t r = 1; r < m_picture.height; ++r) std::memcpy(first + r * m_nStride, first, m_nStride);
  return true;
}

void CDesktopCanvas::ClearMonitor(std::size_t index) {
  if (m_picture.rows.empty() || index >= m_monitors.size()) return;
  const CanvasRect& r = m_monitors[index];
  const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(m_nBackground >> 16), static_cast<std::uint8_t>(m_nBackground >> 8),
                               static_cast<std::uint8_t>(m_nBackground)};
  for (std::uint32_t y = 0; y < r.height; ++y) {
    std::uint8_t* out = Pixel(r.left, r.top + y);
    for (std::uint32_t x = 0; x < r.width; ++x) std::memcpy(out + 3 * std::size_t{x}, bgr, 3);
  }
}

TargetRows CDesktopCanvas::MonitorRows(std::size_t index) {
  if (m_picture.rows.empty() || index >= m_monitors.size()) return TargetRows();
  const CanvasRect& r = m_monitors[index];
  TargetRows target;
  target.data = m_picture.rows.data();
  target.stride = m_nStride;
  target.offset = RowOffset(r.top + r.height - 1) + 3 * std::size_t{r.left};
  return target;
}

bool CDesktopCanvas::Render(std::size_t index, const InMemoryBitmap& picture, Placement placement, unsigned threads) {
  const TargetRows target = MonitorRows(index);
  if (target.data == nullptr) return false;
  return CPictureRenderer::RenderInto(picture, placement, MonitorScreen(index), target, threads);
}

bool CDesktopCanvas::RenderRows(std::size_t index, const CPictureRenderer::SourceFormat& format,
                                CPictureRenderer::IRowSource& source, Placement placement, unsigned threads) {
  const TargetRows target = MonitorRows(index);
  if (target.data == nullptr) return false;
  return CPictureRenderer::RenderRowsInto(format, source, placement, MonitorScreen(index), target, threads);
}

bool CDesktopCanvas::Place(std::size_t index, const InMemoryBitmap& picture, MonitorPlacement placement) {
  if (m_picture.rows.empty() || index >= m_monitors.size()) return false;
  zel::Layout layout;
  if (!ReadLayout(picture.info, &layout) || layout.rowBytes > picture.pixels.size() || layout.width > INT_MAX / 4 ||
      layout.rows > INT_MAX / 4 || layout.stride > INT_MAX) {
    return false;
  }
  // The rows drawn from: an uncompressed 24-bit picture's own, any other picture's rendered at
  // its own size (an exact copy of 24-bit rows), which widens palettes, 16 and 32 bits and lays
  // alpha over the desktop colour as Fill and Fit do.
  RenderedPicture widened;
  const std::uint8_t* pixels = picture.pixels.data();
  std::size_t stride = static_cast<std::size_t>(layout.stride);
  bool topDown = layout.IsTopDown();
  if (layout.bitCount != 24 || layout.compression != kRgb) {
    if (!CPictureRenderer::Render(picture, Placement::kFit, {layout.width, layout.rows, m_nBackground}, &widened)) return false;
    pixels = widened.rows.data();
    stride = static_cast<std::size_t>(RowStride(widened.width, 24));
    topDown = false;
  }
  const CanvasRect& r = m_monitors[index];
  const std::uint32_t w = layout.width, h = layout.rows;
  // A source row by its place from the top.
  auto sourceRow = [&](std::uint32_t y) { return pixels + (topDown ? y : h - 1 - y) * stride; };

  switch (placement) {
    case MonitorPlacement::kCentre: {
      // Centred with the halves rounded down, as the renderer centres Fill and Fit.
      const std::int64_t left = static_cast<std::int64_t>(r.width / 2) - static_cast<std::int64_t>(w / 2);
      const std::int64_t top = static_cast<std::int64_t>(r.height / 2) - static_cast<std::int64_t>(h / 2);
      const std::int64_t x0 = std::max<std::int64_t>(0, left), x1 = std::min<std::int64_t>(r.width, left + w);
      const std::int64_t y0 = std::max<std::int64_t>(0, top), y1 = std::min<std::int64_t>(r.height, top + h);
      for (std::int64_t y = y0; y < y1; ++y) {
        const std::uint8_t* in = sourceRow(static_cast<std::uint32_t>(y - top)) + 3 * (x0 - left);
        std::memcpy(Pixel(r.left + static_cast<std::uint32_t>(x0), r.top + static_cast<std::uint32_t>(y)), in,
                    3 * static_cast<std::size_t>(x1 - x0));
      }
      return true;
    }
    case MonitorPlacement::kTile: {
      for (std::uint32_t y = 0; y < r.height; ++y) {
        const std::uint8_t* in = sourceRow(y % h);
        std::uint8_t* out = Pixel(r.left, r.top + y);
        for (std::uint32_t x = 0; x < r.width;) {
          const std::uint32_t run = std::min(w, r.width - x);
          std::memcpy(out + 3 * std::size_t{x}, in, 3 * std::size_t{run});
          x += run;
        }
      }
      return true;
    }
    case MonitorPlacement::kStretch: {
      // Scaled to the rectangle on each axis by itself, by the renderer's resampler with its
      // filters. Both the source and the canvas hold their rows bottom-up unless the source is
      // top-down, which is then turned over in the rectangle.
      Resampling resampling;
      resampling.across = FilterForSide(w, r.width);
      resampling.down = FilterForSide(h, r.height);
      resampling.boxAcross = BoxFactorForSide(static_cast<double>(w) / r.width);
      resampling.boxDown = BoxFactorForSide(static_cast<double>(h) / r.height);
      const ResampleInput input{pixels, static_cast<int>(w), static_cast<int>(h), static_cast<int>(stride)};
      const ResampleOutput output{Pixel(r.left, r.top + r.height - 1), static_cast<int>(r.width),
                                  static_cast<int>(r.height), static_cast<int>(m_nStride)};
      if (!Resample(resampling, input, output)) return false;
      if (topDown) {
        std::vector<std::uint8_t> swap(3 * std::size_t{r.width});
        for (std::uint32_t y = 0; y < r.height / 2; ++y) {
          std::uint8_t* a = Pixel(r.left, r.top + y);
          std::uint8_t* b = Pixel(r.left, r.top + r.height - 1 - y);
          std::memcpy(swap.data(), a, swap.size());
          std::memcpy(a, b, swap.size());
          std::memcpy(b, swap.data(), swap.size());
        }
      }
      return true;
    }
  }
  return false;
}

namespace {

// Rotates count rows of stride bytes in place so that row i takes what row (i + shift) % count
// held, with one row of extra memory.
void RotateRows(std::uint8_t* rows, std::size_t stride, std::uint32_t count, std::uint32_t shift) {
  if (count == 0 || shift % count == 0) return;
  shift %= count;
  std::vector<std::uint8_t> held(stride);
  const std::uint32_t cycles = std::gcd(count, shift);
  for (std::uint32_t start = 0; start < cycles; ++start) {
    std::memcpy(held.data(), rows + start * stride, stride);
    std::uint32_t i = start;
    for (;;) {
      const std::uint32_t j = static_cast<std::uint32_t>((std::uint64_t{i} + shift) % count);
      if (j == start) break;
      std::memcpy(rows + i * stride, rows + j * stride, stride);
      i = j;
    }
    std::memcpy(rows + i * stride, held.data(), stride);
  }
}

// The non-negative remainder of value by side.
std::uint32_t Wrapped(std::int64_t value, std::uint32_t side) {
  const std::int64_t m = value % side;
  return static_cast<std::uint32_t>(m < 0 ? m + side : m);
}

}  // namespace

void CDesktopCanvas::RollForTiling() {
  if (m_picture.rows.empty()) return;
  const std::uint32_t width = m_picture.width, height = m_picture.height;
  // Tiled from the primary's top left, the virtual-screen point (X, Y) shows the tile's pixel
  // (X mod width, Y mod height); it must be the canvas's pixel (X - left, Y - top). So the rolled
  // pixel (x, y) is the canvas's ((x - left) mod width, (y - top) mod height).
  const std::uint32_t across = Wrapped(-static_cast<std::int64_t>(m_nLeft), width);
  const std::uint32_t down = Wrapped(-static_cast<std::int64_t>(m_nTop), height);
  if (across != 0) {
    for (std::uint32_t r = 0; r < height; ++r) {
      std::uint8_t* row = m_picture.rows.data() + r * m_nStride;
      std::rotate(row, row + 3 * std::size_t{across}, row + 3 * std::size_t{width});
    }
  }
  // Rows are stored bottom-up: taking the row `down` below from the top is, in storage order,
  // taking the row height - down further on.
  if (down != 0) RotateRows(m_picture.rows.data(), m_nStride, height, height - down);
}

RenderedPicture CDesktopCanvas::TakePicture() {
  RenderedPicture taken = std::move(m_picture);
  m_picture = RenderedPicture();
  m_picture.width = taken.width;
  m_picture.height = taken.height;
  return taken;
}

}  // namespace zel
