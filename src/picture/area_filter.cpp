#include "picture/area_filter.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel {

namespace {

// Every pixel is held in four floats whatever its channels (a fourth unused for three), so that
// one SSE2 register holds a pixel.
constexpr int kLanes = 4;

// The reduced pixels each output pixel of one side averages: from first[k], count[k] of them,
// with the weights from offset[k] on (their parts of the output pixel's area, summing to 1).
struct Taps {
  std::vector<int> first, count, offset;
  std::vector<float> weights;
  int low = 0, high = 0;  // the reduced pixels any output pixel takes: low to high - 1
  int widest = 0;         // the most taps of one output pixel
};

// The output pixels' spans on a side of inputs pixels reduced by factor, in reduced pixels:
// from start on, step each.
struct Span {
  int reduced = 0;
  double start = 0;
  double step = 0;
};

Span SpanOf(int inputs, int factor, double s0, double s1, int outputs) {
  Span span;
  span.reduced = BoxReducedSide(inputs, factor);
  // Input pixel x lies at reduced position x / factor (the last box, where it holds fewer
  // pixels, begins there too).
  const double scale = static_cast<double>(inputs) / factor;
  span.start = s0 * scale;
  span.step = (s1 - s0) * scale / outputs;
  return span;
}

// Output pixels of less than this many reduced pixels would enlarge, which the box filter of
// this file does not do (the rounding of a region given in floats is let through).
constexpr double kMinStep = 0.99;

// The taps of a side: output pixel k spans [start + k step, start + (k + 1) step] of the reduced
// pixels, pixel j spanning [j, j + 1], the first reaching out to everything before it and the
// last to everything after it (the edge pixels repeat).
void MakeTaps(const Span& span, int outputs, Taps* taps) {
  taps->first.resize(static_cast<std::size_t>(outputs));
  taps->count.resize(static_cast<std::size_t>(outputs));
  taps->offset.resize(static_cast<std::size_t>(outputs));
  taps->weights.clear();
  const double last = span.reduced - 1;
  for (int k = 0; k < outputs; ++k) {
    const double a = span.start + k * span.step, b = a + span.step;
    const int j0 = static_cast<int>(std::clamp(std::floor(a), 0.0, last));
    const int j1 = std::max(j0, static_cast<int>(std::clamp(std::ceil(b) - 1, 0.0, last)));
    taps->first[k] = j0;
    taps->count[k] = j1 - j0 + 1;
    taps->offset[k] = static_cast<int>(taps->weights.size());
    for (int j = j0; j <= j1; ++j) {
      const double lo = j == 0 ? a : std::max<double>(a, j);
      const double hi = j == span.reduced - 1 ? b : std::min<double>(b, j + 1);
      taps->weights.push_back(static_cast<float>(std::max(0.0, hi - lo) / span.step));
    }
    taps->widest = std::max(taps->widest, j1 - j0 + 1);
  }
  taps->low = taps->first.front();
  taps->high = taps->first.back() + taps->count.back();
}

// The loops over pixels whose bytes are looked up in a table run best as they are written: GCC's
// vectorizer would gather the lookups lane by lane through the stack.
#if defined(__GNUC__) && !defined(__clang__)
#define ZEL_SCALAR_LOOPS __attribute__((optimize("no-tree-vectorize")))
#else
#define ZEL_SCALAR_LOOPS
#endif

// Adds the light of kRows source rows (1 or 2, stride bytes apart) to the sums of their boxes low
// to high - 1 (kLanes sums a box): kChannels channels of kPixelBytes-byte pixels, boxes of factor
// columns (kFactor where the compiler may unroll it; 0: any), the last box of the rows holding
// what is left. Two rows at a time add each box's sums once for both.
template <int kChannels, int kPixelBytes, int kFactor, int kRows>
ZEL_SCALAR_LOOPS void AddRowsOpaque(const std::uint8_t* row, std::ptrdiff_t stride, int width, int factor, int low, int high,
                                    const std::uint16_t* table, std::uint32_t* sums) {
  const int fx = kFactor != 0 ? kFactor : factor;
  const std::uint8_t* p = row + static_cast<std::size_t>(low) * fx * kPixelBytes;
  // The boxes that hold fx columns, then at most one that holds fewer.
  const int whole = std::min(high, width / fx);
  int j = low;
  for (; j < whole; ++j, sums += kLanes) {
    std::uint32_t s[kChannels];
    for (int c = 0; c < kChannels; ++c) s[c] = table[p[c]];
    if (kRows == 2) {
      for (int c = 0; c < kChannels; ++c) s[c] += table[p[stride + c]];
    }
    p += kPixelBytes;
    for (int x = 1; x < fx; ++x, p += kPixelBytes) {
      for (int c = 0; c < kChannels; ++c) s[c] += table[p[c]];
      if (kRows == 2) {
        for (int c = 0; c < kChannels; ++c) s[c] += table[p[stride + c]];
      }
    }
    for (int c = 0; c < kChannels; ++c) sums[c] += s[c];
  }
  for (; j < high; ++j, sums += kLanes) {
    const int columns = width - j * fx;
    for (int x = 0; x < columns; ++x, p += kPixelBytes) {
      for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kChannels; ++c) sums[c] += table[p[r * stride + c]];
      }
    }
  }
}

