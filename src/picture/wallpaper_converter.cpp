#include "picture/wallpaper_converter.h"

#include "picture/bitmap_layout.h"
#include "picture/picture_decoder.h"
#include "shared/picture_path.h"
#include "picture/picture_renderer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <tmmintrin.h>
#endif

#include "shared/full_path.h"
#include "shared/mbcs.h"
#include "shared/system.h"

namespace zel {

namespace {

// A temporary bitmap that another program holds is tried for about five seconds: once, then
// after each of 25 waits.
constexpr int kTempRetryWaitMs = 200;
constexpr int kTempRetries = 25;

// The converter streams pixel data in bands of about this many bytes of source rows.
constexpr std::size_t kBandBytes = 256 * 1024;

// The bytes at the start of a picture that the plug-ins are shown.
constexpr std::size_t kPictureHeadSize = 2048;

// The result of one byte scaled by percent, clamped to a byte.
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

// Dims 16- and 32-bit pixels channel by channel; padding and the bits of no colour mask (alpha,
// unused bits) are left as they are. The tables are made once for a picture.
struct ChannelDimmer {
  ChannelDimmer(unsigned bitCount, const std::array<std::uint32_t, 3>& masks, int percent)
      : bits(bitCount), channels{Channel(masks[0]), Channel(masks[1]), Channel(masks[2])}, percent(percent) {
    if (bits == 16) {
      // Every 16-bit value has its answer in one table.
      wordTable.resize(0x10000);
      for (std::uint32_t v = 0; v < 0x10000; ++v) wordTable[v] = static_cast<std::uint16_t>(ScalePixel(v));
      return;
    }
    // At 32 bits, channels of whole bytes (the usual 8-8-8 masks) are scaled byte by byte.
    for (const Channel& c : channels) byteChannels = byteChannels && (c.mask == 0 || (c.max == 0xFF && c.shift % 8 == 0));
    for (unsigned v = 0; v < 256; ++v) byteTable[v] = Scale(v, percent);
  }

  std::uint32_t ScalePixel(std::uint32_t pixel) const {
    for (const Channel& c : channels) pixel = c.Scaled(pixel, percent);
    return pixel;
  }

  void Row(std::uint8_t* p, std::uint32_t width) const {
    if (bits == 16) {
      for (std::uint32_t x = 0; x < width; ++x, p += 2) {
        const std::uint16_t v = wordTable[Get16(p)];
        p[0] = static_cast<std::uint8_t>(v);
        p[1] = static_cast<std::uint8_t>(v >> 8);
      }
      return;
    }
    if (byteChannels) {
      for (std::uint32_t x = 0; x < width; ++x, p += 4) {
        for (const Channel& c : channels) {
          if (c.mask != 0) p[c.shift / 8] = byteTable[p[c.shift / 8]];
        }
      }
      return;
    }
    for (std::uint32_t x = 0; x < width; ++x, p += 4) Put32(p, ScalePixel(Get32(p)));
  }

  unsigned bits;
  Channel channels[3];
  int percent;
  bool byteChannels = true;
  std::vector<std::uint16_t> wordTable;
  std::array<std::uint8_t, 256> byteTable{};
};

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

// Writes the row's w pixels in order at position 0 and mirrored after them (or the other way
// round) into the outStride bytes at out, padding included. in and out do not overlap.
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

// The pixel block of the doubled picture: twice the image size, and at least the rows of the
// doubled stride. 0 when the doubled picture does not fit the header's 32-bit fields or memory
// (a block is at most PTRDIFF_MAX bytes; on 32-bit Windows that is below 4 GB).
std::uint64_t DoubledBlockSize(const Layout& layout, std::uint32_t imageSize) {
  const std::uint64_t width2 = 2ull * layout.width;
  const std::uint64_t size2 = std::max<std::uint64_t>(2ull * imageSize, RowStride(width2, layout.bitCount) * layout.rows);
  if (width2 > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) || size2 > kMax32 ||
      size2 > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
    return 0;
  }
  return size2;
}

// The file's length, or -1.
long FileLength(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return length;
}

bool WriteAll(std::FILE* file, const void* data, std::size_t size) {
  return size == 0 || std::fwrite(data, 1, size, file) == size;
}

}  // namespace

