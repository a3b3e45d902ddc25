// RenderBitmap (Fill and Fit) over arbitrary files, in the input layout of convert_fuzzer: one
// flag byte (bit 0 doubling, bit 1 mirror first, bit 2 Fit instead of Fill, bits 3 to 7 the
// screen's width less 1), one brightness byte (signed, times 2), then the file's bytes; the
// screen is a fifth as high as it is wide, plus 1. A rendered file is a 24-bit bitmap of exactly
// the screen's size; a refused one writes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "picture/picture_decoder.h"
#include "picture/wallpaper_converter.h"
#include "picture/picture_renderer.h"
#include "fuzz_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int doubling = data[0] & 1;
  const int mirrorFirst = (data[0] >> 1) & 1;
  const zel::Placement placement = (data[0] & 4) != 0 ? zel::Placement::kFit : zel::Placement::kFill;
  const std::uint32_t width = (data[0] >> 3) + 1u;
  const std::uint32_t height = width / 5 + 1;
  const int percent = static_cast<std::int8_t>(data[1]) * 2;
  zel::fuzz::CFuzzSystem system(data + 2, size - 2);
  zel::CNoPluginDecoder decoder;
  zel::CWallpaperConverter converter(system, decoder);
  converter.SetTempPath("zelWP_TMP.bmp");
  const bool rendered = converter.RenderBitmap("input.bmp", doubling, mirrorFirst, percent, placement, {width, height, 0x123456});
  std::string out;
  const bool written = system.Written(&out);
  if (!rendered) {
    if (written) std::abort();
    return 0;
  }
  const std::size_t stride = (width * 3 + 3) & ~3u;
  if (!written || out.size() != 54 + stride * height || out[0] != 'B' || out[1] != 'M') std::abort();
  if (zel::fuzz::Get32(out, 2) != out.size() || zel::fuzz::Get32(out, 18) != width || zel::fuzz::Get32(out, 22) != height ||
      out[28] != 24) {
    std::abort();
  }
  return 0;
}
