// The converter's banded conversion: uncompressed pixels streamed from the source (a file, or a
// plug-in's block in memory) a band of rows at a time, each row dimmed and doubled in one pass.
#include "picture/wallpaper_converter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "picture/bitmap_file.h"
#include "picture/bitmap_layout.h"
#include "picture/pixel_rows.h"
#include "shared/system.h"

namespace zel {

namespace {

// The converter streams pixel data in bands of about this many bytes of source rows.
constexpr std::size_t kBandBytes = 256 * 1024;

// How the pixels are dimmed: every byte at 24 bits, the colour channels at 16 and 32 bits.
struct PixelDimming {
  PixelDimming(const Layout& layout, const std::vector<std::uint8_t>& info, int percent) : percent(percent) {
    const bool dim = percent != 100 && percent != 0;
    std::array<std::uint32_t, 3> masks = {0, 0, 0};
    bytes = dim && layout.bitCount == 24;
    const bool channels = dim && (layout.bitCount == 16 || layout.bitCount == 32) && ReadColourMasks(info, layout, &masks);
    if (channels) dimmer = std::make_unique<ChannelDimmer>(layout.bitCount, masks, percent);
  }

  int percent;
  bool bytes = false;
  std::unique_ptr<ChannelDimmer> dimmer;  // null unless channels are dimmed
};

// The source's pixels, read a band at a time from the open file or from the block in memory;
// what the source does not supply is 0.
struct SourceBand {
  SourceBand(SourceBitmap& source, const Layout& layout)
      : source(source),
        stride(static_cast<std::size_t>(layout.stride)),
        rows(std::max<std::size_t>(1, kBandBytes / stride)),
        bytes(rows * stride) {}

  // The next count bytes, read into the band to be changed there.
  void Read(std::size_t count) {
    ReadPixelBytes(source, source.file ? kAtFilePosition : at, bytes.data(), count);
    at += count;
  }
  // The next count bytes to be read only: where they lie in memory, or read into the band.
  const std::uint8_t* View(std::size_t count) {
    if (!source.file && at + count <= source.pixelBytes) {
      const std::uint8_t* in = source.memory + at;
      at += count;
      return in;
    }
    Read(count);
    return bytes.data();
  }

  SourceBitmap& source;
  std::size_t at = 0;  // the pixel bytes read so far
  std::size_t stride;
  std::size_t rows;  // rows in a band
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> bytes;
};

// Writes the left bytes of pixel data as they are, dimmed: whole rows first, then whatever the
// image size adds. False when a write fails.
bool WriteDimmedPixels(SourceBand& in, const Layout& layout, const PixelDimming& dimming, std::uint64_t left,
                       std::FILE* target) {
  const std::size_t stride = in.stride;
  const std::uint64_t total = std::max<std::uint64_t>(left, layout.rowBytes);
  bool written = true;
  for (std::uint64_t at = 0; written && at < total && left > 0;) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(in.rows * stride, total - at));
    const std::uint8_t* band = nullptr;
    if (dimming.bytes || dimming.dimmer) {
      in.Read(count);
      if (dimming.bytes) ScaleBytes(in.bytes.data(), count, dimming.percent);
      if (dimming.dimmer && at < layout.rowBytes) {
        const std::size_t rows = static_cast<std::size_t>(std::min<std::uint64_t>(count, layout.rowBytes - at)) / stride;
        for (std::size_t r = 0; r < rows; ++r) dimming.dimmer->Row(in.bytes.data() + r * stride, layout.width);
      }
      band = in.bytes.data();
    } else {
      band = in.View(count);  // nothing to change: written from where it lies
    }
    const std::size_t out = static_cast<std::size_t>(std::min<std::uint64_t>(count, left));
    written = WriteAll(target, band, out);
    left -= out;
    at += count;
  }
  return written;
}

// Writes the left bytes of the doubled pixel data: each row dimmed first and then doubled (the
// mirror takes the dimmed pixels while they are in the cache, and half as many pixels are
// dimmed), then zeros where the doubled image size reaches past the rows. False when a write
// fails.
bool WriteDoubledPixels(SourceBand& in, const Layout& layout, const PixelDimming& dimming, bool mirrorFirst,
                        std::uint64_t left, std::FILE* target) {
  const std::size_t stride = in.stride;
  const std::size_t stride2 = static_cast<std::size_t>(RowStride(2ull * layout.width, layout.bitCount));
  std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> out(in.rows * stride2);
  bool written = true;
  for (std::uint32_t row = 0; written && row < layout.rows && left > 0;) {
    const std::size_t rows = std::min<std::size_t>(in.rows, layout.rows - row);
    const bool dim = dimming.bytes || dimming.dimmer;
    const std::uint8_t* band = nullptr;
    if (dim) {
      in.Read(rows * stride);
      band = in.bytes.data();
    } else {
      band = in.View(rows * stride);  // nothing to change: doubled from where it lies
    }
    for (std::size_t r = 0; r < rows; ++r) {
      if (dim) {
        std::uint8_t* p = in.bytes.data() + r * stride;
        if (dimming.bytes) ScaleBytes(p, stride, dimming.percent);
        if (dimming.dimmer) dimming.dimmer->Row(p, layout.width);
      }
      DoubleRow(band + r * stride, out.data() + r * stride2, stride2, layout.width, layout.bitCount, mirrorFirst);
    }
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(rows * stride2, left));
    written = WriteAll(target, out.data(), count);
    left -= count;
    row += static_cast<std::uint32_t>(rows);
  }
  std::fill(out.begin(), out.end(), 0);
  while (written && left > 0) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), left));
    written = WriteAll(target, out.data(), count);
    left -= count;
  }
  return written;
}

}  // namespace

bool CWallpaperConverter::ConvertInBands(SourceBitmap& source, const Layout& layout, std::uint8_t* fileHeader,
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

  const PixelDimming dimming(layout, info, percent);
  CUniqueFile target = OpenTempBitmap();
  if (!target) return false;
  bool written = WriteAll(target.Get(), fileHeader, kFileHeaderSize) && WriteAll(target.Get(), info.data(), info.size());
  SourceBand in(source, layout);
  if (written) {
    written = doubling ? WriteDoubledPixels(in, layout, dimming, mirrorFirst, n, target.Get())
                       : WriteDimmedPixels(in, layout, dimming, n, target.Get());
  }
  written = written && std::fflush(target.Get()) == 0;
  if (target.Close() && written) return true;
  m_system.RemoveFile(GetTempPath());  // a part of a picture is no picture
  return false;
}

}  // namespace zel