// The light of two sRGB bytes together, indexed by the first byte and the second one's times 256:
// two rows are summed with one lookup a byte pair (65536 entries, 256 KB).
const std::uint32_t* PairLightTable() {
  struct Table {
    std::uint32_t values[65536];
    Table() {
      const std::uint16_t* light = SrgbToLightTable();
      for (int b = 0; b < 256; ++b) {
        for (int a = 0; a < 256; ++a) values[b << 8 | a] = std::uint32_t{light[a]} + light[b];
      }
    }
  };
  static const Table table;
  return table.values;
}

// The bytes of two rows paired into 16-bit indices of PairLightTable: out[k] = a[k] | b[k] << 8.
void PairBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t count, std::uint16_t* out) {
  std::size_t k = 0;
#if defined(__SSE2__)
  for (; k + 16 <= count; k += 16) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_unpacklo_epi8(first, second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k + 8), _mm_unpackhi_epi8(first, second));
  }
#endif
  for (; k < count; ++k) out[k] = static_cast<std::uint16_t>(a[k] | b[k] << 8);
}

// AddRowsOpaque of two rows from their paired bytes (from the first byte of box low on).
template <int kChannels, int kPixelBytes, int kFactor>
ZEL_SCALAR_LOOPS void AddPairedRows(const std::uint16_t* pairs, int width, int factor, int low, int high,
                                    const std::uint32_t* table, std::uint32_t* sums) {
  const int fx = kFactor != 0 ? kFactor : factor;
  const std::uint16_t* p = pairs;
  const int whole = std::min(high, width / fx);
  int j = low;
  for (; j < whole; ++j, sums += kLanes) {
    std::uint32_t s[kChannels];
    for (int c = 0; c < kChannels; ++c) s[c] = table[p[c]];
    p += kPixelBytes;
    for (int x = 1; x < fx; ++x, p += kPixelBytes) {
      for (int c = 0; c < kChannels; ++c) s[c] += table[p[c]];
    }
    for (int c = 0; c < kChannels; ++c) sums[c] += s[c];
  }
  for (; j < high; ++j, sums += kLanes) {
    const int columns = width - j * fx;
    for (int x = 0; x < columns; ++x, p += kPixelBytes) {
      for (int c = 0; c < kChannels; ++c) sums[c] += table[p[c]];
    }
  }
}

// The light of one source row with alpha added to its boxes' sums: each colour's light weighted
// by its cover, and the cover (in floats: a box's weighted sums outgrow 32 bits).
void AddRowWithAlpha(const std::uint8_t* row, int width, int fx, int low, int high, const std::uint16_t* table, float* sums) {
  const std::uint8_t* p = row + static_cast<std::size_t>(low) * fx * 4;
  for (int j = low; j < high; ++j, sums += kLanes) {
    const int columns = std::min(fx, width - j * fx);
    std::uint32_t s[4] = {0, 0, 0, 0};
    for (int x = 0; x < columns; ++x, p += 4) {
      const std::uint32_t cover = p[3];
      for (int c = 0; c < 3; ++c) s[c] += table[p[c]] * cover;
      s[3] += cover;
    }
    for (int c = 0; c < 4; ++c) sums[c] += static_cast<float>(s[c]);
  }
}