void CWallpaperConverter::SetTempPath(const std::string& name) { m_strTempPath = GetFullPath(m_system, name); }

void CWallpaperConverter::ResolvePicture(std::string& picture, const std::string& baseWallpaper) {
  std::string found = FindPictureOnDisk(m_system, picture);
  if (found.empty()) found = FindPictureOnDisk(m_system, baseWallpaper);
  picture = found;
}

bool CWallpaperConverter::IsBitmapFile(const std::string& path) {
  // The file name starts after the last separator; a trailing byte 0x5C of a two-byte
  // character is no separator.
  std::size_t nameStart = 0;
  ForEachCharacter(path, [&](std::size_t start, std::size_t length) {
    const char c = path[start];
    if (length == 1 && (c == '\\' || c == '/' || c == ':')) nameStart = start + 1;
  });
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) return false;
  return AsciiLower(path.substr(dot + 1)) == "bmp";
}

bool CWallpaperConverter::DoubleWidth(InMemoryBitmap& bitmap, int mirrorFirst) {
  Layout layout;
  if (!ReadLayout(bitmap.info, &layout) || layout.IsRunLength() || layout.rowBytes > bitmap.pixels.size()) return false;
  const std::uint64_t size2 = DoubledBlockSize(layout, layout.imageSize);
  if (size2 == 0) return false;
  const std::size_t stride = static_cast<std::size_t>(layout.stride);
  const std::size_t stride2 = static_cast<std::size_t>(RowStride(2ull * layout.width, layout.bitCount));

  // The rows are widened inside the block, from the last row to the first: row r moves from
  // r x stride to r x stride2, which is never before it, so every row still to be read lies
  // before what has been written. Only a row whose own new place overlaps it is read from a copy.
  try {
    bitmap.pixels.resize(std::max<std::size_t>(bitmap.pixels.size(), static_cast<std::size_t>(size2)));
  } catch (const std::bad_alloc&) {
    return false;  // the block is as it was
  }
  std::uint8_t* block = bitmap.pixels.data();
  std::vector<std::uint8_t> rowCopy(stride);
  for (std::size_t row = layout.rows; row-- > 0;) {
    const std::uint8_t* in = block + row * stride;
    std::uint8_t* out = block + row * stride2;
    if (out < in + stride) {
      std::memcpy(rowCopy.data(), in, stride);
      in = rowCopy.data();
    }
    DoubleRow(in, out, stride2, layout.width, layout.bitCount, mirrorFirst == 1);
  }
  const std::size_t rowsEnd = stride2 * layout.rows;
  bitmap.pixels.resize(static_cast<std::size_t>(size2));
  if (size2 > rowsEnd) std::memset(block + rowsEnd, 0, static_cast<std::size_t>(size2) - rowsEnd);

  Put32(bitmap.info.data() + kWidthField, 2 * layout.width);
  Put32(bitmap.info.data() + kImageSizeField, static_cast<std::uint32_t>(2ull * layout.imageSize));
  return true;
}

void CWallpaperConverter::AdjustBrightness(InMemoryBitmap& bitmap, int percent) {
  if (percent == 100 || percent == 0 || bitmap.info.size() < kInfoHeaderSize) return;
  const std::uint8_t* header = bitmap.info.data();
  const unsigned bitCount = Get16(header + kBitCountField);
  if (bitCount == 24) {
    ScaleBytes(bitmap.pixels.data(), bitmap.pixels.size(), percent);
    return;
  }
  if (bitCount == 16 || bitCount == 32) {
    Layout layout;
    if (!ReadLayout(bitmap.info, &layout)) return;
    std::array<std::uint32_t, 3> masks;
    if (!ReadColourMasks(bitmap.info, layout, &masks)) return;
    const ChannelDimmer dimmer(layout.bitCount, masks, percent);
    const std::size_t stride = static_cast<std::size_t>(layout.stride);
    const std::size_t rows = std::min<std::size_t>(layout.rows, bitmap.pixels.size() / stride);
    for (std::size_t r = 0; r < rows; ++r) dimmer.Row(bitmap.pixels.data() + r * stride, layout.width);
    return;
  }
  // The colour table starts after the header's own fields.
  const std::size_t start = std::max<std::size_t>(Get32(header + kHeaderSizeField), kInfoHeaderSize);
  for (std::size_t entry = start; entry + 4 <= bitmap.info.size(); entry += 4) {
    ScaleBytes(bitmap.info.data() + entry, 3, percent);
  }
}

