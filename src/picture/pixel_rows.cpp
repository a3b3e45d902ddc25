#include "picture/pixel_rows.h"

#include <algorithm>
#include <cstring>
#include <limits>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#endif

namespace zel {

namespace {

// Pixels narrower than a byte: pixel i of a row at 1 or 4 bits, the first pixel in the most
// significant bits.
unsigned GetSubBytePixel(const std::uint8_t* row, std::uint32_t i, unsigned bits) {
  const std::uint32_t perByte = 8 / bits;
  const unsigned shift = 8 - bits * (i % perByte + 1);
  return (row[i / perByte] >> shift) & ((1u << bits) - 1);
}
void PutSubBytePixel(std::uint8_t* row, std::uint32_t i, unsigned bits, unsigned value) {
  const std::uint32_t perByte = 8 / bits;
  const unsigned shift = 8 - bits * (i % perByte + 1);
  row[i / perByte] = static_cast<std::uint8_t>(row[i / perByte] | value << shift);
}

// Mirrors 24-bit pixels sixteen at a time with the processor's byte shuffle (SSSE3), where it
// has one: three 16-byte blocks in, each output block gathered from the two input blocks that
// hold its bytes. The block of blocks x 16 pixels ending with the pixel at last goes, in reverse
// pixel order, to out.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
struct ShuffleMasks {
  // Output block o takes from input block r the bytes its mask names (0x80: none).
  alignas(16) std::uint8_t mask[3][3][16];
  ShuffleMasks() {
    for (int o = 0; o < 3; ++o) {
      for (int r = 0; r < 3; ++r) {
        for (int b = 0; b < 16; ++b) {
          const int at = 16 * o + b;                   // output byte
          const int from = 3 * (15 - at / 3) + at % 3;  // its input byte
          mask[o][r][b] = from / 16 == r ? static_cast<std::uint8_t>(from % 16) : 0x80;
        }
      }
    }
  }
};

bool HasByteShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

__attribute__((target("ssse3"))) void MirrorPixels24(const std::uint8_t* last, std::uint8_t* out, std::size_t blocks) {
  static const ShuffleMasks masks;
  __m128i m[3][3];
  for (int o = 0; o < 3; ++o) {
    for (int r = 0; r < 3; ++r) m[o][r] = _mm_load_si128(reinterpret_cast<const __m128i*>(masks.mask[o][r]));
  }
  const std::uint8_t* in = last - 45;  // the first byte of the sixteen pixels ending with last
  for (std::size_t k = 0; k < blocks; ++k, in -= 48, out += 48) {
    const __m128i r0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i r1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
    const __m128i r2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
    // Output block 0 comes from input blocks 1 and 2, block 1 from all three, block 2 from 0 and 1.
    const __m128i o0 = _mm_or_si128(_mm_shuffle_epi8(r1, m[0][1]), _mm_shuffle_epi8(r2, m[0][2]));
    const __m128i o1 = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(r0, m[1][0]), _mm_shuffle_epi8(r1, m[1][1])),
                                    _mm_shuffle_epi8(r2, m[1][2]));
    const __m128i o2 = _mm_or_si128(_mm_shuffle_epi8(r0, m[2][0]), _mm_shuffle_epi8(r1, m[2][1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), o0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), o1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), o2);
  }
}
#else
bool HasByteShuffle() { return false; }
void MirrorPixels24(const std::uint8_t*, std::uint8_t*, std::size_t) {}
#endif

}  // namespace

std::uint8_t Scale(unsigned value, int percent) {
  const std::int64_t scaled = static_cast<std::int64_t>(value) * percent / 100;
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(scaled, 0, 255));
}

void ScaleBytes(std::uint8_t* bytes, std::size_t count, int percent) {
  if (percent > 0 && percent < 100) {
    // The common case, in 16-bit arithmetic the compiler can vectorise.
    const auto p = static_cast<std::uint16_t>(percent);
    for (std::size_t i = 0; i < count; ++i) {
      bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(bytes[i] * p) / 100u);
    }
    return;
  }
  std::array<std::uint8_t, 256> table;
  for (unsigned v = 0; v < 256; ++v) table[v] = Scale(v, percent);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = table[bytes[i]];
}

void DoubleRow(const std::uint8_t* in, std::uint8_t* out, std::size_t outStride, std::uint32_t w, unsigned bitCount,
               bool mirrorFirst) {
  if (bitCount < 8) {
    std::memset(out, 0, outStride);
    for (std::uint32_t i = 0; i < w; ++i) {
      const unsigned v = GetSubBytePixel(in, i, bitCount);
      PutSubBytePixel(out, mirrorFirst ? w + i : i, bitCount, v);
      PutSubBytePixel(out, mirrorFirst ? w - 1 - i : 2 * w - 1 - i, bitCount, v);
    }
    return;
  }
  const std::size_t k = bitCount / 8;  // bytes per pixel, their order within the pixel kept
  const std::size_t length = static_cast<std::size_t>(w) * k;
  std::uint8_t* forward = out + (mirrorFirst ? length : 0);
  std::uint8_t* mirrored = out + (mirrorFirst ? 0 : length);
  std::memcpy(forward, in, length);
  const std::uint8_t* last = in + length - k;
  switch (k) {
    case 1:
      std::reverse_copy(in, in + length, mirrored);
      break;
    case 2:
      for (std::size_t i = 0; i < w; ++i, mirrored += 2, last -= 2) std::memcpy(mirrored, last, 2);
      break;
    case 3: {
      std::size_t i = 0;
      if (HasByteShuffle()) {
        const std::size_t blocks = w / 16;
        MirrorPixels24(last, mirrored, blocks);
        i = blocks * 16;
        mirrored += blocks * 48;
        last -= blocks * 48;
      }
      // Four pixels a step: three words in, the pixels' order turned round, three words out.
      for (; i + 4 <= w; i += 4, mirrored += 12, last -= 12) {
        // The four pixels ending with last, lowest first, as three little-endian words.
        const std::uint32_t w0 = Get32(last - 9), w1 = Get32(last - 5), w2 = Get32(last - 1);
        Put32(mirrored, (w2 >> 8) | (w1 >> 16 & 0xFF) << 24);
        Put32(mirrored + 4, (w1 >> 24) | (w2 & 0xFF) << 8 | (w0 >> 24) << 16 | (w1 & 0xFF) << 24);
        Put32(mirrored + 8, (w1 >> 8 & 0xFF) | (w0 & 0xFFFFFF) << 8);
      }
      for (; i < w; ++i, mirrored += 3, last -= 3) {
        mirrored[0] = last[0];
        mirrored[1] = last[1];
        mirrored[2] = last[2];
      }
      break;
    }
    default:
      for (std::size_t i = 0; i < w; ++i, mirrored += 4, last -= 4) std::memcpy(mirrored, last, 4);
      break;
  }
  std::memset(out + 2 * length, 0, outStride - 2 * length);
}

std::uint64_t DoubledBlockSize(const Layout& layout, std::uint32_t imageSize) {
  const std::uint64_t width2 = 2ull * layout.width;
  const std::uint64_t size2 = std::max<std::uint64_t>(2ull * imageSize, RowStride(width2, layout.bitCount) * layout.rows);
  if (width2 > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) || size2 > kMax32 ||
      size2 > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
    return 0;
  }
  return size2;
}

}  // namespace zel
