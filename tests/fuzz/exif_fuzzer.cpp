// The bundled plug-in's orientation and thumbnail readers over arbitrary JPEG and TIFF files.
// Input: the file's bytes. The orientation must be a value from 1 to 8, reached within the bytes
// given; a thumbnail found must lie within them and start as a JPEG does; the picture
// turned by it must hold every pixel exactly once. A small picture whose size and band height
// come from the first bytes is turned by the answer, in bands as the plug-in does.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "plugin/exif_orientation.h"
#include "plugin/exif_thumbnail.h"
#include "plugin/upright_rows.h"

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
