// WriteBitmapFile over arbitrary blocks, as a plug-in could hand them back. Input: two bytes
// giving the information block's length, then the information block, then the pixel block.
// Both blocks are copied to allocations of exactly their size, so a read beyond one is caught.
// A written file must say its own length and hold no more than the blocks; a refused one is
// never created.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "picture/picture_decoder.h"
#include "picture/wallpaper_converter.h"
#include "fuzz_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t infoSize = static_cast<std::size_t>(data[0] | data[1] << 8);
  data += 2;
  size -= 2;
  if (infoSize > size) infoSize = size;
  const std::size_t pixelSize = size - infoSize;
  std::unique_ptr<std::uint8_t[]> info(new std::uint8_t[infoSize]);
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[pixelSize]);
  if (infoSize) std::memcpy(info.get(), data, infoSize);
  if (pixelSize) std::memcpy(pixels.get(), data + infoSize, pixelSize);

  zel::fuzz::CFuzzSystem system(nullptr, 0);
  zel::CNoPluginDecoder decoder;
  zel::CWallpaperConverter converter(system, decoder);
  const zel::BitmapWrite result = converter.WriteBitmapFile("aaa.bmp", {info.get(), infoSize}, {pixels.get(), pixelSize});
  std::string out;
  const bool written = system.Written(&out);
  if (result == zel::BitmapWrite::kBadBlocks) {
    if (written) std::abort();
    return 0;
  }
  if (result != zel::BitmapWrite::kWritten || !written || out.size() < 54 || out.size() > 14 + infoSize + pixelSize) std::abort();
  if (zel::fuzz::Get32(out, 2) != out.size() || zel::fuzz::Get32(out, 10) < 54) std::abort();
  return 0;
}
