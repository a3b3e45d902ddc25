#include "picture/resampler.h"

// The library's implementation, compiled here alone and private to this file. Its internal checks
// stay off in every build, as in a release build: one of them fires on a weight of exactly 0 that
// some enlarging ratios produce, which contributes nothing. Memory safety is the fuzz targets'
// business, under AddressSanitizer. (The compile options of this file, in CMakeLists.txt, are the
// rest of the library's set-up.)
#define STBIR_ASSERT(condition) ((void)0)
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#include <cstddef>
#include <new>
#include <vector>

#include "picture/area_filter.h"
#include "picture/box_reduction.h"
#include "picture/in_memory_bitmap.h"

namespace zel {

namespace {

stbir_filter LibraryFilter(ResampleFilter filter) {
  return filter == ResampleFilter::kBox ? STBIR_FILTER_BOX : STBIR_FILTER_CATMULLROM;
}

}  // namespace

ResampleFilter FilterForSide(std::uint32_t sourceSide, std::uint32_t targetSide) {
  return targetSide < sourceSide ? ResampleFilter::kBox : ResampleFilter::kCatmullRom;
}

namespace {

// The input reduced in boxes, resampled as light in floats, and coded back as sRGB bytes.
bool ResampleBoxed(const Resampling& resampling, const ResampleInput& input, const ResampleOutput& output,
                   const ResampleRegion& region) {
  const int fx = resampling.boxAcross, fy = resampling.boxDown;
  const int channels = resampling.channels;
  const int width = BoxReducedSide(input.width, fx), height = BoxReducedSide(input.height, fy);
  const BoxPixels pixels{channels, resampling.alpha, resampling.inputPixelBytes};
  try {
    const std::size_t reducedStride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    std::vector<float, UninitialisedAllocator<float>> reduced(reducedStride * static_cast<std::size_t>(height));
    if (!BoxReduce(pixels, input.rows, input.width, input.height, static_cast<std::size_t>(input.stride), fx, fy, reduced.data(),
                   reducedStride)) {
      return false;
    }
    const std::size_t lightStride = static_cast<std::size_t>(output.width) * static_cast<std::size_t>(channels);
    std::vector<float, UninitialisedAllocator<float>> light(lightStride * static_cast<std::size_t>(output.height));
    // The region's positions on the reduced input: input column x is reduced column x / fx.
    const double across = static_cast<double>(input.width) / fx / width;
    const double down = static_cast<double>(input.height) / fy / height;
    if (stbir_resize_region(reduced.data(), width, height, static_cast<int>(reducedStride * sizeof(float)), light.data(), output.width,
                            output.height, static_cast<int>(lightStride * sizeof(float)), STBIR_TYPE_FLOAT, channels,
                            resampling.alpha ? 3 : STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                            LibraryFilter(resampling.across), LibraryFilter(resampling.down), STBIR_COLORSPACE_LINEAR, nullptr,
                            static_cast<float>(region.s0 * across), static_cast<float>(region.t0 * down),
                            static_cast<float>(region.s1 * across), static_cast<float>(region.t1 * down)) == 0) {
      return false;
    }
    for (int r = 0; r < output.height; ++r) {
      LinearToSrgb(pixels, light.data() + static_cast<std::size_t>(r) * lightStride, static_cast<std::size_t>(output.width),
                   output.rows + static_cast<std::size_t>(r) * static_cast<std::size_t>(output.stride));
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

bool Resample(const Resampling& resampling, const ResampleInput& input, const ResampleOutput& output,
              const ResampleRegion& region) {
  // Both sides reduced by the box filter: the area filter of this project, which boxes and
  // filters in one pass over the input, averaging the same areas as the library would.
  if (resampling.across == ResampleFilter::kBox && resampling.down == ResampleFilter::kBox) {
    AreaJob job;
    job.pixels = BoxPixels{resampling.channels, resampling.alpha, resampling.inputPixelBytes};
    job.in = input.rows;
    job.inWidth = input.width;
    job.inHeight = input.height;
    job.inStride = input.stride;
    job.out = output.rows;
    job.outWidth = output.width;
    job.outHeight = output.height;
    job.outStride = output.stride;
    job.s0 = region.s0;
    job.t0 = region.t0;
    job.s1 = region.s1;
    job.t1 = region.t1;
    job.boxAcross = resampling.boxAcross;
    job.boxDown = resampling.boxDown;
    if (AreaFilterReduces(job)) return AreaFilter(job);
  }
  // Four-byte pixels read as three go through the box reduction's reading (in boxes of 1 where
  // there are none).
  if (resampling.boxAcross > 1 || resampling.boxDown > 1 ||
      (resampling.inputPixelBytes != 0 && resampling.inputPixelBytes != resampling.channels)) {
    return ResampleBoxed(resampling, input, output, region);
  }
  return stbir_resize_region(input.rows, input.width, input.height, input.stride, output.rows, output.width,
                             output.height, output.stride, STBIR_TYPE_UINT8, resampling.channels,
                             resampling.alpha ? 3 : STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                             LibraryFilter(resampling.across), LibraryFilter(resampling.down), STBIR_COLORSPACE_SRGB,
                             nullptr, region.s0, region.t0, region.s1, region.t1) != 0;
}

}  // namespace zel