namespace {

// The headers of the bitmap file open at its start: the file header, the information block and
// what it says. False when the file cannot be read or describes more than it holds; pixelBytes
// becomes the bytes after the pixel offset, imageBytes the pixel bytes to write.
bool ReadHeaders(std::FILE* file, std::uint8_t* fileHeader, InMemoryBitmap* bitmap, Layout* layout,
                 std::size_t* pixelBytes, std::uint64_t* imageBytes) {
  const long length = FileLength(file);
  if (length < 0 || std::fread(fileHeader, 1, kFileHeaderSize, file) != kFileHeaderSize) return false;
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return false;
  const std::uint64_t fileLength = static_cast<std::uint64_t>(length);
  const std::uint32_t pixelOffset = Get32(fileHeader + 10);
  if (pixelOffset < kFileHeaderSize + kInfoHeaderSize || pixelOffset > fileLength) return false;

  // The header must fit before the pixels and describe a picture the converter can hold.
  bitmap->info.resize(pixelOffset - kFileHeaderSize);
  if (std::fread(bitmap->info.data(), 1, bitmap->info.size(), file) != bitmap->info.size() ||
      !ReadLayout(bitmap->info, layout)) {
    return false;
  }
  // The pixel bytes the header describes must be there.
  *pixelBytes = static_cast<std::size_t>(fileLength - pixelOffset);
  if (layout->imageSize == 0) {
    layout->imageSize = static_cast<std::uint32_t>(layout->rowBytes);
    Put32(bitmap->info.data() + kImageSizeField, layout->imageSize);
  }
  *imageBytes = layout->imageSize;
  return *imageBytes <= *pixelBytes && (layout->IsRunLength() || layout->rowBytes <= *pixelBytes);
}

// A source bitmap file, open at its pixels, with its headers read.
struct SourceBitmap {
  CUniqueFile file;
  std::uint8_t fileHeader[kFileHeaderSize];
  InMemoryBitmap bitmap;  // its information block; the pixels are read when asked
  Layout layout;
  std::size_t pixelBytes = 0;    // the bytes after the pixel offset
  std::uint64_t imageBytes = 0;  // the pixel bytes to write
};

// Opens the bitmap file at path and reads its headers. False when it cannot be opened or read, or
// describes more than it holds.
bool OpenSourceBitmap(ISystem& system, const std::string& path, SourceBitmap* source) {
  source->file = system.OpenFile(path, "rb");
  return source->file && ReadHeaders(source->file.Get(), source->fileHeader, &source->bitmap, &source->layout,
                                     &source->pixelBytes, &source->imageBytes);
}

// The pixel block after the headers, with room for doubling when forDoubling is set.
void ReadPixels(std::FILE* file, const Layout& layout, std::size_t pixelBytes, bool forDoubling, InMemoryBitmap* bitmap) {
  // With room for the doubled rows from the start, doubling needs no second block.
  if (forDoubling && !layout.IsRunLength()) {
    bitmap->pixels.reserve(std::max<std::size_t>(pixelBytes, static_cast<std::size_t>(DoubledBlockSize(layout, layout.imageSize))));
  }
  bitmap->pixels.resize(pixelBytes);
  const std::size_t got = std::fread(bitmap->pixels.data(), 1, pixelBytes, file);
  if (got < pixelBytes) std::memset(bitmap->pixels.data() + got, 0, pixelBytes - got);  // not supplied: 0
}

// The rows of a 24-bit bitmap file, read a band at a time from the file, each doubled with its
// mirror image where asked, for the renderer.
class CFileRows : public CPictureRenderer::IRowSource {
 public:
  CFileRows(std::FILE* file, std::uint32_t pixelOffset, const Layout& layout, bool doubling, bool mirrorFirst)
      : m_pFile(file),
        m_nPixelOffset(pixelOffset),
        m_nWidth(layout.width),
        m_nStride(static_cast<std::size_t>(layout.stride)),
        m_nDoubledStride(static_cast<std::size_t>(RowStride(2ull * layout.width, 24))),
        m_bDoubling(doubling),
        m_bMirrorFirst(mirrorFirst) {}

