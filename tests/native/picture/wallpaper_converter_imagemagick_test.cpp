// An independent check of the converter against ImageMagick (/usr/bin/convert): bitmaps that
// ImageMagick writes at 1, 4, 8, 24 and 32 bits with 40-, 108- and 124-byte headers, and the good
// files of the BMP Suite, are converted by the converter; ImageMagick's own decoding of the result
// must equal, pixel for pixel, what ImageMagick makes of the source with the same mirror, with
// every colour value v scaled to floor(v x p / 100). A 16-bit channel of n bits is scaled in its
// own range: ImageMagick's 8-bit value is taken back to the channel's value (its top n bits),
// scaled, and widened to 8 bits again by repeating its top bits, as ImageMagick widens it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "picture/bitmap_builder.h"
#include "picture/wallpaper_converter.h"
#include "support/fake_picture_decoder.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

constexpr char kImageMagick[] = "/usr/bin/convert";

// Runs a shell command; its standard output, and whether it ended with 0.
bool RunCommand(const std::string& command, std::string* output) {
  output->clear();
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output->append(buffer, got);
  const int status = ::pclose(pipe);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Quote(const std::string& path) { return "'" + path + "'"; }

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// ImageMagick's decoding of a picture (after the given operators) as 8-bit RGB, with its size.
struct Decoded {
  std::string size;  // "WxH"
  std::string rgb;
};

Decoded Decode(const std::string& path, const std::string& operators) {
  Decoded decoded;
  const std::string base = std::string(kImageMagick) + " " + Quote(path) + " " + operators;
  EXPECT_TRUE(RunCommand(base + " -format '%wx%h' info:", &decoded.size)) << base;
  EXPECT_TRUE(RunCommand(base + " -depth 8 rgb:-", &decoded.rgb)) << base;
  return decoded;
}

struct Conversion {
  int doubling, mirrorFirst, percent;
};
constexpr Conversion kConversions[] = {{0, 0, 100}, {0, 0, 37}, {1, 0, 50}, {1, 1, 100}, {1, 1, 1}};

class AgainstImageMagick : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string version;
    ASSERT_TRUE(RunCommand(std::string(kImageMagick) + " -version", &version)) << "ImageMagick is needed (make deps)";
    ASSERT_NE(version.find("ImageMagick"), std::string::npos) << version;
    m_system.MakeFolder("C:\\im");
    m_converter.SetTempPath("C:\\im\\out.bmp");
  }

  std::string Host(const std::string& name) const { return m_system.HostPath("C:\\im\\" + name); }

  // Converts the bitmap at C:\im\<name> every way and compares with ImageMagick.
  void CheckConversions(const std::string& name, bool doublable) {
    const std::string source = ReadHostFile(Host(name));
    ASSERT_GE(source.size(), 30u) << name;
    const unsigned bitCount = static_cast<std::uint8_t>(source[28]) | static_cast<std::uint8_t>(source[29]) << 8;
    // Bits of the red, green and blue channels: 5-5-5 or the masks' widths at 16 bits.
    unsigned channelBits[3] = {8, 8, 8};
    if (bitCount == 16) {
      for (int i = 0; i < 3; ++i) {
        const std::uint32_t mask = testing::Get32(source, 30) == 3 ? testing::Get32(source, 54 + 4 * i) : 0x1Fu;
        channelBits[i] = static_cast<unsigned>(__builtin_popcount(mask));
      }
    }
    for (const Conversion& c : kConversions) {
      if (c.doubling && !doublable) continue;
      const std::string what = name + " doubling " + std::to_string(c.doubling) + " mirror first " +
                               std::to_string(c.mirrorFirst) + " at " + std::to_string(c.percent) + " %";
      ASSERT_TRUE(m_converter.ConvertBitmap("C:\\im\\" + name, c.doubling, c.mirrorFirst, c.percent)) << what;
      const std::string mirror = !c.doubling ? "" : c.mirrorFirst ? "\\( +clone -flop \\) +swap +append" : "\\( +clone -flop \\) +append";
      Decoded expected = Decode(Host(name), mirror);
      for (std::size_t i = 0; i < expected.rgb.size(); ++i) {
        const unsigned e = static_cast<std::uint8_t>(expected.rgb[i]);
        const unsigned bits = channelBits[i % 3];
        if (bits == 8) {
          expected.rgb[i] = static_cast<char>(e * c.percent / 100);
        } else {
          const unsigned value = (e >> (8 - bits)) * c.percent / 100;
          expected.rgb[i] = static_cast<char>(value << (8 - bits) | value >> (2 * bits - 8));
        }
      }
      const Decoded ours = Decode(Host("out.bmp"), "");
      ASSERT_EQ(ours.size, expected.size) << what;
      ASSERT_EQ(ours.rgb.size(), expected.rgb.size()) << what;
      std::size_t mismatch = 0;
      while (mismatch < ours.rgb.size() && ours.rgb[mismatch] == expected.rgb[mismatch]) ++mismatch;
      EXPECT_EQ(mismatch, ours.rgb.size()) << what << ": first difference at byte " << mismatch;
    }
  }

  CFakeSystem m_system;
  testing::CFakePictureDecoder m_decoder;
  CWallpaperConverter m_converter{m_system, m_decoder};
};