// A box row: the boxes low to high - 1 of box row i, each the average of its pixels as light
// (0..1; with alpha, the colours' light times the cover, and the cover), kLanes floats a box.
class CBoxRows {
 public:
  CBoxRows(const AreaJob& job, int low, int high)
      : m_job(job),
        m_table(SrgbToLightTable()),
        m_nLow(low),
        m_nHigh(high),
        m_sums(static_cast<std::size_t>(high - low) * kLanes),
        m_lightSums(job.pixels.alpha && job.pixels.channels == 4 ? m_sums.size() : 0) {
    const int bytes = job.pixels.pixelBytes != 0 ? job.pixels.pixelBytes : job.pixels.channels;
    m_nPixelBytes = bytes;
    if (job.pixels.channels == 4 && job.pixels.alpha) {
      m_bAlpha = true;
    } else if (job.pixels.channels == 4) {
      m_adders = AddersFor<4, 4>(job.boxAcross);
    } else if (bytes == 4) {
      m_adders = AddersFor<3, 4>(job.boxAcross);
    } else {
      m_adders = AddersFor<3, 3>(job.boxAcross);
    }
    if (!m_bAlpha && job.boxDown > 1) {
      // The bytes of the needed columns, from the first of box low to the end of the last box.
      const int columns = std::min(job.inWidth, high * job.boxAcross) - low * job.boxAcross;
      m_pairs.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(bytes));
      m_pairTable = PairLightTable();
    }
  }

  void Row(int i, float* out) {
    const int fx = m_job.boxAcross, fy = m_job.boxDown;
    const int y0 = i * fy, y1 = std::min(m_job.inHeight, y0 + fy);
    const std::size_t values = m_sums.size();
    const std::uint8_t* row = m_job.in + static_cast<std::ptrdiff_t>(y0) * m_job.inStride;
    if (m_bAlpha) {
      std::fill(m_lightSums.begin(), m_lightSums.end(), 0.0f);
      for (int y = y0; y < y1; ++y, row += m_job.inStride) {
        AddRowWithAlpha(row, m_job.inWidth, fx, m_nLow, m_nHigh, m_table, m_lightSums.data());
      }
      Scale(m_lightSums.data(), y1 - y0, 255.0f * kLinearOne, 255.0f, out);
      return;
    }
    std::fill(m_sums.begin(), m_sums.end(), 0u);
    int y = y0;
    const std::uint8_t* first = row + static_cast<std::ptrdiff_t>(m_nLow) * fx * m_nPixelBytes;
    for (; y + 2 <= y1; y += 2, row += 2 * m_job.inStride, first += 2 * m_job.inStride) {
      PairBytes(first, first + m_job.inStride, m_pairs.size(), m_pairs.data());
      m_adders.paired(m_pairs.data(), m_job.inWidth, fx, m_nLow, m_nHigh, m_pairTable, m_sums.data());
    }
    if (y < y1) m_adders.one(row, m_job.inStride, m_job.inWidth, fx, m_nLow, m_nHigh, m_table, m_sums.data());
    // The sums to light: the boxes of fx columns by one scale, then at most one box of fewer.
    const int whole = std::min(m_nHigh, m_job.inWidth / fx);
    const float scale = 1.0f / (static_cast<float>(fx * (y1 - y0)) * kLinearOne);
    std::size_t k = 0;
    const std::size_t wholeValues = static_cast<std::size_t>(std::max(0, whole - m_nLow)) * kLanes;
#if defined(__SSE2__)
    const __m128 factor = _mm_set1_ps(scale);
    for (; k < wholeValues; k += kLanes) {
      const __m128 sums = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m_sums.data() + k)));
      _mm_storeu_ps(out + k, _mm_mul_ps(sums, factor));
    }
#else
    for (; k < wholeValues; ++k) out[k] = static_cast<float>(m_sums[k]) * scale;
