// Bitmap files as the converter reads and writes them: a source bitmap opened with its headers
// checked against the bytes there, its pixel block read, and blocks written whole; and the blocks
// a plug-in decoded taken as the same kind of source, read in place in memory. Window-free.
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

// A source bitmap, with its headers read: a file open at its pixels, or (file empty) pixel bytes
// in memory that belong to someone else and outlive the source.
struct SourceBitmap {
  CUniqueFile file;
  const std::uint8_t* memory = nullptr;  // the pixel bytes when there is no file
  std::uint8_t fileHeader[kFileHeaderSize];
  InMemoryBitmap bitmap;  // its information block; the pixels are read when asked
  Layout layout;
  std::size_t pixelBytes = 0;    // the bytes after the pixel offset
  std::uint64_t imageBytes = 0;  // the pixel bytes to write
};

// Opens the bitmap file at path and reads its headers. False when it cannot be opened or read, or
// describes more than it holds.
bool OpenSourceBitmap(ISystem& system, const std::string& path, SourceBitmap* source);

// Takes the blocks a plug-in decoded as the source that the bitmap file WriteBitmapFile makes of
// them would give when opened: the same headers (information block cut to the header and its
// table, image size filled in) and the same checks, the pixels read where they lie. False when
// WriteBitmapFile would refuse the blocks (*refused set) or the file would not open as a source.
bool TakeDecodedBlocks(ByteBlock info, ByteBlock pixels, SourceBitmap* source, bool* refused);

// How the bitmap file of decoded blocks is laid out: its file header and the bytes of each block
// it holds. False when the blocks cannot make one (a bit count other than 1, 4, 8, 16, 24 or 32,
// or a header describing more than the blocks hold).
bool PlanBitmapFile(ByteBlock info, ByteBlock pixels, std::uint8_t (&fileHeader)[kFileHeaderSize], std::size_t* infoBytes,
                    std::size_t* imageBytes);

// The image size filled in where the header leaves it 0, and the pixel bytes to write; false when
// the pixelBytes after the headers do not hold the pixels the header describes.
bool CheckPixelBytes(InMemoryBitmap* bitmap, Layout* layout, std::size_t pixelBytes, std::uint64_t* imageBytes);

// The pixel block after the headers, with room for doubling when forDoubling is set.
void ReadPixels(SourceBitmap& source, bool forDoubling, InMemoryBitmap* bitmap);

// Reads count pixel bytes of the source from offset on into out; bytes the source does not hold
// are 0. From the file's current position on when offset is kAtFilePosition (the file only).
constexpr std::size_t kAtFilePosition = static_cast<std::size_t>(-1);
void ReadPixelBytes(SourceBitmap& source, std::size_t offset, std::uint8_t* out, std::size_t count);

// Writes size bytes; true when all were written.
bool WriteAll(std::FILE* file, const void* data, std::size_t size);

}  // namespace zel
