// One bitmap for the whole desktop of several monitors: the canvas has the size of the virtual
// screen (the bounding rectangle of every monitor), each monitor's rectangle holds the picture
// placed for that monitor's own size, and the rest (the gaps between monitors of different sizes,
// Fit's bars) is the desktop colour. Rows as RenderedPicture holds them: 24 bits, the bottom row
// first, each padded to 4 bytes with zeros. Window-free: the monitors and the colour are given
// as values.
//
// Fill and Fit are rendered by CPictureRenderer for the monitor's size straight into its
// rectangle of the canvas's rows (no picture of the monitor's own beside the canvas), as are
// centre, tile and stretch. Mirror doubling belongs to the rows the caller hands in, the brightness to the
// caller's pass over the finished canvas, as for one monitor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/display_position.h"
#include "picture/in_memory_bitmap.h"
#include "picture/picture_renderer.h"
#include "shared/monitor_rect.h"

namespace zel {

// A monitor's rectangle on the canvas, from the canvas's top left corner.
struct CanvasRect {
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// How a picture lies in a monitor's rectangle where the desktop would place it (positions 0 to
// 8): centred at its own size (cut where it is larger), tiled at its own size from the
// rectangle's top left, or stretched to the rectangle.
enum class MonitorPlacement { kCentre, kTile, kStretch };

// The placement of a by-desktop display row: its "TileWallPaper" 1 tiles, "WallPaperStyle" 2
// stretches, anything else centres.
MonitorPlacement MonitorPlacementFor(const DisplayRow& row);

class CDesktopCanvas {
 public:
  // The bounding rectangle of the monitors, in virtual-screen coordinates. False for no monitor.
  static bool VirtualScreen(const std::vector<MonitorRect>& monitors, MonitorRect* bounds);

  // Lays the canvas out for the monitors (in their given order; an index below names the
  // monitor at that place). False, with nothing laid out, for no monitor, a monitor whose
  // rectangle is empty, or a virtual screen with a side above kMaxScreenSide. Any canvas laid
  // out or drawn before is dropped.
  bool Layout(const std::vector<MonitorRect>& monitors);

  std::uint32_t Width() const { return m_picture.width; }
  std::uint32_t Height() const { return m_picture.height; }
  // The virtual screen's top left corner in virtual-screen coordinates (the primary monitor's
  // top left is 0, 0).
  std::int32_t Left() const { return m_nLeft; }
  std::int32_t Top() const { return m_nTop; }
  std::size_t MonitorCount() const { return m_monitors.size(); }
  const CanvasRect& MonitorOnCanvas(std::size_t index) const { return m_monitors[index]; }

  // Makes the canvas's rows, every pixel the desktop colour (0x00BBGGRR, as the system gives
  // it) and the padding zero. False when nothing is laid out or memory is short.
  bool Clear(std::uint32_t background);

  // One monitor's rectangle back to the desktop colour given to Clear (a picture that could not
  // be drawn whole leaves nothing of itself). Nothing when there is no canvas or the index names
  // no monitor.
  void ClearMonitor(std::size_t index);

  // Fill or Fit for one monitor: the picture rendered for the monitor's size with the desktop
  // colour (CPictureRenderer::RenderInto or RenderRowsInto), drawn into the monitor's
  // rectangle, byte for byte what Render or RenderRows give for that size. False when there is
  // no canvas, the index names no monitor, or the renderer refuses (the rectangle may then be
  // partly drawn). The row source is read from its first row again for each call.
  bool Render(std::size_t index, const InMemoryBitmap& picture, Placement placement, unsigned threads = 0);
  bool RenderRows(std::size_t index, const CPictureRenderer::SourceFormat& format, CPictureRenderer::IRowSource& source,
                  Placement placement, unsigned threads = 0);

  // The monitor's rectangle as the renderer's target rows and its screen (its size, the desktop
  // colour given to Clear); no rows when there is no canvas or the index names no monitor.
  TargetRows MonitorRows(std::size_t index);
  ScreenLayout MonitorScreen(std::size_t index) const {
    return {m_monitors[index].width, m_monitors[index].height, m_nBackground};
  }

  // Centre, tile or stretch for one monitor, of a picture of any bit count the renderer reads
  // (other than 24 bits widened as the renderer widens it, alpha laid over the desktop colour).
  // Centre and tile leave the rest of the rectangle in the desktop colour laid by Clear. False,
  // with the canvas unchanged, when there is no canvas, the index names no monitor, or the
  // renderer refuses the picture (a header it does not take, run-length pixels, rows missing).
  bool Place(std::size_t index, const InMemoryBitmap& picture, MonitorPlacement placement);

  // Rolls the canvas by the virtual screen's origin, for a desktop that tiles it from the
  // primary monitor's top left (Windows 7 has no span): the pixel tiled at a virtual-screen
  // point is then the canvas's pixel for that point, on every monitor, those left of or above
  // the primary included. Nothing to do when the virtual screen starts at the primary.
  void RollForTiling();

  // The canvas as drawn so far (rows empty before Clear).
  const RenderedPicture& Picture() const { return m_picture; }
  RenderedPicture TakePicture();

 private:
  std::uint8_t* Pixel(std::uint32_t x, std::uint32_t y) { return m_picture.rows.data() + RowOffset(y) + 3 * std::size_t{x}; }
  std::size_t RowOffset(std::uint32_t y) const { return (m_picture.height - 1 - y) * m_nStride; }

  RenderedPicture m_picture;
  std::size_t m_nStride = 0;
  std::int32_t m_nLeft = 0;
  std::int32_t m_nTop = 0;
  std::uint32_t m_nBackground = 0;
  std::vector<CanvasRect> m_monitors;
};

}  // namespace zel