  const std::uint8_t* Rows(std::uint32_t first, std::uint32_t count, std::size_t* stride) override {
    const std::uint64_t offset = m_nPixelOffset + static_cast<std::uint64_t>(first) * m_nStride;
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<long>::max()) ||
        std::fseek(m_pFile, static_cast<long>(offset), SEEK_SET) != 0) {
      return nullptr;
    }
    const std::size_t bytes = static_cast<std::size_t>(count) * m_nStride;
    m_read.resize(bytes);
    if (std::fread(m_read.data(), 1, bytes, m_pFile) != bytes) return nullptr;
    if (!m_bDoubling) {
      *stride = m_nStride;
      return m_read.data();
    }
    m_doubled.resize(static_cast<std::size_t>(count) * m_nDoubledStride);
    for (std::uint32_t r = 0; r < count; ++r) {
      DoubleRow(m_read.data() + r * m_nStride, m_doubled.data() + r * m_nDoubledStride, m_nDoubledStride, m_nWidth, 24, m_bMirrorFirst);
    }
    *stride = m_nDoubledStride;
    return m_doubled.data();
  }

 private:
  std::FILE* m_pFile;
  std::uint32_t m_nPixelOffset;
  std::uint32_t m_nWidth;
  std::size_t m_nStride;
  std::size_t m_nDoubledStride;
  bool m_bDoubling;
  bool m_bMirrorFirst;
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> m_read;
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> m_doubled;
};

}  // namespace

CUniqueFile CWallpaperConverter::OpenTempBitmap() {
  // The desktop or another program may hold the temporary bitmap for a moment: that alone is
  // waited for. A folder that is missing or cannot be written to fails at once.
  for (int retry = 0;; ++retry) {
    CUniqueFile target;
    const ISystem::WriteOpen opened = m_system.OpenForWriting(GetTempPath(), &target);
    if (opened == ISystem::WriteOpen::kOpened) return target;
    if (opened != ISystem::WriteOpen::kHeldByAnother || retry == kTempRetries) return CUniqueFile();
    m_system.SleepMs(kTempRetryWaitMs);
  }
}

bool CWallpaperConverter::WriteTempBitmap(const std::uint8_t* fileHeader, const std::vector<std::uint8_t>& info,
                                          const std::uint8_t* pixels, std::size_t pixelBytes) {
  CUniqueFile target = OpenTempBitmap();
  if (!target) return false;
  const bool written = WriteAll(target.Get(), fileHeader, kFileHeaderSize) && WriteAll(target.Get(), info.data(), info.size()) &&
                       WriteAll(target.Get(), pixels, pixelBytes) && std::fflush(target.Get()) == 0;
  if (target.Close() && written) return true;
  m_system.RemoveFile(GetTempPath());  // a part of a picture is no picture
  return false;
}

