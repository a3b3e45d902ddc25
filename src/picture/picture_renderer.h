// Renders a picture for the screen: scaled uniformly to cover it (Fill, the overflow cut evenly
// on both sides) or to lie within it (Fit, the rest in the desktop's background colour), in 24
// bits at exactly the screen's size, pictures with alpha laid over the background colour.
// Scaling averages areas in linear light (picture/resampler.h). Window-free: the
// screen's size and colour are given as values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/in_memory_bitmap.h"
#include "picture/display_position.h"

namespace zel {

// The screen a picture is rendered for: its size in pixels and the desktop's background colour
// as the system gives it (0x00BBGGRR).
struct ScreenLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t background = 0;
};

// Where the whole scaled picture lies on the screen: its size and its top left corner, in
// screen pixels from the screen's top left (negative where Fill cuts it).
struct PlacedPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int64_t left = 0;
  std::int64_t top = 0;
};

// A rendered picture: 24-bit rows, the bottom row first, each padded to 4 bytes with zeros.
struct RenderedPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> rows;
};

// Rows of a larger picture that a screen's rendering is drawn into (a monitor's rectangle on the
// desktop's canvas): 24-bit pixels, the screen's bottom row at data + offset, each row above it
// stride bytes further on. Only the screen's pixels are written; the bytes beside them (the rest
// of the larger picture's rows, its padding) are left as they are.
struct TargetRows {
  std::uint8_t* data = nullptr;
  std::size_t stride = 0;
  std::size_t offset = 0;
};

// The largest screen side the renderer draws for.
constexpr std::uint32_t kMaxScreenSide = 32767;

class CPictureRenderer {
 public:
  // The scale is the larger (Fill) or smaller (Fit) of the two side ratios; the scaled sides are
  // rounded to whole pixels (at least 1), and the picture is centred with the screen's and the
  // picture's halves each rounded down.
  static PlacedPicture Place(std::uint32_t pictureWidth, std::uint32_t pictureHeight, Placement placement,
                             std::uint32_t screenWidth, std::uint32_t screenHeight);

  // Renders the picture (an information block and its pixel block, as the converter reads them)
  // for the screen. False, with out unchanged, when the picture cannot be rendered: a header the
  // converter refuses, run-length pixels, pixel rows missing from the block, a screen side of 0
  // or above kMaxScreenSide, a placement other than Fill and Fit, or too little memory.
  // The resampling is spread over threads threads (0: as many as CWorkerThreads offers); the
  // result is the same with any number.
  static bool Render(const InMemoryBitmap& picture, Placement placement, const ScreenLayout& screen, RenderedPicture* out,
                     unsigned threads = 0);

  // Render of the picture in the blocks (an information block as ReadLayout reads it and the
  // pixel block), doubled with its mirror image first where doubling is set (the mirror on the
  // left with mirrorFirst), byte for byte as CWallpaperConverter::DoubleWidth and Render would
  // give it, but without a whole-picture pass: the rows go to the resampler where they lie, or
  // widened to its input and doubled band by band. The blocks are only read. False as Render, and
  // when a doubled picture would not fit (as DoubleWidth refuses it).
  static bool RenderBlocks(const std::vector<std::uint8_t>& info, ByteBlock pixels, bool doubling, bool mirrorFirst,
                           Placement placement, const ScreenLayout& screen, RenderedPicture* out, unsigned threads = 0);

  // Render and RenderBlocks drawn into the caller's rows instead of a picture of their own, the
  // same bytes as the picture those give, laid into the target. False as they are, and for a
  // target without rows or with a stride shorter than a screen row; the target is then partly
  // drawn or as it was.
  static bool RenderInto(const InMemoryBitmap& picture, Placement placement, const ScreenLayout& screen,
                         const TargetRows& target, unsigned threads = 0);
  static bool RenderBlocksInto(const std::vector<std::uint8_t>& info, ByteBlock pixels, bool doubling, bool mirrorFirst,
                               Placement placement, const ScreenLayout& screen, const TargetRows& target,
                               unsigned threads = 0);

  // The rows the resampler reads: width x rows pixels of channels bytes each (blue, green, red,
  // and alpha when alpha is set; with 4 channels and no alpha the fourth byte is ignored), the
  // picture's bottom row first unless topDown.
  struct SourceFormat {
    std::uint32_t width = 0;
    std::uint32_t rows = 0;
    bool topDown = false;
    int channels = 3;
    bool alpha = false;
  };
  // Hands out the source rows band by band, in rising row order (bands overlap by a few rows).
  class IRowSource {
   public:
    virtual ~IRowSource() = default;
    // Rows first to first + count - 1, stride bytes apart, valid until the next call; nullptr
    // when they cannot be had.
    virtual const std::uint8_t* Rows(std::uint32_t first, std::uint32_t count, std::size_t* stride) = 0;
    // True when the rows handed out stay valid until the rendering has ended (rows read where
    // they lie in memory): the renderer then asks for every band first and resamples them all
    // in one run of its threads. False unless a source says otherwise.
    virtual bool RowsStay() const { return false; }
  };
  // The rendering itself, over rows that come band by band: the source is read a band of rows
  // at a time, so a large picture need not be in memory at once. False as Render.
  // Rows are asked for on the calling thread only.
  static bool RenderRows(const SourceFormat& format, IRowSource& source, Placement placement, const ScreenLayout& screen,
                         RenderedPicture* out, unsigned threads = 0);
  // RenderRows drawn into the caller's rows (see RenderBlocksInto).
  static bool RenderRowsInto(const SourceFormat& format, IRowSource& source, Placement placement, const ScreenLayout& screen,
                             const TargetRows& target, unsigned threads = 0);

 private:
  // Whether the format can be rendered with the placement for the screen at all.
  static bool Renderable(const SourceFormat& format, Placement placement, const ScreenLayout& screen);
  // Draws the screen into rows stride bytes apart (the bottom row first, as the picture's own
  // order is turned for a top-down source), zeroing padding bytes after each row's pixels.
  static bool Draw(const SourceFormat& format, IRowSource& source, Placement placement, const ScreenLayout& screen,
                   std::uint8_t* rows, std::size_t stride, std::size_t padding, unsigned threads);
};

}  // namespace zel