#endif
    if (k < values) {
      const float restScale = 1.0f / (static_cast<float>((m_job.inWidth - whole * fx) * (y1 - y0)) * kLinearOne);
      for (; k < values; ++k) out[k] = static_cast<float>(m_sums[k]) * restScale;
    }
  }

 private:
  using AddFunction = void (*)(const std::uint8_t*, std::ptrdiff_t, int, int, int, int, const std::uint16_t*, std::uint32_t*);
  using PairedFunction = void (*)(const std::uint16_t*, int, int, int, int, const std::uint32_t*, std::uint32_t*);
  // The adders of one row and of two rows' paired bytes.
  struct Adders {
    AddFunction one = nullptr;
    PairedFunction paired = nullptr;
  };

  template <int kChannels, int kPixelBytes, int kFactor>
  static Adders AddersOf() {
    return {&AddRowsOpaque<kChannels, kPixelBytes, kFactor, 1>, &AddPairedRows<kChannels, kPixelBytes, kFactor>};
  }

  template <int kChannels, int kPixelBytes>
  static Adders AddersFor(int fx) {
    switch (fx) {
      case 1:
        return AddersOf<kChannels, kPixelBytes, 1>();
      case 2:
        return AddersOf<kChannels, kPixelBytes, 2>();
      case 4:
        return AddersOf<kChannels, kPixelBytes, 4>();
      default:
        return AddersOf<kChannels, kPixelBytes, 0>();
    }
  }

  // Sums with alpha to the boxes' weighted light and cover.
  void Scale(const float* sums, int rows, float lightScale, float coverScale, float* out) const {
    const int fx = m_job.boxAcross;
    for (int j = m_nLow; j < m_nHigh; ++j, sums += kLanes, out += kLanes) {
      const float pixels = static_cast<float>(std::min(fx, m_job.inWidth - j * fx) * rows);
      for (int c = 0; c < 3; ++c) out[c] = sums[c] / (lightScale * pixels);
      out[3] = sums[3] / (coverScale * pixels);
    }
  }

  const AreaJob& m_job;
  const std::uint16_t* m_table;
  int m_nLow, m_nHigh;
  bool m_bAlpha = false;  // with alpha: summed in floats, without the adders
  Adders m_adders;
  int m_nPixelBytes = 3;
  std::vector<std::uint16_t> m_pairs;  // two rows' bytes paired, for boxes of more than one row
  const std::uint32_t* m_pairTable = nullptr;
  std::vector<std::uint32_t> m_sums;
  std::vector<float> m_lightSums;
};

// Averages a box row (its pixels from taps.low on) into the output's columns.
void Across(const float* boxes, const Taps& taps, int outputs, float* out) {
  const float* weights = taps.weights.data();
  for (int k = 0; k < outputs; ++k, out += kLanes) {
    const float* p = boxes + static_cast<std::size_t>(taps.first[k] - taps.low) * kLanes;
    const float* w = weights + taps.offset[k];
    const int count = taps.count[k];
#if defined(__SSE2__)
    __m128 sum = _mm_mul_ps(_mm_set1_ps(w[0]), _mm_loadu_ps(p));
    for (int t = 1; t < count; ++t) sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[t]), _mm_loadu_ps(p + t * kLanes)));
    _mm_storeu_ps(out, sum);
#else
    float sum[kLanes] = {0, 0, 0, 0};
    for (int t = 0; t < count; ++t) {
      for (int c = 0; c < kLanes; ++c) sum[c] += w[t] * p[t * kLanes + c];
    }
    for (int c = 0; c < kLanes; ++c) out[c] = sum[c];
#endif
  }
}

// Output row m summed down from the averaged rows it takes (held in the ring, row i at slot
// i % slots).
void Down(const std::vector<float>& ring, int slots, std::size_t rowValues, const Taps& taps, int m, float* out) {
  const float* w = taps.weights.data() + taps.offset[m];
  const int first = taps.first[m], count = taps.count[m];
  const float* rows[64];
  int used = 0;
  for (int t = 0; t < count; ++t) rows[used++] = ring.data() + static_cast<std::size_t>((first + t) % slots) * rowValues;
  std::size_t k = 0;
#if defined(__SSE2__)
  for (; k < rowValues; k += kLanes) {
    __m128 sum = _mm_mul_ps(_mm_set1_ps(w[0]), _mm_loadu_ps(rows[0] + k));
    for (int t = 1; t < used; ++t) sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(w[t]), _mm_loadu_ps(rows[t] + k)));
    _mm_storeu_ps(out + k, sum);
  }
#endif
  for (; k < rowValues; ++k) {
    float sum = 0;
    for (int t = 0; t < used; ++t) sum += w[t] * rows[t][k];
    out[k] = sum;
  }
}

