// The small picture a camera embeds in a photo for quick display: a JPEG whose place the second
// image file directory (IFD1) of the Exif block (a JPEG) or of the file itself (a TIFF) records
// in its JPEGInterchangeFormat (513) and JPEGInterchangeFormatLength (514) entries. Read by a
// small parser of our own over the file's bytes, bounds-checked against them.
#pragma once

#include <cstddef>

namespace zel::plugin {

// Where the embedded thumbnail's bytes lie in the file.
struct ExifThumbnail {
  std::size_t offset = 0;  // from the file's start
  std::size_t size = 0;
};

// Finds the JPEG thumbnail of a JPEG file (in its Exif APP1 block) or a TIFF file (in its second
// directory). False when the file is neither, has no second directory, records no thumbnail or
// one that is not JPEG-compressed, or the record is damaged: entries of another type than one
// SHORT or LONG, a thumbnail of no bytes, one that reaches past the Exif block (a JPEG) or the
// file (a TIFF), or one that does not start with a JPEG's start-of-image marker. Reads only within
// the size bytes given.
bool FindExifThumbnail(const unsigned char* file, std::size_t size, ExifThumbnail* thumbnail);

}  // namespace zel::plugin
