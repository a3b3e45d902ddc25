// Resampling of 8-bit pixel rows to another size, for the renderer's Fill and Fit and the desktop
// canvas's stretch: the one place the image-resize library (stb_image_resize.h, Debian's
// libstb-dev) is compiled and set up. The bytes are sRGB-coded colour and are averaged in linear
// light; beyond the source's edges its edge pixels repeat. Window-free.
#pragma once

#include <cstdint>

namespace zel {

// The filter of one side: a reduced side averages the area under each target pixel exactly (the
// box filter, a trapezoid where it reduces), an enlarged one is interpolated smoothly
// (Catmull-Rom).
enum class ResampleFilter { kBox, kCatmullRom };

// The filter for a side of sourceSide pixels resampled to targetSide: box when it is reduced,
// Catmull-Rom otherwise (a side kept at its size too).
ResampleFilter FilterForSide(std::uint32_t sourceSide, std::uint32_t targetSide);

// What the pixels are and how each side is filtered.
struct Resampling {
  int channels = 3;    // 3 (blue, green, red) or 4
  bool alpha = false;  // with 4 channels: the fourth is alpha, which weights the colours it covers
  ResampleFilter across = ResampleFilter::kCatmullRom;
  ResampleFilter down = ResampleFilter::kCatmullRom;
  // Whole factors the input is first reduced by in boxes (box_reduction.h), from its first column
  // and row; the filters then resample the reduced input, as light in floats. 1: no boxes.
  int boxAcross = 1;
  int boxDown = 1;
  // 4 with 3 channels: the input's pixels are 4 bytes, of which the 3 channels are the first
  // (the fourth is ignored and not written). 0: channels bytes.
  int inputPixelBytes = 0;
};

// The rows read: width x height pixels, each row stride bytes after the one before.
struct ResampleInput {
  const std::uint8_t* rows = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// The rows written, as ResampleInput's; only each row's width x channels bytes are written.
struct ResampleOutput {
  std::uint8_t* rows = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
};

// The part of the input that the whole output shows, as parts (0..1) of the input's width (s,
// from its first column) and height (t, from its first row in memory). A part of a larger picture
// handed in as an input of its own, with its share as the region, samples the same positions as
// the larger picture would.
struct ResampleRegion {
  float s0 = 0;
  float t0 = 0;
  float s1 = 1;
  float t1 = 1;
};

// Resamples the region of the input into the whole output. The region stays in parts of the
// input as it is; with boxes, the reduced input is sampled at the same positions. Where both
// sides take the box filter and are reduced, the area filter (area_filter.h) does the work in one
// pass, boxes included; otherwise the library does, after the boxes. False when the library refuses
// (memory short, a size it does not take); the output may then be partly written.
bool Resample(const Resampling& resampling, const ResampleInput& input, const ResampleOutput& output,
              const ResampleRegion& region = ResampleRegion());

}  // namespace zel