// Codes a row of light (kLanes floats a pixel) as the output's bytes: sRGB colours, rounded to
// the nearest; with alpha the colours are the light divided by the cover first, and the cover
// is coded in 0..255.
void Code(const float* light, int count, const BoxPixels& pixels, std::uint8_t* out) {
  const std::uint8_t* table = LightToSrgbTable();
  const auto index = [](float v) {
    return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * static_cast<float>(kLinearOne) + 0.5f);
  };
  if (pixels.channels == 4 && pixels.alpha) {
    for (int x = 0; x < count; ++x, light += kLanes, out += 4) {
      const float cover = light[3];
      for (int c = 0; c < 3; ++c) out[c] = cover > 0 ? table[index(light[c] / cover)] : 0;
      out[3] = static_cast<std::uint8_t>(std::clamp(cover, 0.0f, 1.0f) * 255 + 0.5f);
    }
    return;
  }
  const int channels = pixels.channels;
  int x = 0;
#if defined(__SSE2__)
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), full = _mm_set1_ps(static_cast<float>(kLinearOne));
  const __m128 half = _mm_set1_ps(0.5f);
  alignas(16) std::int32_t indices[4];
  for (; x < count; ++x, light += kLanes, out += channels) {
    const __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(light), zero), one);
    _mm_store_si128(reinterpret_cast<__m128i*>(indices), _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, full), half)));
    out[0] = table[indices[0]];
    out[1] = table[indices[1]];
    out[2] = table[indices[2]];
    if (channels == 4) out[3] = table[indices[3]];
  }
#endif
  for (; x < count; ++x, light += kLanes, out += channels) {
    for (int c = 0; c < channels; ++c) out[c] = table[index(light[c])];
  }
}

bool Valid(const AreaJob& job) {
  const BoxPixels& pixels = job.pixels;
  if (pixels.channels != 3 && pixels.channels != 4) return false;
  if (pixels.pixelBytes != 0 && pixels.pixelBytes != pixels.channels && !(pixels.channels == 3 && pixels.pixelBytes == 4)) {
    return false;
  }
  if (job.in == nullptr || job.out == nullptr || job.inWidth <= 0 || job.inHeight <= 0 || job.outWidth <= 0 ||
      job.outHeight <= 0) {
    return false;
  }
  return job.boxAcross >= 1 && job.boxDown >= 1 && job.boxAcross <= kMaxBoxFactor && job.boxDown <= kMaxBoxFactor;
}

}  // namespace

bool AreaFilterReduces(const AreaJob& job) {
  if (!Valid(job)) return false;
  const Span across = SpanOf(job.inWidth, job.boxAcross, job.s0, job.s1, job.outWidth);
  const Span down = SpanOf(job.inHeight, job.boxDown, job.t0, job.t1, job.outHeight);
  // At most 64 rows down (the rows Down takes at once): a step of at most 62 reduced rows.
  return across.step >= kMinStep && down.step >= kMinStep && down.step <= 62;
}

bool AreaFilter(const AreaJob& job) {
  if (!AreaFilterReduces(job)) return false;
  try {
    Taps across, down;
    MakeTaps(SpanOf(job.inWidth, job.boxAcross, job.s0, job.s1, job.outWidth), job.outWidth, &across);
    MakeTaps(SpanOf(job.inHeight, job.boxDown, job.t0, job.t1, job.outHeight), job.outHeight, &down);
    CBoxRows boxRows(job, across.low, across.high);
    std::vector<float> boxes(static_cast<std::size_t>(across.high - across.low) * kLanes);
    const std::size_t rowValues = static_cast<std::size_t>(job.outWidth) * kLanes;
    const int slots = down.widest;
    std::vector<float> ring(rowValues * static_cast<std::size_t>(slots));
    std::vector<float> row(rowValues);
    int next = down.low;  // the next box row to average across
    for (int m = 0; m < job.outHeight; ++m) {
      const int first = down.first[m], end = first + down.count[m];
      next = std::max(next, first);
      for (; next < end; ++next) {
        boxRows.Row(next, boxes.data());
        Across(boxes.data(), across, job.outWidth, ring.data() + static_cast<std::size_t>(next % slots) * rowValues);
      }
      Down(ring, slots, rowValues, down, m, row.data());
      Code(row.data(), job.outWidth, job.pixels, job.out + static_cast<std::ptrdiff_t>(m) * job.outStride);
    }
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace zel
