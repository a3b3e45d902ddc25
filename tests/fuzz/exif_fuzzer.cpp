// The bundled plug-in's orientation, thumbnail and header readers over arbitrary JPEG, TIFF, PNG
// and GIF files. Input: the file's bytes. A header answered must give a picture of some pixels, a
// bits-per-pixel value a decoder gives and a valid orientation, and the same answer for every
// longer run of the same bytes. The orientation must be a value from 1 to 8, reached within the bytes
// given; a thumbnail found must lie within them and start as a JPEG does; the picture
// turned by it must hold every pixel exactly once. A small picture whose size and band height
// come from the first bytes is turned by the answer, in bands as the plug-in does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "wic_plugin/exif_orientation.h"
#include "wic_plugin/exif_thumbnail.h"
#include "wic_plugin/picture_header.h"
#include "wic_plugin/upright_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exactly sized copy, so that a read past the end is caught.
  const std::vector<unsigned char> file(data, data + size);
  const int orientation = zel::plugin::ReadExifOrientation(file.data(), file.size());
  if (!zel::plugin::IsValidOrientation(orientation)) std::abort();
  const int fromTiff = zel::plugin::ReadTiffOrientation(file.data(), file.size());
  if (!zel::plugin::IsValidOrientation(fromTiff)) std::abort();

  zel::plugin::ExifThumbnail thumbnail;
  if (zel::plugin::FindExifThumbnail(file.data(), file.size(), &thumbnail)) {
    if (thumbnail.offset > file.size() || thumbnail.size > file.size() - thumbnail.offset || thumbnail.size < 4 ||
        file[thumbnail.offset] != 0xFF || file[thumbnail.offset + 1] != 0xD8) {
      std::abort();
    }
  }

  zel::plugin::PictureHeader header = {};
  if (zel::plugin::ReadPictureHeader(file.data(), file.size(), &header)) {
    static const short kBits[] = {1, 2, 4, 8, 16, 24, 32, 48, 64};
    if (header.width == 0 || header.height == 0 || !zel::plugin::IsValidOrientation(header.orientation) ||
        std::find(std::begin(kBits), std::end(kBits), header.bitsPerPixel) == std::end(kBits) ||
        !(header.dpiX >= 0) || !(header.dpiY >= 0)) {
      std::abort();
    }
    const zel::plugin::PictureHeader upright = zel::plugin::UprightPictureHeader(header);
    if (std::uint64_t{upright.width} * upright.height != std::uint64_t{header.width} * header.height) std::abort();
    // The answer depends only on the header: more bytes after it change nothing.
    std::vector<unsigned char> longer(file);
    longer.resize(file.size() + 64, 0xFF);
    zel::plugin::PictureHeader again = {};
    if (!zel::plugin::ReadPictureHeader(longer.data(), longer.size(), &again) || again.width != header.width ||
        again.height != header.height || again.bitsPerPixel != header.bitsPerPixel || again.dpiX != header.dpiX ||
        again.orientation != header.orientation) {
      std::abort();
    }
  }

  const std::uint32_t width = 1 + (size > 2 ? data[2] % 9 : 0);
  const std::uint32_t height = 1 + (size > 3 ? data[3] % 7 : 0);
  const std::uint32_t bandRows = 1 + (size > 4 ? data[4] % 4 : 0);
  std::vector<std::uint32_t> stored(std::size_t{width} * height);
  for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<std::uint32_t>(i + 1);
  std::vector<std::uint32_t> upright(stored.size(), 0);
  for (std::uint32_t top = 0; top < height; top += bandRows) {
    const std::uint32_t count = std::min(bandRows, height - top);
    zel::plugin::PlaceUprightBand(reinterpret_cast<const unsigned char*>(stored.data() + std::size_t{top} * width), top,
                                  count, width, height, orientation, reinterpret_cast<unsigned char*>(upright.data()));
  }
  std::sort(upright.begin(), upright.end());
  if (upright != stored) std::abort();
  return 0;
}
