// ConvertBitmap over arbitrary files. Input: one flag byte (bit 0 doubling, bit 1 mirror
// first), one brightness byte (signed, times 2: -256 to 254 %), then the file's bytes.
// A converted file must say its own length, stay within twice the source and hold, after its
// headers, exactly what the whole-picture steps (DoubleWidth, then AdjustBrightness) make of the
// source's blocks, which the converter computes in bands of rows; a refused one writes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "picture/bitmap_layout.h"
#include "picture/picture_decoder.h"
#include "picture/wallpaper_converter.h"
#include "fuzz_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int doubling = data[0] & 1;
  const int mirrorFirst = (data[0] >> 1) & 1;
  const int percent = static_cast<std::int8_t>(data[1]) * 2;
  zel::fuzz::CFuzzSystem system(data + 2, size - 2);
  zel::CNoPluginDecoder decoder;
  zel::CWallpaperConverter converter(system, decoder);
  converter.SetTempPath("zelWP_TMP.bmp");
  const bool converted = converter.ConvertBitmap("input.bmp", doubling, mirrorFirst, percent);
  std::string out;
  const bool written = system.Written(&out);
  if (!converted) {
    if (written) std::abort();
    return 0;
  }
  if (!written || out.size() < 54 || out[0] != 'B' || out[1] != 'M') std::abort();
  if (zel::fuzz::Get32(out, 2) != out.size() || out.size() > 2 * (size - 2) + 14) std::abort();

  // The same conversion on the whole picture in memory.
  const std::string file(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::uint32_t pixelOffset = zel::fuzz::Get32(file, 10);
  zel::InMemoryBitmap bitmap;
  bitmap.info.assign(file.begin() + 14, file.begin() + pixelOffset);
  bitmap.pixels.assign(file.begin() + pixelOffset, file.end());
  std::uint64_t n = zel::fuzz::Get32(file, 14 + 20);
  if (n == 0) {
    // An image size of 0 means the rows' bytes, which the converter writes into the header.
    const auto width = static_cast<std::int32_t>(zel::fuzz::Get32(file, 14 + 4));
    const auto height = static_cast<std::int32_t>(zel::fuzz::Get32(file, 14 + 8));
    const unsigned bits = zel::fuzz::Get32(file, 14 + 14) & 0xFFFF;
    n = zel::RowStride(static_cast<std::uint64_t>(width), bits) * static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    for (int i = 0; i < 4; ++i) bitmap.info[20 + i] = static_cast<std::uint8_t>(n >> (8 * i));
  }
  if (doubling == 1) {
    if (!converter.DoubleWidth(bitmap, mirrorFirst)) std::abort();
    n *= 2;
  }
  converter.AdjustBrightness(bitmap, percent);
  const std::size_t infoEnd = 14 + bitmap.info.size();
  if (out.size() != infoEnd + n || n > bitmap.pixels.size() ||
      out.compare(14, bitmap.info.size(), reinterpret_cast<const char*>(bitmap.info.data()), bitmap.info.size()) != 0 ||
      out.compare(infoEnd, n, reinterpret_cast<const char*>(bitmap.pixels.data()), n) != 0) {
    std::abort();
  }
  return 0;
}
