// The converter's canvas of several monitors: the picture rendered for each monitor straight into
// its rectangle of one canvas of the virtual screen's size, written as the temporary bitmap.
#include "picture/wallpaper_converter.h"

#include <new>

#include "picture/bitmap_file.h"
#include "picture/desktop_canvas.h"
#include "picture/picture_renderer.h"
#include "picture/pixel_rows.h"

namespace zel {

// The try here covers opening the file, which happens before RenderCanvasSource and its own catch
// are reached.
bool CWallpaperConverter::RenderCanvasBitmap(const std::string& source, bool doubling, bool mirrorFirst, int percent,
                                            Placement placement, const CanvasScreens& desktop) {
  try {
    SourceBitmap opened;
    if (!OpenSourceBitmap(m_system, source, &opened)) return false;
    return RenderCanvasSource(opened, doubling, mirrorFirst, percent, placement, desktop);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Draws one source on every monitor, then rolls, dims and writes the canvas. A failure at any step
// before the write returns false with nothing written. On the way to the write the source's file
// and pixels are released, so the source cannot be drawn again.
bool CWallpaperConverter::RenderCanvasSource(SourceBitmap& source, bool doubling, bool mirrorFirst, int percent,
                                            Placement placement, const CanvasScreens& desktop) {
  if (placement != Placement::kFill && placement != Placement::kFit) return false;
  try {
    CDesktopCanvas canvas;
    if (!canvas.Layout(desktop.monitors)) return false;
    // A file of another kind than 24-bit rows is read whole (and doubled) once, then rendered for
    // every monitor from memory as a decoded picture is.
    if (source.file && !(source.layout.bitCount == 24 && source.layout.compression == kRgb)) {
      ReadPixels(source, doubling, &source.bitmap);
      // ReadPixelBytes prefers an open file to memory, so the file must be closed for later reads
      // to come from the block.
      source.file.Close();
      if (doubling && !DoubleWidth(source.bitmap, mirrorFirst)) return false;
      // Taken only after DoubleWidth, which works on this block and may move it.
      source.memory = source.bitmap.pixels.data();
      source.pixelBytes = source.bitmap.pixels.size();
      // The rows are already doubled, so DrawSource must not be asked to do it again.
      doubling = false;
    }
    // Clearing has to come before the loop, or it would wipe monitors already drawn.
    if (!canvas.Clear(desktop.background)) return false;
    for (std::size_t i = 0; i < canvas.MonitorCount(); ++i) {
      const TargetRows target = canvas.MonitorRows(i);
      if (!DrawSource(source, doubling, mirrorFirst, placement, canvas.MonitorScreen(i), nullptr, &target)) return false;
    }
    source.file.Close();
    // Assigning a new container gives the memory back before the canvas is rolled and written;
    // clear() could keep it allocated.
    source.bitmap.pixels = decltype(source.bitmap.pixels)();
    if (desktop.rolled) canvas.RollForTiling();
    RenderedPicture rendered = canvas.TakePicture();
    // Dims the whole canvas once, background included; 0 leaves it unchanged, just as 100 does.
    if (percent != 100 && percent != 0) ScaleBytes(rendered.rows.data(), rendered.rows.size(), percent);
    return WriteRendered(rendered);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// First of three steps: BeginCanvas, then DrawCanvasMonitor for each monitor, then FinishCanvas.
// Unlike RenderCanvasSource, this lets every monitor have its own source and row.
bool CWallpaperConverter::BeginCanvas(CDesktopCanvas& canvas, const CanvasScreens& desktop) {
  try {
    return canvas.Layout(desktop.monitors) && canvas.Clear(desktop.background);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Draws one monitor and uses up the source, whether or not that succeeds; only an index out of
// range returns with the source untouched. A failure costs just this monitor, and the others keep
// their pictures.
bool CWallpaperConverter::DrawCanvasMonitor(CDesktopCanvas& canvas, std::size_t index, SourceBitmap& source,
                                            const DisplayRow& row, int percent) {
  if (index >= canvas.MonitorCount()) return false;
  bool drawn = false;
  try {
    if (row.placement != Placement::kByDesktop) {
      const TargetRows target = canvas.MonitorRows(index);
      drawn = target.data != nullptr && DrawSource(source, row.doubling, row.mirrorFirst, row.placement,
                                                   canvas.MonitorScreen(index), nullptr, &target);
    } else {
      // The picture as the desktop would be given it for one monitor, then placed as the desktop
      // places it.
      InMemoryBitmap& bitmap = source.bitmap;
      ReadPixels(source, row.doubling, &bitmap);
      if (!row.doubling || DoubleWidth(bitmap, row.mirrorFirst)) {
        // Only this branch dims here; rendered pictures wait for FinishCanvas. The row given there
        // must agree with this one on kByDesktop, or the dimming is done twice or not at all.
        AdjustBrightness(bitmap, percent);
        drawn = canvas.Place(index, bitmap, MonitorPlacementFor(row));
      }
    }
  } catch (const std::bad_alloc&) {
    drawn = false;
  }
  source.file.Close();
  source.bitmap.pixels = decltype(source.bitmap.pixels)();
  // Removes whatever a failed attempt had already drawn in this rectangle.
  if (!drawn) canvas.ClearMonitor(index);
  return drawn;
}

bool CWallpaperConverter::FinishCanvas(CDesktopCanvas& canvas, const DisplayRow& row, int percent,
                                       const CanvasScreens& desktop) {
  try {
    // A canvas without rows, as when it was never laid out, is not written.
    if (canvas.Picture().rows.empty()) return false;
    if (desktop.rolled) canvas.RollForTiling();
    RenderedPicture rendered = canvas.TakePicture();
    // With kByDesktop the pictures were dimmed one by one as they were placed, so the background
    // keeps its full brightness.
    if (row.placement != Placement::kByDesktop && percent != 100 && percent != 0) {
      ScaleBytes(rendered.rows.data(), rendered.rows.size(), percent);
    }
    return WriteRendered(rendered);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace zel
