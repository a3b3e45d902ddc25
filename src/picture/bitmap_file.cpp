#include "picture/bitmap_file.h"

#include <algorithm>
#include <cstring>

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
  // The pixel bytes the header describes must be there.
  *pixelBytes = static_cast<std::size_t>(fileLength - pixelOffset);
  if (layout->imageSize == 0) {
    layout->imageSize = static_cast<std::uint32_t>(layout->rowBytes);
    Put32(bitmap->info.data() + kImageSizeField, layout->imageSize);
  }
  *imageBytes = layout->imageSize;
  return *imageBytes <= *pixelBytes && (layout->IsRunLength() || layout->rowBytes <= *pixelBytes);
}

}  // namespace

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

bool WriteAll(std::FILE* file, const void* data, std::size_t size) {
  return size == 0 || std::fwrite(data, 1, size, file) == size;
}

}  // namespace zel
