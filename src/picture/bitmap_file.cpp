#include "picture/bitmap_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "picture/pixel_rows.h"
#include "shared/system.h"

namespace zel {

namespace {

// The file's length, or -1.
long FileLength(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return length;
}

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
  *pixelBytes = static_cast<std::size_t>(fileLength - pixelOffset);
  return CheckPixelBytes(bitmap, layout, *pixelBytes, imageBytes);
}

}  // namespace

bool PlanBitmapFile(ByteBlock info, ByteBlock pixels, std::uint8_t (&fileHeader)[kFileHeaderSize], std::size_t* infoBytes,
                    std::size_t* imageBytes) {
  if (info.data == nullptr || info.size < kInfoHeaderSize) return false;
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
      return false;
  }
  // The blocks are trusted no further than the bytes they hold.
  if (headerSize < kInfoHeaderSize || width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min()) {
    return false;
  }
  const std::uint64_t infoSize = headerSize + tableSize;
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  const std::uint64_t imageSize = RowStride(static_cast<std::uint64_t>(width), bitCount) * rows;
  const std::uint64_t fileSize = kFileHeaderSize + infoSize + imageSize;
  if (infoSize > info.size || imageSize > pixels.size || (imageSize > 0 && pixels.data == nullptr) || fileSize > kMax32) {
    return false;
  }
  std::memset(fileHeader, 0, kFileHeaderSize);
  fileHeader[0] = 'B';
  fileHeader[1] = 'M';
  Put32(fileHeader + 2, static_cast<std::uint32_t>(fileSize));
  Put32(fileHeader + 10, static_cast<std::uint32_t>(kFileHeaderSize + infoSize));
  *infoBytes = static_cast<std::size_t>(infoSize);
  *imageBytes = static_cast<std::size_t>(imageSize);
  return true;
}

bool CheckPixelBytes(InMemoryBitmap* bitmap, Layout* layout, std::size_t pixelBytes, std::uint64_t* imageBytes) {
  // The pixel bytes the header describes must be there.
  if (layout->imageSize == 0) {
    layout->imageSize = static_cast<std::uint32_t>(layout->rowBytes);
    Put32(bitmap->info.data() + kImageSizeField, layout->imageSize);
  }
  *imageBytes = layout->imageSize;
  return *imageBytes <= pixelBytes && (layout->IsRunLength() || layout->rowBytes <= pixelBytes);
}

bool TakeDecodedBlocks(ByteBlock info, ByteBlock pixels, SourceBitmap* source, bool* refused) {
  std::size_t infoBytes = 0;
  *refused = !PlanBitmapFile(info, pixels, source->fileHeader, &infoBytes, &source->pixelBytes);
  if (*refused) return false;
  // What opening that file would read: the information block as written, checked as a file's.
  source->file = CUniqueFile();
  source->memory = pixels.data;
  source->bitmap.info.assign(info.data, info.data + infoBytes);
  source->bitmap.pixels.clear();
  return Get32(source->fileHeader + 10) >= kFileHeaderSize + kInfoHeaderSize && ReadLayout(source->bitmap.info, &source->layout) &&
         CheckPixelBytes(&source->bitmap, &source->layout, source->pixelBytes, &source->imageBytes);
}

// Opens the bitmap file at path and reads its headers. False when it cannot be opened or read, or
// describes more than it holds.
bool OpenSourceBitmap(ISystem& system, const std::string& path, SourceBitmap* source) {
  source->file = system.OpenFile(path, "rb");
  return source->file && ReadHeaders(source->file.Get(), source->fileHeader, &source->bitmap, &source->layout,
                                     &source->pixelBytes, &source->imageBytes);
}

// The pixel block after the headers, with room for doubling when forDoubling is set.
void ReadPixels(SourceBitmap& source, bool forDoubling, InMemoryBitmap* bitmap) {
  // With room for the doubled rows from the start, doubling needs no second block.
  const Layout& layout = source.layout;
  if (forDoubling && !layout.IsRunLength()) {
    bitmap->pixels.reserve(
        std::max<std::size_t>(source.pixelBytes, static_cast<std::size_t>(DoubledBlockSize(layout, layout.imageSize))));
  }
  bitmap->pixels.resize(source.pixelBytes);
  ReadPixelBytes(source, source.file ? kAtFilePosition : 0, bitmap->pixels.data(), source.pixelBytes);
}

void ReadPixelBytes(SourceBitmap& source, std::size_t offset, std::uint8_t* out, std::size_t count) {
  std::size_t got = 0;
  if (source.file) {
    got = std::fread(out, 1, count, source.file.Get());
  } else if (offset < source.pixelBytes) {
    got = std::min(count, source.pixelBytes - offset);
    std::memcpy(out, source.memory + offset, got);
  }
  if (got < count) std::memset(out + got, 0, count - got);  // not supplied: 0
}

bool WriteAll(std::FILE* file, const void* data, std::size_t size) {
  return size == 0 || std::fwrite(data, 1, size, file) == size;
}

}  // namespace zel