bool CWallpaperConverter::ConvertBitmap(const std::string& source, int doubling, int mirrorFirst, int percent) {
  try {
    SourceBitmap opened;
    if (!OpenSourceBitmap(m_system, source, &opened)) return false;
    std::uint64_t n = opened.imageBytes;  // the pixel bytes that will be written

    // Run-length pixels are copied through whole; so is a source that is the temporary bitmap
    // itself, which must be read before it is written. Everything else streams in bands.
    const bool sameFile = AsciiLower(GetFullPath(m_system, source)) == AsciiLower(GetTempPath());
    if (!opened.layout.IsRunLength() && !sameFile) {
      return ConvertInBands(opened.file.Get(), opened.layout, opened.fileHeader, opened.bitmap.info, n, doubling == 1,
                            mirrorFirst == 1, percent);
    }
    ReadPixels(opened.file.Get(), opened.layout, opened.pixelBytes, doubling == 1, &opened.bitmap);
    opened.file.Close();
    if (doubling == 1) {
      if (!DoubleWidth(opened.bitmap, mirrorFirst)) return false;
      n *= 2;
    }
    AdjustBrightness(opened.bitmap, percent);

    const std::uint64_t fileSize = kFileHeaderSize + opened.bitmap.info.size() + n;
    if (fileSize > kMax32) return false;
    Put32(opened.fileHeader + 2, static_cast<std::uint32_t>(fileSize));
    return WriteTempBitmap(opened.fileHeader, opened.bitmap.info, opened.bitmap.pixels.data(), static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CWallpaperConverter::ConvertInBands(std::FILE* file, const Layout& layout, std::uint8_t* fileHeader,
                                         std::vector<std::uint8_t> info, std::uint64_t imageBytes, bool doubling,
                                         bool mirrorFirst, int percent) {
  // The header as the whole-picture steps leave it: doubled width and image size, the colour
  // table scaled (a block without pixels has only the table to scale).
  std::uint64_t n = imageBytes;
  if (doubling) {
    if (DoubledBlockSize(layout, layout.imageSize) == 0) return false;
    Put32(info.data() + kWidthField, 2 * layout.width);
    Put32(info.data() + kImageSizeField, static_cast<std::uint32_t>(2ull * layout.imageSize));
    n *= 2;
  }
  {
    InMemoryBitmap header;
    header.info = std::move(info);
    AdjustBrightness(header, percent);
    info = std::move(header.info);
  }
  const std::uint64_t fileSize = kFileHeaderSize + info.size() + n;
  if (fileSize > kMax32) return false;
  Put32(fileHeader + 2, static_cast<std::uint32_t>(fileSize));

  // How the pixels are dimmed: every byte at 24 bits, the colour channels at 16 and 32 bits.
  const bool dim = percent != 100 && percent != 0;
  std::array<std::uint32_t, 3> masks = {0, 0, 0};
  const bool dimBytes = dim && layout.bitCount == 24;
  const bool dimChannels = dim && (layout.bitCount == 16 || layout.bitCount == 32) && ReadColourMasks(info, layout, &masks);
  std::unique_ptr<ChannelDimmer> dimmer;
  if (dimChannels) dimmer = std::make_unique<ChannelDimmer>(layout.bitCount, masks, percent);

  CUniqueFile target = OpenTempBitmap();
  if (!target) return false;
  bool written = WriteAll(target.Get(), fileHeader, kFileHeaderSize) && WriteAll(target.Get(), info.data(), info.size());

  const std::size_t stride = static_cast<std::size_t>(layout.stride);
  const std::size_t bandRows = std::max<std::size_t>(1, kBandBytes / stride);
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> in(bandRows * stride);
  // Reads count bytes of pixel data; what the file does not supply is 0.
  auto read = [&](std::size_t count) {
    const std::size_t got = std::fread(in.data(), 1, count, file);
    if (got < count) std::memset(in.data() + got, 0, count - got);
  };
  std::uint64_t left = n;  // bytes still to write

  if (!doubling) {
    // The pixel data as it is, dimmed: whole rows first, then whatever the image size adds.
    const std::uint64_t total = std::max<std::uint64_t>(n, layout.rowBytes);
    for (std::uint64_t at = 0; written && at < total && left > 0;) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(bandRows * stride, total - at));
      read(count);
      if (dimBytes) ScaleBytes(in.data(), count, percent);
      if (dimChannels && at < layout.rowBytes) {
        const std::size_t rows = static_cast<std::size_t>(std::min<std::uint64_t>(count, layout.rowBytes - at)) / stride;
        for (std::size_t r = 0; r < rows; ++r) dimmer->Row(in.data() + r * stride, layout.width);
      }
      const std::size_t out = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
      written = WriteAll(target.Get(), in.data(), out);
      left -= out;
      at += count;
    }
  } else {
    // Each row dimmed first and then doubled: the mirror takes the dimmed pixels while they are
    // in the cache, and half as many pixels are dimmed.
    const std::size_t stride2 = static_cast<std::size_t>(RowStride(2ull * layout.width, layout.bitCount));
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> out(bandRows * stride2);
    for (std::uint32_t row = 0; written && row < layout.rows && left > 0;) {
      const std::size_t rows = std::min<std::size_t>(bandRows, layout.rows - row);
      read(rows * stride);
      for (std::size_t r = 0; r < rows; ++r) {
        std::uint8_t* p = in.data() + r * stride;
        if (dimBytes) ScaleBytes(p, stride, percent);
        if (dimChannels) dimmer->Row(p, layout.width);
        DoubleRow(p, out.data() + r * stride2, stride2, layout.width, layout.bitCount, mirrorFirst);
      }
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(rows * stride2, left));
      written = WriteAll(target.Get(), out.data(), count);
      left -= count;
      row += static_cast<std::uint32_t>(rows);
    }
    // The doubled image size may reach past the rows: zeros.
    std::fill(out.begin(), out.end(), 0);
    while (written && left > 0) {
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), left));
      written = WriteAll(target.Get(), out.data(), count);
      left -= count;
    }
  }
  written = written && std::fflush(target.Get()) == 0;
  if (target.Close() && written) return true;
  m_system.RemoveFile(GetTempPath());  // a part of a picture is no picture
  return false;
}

