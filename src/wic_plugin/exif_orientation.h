// The orientation a camera records in a photo (the Exif/TIFF tag 274): which way the stored rows
// must be turned or mirrored so that the picture shows upright. Read by a small parser of our own
// over the file's bytes, for systems whose imaging component gives no metadata for a picture.
#pragma once

#include <cstddef>

namespace zel::plugin {

// The orientation tag's values. 1 is the stored picture as it is; 2 to 8 say how the picture
// must be mirrored and turned to show upright.
constexpr int kUpright = 1;
constexpr int kLowestOrientation = 1;
constexpr int kHighestOrientation = 8;

// True for the values 1 to 8.
bool IsValidOrientation(int orientation);

// The orientation a JPEG file (in its Exif APP1 block) or a TIFF file (in its first image file
// directory) records; 1 when the file is neither, records none, or the record is damaged: cut
// short, offsets outside the block, another type than one SHORT, or a value outside 1 to 8.
// Reads only within the size bytes given, and only a bounded number of them.
int ReadExifOrientation(const unsigned char* file, std::size_t size);

// Where the TIFF structure of a JPEG file's first Exif APP1 block lies (offset from the file's
// start, length); false when the file is no JPEG or has no whole Exif block before its
// compressed data. The block lies within the size bytes given.
bool FindJpegExifBlock(const unsigned char* file, std::size_t size, std::size_t* offset, std::size_t* length);

// The orientation recorded in a TIFF structure (byte order mark, 42, offset of the first image
// file directory) of size bytes; 1 as above.
int ReadTiffOrientation(const unsigned char* tiff, std::size_t size);

}  // namespace zel::plugin
