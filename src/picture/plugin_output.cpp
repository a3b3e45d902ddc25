// The converter's plug-in output: a picture the plug-ins decoded written as a bitmap file.
#include "picture/wallpaper_converter.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "picture/bitmap_file.h"
#include "picture/bitmap_layout.h"
#include "picture/picture_decoder.h"
#include "shared/system.h"

namespace zel {

namespace {

// The bytes at the start of a picture that the plug-ins are shown.
constexpr std::size_t kPictureHeadSize = 2048;

}  // namespace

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
