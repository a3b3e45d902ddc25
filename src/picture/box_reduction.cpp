#include "picture/box_reduction.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel {

namespace {

// The light of each sRGB byte, in 16 bits.
struct ToLinearTable {
  std::uint16_t values[256];
  ToLinearTable() {
    for (int v = 0; v < 256; ++v) {
      const double c = v / 255.0;
      const double light = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      values[v] = static_cast<std::uint16_t>(std::lround(light * kLinearOne));
    }
  }
};

// The sRGB byte of each 16-bit light, rounded to the nearest byte: byte k from the light of
// sRGB k - 0.5 up to that of k + 0.5 (256 powers, not one for each of the 65536 entries).
struct ToSrgbTable {
  std::uint8_t values[kLinearOne + 1];
  ToSrgbTable() {
    std::uint32_t v = 0;
    for (int k = 0; k < 255; ++k) {
      const double c = (k + 0.5) / 255;
      const double light = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      const auto end = static_cast<std::uint32_t>(std::ceil(light * kLinearOne));
      for (; v < end && v <= kLinearOne; ++v) values[v] = static_cast<std::uint8_t>(k);
    }
    for (; v <= kLinearOne; ++v) values[v] = 255;
  }
};

const std::uint16_t* ToLinear() {
  static const ToLinearTable table;
  return table.values;
}

const std::uint8_t* ToSrgb() {
  static const ToSrgbTable table;
  return table.values;
}

// Adds count 32-bit values to as many sums.
void AddLine(float* sums, const std::uint32_t* line, std::size_t count) {
  std::size_t k = 0;
#if defined(__SSE2__)
  for (; k + 4 <= count; k += 4) {
    const __m128 values = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + k)));
    _mm_storeu_ps(sums + k, _mm_add_ps(_mm_loadu_ps(sums + k), values));
  }
#endif
  for (; k < count; ++k) sums[k] += static_cast<float>(line[k]);
}

// Multiplies count sums by scale into light, 0..1.
void ScaleLine(const float* sums, std::size_t count, float scale, float* out) {
  std::size_t k = 0;
#if defined(__SSE2__)
  const __m128 factor = _mm_set1_ps(scale);
  for (; k + 4 <= count; k += 4) _mm_storeu_ps(out + k, _mm_mul_ps(_mm_loadu_ps(sums + k), factor));
#endif
  for (; k < count; ++k) out[k] = sums[k] * scale;
}

// The light of one source row summed across each box's columns: line[bx * channels + c] for
// box bx of a row of width pixels. kFactor is fx where the compiler may unroll it (0: any).
template <int kChannels, int kPixelBytes, int kFactor>
void SumAcross(const std::uint8_t* in, int width, int factor, std::uint32_t* line) {
  const std::uint16_t* table = ToLinear();
  const int fx = kFactor != 0 ? kFactor : factor;
  const int whole = width / fx;
  for (int bx = 0; bx < whole; ++bx, line += kChannels) {
    std::uint32_t sum[kChannels];
    for (int c = 0; c < kChannels; ++c) sum[c] = table[in[c]];
    in += kPixelBytes;
    for (int x = 1; x < fx; ++x, in += kPixelBytes) {
      for (int c = 0; c < kChannels; ++c) sum[c] += table[in[c]];
    }
    for (int c = 0; c < kChannels; ++c) line[c] = sum[c];
  }
  const int rest = width - whole * fx;
  if (rest == 0) return;
  for (int c = 0; c < kChannels; ++c) line[c] = 0;
  for (int x = 0; x < rest; ++x, in += kPixelBytes) {
    for (int c = 0; c < kChannels; ++c) line[c] += table[in[c]];
  }
}

template <int kChannels, int kPixelBytes>
void SumRowAcross(const std::uint8_t* in, int width, int fx, std::uint32_t* line) {
  switch (fx) {
    case 2:
      return SumAcross<kChannels, kPixelBytes, 2>(in, width, fx, line);
    case 4:
      return SumAcross<kChannels, kPixelBytes, 4>(in, width, fx, line);
    default:
      return SumAcross<kChannels, kPixelBytes, 0>(in, width, fx, line);
  }
}