// A 13 x 5 picture (odd width, so every bit count pads its rows) with distinct colours.
std::string SourcePicture() {
  std::string ppm = "P6 13 5 255\n";
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 13; ++x) {
      ppm.push_back(static_cast<char>((x * 19 + y * 7 + 3) % 256));
      ppm.push_back(static_cast<char>((x * 5 + y * 40 + 200) % 256));
      ppm.push_back(static_cast<char>((x * x * 3 + y * 31 + 1) % 256));
    }
  }
  return ppm;
}

TEST_F(AgainstImageMagick, BitmapsWrittenByImageMagick) {
  m_system.WriteFile("C:\\im\\in.ppm", SourcePicture());
  struct Variant {
    const char* name;
    const char* options;  // ImageMagick's options and output format
    unsigned bitCount, headerSize, compression;
  } variants[] = {
      {"bilevel40.bmp", "-type Bilevel BMP3:", 1, 40, 0},
      {"bilevel108.bmp", "-type Bilevel BMP:", 1, 108, 0},
      {"bilevel124.bmp", "-type Bilevel -intent Perceptual BMP:", 1, 124, 0},
      {"pal16-40.bmp", "-colors 16 -type Palette -compress None BMP3:", 4, 40, 0},
      {"pal16-108.bmp", "-colors 16 -type Palette -compress None -intent Undefined BMP:", 4, 108, 0},
      {"pal16-124.bmp", "-colors 16 -type Palette -compress None BMP:", 4, 124, 0},
      {"pal256-40.bmp", "-type Palette -compress None BMP3:", 8, 40, 0},
      {"pal256-108.bmp", "-type Palette -compress None -intent Undefined BMP:", 8, 108, 0},
      {"pal256-124.bmp", "-type Palette -compress None BMP:", 8, 124, 0},
      {"rle8-40.bmp", "-type Palette BMP3:", 8, 40, 1},
      {"rgb24-40.bmp", "-type TrueColor BMP3:", 24, 40, 0},
      {"rgb24-108.bmp", "-type TrueColor -intent Undefined BMP:", 24, 108, 0},
      {"rgb24-124.bmp", "-type TrueColor BMP:", 24, 124, 0},
      {"rgba32-40.bmp", "-alpha set -channel A -fx '0.5+0.5*(i%2)' +channel -define bmp3:alpha=true BMP3:", 32, 40, 0},
      {"rgba32-108.bmp", "-alpha set -channel A -fx '0.5+0.5*(i%2)' +channel -intent Undefined BMP:", 32, 108, 3},
      {"rgba32-124.bmp", "-alpha set -channel A -fx '0.5+0.5*(i%2)' +channel BMP:", 32, 124, 3},
  };
  for (const Variant& v : variants) {
    std::string output;
    const std::string options = v.options;
    const std::size_t format = options.rfind(' ') + 1;
    const std::string command = std::string(kImageMagick) + " " + Quote(Host("in.ppm")) + " " + options.substr(0, format) +
                                Quote(options.substr(format) + Host(v.name));
    ASSERT_TRUE(RunCommand(command, &output)) << command;
    const std::string file = ReadHostFile(Host(v.name));
    ASSERT_GE(file.size(), 54u) << v.name;
    // The file is what the case is meant to cover.
    ASSERT_EQ(testing::Get32(file, 14), v.headerSize) << v.name;
    ASSERT_EQ(testing::Get32(file, 28) & 0xFFFF, v.bitCount) << v.name;
    ASSERT_EQ(testing::Get32(file, 30), v.compression) << v.name;
    CheckConversions(v.name, v.compression != 1);
  }
}

TEST_F(AgainstImageMagick, GoodFilesOfTheBmpSuite) {
  const char* files[] = {"pal1.bmp",     "pal1bg.bmp",     "pal1wb.bmp",        "pal4.bmp",      "pal4rle.bmp",
                         "pal8-0.bmp",   "pal8.bmp",       "pal8nonsquare.bmp", "pal8rle.bmp",   "pal8topdown.bmp",
                         "pal8v4.bmp",   "pal8v5.bmp",     "pal8w124.bmp",      "pal8w125.bmp",  "pal8w126.bmp",
                         "rgb16-565.bmp", "rgb16-565pal.bmp", "rgb16.bmp",       "rgb24.bmp",     "rgb24pal.bmp",
                         "rgb32.bmp",    "rgb32bf.bmp"};
  for (const char* name : files) {
    std::ifstream in(std::string(ZEL_TESTDATA_DIR) + "/bmpsuite/g/" + name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    m_system.WriteFile(std::string("C:\\im\\") + name, bytes.str());
    const bool runLength = std::string(name).find("rle") != std::string::npos;
    CheckConversions(name, !runLength);
  }
}

}  // namespace
}  // namespace zel
