// Bitmap files as the converter reads and writes them: a source bitmap opened with its headers
// checked against the bytes there, its pixel block read, and blocks written whole. Window-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "picture/bitmap_layout.h"
#include "picture/in_memory_bitmap.h"
#include "shared/unique_file.h"

namespace zel {

class ISystem;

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
bool OpenSourceBitmap(ISystem& system, const std::string& path, SourceBitmap* source);

// The pixel block after the headers, with room for doubling when forDoubling is set.
void ReadPixels(std::FILE* file, const Layout& layout, std::size_t pixelBytes, bool forDoubling, InMemoryBitmap* bitmap);

// Writes size bytes; true when all were written.
bool WriteAll(std::FILE* file, const void* data, std::size_t size);

}  // namespace zel