bool CWallpaperConverter::RenderBitmap(const std::string& source, int doubling, int mirrorFirst, int percent,
                                      Placement placement, const ScreenLayout& screen) {
  try {
    RenderedPicture rendered;
    {
      SourceBitmap opened;
      if (!OpenSourceBitmap(m_system, source, &opened)) return false;
      if (opened.layout.bitCount == 24 && opened.layout.compression == kRgb) {
        // The usual photo: its rows stream from the file a band at a time.
        if (doubling == 1 && DoubledBlockSize(opened.layout, opened.layout.imageSize) == 0) return false;
        CPictureRenderer::SourceFormat format;
        format.width = doubling == 1 ? 2 * opened.layout.width : opened.layout.width;
        format.rows = opened.layout.rows;
        format.topDown = opened.layout.IsTopDown();
        CFileRows rows(opened.file.Get(), Get32(opened.fileHeader + 10), opened.layout, doubling == 1, mirrorFirst == 1);
        if (!CPictureRenderer::RenderRows(format, rows, placement, screen, &rendered)) return false;
      } else {
        ReadPixels(opened.file.Get(), opened.layout, opened.pixelBytes, doubling == 1, &opened.bitmap);
        if (doubling == 1 && !DoubleWidth(opened.bitmap, mirrorFirst)) return false;
        if (!CPictureRenderer::Render(opened.bitmap, placement, screen, &rendered)) return false;
      }
    }  // the source is closed and its blocks are gone before the file is written
    if (percent != 100 && percent != 0) ScaleBytes(rendered.rows.data(), rendered.rows.size(), percent);

    // A 40-byte header for bottom-up 24-bit rows.
    std::vector<std::uint8_t> info(kInfoHeaderSize, 0);
    Put32(info.data() + kHeaderSizeField, kInfoHeaderSize);
    Put32(info.data() + kWidthField, rendered.width);
    Put32(info.data() + kHeightField, rendered.height);
    info[12] = 1;  // planes
    info[kBitCountField] = 24;
    Put32(info.data() + kImageSizeField, static_cast<std::uint32_t>(rendered.rows.size()));
    Put32(info.data() + 24, 2835);  // 72 dots per inch, as pixels per metre
    Put32(info.data() + 28, 2835);
    std::uint8_t fileHeader[kFileHeaderSize] = {'B', 'M'};
    Put32(fileHeader + 2, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize + rendered.rows.size()));
    Put32(fileHeader + 10, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize));
    return WriteTempBitmap(fileHeader, info, rendered.rows.data(), rendered.rows.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
}