// Colours without alpha: each row's light summed across its boxes, those sums added down the
// box's rows (in SSE2), and the box's sums divided by its pixels.
template <int kChannels, int kPixelBytes>
void ReduceOpaque(const std::uint8_t* rows, int width, int height, std::size_t stride, int fx, int fy, float* out,
                  std::size_t outStride) {
  const int outWidth = BoxReducedSide(width, fx);
  const std::size_t values = static_cast<std::size_t>(outWidth) * kChannels;
  std::vector<std::uint32_t> line(values);
  std::vector<float> sums(values);
  const int whole = width / fx;
  for (int y0 = 0; y0 < height; y0 += fy) {
    const int boxRows = std::min(fy, height - y0);
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (int y = y0; y < y0 + boxRows; ++y) {
      SumRowAcross<kChannels, kPixelBytes>(rows + static_cast<std::size_t>(y) * stride, width, fx, line.data());
      AddLine(sums.data(), line.data(), values);
    }
    float* target = out + static_cast<std::size_t>(y0 / fy) * outStride;
    const float toLight = 1.0f / static_cast<float>(kLinearOne);
    ScaleLine(sums.data(), values, toLight / static_cast<float>(fx * boxRows), target);
    if (whole < outWidth) {  // the last box across holds fewer columns
      const float scale = toLight / static_cast<float>((width - whole * fx) * boxRows);
      for (int c = 0; c < kChannels; ++c) target[whole * kChannels + c] = sums[whole * kChannels + c] * scale;
    }
  }
}

// Colours with alpha: across each box's columns, each colour's light weighted by its pixel's
// cover, the plain light (for a box wholly clear) and the cover summed in 32 bits (64 pixels of
// at most 65535 x 255 each fit); those sums added down the box's rows in floats.
void ReduceWithAlpha(const std::uint8_t* rows, int width, int height, std::size_t stride, int fx, int fy, float* out,
                     std::size_t outStride) {
  constexpr int kSums = 7;  // weighted light of 3 colours, their plain light, the cover
  const std::uint16_t* table = ToLinear();
  const int outWidth = BoxReducedSide(width, fx);
  const std::size_t values = static_cast<std::size_t>(outWidth) * kSums;
  std::vector<std::uint32_t> line(values);
  std::vector<float> sums(values);
  for (int y0 = 0; y0 < height; y0 += fy) {
    const int boxRows = std::min(fy, height - y0);
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (int y = y0; y < y0 + boxRows; ++y) {
      const std::uint8_t* p = rows + static_cast<std::size_t>(y) * stride;
      std::uint32_t* box = line.data();
      for (int bx = 0; bx < outWidth; ++bx, box += kSums) {
        const int boxColumns = std::min(fx, width - bx * fx);
        std::uint32_t sum[kSums] = {0, 0, 0, 0, 0, 0, 0};
        for (int x = 0; x < boxColumns; ++x, p += 4) {
          const std::uint32_t cover = p[3];
          for (int c = 0; c < 3; ++c) {
            const std::uint32_t light = table[p[c]];
            sum[c] += light * cover;
            sum[3 + c] += light;
          }
          sum[6] += cover;
        }
        for (int k = 0; k < kSums; ++k) box[k] = sum[k];
      }
      AddLine(sums.data(), line.data(), values);
    }
    float* target = out + static_cast<std::size_t>(y0 / fy) * outStride;
    for (int bx = 0; bx < outWidth; ++bx, target += 4) {
      const float* box = sums.data() + static_cast<std::size_t>(bx) * kSums;
      const float pixels = static_cast<float>(std::min(fx, width - bx * fx) * boxRows);
      const float cover = box[6];
      for (int c = 0; c < 3; ++c) {
        target[c] = cover > 0 ? box[c] / (cover * kLinearOne) : box[3 + c] / (pixels * kLinearOne);
      }
      target[3] = cover / (255 * pixels);
    }
  }
}

}  // namespace

