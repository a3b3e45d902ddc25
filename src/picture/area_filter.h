// The resampler's reduction in one pass over the input: each output pixel the average, in linear
// light, of the area of the input under it (the box filter, a trapezoid where an output pixel's
// edge cuts an input pixel), optionally after an exact reduction in whole boxes
// (box_reduction.h). The input is read once, row by row: each box row of the needed columns is
// summed from its source rows, averaged across into the output's columns, and the output rows are
// summed down from those, then coded back to sRGB bytes; only a few rows are held at a time.
// Beyond the input's edges its edge pixels repeat. Window-free; the averages run in SSE2 where the
// compiler targets it, portable C++ otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/box_reduction.h"

namespace zel {

// The input rows, the output rows (either may run upwards: a negative stride) and the region of
// the input the whole output shows, in parts (0..1) of the input's width and height from its
// first column and row, as ResampleRegion has it.
struct AreaJob {
  BoxPixels pixels;  // with pixelBytes 4 and 3 channels, the output has 3 bytes a pixel
  const std::uint8_t* in = nullptr;
  int inWidth = 0;
  int inHeight = 0;
  std::ptrdiff_t inStride = 0;
  std::uint8_t* out = nullptr;
  int outWidth = 0;
  int outHeight = 0;
  std::ptrdiff_t outStride = 0;
  double s0 = 0, t0 = 0, s1 = 1, t1 = 1;
  int boxAcross = 1;  // the whole factors of the box reduction first (1: none)
  int boxDown = 1;
};

// Whether the job's region covers at least one (reduced) input pixel with every output pixel on
// both sides, so that the area filter reduces (or keeps the size): the sides the box filter takes.
bool AreaFilterReduces(const AreaJob& job);

// Resamples the job. With alpha the colours are weighted by their cover, and an output pixel
// wholly transparent is black. False for sizes or factors out of range (a side of 0, a factor
// beyond kMaxBoxFactor, a region that enlarges) or when memory is short.
bool AreaFilter(const AreaJob& job);

}  // namespace zel
