// ConvertBitmap over arbitrary files. Input: one flag byte (bit 0 doubling, bit 1 mirror
// first), one brightness byte (signed, times 2: -256 to 254 %), then the file's bytes.
// A converted file must say its own length and stay within twice the source; a refused one
// writes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "changer/converter.h"
#include "fuzz_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int doubling = data[0] & 1;
  const int mirrorFirst = (data[0] >> 1) & 1;
  const int percent = static_cast<std::int8_t>(data[1]) * 2;
  zel::fuzz::FuzzSystem system(data + 2, size - 2);
  zel::CWallpaperConverter converter(system);
  converter.SetTempPath("zelWP_TMP.bmp");
  const int result = converter.ConvertBitmap("input.bmp", doubling, mirrorFirst, percent);
  std::string out;
  const bool written = system.Written(&out);
  if (result == 0) {
    if (written) std::abort();
    return 0;
  }
  if (result != 1 || !written || out.size() < 54 || out[0] != 'B' || out[1] != 'M') std::abort();
  if (zel::fuzz::Get32(out, 2) != out.size() || out.size() > 2 * (size - 2) + 14) std::abort();
  return 0;
}
