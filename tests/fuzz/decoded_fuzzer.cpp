// The decoded picture's way to the temporary bitmap, with no file in between: arbitrary blocks, as
// a plug-in could hand them back, taken as the source and converted or rendered from memory.
// Input: one flag byte (bit 0 doubling, bit 1 mirror first, bits 2 and 3: scaled by the desktop,
// Fill or Fit, bits 4 to 7 the screen's width less 1, the screen a fifth as high plus 1), one
// brightness byte (signed, times 2), two bytes giving the information block's length, the
// information block, then the pixel block. Both blocks are copied to allocations of exactly
// their size, so a read beyond one is caught. A written file says its own length (and for Fill
// and Fit has exactly the screen's size); a refusal writes nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "picture/picture_decoder.h"
#include "picture/picture_renderer.h"
#include "picture/wallpaper_converter.h"
#include "fuzz_system.h"

namespace {

// Hands the fuzzer's blocks to the converter as the one plug-in that decodes every picture.
class CBlockDecoder : public zel::IPictureDecoder {
 public:
  CBlockDecoder(zel::ByteBlock info, zel::ByteBlock pixels) : m_info(info), m_pixels(pixels) {}
  bool Decode(const std::string&, const std::vector<char>&, const std::string&, const BlockSink& sink) override {
    sink(m_info, m_pixels);
    return true;
  }

 private:
  zel::ByteBlock m_info;
  zel::ByteBlock m_pixels;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const bool doubling = (data[0] & 1) != 0;
  const bool mirrorFirst = (data[0] & 2) != 0;
  const int kind = (data[0] >> 2) & 3;
  const zel::Placement placement = kind == 2 ? zel::Placement::kFill : kind == 3 ? zel::Placement::kFit
                                                                                : zel::Placement::kByDesktop;
  const std::uint32_t width = (data[0] >> 4) + 1u;
  const std::uint32_t height = width / 5 + 1;
  const int percent = static_cast<std::int8_t>(data[1]) * 2;
  std::size_t infoSize = static_cast<std::size_t>(data[2] | data[3] << 8);
  data += 4;
  size -= 4;
  if (infoSize > size) infoSize = size;
  const std::size_t pixelSize = size - infoSize;
  std::unique_ptr<std::uint8_t[]> info(new std::uint8_t[infoSize]);
  std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[pixelSize]);
  if (infoSize) std::memcpy(info.get(), data, infoSize);
  if (pixelSize) std::memcpy(pixels.get(), data + infoSize, pixelSize);

  // The picture's head is read from a file of its own; any bytes do.
  static const std::uint8_t kHead[] = {'J', 'P', 'E', 'G'};
  zel::fuzz::CFuzzSystem system(kHead, sizeof kHead);
  CBlockDecoder decoder({info.get(), infoSize}, {pixels.get(), pixelSize});
  zel::CWallpaperConverter converter(system, decoder);
  converter.SetTempPath("zelWP_TMP.bmp");
  const zel::PluginDecode result =
      converter.DecodeWithPlugin("input.bmp", "plugins\\", [&](zel::SourceBitmap& source) {
        if (placement == zel::Placement::kByDesktop) return converter.ConvertSource(source, doubling, mirrorFirst, percent);
        return converter.RenderSource(source, doubling, mirrorFirst, percent, placement, {width, height, 0x123456});
      });
  std::string out;
  const bool written = system.Written(&out);
  if (result != zel::PluginDecode::kWritten) {
    if (written && !out.empty()) std::abort();  // a refused or failed conversion leaves no bitmap
    return 0;
  }
  if (!written || out.size() < 54 || out[0] != 'B' || out[1] != 'M' || zel::fuzz::Get32(out, 2) != out.size()) {
    std::abort();
  }
  if (placement != zel::Placement::kByDesktop) {
    const std::size_t stride = (width * 3 + 3) & ~3u;
    if (out.size() != 54 + stride * height || zel::fuzz::Get32(out, 18) != width || zel::fuzz::Get32(out, 22) != height) {
      std::abort();
    }
  }
  return 0;
}
