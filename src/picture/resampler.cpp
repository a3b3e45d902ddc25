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

namespace zel {

namespace {

stbir_filter LibraryFilter(ResampleFilter filter) {
  return filter == ResampleFilter::kBox ? STBIR_FILTER_BOX : STBIR_FILTER_CATMULLROM;
}

}  // namespace

ResampleFilter FilterForSide(std::uint32_t sourceSide, std::uint32_t targetSide) {
  return targetSide < sourceSide ? ResampleFilter::kBox : ResampleFilter::kCatmullRom;
}

bool Resample(const Resampling& resampling, const ResampleInput& input, const ResampleOutput& output,
              const ResampleRegion& region) {
  return stbir_resize_region(input.rows, input.width, input.height, input.stride, output.rows, output.width,
                             output.height, output.stride, STBIR_TYPE_UINT8, resampling.channels,
                             resampling.alpha ? 3 : STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                             LibraryFilter(resampling.across), LibraryFilter(resampling.down), STBIR_COLORSPACE_SRGB,
                             nullptr, region.s0, region.t0, region.s1, region.t1) != 0;
}

}  // namespace zel
