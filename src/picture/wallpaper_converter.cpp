#include "picture/wallpaper_converter.h"

#include "picture/bitmap_file.h"
#include "picture/bitmap_layout.h"
#include "picture/file_rows.h"
#include "picture/pixel_rows.h"
#include "shared/picture_path.h"
#include "picture/picture_renderer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "shared/full_path.h"
#include "shared/mbcs.h"
#include "shared/system.h"

namespace zel {

namespace {

// A temporary bitmap that another program holds is tried for about five seconds: once, then
// after each of 25 waits.
constexpr int kTempRetryWaitMs = 200;
constexpr int kTempRetries = 25;

}  // namespace

void CWallpaperConverter::SetTempPath(const std::string& name) { m_strTempPath = GetFullPath(m_system, name); }

std::optional<std::string> CWallpaperConverter::ResolvePicture(const std::string& picture,
                                                               const std::string& baseWallpaper) const {
  std::string found = FindPictureOnDisk(m_system, picture);
  if (found.empty()) found = FindPictureOnDisk(m_system, baseWallpaper);
  if (found.empty()) return std::nullopt;
  return found;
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

bool CWallpaperConverter::DoubleWidth(InMemoryBitmap& bitmap, bool mirrorFirst) {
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
    DoubleRow(in, out, stride2, layout.width, layout.bitCount, mirrorFirst);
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

bool CWallpaperConverter::ConvertBitmap(const std::string& source, bool doubling, bool mirrorFirst, int percent) {
  try {
    SourceBitmap opened;
    if (!OpenSourceBitmap(m_system, source, &opened)) return false;
    // A source that is the temporary bitmap itself must be read whole before it is written.
    const bool sameFile = AsciiLower(GetFullPath(m_system, source)) == AsciiLower(GetTempPath());
    return sameFile ? ConvertWhole(opened, doubling, mirrorFirst, percent) : ConvertSource(opened, doubling, mirrorFirst, percent);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CWallpaperConverter::ConvertSource(SourceBitmap& source, bool doubling, bool mirrorFirst, int percent) {
  try {
    // Run-length pixels are copied through whole; everything else streams in bands.
    if (source.layout.IsRunLength()) return ConvertWhole(source, doubling, mirrorFirst, percent);
    return ConvertInBands(source, source.layout, source.fileHeader, source.bitmap.info, source.imageBytes, doubling,
                          mirrorFirst, percent);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CWallpaperConverter::ConvertWhole(SourceBitmap& source, bool doubling, bool mirrorFirst, int percent) {
  std::uint64_t n = source.imageBytes;  // the pixel bytes that will be written
  ReadPixels(source, doubling, &source.bitmap);
  source.file.Close();
  if (doubling) {
    if (!DoubleWidth(source.bitmap, mirrorFirst)) return false;
    n *= 2;
  }
  AdjustBrightness(source.bitmap, percent);

  const std::uint64_t fileSize = kFileHeaderSize + source.bitmap.info.size() + n;
  if (fileSize > kMax32) return false;
  Put32(source.fileHeader + 2, static_cast<std::uint32_t>(fileSize));
  return WriteTempBitmap(source.fileHeader, source.bitmap.info, source.bitmap.pixels.data(), static_cast<std::size_t>(n));
}

bool CWallpaperConverter::RenderBitmap(const std::string& source, bool doubling, bool mirrorFirst, int percent,
                                      Placement placement, const ScreenLayout& screen) {
  try {
    SourceBitmap opened;
    if (!OpenSourceBitmap(m_system, source, &opened)) return false;
    return RenderSource(opened, doubling, mirrorFirst, percent, placement, screen);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool CWallpaperConverter::DrawSource(SourceBitmap& source, bool doubling, bool mirrorFirst, Placement placement,
                                     const ScreenLayout& screen, RenderedPicture* out, const TargetRows* target) {
  if (!source.file) {
    // Pixels in memory: their rows go to the renderer where they lie, converted and doubled band
    // by band on their way.
    const ByteBlock pixels{source.memory, source.pixelBytes};
    return target != nullptr ? CPictureRenderer::RenderBlocksInto(source.bitmap.info, pixels, doubling, mirrorFirst, placement,
                                                                  screen, *target, m_nRenderThreads)
                             : CPictureRenderer::RenderBlocks(source.bitmap.info, pixels, doubling, mirrorFirst, placement, screen,
                                                              out, m_nRenderThreads);
  }
  if (source.layout.bitCount == 24 && source.layout.compression == kRgb) {
    // The usual photo: its rows stream from the file a band at a time.
    if (doubling && DoubledBlockSize(source.layout, source.layout.imageSize) == 0) return false;
    CPictureRenderer::SourceFormat format;
    format.width = doubling ? 2 * source.layout.width : source.layout.width;
    format.rows = source.layout.rows;
    format.topDown = source.layout.IsTopDown();
    CFileRows rows(source.file.Get(), Get32(source.fileHeader + 10), source.layout, doubling, mirrorFirst);
    return target != nullptr ? CPictureRenderer::RenderRowsInto(format, rows, placement, screen, *target, m_nRenderThreads)
                             : CPictureRenderer::RenderRows(format, rows, placement, screen, out, m_nRenderThreads);
  }
  ReadPixels(source, doubling, &source.bitmap);
  if (doubling && !DoubleWidth(source.bitmap, mirrorFirst)) return false;
  return target != nullptr ? CPictureRenderer::RenderInto(source.bitmap, placement, screen, *target, m_nRenderThreads)
                           : CPictureRenderer::Render(source.bitmap, placement, screen, out, m_nRenderThreads);
}

bool CWallpaperConverter::WriteRendered(const RenderedPicture& rendered) {
  // A 40-byte header for bottom-up 24-bit rows.
  std::vector<std::uint8_t> info(kInfoHeaderSize, 0);
  Put32(info.data() + kHeaderSizeField, kInfoHeaderSize);
  Put32(info.data() + kWidthField, rendered.width);
  Put32(info.data() + kHeightField, rendered.height);
  info[12] = 1;  // planes
  info[kBitCountField] = 24;
  const std::uint64_t fileSize = std::uint64_t{kFileHeaderSize} + kInfoHeaderSize + rendered.rows.size();
  if (fileSize > kMax32) return false;
  Put32(info.data() + kImageSizeField, static_cast<std::uint32_t>(rendered.rows.size()));
  Put32(info.data() + 24, 2835);  // 72 dots per inch, as pixels per metre
  Put32(info.data() + 28, 2835);
  std::uint8_t fileHeader[kFileHeaderSize] = {'B', 'M'};
  Put32(fileHeader + 2, static_cast<std::uint32_t>(fileSize));
  Put32(fileHeader + 10, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize));
  return WriteTempBitmap(fileHeader, info, rendered.rows.data(), rendered.rows.size());
}

bool CWallpaperConverter::RenderSource(SourceBitmap& source, bool doubling, bool mirrorFirst, int percent,
                                       Placement placement, const ScreenLayout& screen) {
  try {
    RenderedPicture rendered;
    if (!DrawSource(source, doubling, mirrorFirst, placement, screen, &rendered, nullptr)) return false;
    // The source is closed and its blocks are gone before the file is written.
    source.file.Close();
    source.bitmap.pixels = decltype(source.bitmap.pixels)();
    if (percent != 100 && percent != 0) ScaleBytes(rendered.rows.data(), rendered.rows.size(), percent);
    return WriteRendered(rendered);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace zel