const std::uint16_t* SrgbToLightTable() { return ToLinear(); }
const std::uint8_t* LightToSrgbTable() { return ToSrgb(); }

bool AllOpaque(const std::uint8_t* rows, int width, int height, std::size_t stride) {
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = rows + static_cast<std::size_t>(y) * stride;
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time: every fourth byte's compare with 255 must hold.
    const __m128i full = _mm_set1_epi8(static_cast<char>(0xFF));
    for (; x + 4 <= width; x += 4, p += 16) {
      const int same = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), full));
      if ((same & 0x8888) != 0x8888) return false;
    }
#endif
    for (; x < width; ++x, p += 4) {
      if (p[3] != 0xFF) return false;
    }
  }
  return true;
}

int BoxFactorForSide(double sourcePerTarget) {
  if (!(sourcePerTarget >= 2 * kMinFilterReduction)) return 1;
  const double even = 2 * std::floor(sourcePerTarget / (2 * kMinFilterReduction));
  return static_cast<int>(std::min<double>(even, kMaxBoxFactor));
}

bool BoxReduce(const BoxPixels& pixels, const std::uint8_t* rows, int width, int height, std::size_t stride, int fx, int fy,
               float* out, std::size_t outStride) {
  if (pixels.pixelBytes != 0 && pixels.pixelBytes != pixels.channels && !(pixels.channels == 3 && pixels.pixelBytes == 4)) {
    return false;
  }
  if (width <= 0 || height <= 0 || fx < 1 || fy < 1 || fx > kMaxBoxFactor || fy > kMaxBoxFactor) return false;
  try {
    if (pixels.channels == 4 && pixels.alpha) {
      ReduceWithAlpha(rows, width, height, stride, fx, fy, out, outStride);
    } else {
      if (pixels.channels == 4) {
        ReduceOpaque<4, 4>(rows, width, height, stride, fx, fy, out, outStride);
      } else if (pixels.pixelBytes == 4) {
        ReduceOpaque<3, 4>(rows, width, height, stride, fx, fy, out, outStride);
      } else {
        ReduceOpaque<3, 3>(rows, width, height, stride, fx, fy, out, outStride);
      }
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void LinearToSrgb(const BoxPixels& pixels, const float* in, std::size_t count, std::uint8_t* out) {
  const std::uint8_t* table = ToSrgb();
  const auto code = [table](float light) {
    const float index = std::clamp(light, 0.0f, 1.0f) * static_cast<float>(kLinearOne) + 0.5f;
    return table[static_cast<std::uint32_t>(index)];
  };
  if (pixels.channels == 3 || !pixels.alpha) {
    const std::size_t values = count * static_cast<std::size_t>(pixels.channels);
    std::size_t k = 0;
#if defined(__SSE2__)
    // Four values at a time to their table indices.
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), full = _mm_set1_ps(static_cast<float>(kLinearOne));
    const __m128 half = _mm_set1_ps(0.5f);
    alignas(16) std::int32_t index[4];
    for (; k + 4 <= values; k += 4) {
      const __m128 light = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(in + k), zero), one);
      _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(light, full), half)));
      out[k] = table[index[0]];
      out[k + 1] = table[index[1]];
      out[k + 2] = table[index[2]];
      out[k + 3] = table[index[3]];
    }
#endif
    for (; k < values; ++k) out[k] = code(in[k]);
    return;
  }
  for (std::size_t p = 0; p < count; ++p, in += 4, out += 4) {
    out[0] = code(in[0]);
    out[1] = code(in[1]);
    out[2] = code(in[2]);
    out[3] = static_cast<std::uint8_t>(std::clamp(in[3], 0.0f, 1.0f) * 255 + 0.5f);
  }
}

}  // namespace zel
