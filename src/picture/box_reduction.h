// The exact reduction of 8-bit pixel rows by whole factors, each output pixel the average of the
// fx x fy source pixels of its box, in linear light: the resampler's first step where a picture is
// reduced by a large factor, so that its filter has only the remaining factor to do, on a picture
// a fraction of the size. The boxes lie on a grid from the rows' first column and first row; at
// the right and last edges a box holds what is left of the rows. Window-free; the sums run in SSE2
// where the compiler targets it (the Windows build and every x86-64 one), portable C++ otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zel {

// Light in 16 bits, as the sRGB bytes are looked up: 0 for black, 65535 for full light. The
// reduced pixels are light in floats, 0..1 (alpha: cover 0..1).
constexpr std::uint32_t kLinearOne = 65535;

// The whole factor a side is box-reduced by before its filter, sourceSide pixels shown on
// targetSide: 1 (no box) unless the side is reduced by at least kMinBoxedReduction. The factor
// is even, so that a pattern of single pixels (a one-pixel checker board) averages to an even
// grey in the boxes already, and leaves at least kMinFilterReduction for the filter, which then
// still averages every box it covers. Factors are at most kMaxBoxFactor.
constexpr double kMinFilterReduction = 1.5;
constexpr int kMaxBoxFactor = 64;
int BoxFactorForSide(double sourcePerTarget);

// What the pixels are: 3 or 4 channels; with 4, alpha says whether the fourth is alpha (which
// weights the colours it covers, and is averaged as cover) or a colour like the others.
struct BoxPixels {
  int channels = 3;
  bool alpha = false;
  // Bytes of a source pixel: 0 or channels, or 4 for 3 channels whose fourth byte is ignored.
  int pixelBytes = 0;
};

// The sides of a reduction of a side of sourceSide pixels by factor: ceil(sourceSide / factor).
inline int BoxReducedSide(int sourceSide, int factor) { return (sourceSide + factor - 1) / factor; }

// Reduces width x height pixels (rows stride bytes apart) by fx across and fy down into
// BoxReducedSide(width, fx) x BoxReducedSide(height, fy) pixels of light in floats (outStride
// elements a row). The colours are sRGB-coded bytes, averaged as light; with alpha, each colour
// is the average weighted by its cover (that of a box wholly transparent, the plain average).
// False when memory is short.
bool BoxReduce(const BoxPixels& pixels, const std::uint8_t* rows, int width, int height, std::size_t stride, int fx, int fy,
               float* out, std::size_t outStride);

// Whether every pixel of width x height 4-byte pixels (rows stride bytes apart) has alpha 255.
bool AllOpaque(const std::uint8_t* rows, int width, int height, std::size_t stride);

// The light of each sRGB byte in 16 bits (256 entries), and the sRGB byte of each 16-bit light,
// rounded to the nearest (kLinearOne + 1 entries): the tables both directions are coded with.
const std::uint16_t* SrgbToLightTable();
const std::uint8_t* LightToSrgbTable();

// Codes count pixels of light (0..1) back as sRGB bytes, rounded to the nearest (alpha as its
// cover in 0..255).
void LinearToSrgb(const BoxPixels& pixels, const float* in, std::size_t count, std::uint8_t* out);

}  // namespace zel