BitmapWrite CWallpaperConverter::WriteBitmapFile(const std::string& path, ByteBlock info, ByteBlock pixels) {
  if (info.data == nullptr || info.size < kInfoHeaderSize) return BitmapWrite::kBadBlocks;
  const std::uint8_t* header = info.data;
  const std::uint32_t headerSize = Get32(header + kHeaderSizeField);
  const auto width = static_cast<std::int32_t>(Get32(header + kWidthField));
  const auto height = static_cast<std::int32_t>(Get32(header + kHeightField));
  const unsigned bitCount = Get16(header + kBitCountField);
  const std::uint32_t compression = Get32(header + kCompressionField);

  std::uint64_t tableSize = 0;
  switch (bitCount) {
    case 1:
      tableSize = 8;
      break;
    case 4:
      tableSize = 64;
      break;
    case 8:
      tableSize = 1024;
      break;
    case 16:
    case 32:
      tableSize = compression != kRgb ? kMaskBytes : 0;
      break;
    case 24:
      tableSize = 0;
      break;
    default:
      return BitmapWrite::kBadBlocks;
  }
  // The blocks are trusted no further than the bytes they hold.
  if (headerSize < kInfoHeaderSize || width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) {
    return BitmapWrite::kBadBlocks;
  }
  const std::uint64_t infoBytes = headerSize + tableSize;
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  const std::uint64_t imageBytes = RowStride(static_cast<std::uint64_t>(width), bitCount) * rows;
  const std::uint64_t fileSize = kFileHeaderSize + infoBytes + imageBytes;
  if (infoBytes > info.size || imageBytes > pixels.size || (imageBytes > 0 && pixels.data == nullptr) ||
      fileSize > kMax32) {
    return BitmapWrite::kBadBlocks;
  }

  std::uint8_t fileHeader[kFileHeaderSize] = {'B', 'M'};
  Put32(fileHeader + 2, static_cast<std::uint32_t>(fileSize));
  Put32(fileHeader + 10, static_cast<std::uint32_t>(kFileHeaderSize + infoBytes));

  CUniqueFile file = m_system.OpenFile(path, "wb");
  if (!file) return BitmapWrite::kFileFailed;
  const bool written = WriteAll(file.Get(), fileHeader, kFileHeaderSize) &&
                       WriteAll(file.Get(), info.data, static_cast<std::size_t>(infoBytes)) &&
                       WriteAll(file.Get(), pixels.data, static_cast<std::size_t>(imageBytes));
  if (file.Close() && written) return BitmapWrite::kWritten;
  m_system.RemoveFile(path);  // a part of a picture is no picture
  return BitmapWrite::kFileFailed;
}

PluginDecode CWallpaperConverter::DecodeWithPlugin(const std::string& picture, const std::string& target,
                                                   const std::string& pluginFolder) {
  // The plug-ins look at the file's first bytes to tell whether they know the picture.
  std::vector<char> head(kPictureHeadSize, '\0');
  {
    CUniqueFile file = m_system.OpenFile(picture, "rb");
    if (!file) return PluginDecode::kPictureUnreadable;
    static_cast<void>(std::fread(head.data(), 1, head.size(), file.Get()));  // a short file leaves zeros
  }
  BitmapWrite written = BitmapWrite::kWritten;
  const bool decoded = m_decoder.Decode(picture, head, pluginFolder, [&](ByteBlock info, ByteBlock pixels) {
    written = WriteBitmapFile(target, info, pixels);
  });
  if (!decoded) return PluginDecode::kNotDecoded;
  switch (written) {
    case BitmapWrite::kWritten:
      return PluginDecode::kWritten;
    case BitmapWrite::kFileFailed:
      return PluginDecode::kFileFailed;
    case BitmapWrite::kBadBlocks:
      break;
  }
  return PluginDecode::kBadBlocks;
}

}  // namespace zel
