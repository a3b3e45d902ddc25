// The wallpaper converter on byte-exact fixtures: conversion, doubling, brightness, the refused
// files, the bounded wait for the temporary bitmap and the writer of decoded pictures.
#include "picture/wallpaper_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "picture/bitmap_builder.h"
#include "picture/bitmap_layout.h"
#include "picture/picture_renderer.h"
#include "changer/work_files.h"
#include "support/fake_picture_decoder.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::BmpFile;
using testing::ConvertedFile;
using testing::Entry;
using testing::CFakePictureDecoder;
using testing::CFakeSystem;
using testing::Info;
using testing::Le16;
using testing::Le32;
using testing::WithWidthAndImageSize;

// Each `Convert` call writes its input here, so one test can run many pictures through the same
// path without clearing up between them.
constexpr char kSource[] = "C:\\pictures\\source.bmp";

// Values above 127 keep their bit pattern when cast, so 200 is stored as 0xC8. Zeros are pushed
// like any other value and do not end the string, which the padding bytes in the pixel fixtures
// depend on.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// A grey colour table of n entries (value i, reserved byte 0x5A).
std::string GreyTable(int n) {
  // The reserved byte is nonzero on purpose: dimming at 50 % would turn 0x5A into 0x2D if it
  // treated that byte as a colour, and the comparison of whole files would show it.
  std::string table;
  for (int i = 0; i < n; ++i) table += Entry(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), 0x5A);
  return table;
}

// Gives each test its own in-memory file system, decoder and converter with the temporary path
// already set. A test hands the bytes of a bitmap to `Convert` and compares `Output` with the
// complete expected file, so headers, tables and padding are checked along with the pixels.
class Converter : public ::testing::Test {
 protected:
  Converter() { m_converter.SetTempPath(kTempWallpaperName); }

  // Replaces the source before converting and leaves the temporary bitmap alone. A test that
  // expects a refusal can therefore put "OLD" at the temporary path first and see whether it
  // survives.
  bool Convert(const std::string& file, int doubling, int mirrorFirst, int percent) {
    m_system.WriteFile(kSource, file);
    return m_converter.ConvertBitmap(kSource, doubling, mirrorFirst, percent);
  }
  // Asks the converter for the path instead of using the constant, because the stored path is the
  // resolved full one.
  std::string Output() const { return m_system.ReadFile(m_converter.GetTempPath()); }

  // The converter is built from the two fakes, so they have to be declared before it: members are
  // constructed in order of declaration and destroyed in reverse.
  CFakeSystem m_system;
  CFakePictureDecoder m_decoder;
  CWallpaperConverter m_converter{m_system, m_decoder};
};

// The bare file name is resolved against the fake's folder C:\zel, and ".." is folded away, so
// C:\work\..\wall becomes C:\wall. An empty path has to stay empty and not turn into the current
// folder.
TEST_F(Converter, TempPathIsStoredAsAFullPath) {
  EXPECT_EQ(m_converter.GetTempPath(), "C:\\zel\\zelWP_TMP.bmp");
  m_converter.SetTempPath("C:\\work\\..\\wall\\zelWP_TMP.bmp");
  EXPECT_EQ(m_converter.GetTempPath(), "C:\\wall\\zelWP_TMP.bmp");
  m_converter.SetTempPath("");
  EXPECT_EQ(m_converter.GetTempPath(), "");
}

// The dot must belong to the last path component. A search for the last dot in the whole path
// would accept C:\pictures.bmp\photo, whose extension sits on the folder.
TEST(BitmapFileName, OnlyTheFileNameExtensionBmpCounts) {
  struct Case {
    const char* path;
    bool bitmap;
  } cases[] = {
      {"C:\\pictures\\photo.BmP", true},
      {"photo.bmp", true},
      {"C:\\a.b\\c.BMP", true},
      {"C:\\pictures\\photo.bmp.jpg", false},
      {"C:\\pictures\\photo", false},
      {"C:\\pictures.bmp\\photo", false},
      {"C:\\pictures.bmp\\", false},
      {"C:\\pictures\\photo.bmpx", false},
      {"C:\\pictures\\photo.", false},
      // Shift_JIS names: 0x5C as the second byte of a character is no folder separator.
      {"C:\\\x95\x5C.bmp", true},
      {"C:\\dir.bmp\\\x95\x5C", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CWallpaperConverter::IsBitmapFile(c.path), c.bitmap) << c.path;
}

// Two pixels take 6 bytes and are padded to a stride of 8, so two rows give the 16 bytes of the
// image size field. The 7 bytes of "TRAILER" lie beyond that and must be missing from the output.
TEST_F(Converter, CopiesA24BitPictureWithoutTheBytesAfterItsImage) {
  Info info;
  info.width = 2;
  info.height = 2;
  info.imageSize = 16;
  const std::string pixels = Bytes({1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0});
  ASSERT_TRUE(Convert(BmpFile(info.Bytes(), pixels + "TRAILER"), 0, 0, 100));
  EXPECT_EQ(Output(), ConvertedFile(info.Bytes(), pixels));
}

TEST_F(Converter, ImageSizeZeroBecomesStrideTimesRows) {
  Info info;
  info.width = 101;  // 303 bytes, stride 304
  info.height = 2;
  // Ten bytes more than the rows need: an image size guessed from the rest of the file would come
  // out as 618, not 2 x 304 = 608.
  std::string pixels(2 * 304 + 10, '\x07');
  ASSERT_TRUE(Convert(BmpFile(info.Bytes(), pixels), 0, 0, 100));
  // The zero in the size field is replaced in the written header too, so the expected header
  // differs from the source's in that one field.
  Info written = info;
  written.imageSize = 608;
  EXPECT_EQ(Output(), ConvertedFile(written.Bytes(), pixels.substr(0, 608)));
}

// At 8 bits a pixel is an index into the colour table, so brightness has to change the table and
// leave the pixel bytes as they are. Scaling the pixels would select other colours: index 128
// would become 64.
TEST_F(Converter, HalvesEveryColourTableEntryOfAn8BitPicture) {
  Info info;
  info.width = 4;
  info.bitCount = 8;
  info.imageSize = 4;
  const std::string pixels = Bytes({0, 1, 128, 255});
  ASSERT_TRUE(Convert(BmpFile(info.Bytes() + GreyTable(256), pixels), 0, 0, 50));
  std::string halved;
  for (int i = 0; i < 256; ++i) halved += Entry(static_cast<std::uint8_t>(i / 2), static_cast<std::uint8_t>(i / 2), static_cast<std::uint8_t>(i / 2), 0x5A);
  EXPECT_EQ(Output(), ConvertedFile(info.Bytes() + halved, pixels));
  // Pins three entries at their place in the file: 14 bytes of file header, 40 of information
  // header and 4 for each entry before them. Halving rounds down, so 255 gives 127 and 1 gives 0,
  // while the reserved byte stays 0x5A.
  EXPECT_EQ(Output().substr(14 + 40 + 4 * 255, 4), Entry(127, 127, 127, 0x5A));
  EXPECT_EQ(Output().substr(14 + 40 + 4 * 128, 4), Entry(64, 64, 64, 0x5A));
  EXPECT_EQ(Output().substr(14 + 40 + 4 * 1, 4), Entry(0, 0, 0, 0x5A));
}

// 16- and 32-bit pixels are dimmed channel by channel with the 24-bit rounding; the bits of no
// colour mask (alpha, the unused top bit of 5-5-5) and the row padding stay as they are, and so do
// the header and its masks. Each row holds two pixels and, at 16 bits, width 3 leaves padding.
TEST_F(Converter, BrightnessScalesEachChannelOf16And32BitPixels) {
  // The masks are listed in the order red, green, blue. Green has six bits here, so its top value
  // is 63 and halves to 31, while red and blue go from 31 to 15.
  const std::string masks565 = Le32(0xF800) + Le32(0x07E0) + Le32(0x001F);
  // The fourth mask is alpha and has room inside the 124-byte header; the case with a 40-byte
  // header cuts the string to its first 12 bytes.
  const std::string masks888a = Le32(0xFF0000) + Le32(0x00FF00) + Le32(0x0000FF) + Le32(0xFF000000);
  // Ten bits a channel, so values cross byte boundaries and scaling byte by byte gives wrong
  // results: 1023 must become 511 in each channel. The two top bits belong to no mask and are
  // kept.
  const std::string masks10 = Le32(0x3FF00000) + Le32(0x000FFC00) + Le32(0x000003FF);
  struct Case {
    const char* name;
    std::uint32_t headerSize;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::string masks;  // after a 40-byte header, or written into the longer header's own fields
    int width;
    int percent;
    std::string pixels;
    std::string expected;
  } cases[] = {
      // 5-5-5: 31 -> 15 in every channel, top bit kept; 0x4210 is 16,16,16 -> 8,8,8.
      {"5-5-5", 40, 16, 0, "", 3, 50, Le16(0xFFFF) + Le16(0x4210) + Le16(0x7FFF) + Le16(0xABCD),
       Le16(0xBDEF) + Le16(0x2108) + Le16(0x3DEF) + Le16(0xABCD)},
      // Brightening clamps each channel to its own top value, never into its neighbour.
      {"5-5-5 brighter", 40, 16, 0, "", 3, 150, Le16(20 << 10 | 31 << 5 | 1) + Le16(0) + Le16(0) + Le16(0),
       Le16(30 << 10 | 31 << 5 | 1) + Le16(0) + Le16(0) + Le16(0)},
      {"5-6-5 bit fields", 40, 16, 3, masks565, 3, 50, Le16(0xFFFF) + Le16(0x0841) + Le16(0x0020) + Le16(0x1234),
       Le16(15 << 11 | 31 << 5 | 15) + Le16(0x0020) + Le16(0) + Le16(0x1234)},
      {"5-6-5 in a 108-byte header", 108, 16, 3, masks565, 3, 50, Le16(0xFFFF) + Le16(0xF800) + Le16(0) + Le16(0),
       Le16(15 << 11 | 31 << 5 | 15) + Le16(15 << 11) + Le16(0) + Le16(0)},
      {"32 bits uncompressed", 40, 32, 0, "", 2, 50, Bytes({200, 100, 3, 0x80, 255, 1, 99, 0xFF}),
       Bytes({100, 50, 1, 0x80, 127, 0, 49, 0xFF})},
      {"8-8-8 bit fields with alpha", 124, 32, 3, masks888a, 2, 99, Bytes({255, 128, 100, 0x40, 1, 2, 3, 0}),
       Bytes({252, 126, 99, 0x40, 0, 1, 2, 0})},
      {"8-8-8 bit fields after a 40-byte header", 40, 32, 3, masks888a.substr(0, 12), 2, 50,
       Bytes({10, 20, 30, 40, 50, 60, 70, 80}), Bytes({5, 10, 15, 40, 25, 30, 35, 80})},
      {"2-10-10-10 bit fields", 40, 32, 3, masks10, 2, 50, Le32(0xFFFFFFFF) + Le32(0x40000000 | 100u << 20 | 3),
       Le32(0xC0000000 | 511u << 20 | 511u << 10 | 511u) + Le32(0x40000000 | 50u << 20 | 1)},
  };
  for (const Case& c : cases) {
    Info info;
    info.headerSize = c.headerSize;
    info.width = c.width;
    info.bitCount = c.bitCount;
    info.compression = c.compression;
    // Covers the padding as well: three 16-bit pixels take 6 bytes and the row is padded to 8,
    // which is why those cases list four values and expect the fourth unchanged.
    info.imageSize = static_cast<std::uint32_t>(c.pixels.size());
    std::string block = info.Bytes();
    if (c.headerSize == 40) {
      // With a 40-byte header the masks are separate data between header and pixels, so they
      // lengthen the block and move the pixel offset by 12 bytes.
      block += c.masks;
    } else {
      // Longer headers have the mask fields themselves, starting at byte 40. The masks overwrite
      // that part and the block keeps its length, so the pixel offset does not move.
      block.replace(40, c.masks.size(), c.masks);
    }
    ASSERT_TRUE(Convert(BmpFile(block, c.pixels), 0, 0, c.percent)) << c.name;
    // The same `block` is expected back, which proves that neither the masks nor any other header
    // field was scaled along with the pixels.
    EXPECT_EQ(Output(), ConvertedFile(block, c.expected)) << c.name;
  }
}

// Results are v x percent / 100 rounded down and capped at 255: at 150 %, 99 gives 148 and 200
// gives 255. Zero percent means unchanged, not black, while a negative value gives black. Padding
// is scaled like pixel bytes at this bit count, so 0x10 becomes 8 at 50 %.
TEST_F(Converter, BrightnessScalesEveryByteAt24BitsAndClampsOutOfRangePercentages) {
  const std::string values = Bytes({0, 1, 99, 100, 128, 200, 255, 0x10});  // two pixels, then padding
  struct Case {
    int percent;
    std::string expected;
  } cases[] = {
      {100, values},
      {0, values},
      {50, Bytes({0, 0, 49, 50, 64, 100, 127, 8})},
      {1, Bytes({0, 0, 0, 1, 1, 2, 2, 0})},
      {99, Bytes({0, 0, 98, 99, 126, 198, 252, 15})},
      {150, Bytes({0, 1, 148, 150, 192, 255, 255, 24})},
      {100000, Bytes({0, 255, 255, 255, 255, 255, 255, 255})},
      {-20, Bytes({0, 0, 0, 0, 0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    Info info;
    info.width = 2;
    info.imageSize = 8;
    ASSERT_TRUE(Convert(BmpFile(info.Bytes(), values), 0, 0, c.percent));
    EXPECT_EQ(Output(), ConvertedFile(info.Bytes(), c.expected)) << c.percent << " %";
  }
}

// The colour table starts where the header ends, so its place has to come from the header size
// field. Taking it at byte 40 would scale fields of the 52- to 124-byte headers.
TEST_F(Converter, BrightnessLeavesTheFieldsOfLongerHeadersAlone) {
  for (std::uint32_t headerSize : {52u, 56u, 108u, 124u}) {
    Info info;
    info.headerSize = headerSize;
    info.width = 3;
    info.bitCount = 8;
    info.imageSize = 4;
    const std::string pixels = Bytes({0, 1, 2, 0});
    // Two entries stand before the pixels, far fewer than the 256 that 8 bits allow. Scaling has
    // to stop at the pixel offset: running on would turn the index byte 2 into 1.
    ASSERT_TRUE(Convert(BmpFile(info.Bytes() + Entry(200, 100, 2, 9) + Entry(255, 254, 3, 7), pixels), 0, 0, 50));
    EXPECT_EQ(Output(), ConvertedFile(info.Bytes() + Entry(100, 50, 1, 9) + Entry(127, 127, 1, 7), pixels)) << headerSize;
  }
}

// The source row is 6 bytes padded to 8; the doubled row is 12 bytes and needs no padding. The
// image size is still doubled from 8 to 16, which leaves 4 bytes after the row, and they are
// written as zeros. The source's 0xEE padding must not appear among the pixels.
TEST_F(Converter, Doubles24BitPixelsIntoTheWiderStride) {
  Info info;
  info.width = 2;
  info.imageSize = 8;
  const std::string a = Bytes({1, 2, 3}), b = Bytes({4, 5, 6});
  ASSERT_TRUE(Convert(BmpFile(info.Bytes(), a + b + Bytes({0xEE, 0xEE})), 1, 0, 100));
  EXPECT_EQ(Output(), ConvertedFile(WithWidthAndImageSize(info.Bytes(), 4, 16), a + b + b + a + std::string(4, '\0')));
  // With the mirror first the row is reversed and then followed by the original: b a a b. The seam
  // joins two equal pixels in either arrangement.
  ASSERT_TRUE(Convert(BmpFile(info.Bytes(), a + b + Bytes({0xEE, 0xEE})), 1, 1, 100));
  EXPECT_EQ(Output(), ConvertedFile(WithWidthAndImageSize(info.Bytes(), 4, 16), b + a + a + b + std::string(4, '\0')));
  // Bytes after the image, more than the doubled picture needs, are not written.
  ASSERT_TRUE(Convert(BmpFile(info.Bytes(), a + b + std::string(100, '\xEE')), 1, 0, 100));
  EXPECT_EQ(Output(), ConvertedFile(WithWidthAndImageSize(info.Bytes(), 4, 16), a + b + b + a + std::string(4, '\0')));
}

// One or two rows at each bit count, doubled with the mirror on the right and on the left.
TEST_F(Converter, DoublesRowsAtEveryBitCount) {
  struct Case {
    const char* name;
    std::uint16_t bitCount;
    std::int32_t width, height;
    // Worked example at 1 bit: the row 110 followed by its mirror 011 is 110011, padded to 0xCC;
    // with the mirror first it is 011110, or 0x78. In the 17-wide row pixels 0, 15 and 16 are set,
    // so their mirrors fall on 17 + 16 - x, that is 33, 18 and 17.
    std::string table, pixels;          // source rows, each padded
    std::string mirrorRight, mirrorLeft;  // doubled rows, each padded
  } cases[] = {
      {"1 bit 101", 1, 3, 1, Entry(0, 0, 0) + Entry(255, 255, 255), Bytes({0xA0, 0, 0, 0}),
       Bytes({0xB4, 0, 0, 0}), Bytes({0xB4, 0, 0, 0})},
      {"1 bit 110", 1, 3, 1, Entry(0, 0, 0) + Entry(255, 255, 255), Bytes({0xC0, 0, 0, 0}),
       Bytes({0xCC, 0, 0, 0}), Bytes({0x78, 0, 0, 0})},
      // Unused bits of the source's last byte are not pixels.
      {"1 bit, 17 wide", 1, 17, 1, Entry(0, 0, 0) + Entry(255, 255, 255), Bytes({0x80, 0x01, 0x80 | 0x7F, 0xFF}),
       Bytes({0x80, 0x01, 0xE0, 0x00, 0x40, 0, 0, 0}), Bytes({0xC0, 0x00, 0xC0, 0x00, 0xC0, 0, 0, 0})},
      {"4 bits", 4, 3, 2, GreyTable(16), Bytes({0x12, 0x3F, 0, 0, 0x45, 0x6F, 0, 0}),
       Bytes({0x12, 0x33, 0x21, 0, 0x45, 0x66, 0x54, 0}), Bytes({0x32, 0x11, 0x23, 0, 0x65, 0x44, 0x56, 0})},
      {"8 bits", 8, 3, 2, GreyTable(256), Bytes({1, 2, 3, 0xEE, 4, 5, 6, 0xEE}),
       Bytes({1, 2, 3, 3, 2, 1, 0, 0, 4, 5, 6, 6, 5, 4, 0, 0}), Bytes({3, 2, 1, 1, 2, 3, 0, 0, 6, 5, 4, 4, 5, 6, 0, 0})},
      {"16 bits", 16, 1, 2, "", Bytes({1, 2, 0xEE, 0xEE, 3, 4, 0xEE, 0xEE}), Bytes({1, 2, 1, 2, 3, 4, 3, 4}),
       Bytes({1, 2, 1, 2, 3, 4, 3, 4})},
      {"16 bits, 2 wide", 16, 2, 1, "", Bytes({1, 2, 3, 4}), Bytes({1, 2, 3, 4, 3, 4, 1, 2}), Bytes({3, 4, 1, 2, 1, 2, 3, 4})},
      {"32 bits", 32, 2, 1, "", Bytes({1, 2, 3, 4, 5, 6, 7, 8}), Bytes({1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8, 1, 2, 3, 4}),
       Bytes({5, 6, 7, 8, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8})},
  };
  for (const Case& c : cases) {
    Info info;
    info.width = c.width;
    info.height = c.height;
    info.bitCount = c.bitCount;
    info.imageSize = static_cast<std::uint32_t>(c.pixels.size());
    const std::string infoBlock = info.Bytes() + c.table;
    // The size field is twice the old one, not the new stride times the rows. For the 16-bit
    // picture one pixel wide, two doubled rows take 8 bytes but the field goes from 8 to 16,
    // because the source's padding was counted in it.
    const std::string doubledInfo = WithWidthAndImageSize(infoBlock, 2 * c.width, 2 * info.imageSize);
    for (int mirrorFirst : {0, 1}) {
      ASSERT_TRUE(Convert(BmpFile(infoBlock, c.pixels), 1, mirrorFirst, 100)) << c.name;
      std::string rows = mirrorFirst ? c.mirrorLeft : c.mirrorRight;
      rows.resize(2 * c.pixels.size(), '\0');  // the rest of twice the image size is zero
      EXPECT_EQ(Output(), ConvertedFile(doubledInfo, rows)) << c.name << (mirrorFirst ? ", mirror first" : "");
    }
  }
}

// Wide 24-bit rows are mirrored many pixels a step: widths of one and of several such steps, with
// pixels left over, come out pixel by pixel in reverse order. Every byte of the source differs
// from its neighbours, so a byte taken from a wrong place shows.
TEST_F(Converter, MirrorsWide24BitRowsPixelByPixel) {
  // 37 and 53 pixels give row lengths that need padding, 111 and 159 bytes, while 16 and 100
  // pixels give rows that are already a multiple of four.
  for (std::int32_t width : {16, 37, 53, 100}) {
    Info info;
    info.width = width;
    info.height = 2;
    // Rounds up to a multiple of four by adding 3 and clearing the two low bits: 37 pixels are 111
    // bytes and give 112. The doubled row has 222 bytes and gives 224.
    const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    const std::size_t stride2 = (6 * static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    info.imageSize = static_cast<std::uint32_t>(2 * stride);
    std::string pixels(2 * stride, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(i * 7 + 1);
    for (int mirrorFirst : {0, 1}) {
      std::string rows(2 * stride2, '\0');
      for (std::size_t r = 0; r < 2; ++r) {
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
          const std::string pixel = pixels.substr(r * stride + 3 * x, 3);
          // The expected rows are built one pixel at a time, independently of the converter's
          // method. For width 37 the first pixel goes to columns 0 and 73 with the mirror on the
          // right, and to columns 37 and 36 with the mirror on the left.
          const std::size_t forward = mirrorFirst ? width + x : x;
          const std::size_t mirrored = mirrorFirst ? width - 1 - x : 2 * width - 1 - x;
          // Three bytes are moved as one unit, so the order of the colours within a mirrored pixel
          // stays as it was. Reversing the row byte by byte would swap blue and red.
          rows.replace(r * stride2 + 3 * forward, 3, pixel);
          rows.replace(r * stride2 + 3 * mirrored, 3, pixel);
        }
      }
      rows.resize(2 * info.imageSize, '\0');
      ASSERT_TRUE(Convert(BmpFile(info.Bytes(), pixels), 1, mirrorFirst, 100)) << width;
      EXPECT_EQ(Output(), ConvertedFile(WithWidthAndImageSize(info.Bytes(), 2 * width, 2 * info.imageSize), rows))
          << width << (mirrorFirst ? ", mirror first" : "");
    }
  }
}

// The sign of the height says in which order the rows are shown, and conversion works on them in
// file order. Both signs must therefore give the same pixel bytes, with the height field copied as
// it stands.
TEST_F(Converter, TopDownPicturesKeepTheirRowOrderAndHeight) {
  const std::string rowTop = Bytes({1, 2, 3, 0}), rowBottom = Bytes({4, 5, 6, 0});
  for (std::int32_t height : {-2, 2}) {
    Info info;
    info.width = 1;
    info.height = height;  // image size 0: stride x 2 rows, whatever the sign
    Info sized = info;
    // One 3-byte pixel has a stride of 4, and two rows make 8. A row count taken from -2 without
    // dropping the sign would give a huge unsigned size.
    sized.imageSize = 8;
    ASSERT_TRUE(Convert(BmpFile(info.Bytes(), rowTop + rowBottom), 0, 0, 100));
    EXPECT_EQ(Output(), ConvertedFile(sized.Bytes(), rowTop + rowBottom)) << height;

    // The missing image size has to be worked out before it is doubled: 0 becomes 8 and then 16.
    // Doubling the zero itself would leave nothing to write.
    ASSERT_TRUE(Convert(BmpFile(info.Bytes(), rowTop + rowBottom), 1, 0, 100));
    EXPECT_EQ(Output(), ConvertedFile(WithWidthAndImageSize(sized.Bytes(), 2, 16),
                                      Bytes({1, 2, 3, 1, 2, 3, 0, 0, 4, 5, 6, 4, 5, 6, 0, 0})))
        << height;
  }
}

// The expected block is the source's 124-byte header with two fields replaced, so any other field
// that doubling changes or drops makes the comparison fail.
TEST_F(Converter, DoublingKeepsTheFieldsOfLongerHeaders) {
  Info info;
  info.headerSize = 124;
  info.width = 1;
  info.imageSize = 4;
  ASSERT_TRUE(Convert(BmpFile(info.Bytes(), Bytes({1, 2, 3, 0})), 1, 0, 100));
  EXPECT_EQ(Output(), ConvertedFile(WithWidthAndImageSize(info.Bytes(), 2, 8), Bytes({1, 2, 3, 1, 2, 3, 0, 0})));
}

// Run lengths have no fixed stride, so a row cannot be found and mirrored the way plain rows are.
// Undoubled, the compressed bytes pass through unchanged and dimming works on the colour table
// alone, where entry 1 becomes 0 at 50 %.
TEST_F(Converter, RunLengthPicturesAreInstalledUndoubledOnly) {
  Info info;
  info.width = 4;
  info.height = 1;
  info.bitCount = 8;
  info.compression = 1;
  info.imageSize = 4;
  const std::string rle = Bytes({4, 1, 0, 1});  // four pixels of entry 1, end of the picture
  ASSERT_TRUE(Convert(BmpFile(info.Bytes() + GreyTable(2), rle), 0, 0, 50));
  EXPECT_EQ(Output(), ConvertedFile(info.Bytes() + Entry(0, 0, 0, 0x5A) + Entry(0, 0, 0, 0x5A), rle));

  // The first conversion has filled the temporary bitmap, so a known content is put there before
  // the refusal is tried.
  m_system.WriteFile(m_converter.GetTempPath(), "OLD");
  EXPECT_FALSE(Convert(BmpFile(info.Bytes() + GreyTable(2), rle), 1, 0, 50));
  EXPECT_EQ(Output(), "OLD");
}

TEST_F(Converter, RefusesFilesItCannotUseAndKeepsThePreviousWallpaper) {
  // Fills the pixels with one fixed byte, because these files should be refused for their headers
  // or lengths and no pixel value matters.
  auto file = [](Info info, std::size_t pixelBytes, std::string table = "") {
    return BmpFile(info.Bytes() + table, std::string(pixelBytes, '\x11'));
  };
  // Takes the file by value and overwrites as many bytes as the value has, so the length stays the
  // same and exactly one field is wrong in each patched case.
  auto with = [](std::string bytes, std::size_t at, const std::string& value) { return bytes.replace(at, value.size(), value); };
  Info plain;
  plain.width = 2;
  plain.height = 2;  // 16 pixel bytes
  // Works on a copy, so one valid header can be the base of many cases. The last two fields
  // default to an uncompressed picture whose size has to be worked out.
  auto sized = [](Info info, std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression = 0,
                  std::uint32_t imageSize = 0) {
    info.width = width;
    info.height = height;
    info.bitCount = bits;
    info.compression = compression;
    info.imageSize = imageSize;
    return info;
  };
  Info core12 = plain, os2v2 = plain, long124 = plain;
  core12.headerSize = 12;
  os2v2.headerSize = 64;
  long124.headerSize = 124;
  // Built by hand because this header is a different structure: it is 12 bytes long with 16-bit
  // width and height, and the pixels start at 14 + 12 = 26.
  const std::string core = "BM" + Le32(0) + Le32(0) + Le32(26) + Le32(12) + Le16(2) + Le16(2) + Le16(1) + Le16(24) +
                           std::string(16, '\x11');
  struct Case {
    const char* name;
    // The limits are missed by as little as possible where that can be done: the file ends at 14 +
    // 40 + 16 and the offset points one byte further, or the image size is 17 with 16 bytes
    // present. In the overflow case a stride of 0x80000000 times two rows is exactly 2^32, which
    // would wrap to 0.
    std::string bytes;
    int doubling;
  } cases[] = {
      {"no BM type", with(file(plain, 16), 0, "BA"), 0},
      {"shorter than the file header", "BM\x10\x00", 0},
      {"empty file", "", 0},
      {"pixel offset inside the 40-byte header", with(file(plain, 16), 10, Le32(14 + 20)), 0},
      {"pixel offset inside a 124-byte header", with(file(long124, 16), 10, Le32(14 + 100)), 0},
      {"pixel offset beyond the end of the file", with(file(plain, 16), 10, Le32(14 + 40 + 17)), 0},
      {"12-byte core header", core, 0},
      {"12-byte header size in a 40-byte header", file(core12, 16), 0},
      {"64-byte header", file(os2v2, 16), 0},
      {"width 0", file(sized(plain, 0, 2, 24), 16), 0},
      {"negative width", file(sized(plain, -2, 2, 24), 16), 0},
      {"height 0", file(sized(plain, 2, 0, 24), 16), 0},
      {"bit count 0", file(sized(plain, 2, 2, 0), 16), 0},
      {"bit count 2", file(sized(plain, 2, 2, 2), 16, GreyTable(4)), 0},
      {"bit count 30000", file(sized(plain, 2, 2, 30000), 16), 0},
      {"embedded JPEG", file(sized(plain, 2, 2, 24, 4, 16), 16), 0},
      {"bit fields at 24 bits", file(sized(plain, 2, 2, 24, 3), 16, GreyTable(3)), 0},
      {"run lengths at 4 bits with code 1", file(sized(plain, 2, 2, 4, 1, 8), 16, GreyTable(16)), 0},
      {"run lengths stored top-down", file(sized(plain, 2, -2, 8, 1, 8), 16, GreyTable(256)), 0},
      {"stride times rows beyond 32 bits", file(sized(plain, 0x20000000, 2, 32), 16), 0},
      {"rows beyond 32 bits", file(sized(plain, 1, 0x7FFFFFFF, 32), 16), 0},
      {"image size beyond the pixel bytes", file(sized(plain, 2, 2, 24, 0, 17), 16), 0},
      {"image size 0 and rows missing", file(plain, 15), 0},
      {"rows missing behind a small image size", file(sized(plain, 2, 4, 24, 0, 8), 16), 0},
      {"run lengths beyond the pixel bytes", file(sized(plain, 4, 4, 8, 1, 20), 16, GreyTable(256)), 0},
      {"run lengths doubled", file(sized(plain, 4, 4, 8, 1, 16), 16, GreyTable(256)), 1},
  };
  for (const Case& c : cases) {
    // Put back before every case, so a case that wrongly writes the file fails by itself and does
    // not spoil the result of the next one.
    m_system.WriteFile(m_converter.GetTempPath(), "OLD");
    EXPECT_FALSE(Convert(c.bytes, c.doubling, 0, 50)) << c.name;
    EXPECT_EQ(Output(), "OLD") << c.name;
  }
  EXPECT_FALSE(m_converter.ConvertBitmap("C:\\pictures\\missing.bmp", 0, 0, 100));
  EXPECT_EQ(Output(), "OLD");
  // A refused source must not reach the wait for the temporary bitmap. A sleep recorded here would
  // mean that bad files cost the user waiting time.
  EXPECT_TRUE(m_system.slept.empty());
}

// Reading and writing use the same file, so the source's data must be taken in before the file is
// emptied for writing. Two passes at 50 % multiply: 200 becomes 100 and then 50, and 40 becomes 20
// and then 10.
TEST_F(Converter, TheSourceMayBeTheTemporaryBitmapItself) {
  Info info;
  info.width = 1;
  info.imageSize = 4;
  m_system.WriteFile(m_converter.GetTempPath(), BmpFile(info.Bytes(), Bytes({200, 100, 40, 0})));
  ASSERT_TRUE(m_converter.ConvertBitmap(m_converter.GetTempPath(), 0, 0, 50));
  ASSERT_TRUE(m_converter.ConvertBitmap(m_converter.GetTempPath(), 0, 0, 50));
  EXPECT_EQ(Output(), ConvertedFile(info.Bytes(), Bytes({50, 25, 10, 0})));
}

// Fill and Fit: a 24-bit bottom-up bitmap with a 40-byte header at the screen's size, the
// picture doubled with its mirror image first where asked, the brightness applied to every
// rendered pixel (the background colour around a fitted picture too).
TEST_F(Converter, RenderWritesTheScreenSizedBitmapDoubledFirstAndDimmed) {
  // 8 x 4: the left half red, the right half blue.
  Info info;
  // Eight 3-byte pixels fill 24 bytes, already a multiple of four, so the rows below can be
  // appended without padding.
  info.width = 8;
  info.height = 4;
  std::string pixels;
  for (int i = 0; i < 32; ++i) pixels += i % 8 < 4 ? Bytes({0, 0, 255}) : Bytes({255, 0, 0});
  m_system.WriteFile(kSource, BmpFile(info.Bytes(), pixels));
  // The pixel (x, y from the top) of the written bitmap as {blue, green, red}.
  auto pixel = [&](int x, int y) {
    // Size and stride are taken from the written header, so the same lambda serves both
    // renderings. Rows are stored bottom-up: in the 12 x 4 picture, y = 2 is stored row 1 and
    // starts at 54 + 36 = 90.
    const std::string out = Output();
    const int width = static_cast<int>(testing::Get32(out, 18)), height = static_cast<int>(testing::Get32(out, 22));
    const int stride = (width * 3 + 3) & ~3;
    return std::vector<int>{static_cast<std::uint8_t>(out[54 + (height - 1 - y) * stride + 3 * x]),
                            static_cast<std::uint8_t>(out[54 + (height - 1 - y) * stride + 3 * x + 1]),
                            static_cast<std::uint8_t>(out[54 + (height - 1 - y) * stride + 3 * x + 2])};
  };
  // Allows a difference of one in each channel, so that rounding while the picture is rendered
  // does not fail the test. It compares exactly three channels and expects both vectors to have
  // them.
  auto near = [](const std::vector<int>& got, const std::vector<int>& want) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(got[c] - want[c]) > 1) return false;
    }
    return true;
  };
  const std::vector<int> red = {0, 0, 255}, blue = {255, 0, 0};
  const ScreenLayout screen{16, 8, 0x00204060};  // background red 0x60, green 0x40, blue 0x20

  // Fill, doubled with the mirror on the right: red blue blue red, 16 x 4 on 12 x 4, two columns
  // cut on either side: two columns of red, eight of blue, two of red.
  ASSERT_TRUE(m_converter.RenderBitmap(kSource, 1, 0, 100, Placement::kFill, {12, 4, screen.background}));
  const std::string out = Output();
  // Twelve pixels make a row of 36 bytes without padding, so the file has 54 header bytes and 144
  // pixel bytes. The checks after this one read fixed offsets and depend on that length.
  ASSERT_EQ(out.size(), 54u + 36u * 4u);
  EXPECT_EQ(out.substr(0, 2), "BM");
  EXPECT_EQ(testing::Get32(out, 2), out.size());
  EXPECT_EQ(testing::Get32(out, 10), 54u);
  Info written;
  written.width = 12;
  written.height = 4;
  written.imageSize = 36 * 4;
  // The screen's size, not the source's or the doubled picture's, has to stand in the header, with
  // a positive height and the image size filled in.
  EXPECT_EQ(out.substr(14, 40), written.Bytes());
  EXPECT_TRUE(near(pixel(0, 2), red));
  EXPECT_TRUE(near(pixel(3, 2), blue));
  EXPECT_TRUE(near(pixel(8, 2), blue));
  EXPECT_TRUE(near(pixel(11, 2), red));

  // Fit with the mirror on the left at 50 %: blue red red blue in rows 2 to 5, the background
  // around it, all dimmed.
  ASSERT_TRUE(m_converter.RenderBitmap(kSource, 1, 1, 50, Placement::kFit, screen));
  EXPECT_TRUE(near(pixel(1, 3), {127, 0, 0}));
  EXPECT_TRUE(near(pixel(7, 3), {0, 0, 127}));
  EXPECT_TRUE(near(pixel(14, 3), {127, 0, 0}));
  // Compared exactly, since the background is a flat colour: halving 0x20, 0x40 and 0x60 gives
  // 0x10, 0x20 and 0x30. The rows tested lie directly above and below the picture as well as at
  // the screen's edges.
  for (int y : {0, 1, 6, 7}) EXPECT_EQ(pixel(5, y), (std::vector<int>{0x10, 0x20, 0x30})) << y;
}

// Rendering is stricter than conversion: run-length pixels are refused here even undoubled,
// because single pixels have to be read. A placement that leaves the work to the desktop is
// refused too, since it gives no size to render to.
TEST_F(Converter, RenderRefusesWhatItCannotUseAndWritesNothing) {
  Info rle;
  rle.width = 2;
  rle.height = 1;
  rle.bitCount = 8;
  rle.compression = 1;
  Info plain;
  plain.width = 2;
  plain.height = 1;
  const std::string good = BmpFile(plain.Bytes(), Bytes({1, 2, 3, 4, 5, 6, 0, 0}));
  struct Case {
    const char* name;
    std::string file;
    Placement placement;
    ScreenLayout screen;
  } cases[] = {
      {"run-length pixels", BmpFile(rle.Bytes() + Entry(1, 2, 3), Bytes({2, 0, 0, 1})), Placement::kFill, {8, 8, 0}},
      {"no bitmap", "GIF89a", Placement::kFit, {8, 8, 0}},
      {"a screen without pixels", good, Placement::kFit, {0, 0, 0}},
      {"the desktop's own placement", good, Placement::kByDesktop, {8, 8, 0}},
  };
  for (const Case& c : cases) {
    m_system.WriteFile(kSource, c.file);
    EXPECT_FALSE(m_converter.RenderBitmap(kSource, 0, 0, 100, c.placement, c.screen)) << c.name;
    // No case may create the temporary bitmap, so plain absence is enough here and no old content
    // has to be planted first.
    EXPECT_FALSE(m_system.Exists(m_converter.GetTempPath())) << c.name;
  }
  EXPECT_FALSE(m_converter.RenderBitmap("C:\\pictures\\missing.bmp", 0, 0, 100, Placement::kFill, {8, 8, 0}));
}

// The converter streams the pixels in bands of rows, dimming and doubling each row in one pass.
// Its output must be byte for byte what the whole-picture steps (DoubleWidth, then
// AdjustBrightness, on the picture in memory) give, for pictures of several bands at every bit
// count, with and without masks, top-down, with image sizes above and below the rows' bytes.
TEST_F(Converter, BandsGiveTheBytesOfTheWholePictureSteps) {
  struct Case {
    const char* name;
    std::int32_t width, height;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::string table;        // colour table or masks
    // Signed, because one case makes the field 10 bytes too small. Together with the positive
    // values it checks that the output length follows the size field even where the rows end
    // somewhere else.
    std::int64_t imageDelta;  // image size field: rows' bytes plus this
  } cases[] = {
      {"24 bits, odd width, several bands", 333, 700, 24, 0, "", 0},
      {"24 bits, top-down", 201, -900, 24, 0, "", 0},
      {"24 bits, image size beyond the rows", 97, 3000, 24, 0, "", 64},
      {"24 bits, image size short of the rows", 97, 3000, 24, 0, "", -10},
      {"32 bits", 250, 400, 32, 0, "", 0},
      {"32 bits, bit fields", 250, 400, 32, 3, Le32(0xFF0000) + Le32(0xFF00) + Le32(0xFF), 0},
      {"16 bits 5-5-5", 301, 500, 16, 0, "", 8},
      {"16 bits 5-6-5", 301, 500, 16, 3, Le32(0xF800) + Le32(0x07E0) + Le32(0x001F), 0},
      {"8 bits", 999, 300, 8, 0, GreyTable(256), 0},
      {"4 bits", 1001, 600, 4, 0, GreyTable(16), 0},
      {"1 bit", 2001, 1100, 1, 0, GreyTable(2), 0},
  };
  for (const Case& c : cases) {
    const std::uint64_t stride = RowStride(static_cast<std::uint64_t>(c.width), c.bitCount);
    // The negative height of the top-down case is turned round before the conversion to unsigned;
    // converting -900 directly would give an enormous row count.
    const std::uint64_t rowBytes = stride * static_cast<std::uint64_t>(c.height < 0 ? -c.height : c.height);
    Info info;
    info.width = c.width;
    info.height = c.height;
    info.bitCount = c.bitCount;
    info.compression = c.compression;
    // The addition is done in signed 64-bit arithmetic so that a negative delta works, and the sum
    // is narrowed afterwards. For 97 pixels the stride is 292, so 3000 rows have 876000 bytes and
    // the short case states 875990.
    info.imageSize = static_cast<std::uint32_t>(static_cast<std::int64_t>(rowBytes) + c.imageDelta);
    // Takes the larger of the two lengths, so a size field beyond the rows still finds bytes to
    // copy, and one that falls short still leaves all rows present in the file.
    std::string pixels(std::max<std::uint64_t>(rowBytes, info.imageSize) + 5, '\0');  // 5 bytes after the image
    std::uint32_t seed = 12345;
    // A fixed seed gives the same bytes in every run, so a failure can be repeated. The shift
    // takes bits from the upper part of the generator's state, since the low bits of such a
    // generator repeat after short periods.
    for (char& b : pixels) b = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 23);
    const std::string block = info.Bytes() + c.table;
    for (int doubling : {0, 1}) {
      for (int mirrorFirst : {0, 1}) {
        for (int percent : {100, 37, 160}) {
          // The side of the mirror matters only for a doubled picture, so the undoubled case is
          // run once for each percentage.
          if (!doubling && mirrorFirst) continue;
          const std::string what = std::string(c.name) + ", doubling " + std::to_string(doubling) + ", mirror first " +
                                   std::to_string(mirrorFirst) + ", " + std::to_string(percent) + " %";
          ASSERT_TRUE(Convert(BmpFile(block, pixels), doubling, mirrorFirst, percent)) << what;
          // A fresh copy for each combination, because both steps below change the bitmap in
          // place.
          InMemoryBitmap bitmap;
          bitmap.info.assign(block.begin(), block.end());
          bitmap.pixels.assign(pixels.begin(), pixels.end());
          // Counts the bytes that should reach the file. It starts from the size field and not
          // from the length of `pixels`, which still holds the 5 surplus bytes.
          std::uint64_t n = info.imageSize;
          if (doubling) {
            ASSERT_TRUE(m_converter.DoubleWidth(bitmap, mirrorFirst)) << what;
            n *= 2;
          }
          // Dimming follows doubling, the order that the one-pass conversion has to reproduce.
          m_converter.AdjustBrightness(bitmap, percent);
          const std::string expected =
              ConvertedFile(std::string(bitmap.info.begin(), bitmap.info.end()),
                            std::string(bitmap.pixels.begin(), bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(n)));
          // Compares with == inside ASSERT_TRUE, so a failure prints the name of the case and not
          // two pictures of up to several megabytes.
          ASSERT_TRUE(Output() == expected) << what;
        }
      }
    }
  }
}

// The temporary bitmap is held by another program for the first attempts, or for ever; its
// folder is missing; or it cannot be written (a full disk).
class CHinderedSystem : public CFakeSystem {
 public:
  // Counts the attempt before deciding, so with `heldOpens` at 3 the attempts 1 to 3 are reported
  // as held and the fourth goes to the real fake. The caller's file is reset on refusal, so it
  // cannot keep an earlier handle.
  WriteOpen OpenForWriting(const std::string& path, CUniqueFile* file) override {
    ++writeOpens;
    if (writeOpens <= heldOpens) {
      *file = CUniqueFile();
      return WriteOpen::kHeldByAnother;
    }
    return CFakeSystem::OpenForWriting(path, file);
  }
  // Opening /dev/full succeeds and writing to it fails for lack of space. The small files in these
  // tests fit into the stream's buffer, so the error may not appear until the buffer is flushed or
  // the file closed, and a check of the write calls alone could miss it.
  CUniqueFile OpenFile(const std::string& path, const char* mode) override {
    if (fullDisk && std::string(mode) == "wb") return CUniqueFile(std::fopen("/dev/full", "wb"));
    return CFakeSystem::OpenFile(path, mode);
  }
  // Records the path before trying to remove it, so tests see the attempt whether or not a file
  // was there.
  bool RemoveFile(const std::string& path) override {
    removed.push_back(path);
    return CFakeSystem::RemoveFile(path);
  }
  int heldOpens = 0;
  int writeOpens = 0;
  bool fullDisk = false;
  std::vector<std::string> removed;
};

// Being held by another program is the one failure worth repeating. The limit is 25 sleeps of 200
// ms, or 5 seconds, with one attempt before the first sleep, which makes 26 opens. A missing
// folder or a full disk gives up without a sleep.
TEST(ConverterWait, WaitsOnlyWhileAnotherProgramHoldsTheTemporaryBitmap) {
  Info info;
  info.imageSize = 4;
  const std::string source = BmpFile(info.Bytes(), Bytes({1, 2, 3, 0}));
  struct Case {
    const char* name;
    int heldOpens;
    bool fullDisk;
    const char* tempPath;
    bool written;
    std::vector<int> slept;
    int writeOpens;
    // True only where the file had been created and writing then failed. If it could not be
    // opened, nothing of ours lies there, and removing the path could delete the wallpaper that
    // another program is holding.
    bool removed;
  } cases[] = {
      {"held for three attempts", 3, false, kTempWallpaperName, true, std::vector<int>(3, 200), 4, false},
      {"held for ever: about five seconds", 1000, false, kTempWallpaperName, false, std::vector<int>(25, 200), 26, false},
      {"a missing folder fails at once", 0, false, "C:\\gone\\zelWP_TMP.bmp", false, {}, 1, false},
      {"held, then the folder is gone", 2, false, "C:\\gone\\zelWP_TMP.bmp", false, {200, 200}, 3, false},
      {"a full disk fails at once and leaves no part", 0, true, kTempWallpaperName, false, {}, 1, true},
  };
  for (const Case& c : cases) {
    for (int doubling : {0, 1}) {
      const std::string what = std::string(c.name) + (doubling ? ", doubled" : "");
      // Built anew for every run, because the counters and the lists of sleeps and removals add up
      // over the object's life.
      CHinderedSystem system;
      system.heldOpens = c.heldOpens;
      system.fullDisk = c.fullDisk;
      CFakePictureDecoder decoder;
      CWallpaperConverter converter(system, decoder);
      converter.SetTempPath(c.tempPath);
      system.WriteFile(kSource, source);
      EXPECT_EQ(converter.ConvertBitmap(kSource, doubling, 0, 100), c.written) << what;
      EXPECT_EQ(system.slept, c.slept) << what;
      EXPECT_EQ(system.writeOpens, c.writeOpens) << what;
      // Compares the whole list, so a second removal or the removal of another file, such as the
      // source, fails the test as well.
      EXPECT_EQ(system.removed, c.removed ? std::vector<std::string>{converter.GetTempPath()} : std::vector<std::string>{}) << what;
      if (c.written) {
        const std::string expected = doubling ? ConvertedFile(WithWidthAndImageSize(info.Bytes(), 2, 8), Bytes({1, 2, 3, 1, 2, 3, 0, 0}))
                                              : ConvertedFile(info.Bytes(), Bytes({1, 2, 3, 0}));
        EXPECT_EQ(system.ReadFile(converter.GetTempPath()), expected) << what;
      }
    }
  }
  // Fill and Fit wait the same way.
  CHinderedSystem system;
  // Two refusals lead to two sleeps and a third attempt that succeeds. The list at the end would
  // be longer if rendering waited once more after getting the file.
  system.heldOpens = 2;
  CFakePictureDecoder decoder;
  CWallpaperConverter converter(system, decoder);
  converter.SetTempPath(kTempWallpaperName);
  system.WriteFile(kSource, source);
  EXPECT_TRUE(converter.RenderBitmap(kSource, 0, 0, 100, Placement::kFit, {4, 4, 0}));
  EXPECT_EQ(system.slept, std::vector<int>(2, 200));
}

// Sets no temporary path, because the writer under test is given its target with every call. The
// folder is created first, so a failure in these tests comes from the blocks and not from a
// missing place to write.
class BitmapWriter : public ::testing::Test {
 protected:
  BitmapWriter() { m_system.MakeFolder("C:\\work"); }
  // Passes views of the strings' bytes without copying them, so both strings have to live until
  // the call returns, as they do for its callers here.
  BitmapWrite Write(const std::string& info, const std::string& pixels) {
    return m_converter.WriteBitmapFile(kTarget, {reinterpret_cast<const std::uint8_t*>(info.data()), info.size()},
                                      {reinterpret_cast<const std::uint8_t*>(pixels.data()), pixels.size()});
  }
  static constexpr char kTarget[] = "C:\\work\\aaa.bmp";
  CFakeSystem m_system;
  CFakePictureDecoder m_decoder;
  CWallpaperConverter m_converter{m_system, m_decoder};
};

// The header, the colour table at the full length of its bit count (or the masks) and
// stride x rows pixel bytes; whatever the blocks hold beyond that is not written.
TEST_F(BitmapWriter, WritesHeaderTableAndRowsAtTheirFullLengths) {
  struct Case {
    const char* name;
    std::uint32_t headerSize;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::int32_t width, height;
    // The lengths that should be written, stated as plain numbers and not computed as the writer
    // would: an 8-bit table is 256 x 4 = 1024 bytes, and rows of 5 bytes are padded to 8, giving
    // 16 for two rows.
    std::size_t tableBytes, imageBytes;
  } cases[] = {
      {"1 bit", 40, 1, 0, 3, 2, 8, 8},
      {"4 bits", 40, 4, 0, 3, 1, 64, 4},
      {"8 bits", 40, 8, 0, 5, 2, 1024, 16},
      {"8 bits, 124-byte header", 124, 8, 0, 5, 2, 1024, 16},
      {"16 bits", 40, 16, 0, 3, 1, 0, 8},
      {"16 bits, bit fields", 40, 16, 3, 3, 1, 12, 8},
      {"24 bits", 40, 24, 0, 2, 2, 0, 16},
      {"24 bits, top-down", 40, 24, 0, 2, -2, 0, 16},
      {"32 bits", 40, 32, 0, 1, 3, 0, 12},
      {"32 bits, bit fields, 124-byte header", 124, 32, 3, 1, 3, 12, 12},
  };
  for (const Case& c : cases) {
    Info info;
    info.headerSize = c.headerSize;
    info.width = c.width;
    info.height = c.height;
    info.bitCount = c.bitCount;
    info.compression = c.compression;
    std::string infoBlock = info.Bytes();
    // Adds 40 bytes beyond the expected table, with varying values, so a table that is written too
    // long or taken from a wrong place changes the output.
    for (std::size_t i = 0; i < c.tableBytes + 40; ++i) infoBlock.push_back(static_cast<char>(i * 7));
    std::string pixels;
    // Nine surplus bytes follow the rows. Writing the whole pixel block instead of stride x rows
    // would make the file longer than its own size field says.
    for (std::size_t i = 0; i < c.imageBytes + 9; ++i) pixels.push_back(static_cast<char>(i * 13 + 1));
    ASSERT_EQ(Write(infoBlock, pixels), BitmapWrite::kWritten) << c.name;
    // For the 8-bit picture with a 40-byte header the pixels start at 14 + 40 + 1024 = 1078, and
    // the file size field holds 1078 + 16 = 1094.
    const std::size_t offset = 14 + c.headerSize + c.tableBytes;
    EXPECT_EQ(m_system.ReadFile(kTarget), "BM" + Le32(static_cast<std::uint32_t>(offset + c.imageBytes)) + Le32(0) +
                                             Le32(static_cast<std::uint32_t>(offset)) +
                                             infoBlock.substr(0, c.headerSize + c.tableBytes) + pixels.substr(0, c.imageBytes))
        << c.name;
  }
}

TEST_F(BitmapWriter, RefusesHeadersItCannotWriteAndCreatesNoFile) {
  // Starts from a valid header so that each case can spoil one thing. The blocks are then cut or
  // padded around it to miss the need by little: 255 table entries where 256 are due, 39 header
  // bytes for 40, or 23 pixel bytes where 3 rows of 8 need 24.
  auto header = [](std::uint16_t bits, std::int32_t width, std::int32_t height, std::uint32_t headerSize = 40) {
    Info info;
    info.headerSize = headerSize;
    info.width = width;
    info.height = height;
    info.bitCount = bits;
    return info.Bytes();
  };
  struct Case {
    const char* name;
    std::string info, pixels;
  } cases[] = {
      {"bit count 0", header(0, 2, 2), std::string(64, '\0')},
      {"bit count 2", header(2, 2, 2) + GreyTable(4), std::string(64, '\0')},
      {"bit count 48", header(48, 2, 2), std::string(64, '\0')},
      {"information block shorter than a header", header(24, 2, 2).substr(0, 39), std::string(64, '\0')},
      {"header size 12", header(24, 2, 2, 12), std::string(64, '\0')},
      {"header size beyond the block", header(24, 2, 2, 124).substr(0, 100), std::string(64, '\0')},
      {"colour table beyond the block", header(8, 2, 2) + GreyTable(255), std::string(64, '\0')},
      {"rows beyond the pixel block", header(24, 2, 3), std::string(23, '\0')},
      {"top-down rows beyond the pixel block", header(24, 2, -3), std::string(23, '\0')},
      {"width 0", header(24, 0, 2), std::string(64, '\0')},
      {"height 0", header(24, 2, 0), std::string(64, '\0')},
      {"rows beyond 32 bits", header(32, 0x40000000, 4), std::string(64, '\0')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Write(c.info, c.pixels), BitmapWrite::kBadBlocks) << c.name;
    // The target must not even exist, so the blocks have to be checked before the file is created,
    // not while it is being written.
    EXPECT_FALSE(m_system.Exists(kTarget)) << c.name;
  }
  // Empty views have no header to read, so their length must be tested before any field is looked
  // at.
  EXPECT_EQ(m_converter.WriteBitmapFile(kTarget, {}, {}), BitmapWrite::kBadBlocks);
  EXPECT_FALSE(m_system.Exists(kTarget));
}

TEST_F(BitmapWriter, ReportsAFileThatCannotBeCreatedOrWritten) {
  const std::string infoBlock = Info().Bytes();
  const std::string pixels(4, '\x05');
  // The blocks are valid here, so the result must blame the file and not the data. Callers can
  // tell the two kinds of failure apart.
  EXPECT_EQ(m_converter.WriteBitmapFile("C:\\missing\\aaa.bmp", {reinterpret_cast<const std::uint8_t*>(infoBlock.data()), 40},
                                       {reinterpret_cast<const std::uint8_t*>(pixels.data()), 4}),
            BitmapWrite::kFileFailed);

  // Here the file opens but cannot be filled. The writer has to report the failure and remove the
  // partial file, and the removal is expected exactly once.
  CHinderedSystem full;
  full.fullDisk = true;
  full.MakeFolder("C:\\work");
  CFakePictureDecoder decoder;
  CWallpaperConverter converter(full, decoder);
  EXPECT_EQ(converter.WriteBitmapFile(kTarget, {reinterpret_cast<const std::uint8_t*>(infoBlock.data()), 40},
                                      {reinterpret_cast<const std::uint8_t*>(pixels.data()), 4}),
            BitmapWrite::kFileFailed);
  EXPECT_EQ(full.removed, std::vector<std::string>{kTarget});
}

// The picture is opened and its first 2048 bytes (then zeros) shown to the decoder; what the
// decoder hands back is written as a bitmap file, or its failure reported.
TEST(PluginDecoding, ShowsTheDecoderThePictureAndWritesWhatItHandsBack) {
  const std::string picture = "C:\\pictures\\a.jpg";
  const std::string target = "C:\\zel\\aaa.bmp";
  const std::string folder = "C:\\zel\\plugins\\";
  // Longer than the 2048 bytes that are shown, so passing the whole file, or a different part of
  // it, is noticed in the comparison of the heads.
  std::string big(3000, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
  // A bit count of 7 is none the writer accepts. The decoder's success must therefore not be taken
  // as proof that its blocks can be written.
  Info bad;
  bad.bitCount = 7;
  struct Case {
    const char* name;
    std::string file;  // the picture's bytes; empty: no picture at that path
    bool decodes;
    std::string info, pixels;  // the blocks the decoder hands back
    const char* target;
    PluginDecode result;
    // Whether the decoder should have been called at all. A picture that cannot be opened has to
    // be reported before any plug-in is asked.
    bool asked;
  } cases[] = {
      {"a missing picture is not shown to the decoder", "", true, Info().Bytes(), Bytes({1, 2, 3, 0}), target.c_str(),
       PluginDecode::kPictureUnreadable, false},
      {"no plug-in decodes it", "JFIF", false, "", "", target.c_str(), PluginDecode::kNotDecoded, true},
      {"decoded and written", "JFIF", true, Info().Bytes(), Bytes({1, 2, 3, 0}), target.c_str(), PluginDecode::kWritten,
       true},
      {"a long picture shows its head only", big, true, Info().Bytes(), Bytes({1, 2, 3, 0}), target.c_str(),
       PluginDecode::kWritten, true},
      {"decoded blocks the writer refuses", "JFIF", true, bad.Bytes(), Bytes({1, 2, 3, 0}), target.c_str(),
       PluginDecode::kBadBlocks, true},
      {"decoded, but the target cannot be created", "JFIF", true, Info().Bytes(), Bytes({1, 2, 3, 0}),
       "C:\\missing\\aaa.bmp", PluginDecode::kFileFailed, true},
  };
  for (const Case& c : cases) {
    CFakeSystem system;
    system.MakeFolder("C:\\zel");
    // The picture is left out for the empty string, which gives the unreadable case. An existing
    // file of zero bytes is not covered here.
    if (!c.file.empty()) system.WriteFile(picture, c.file);
    CFakePictureDecoder decoder;
    decoder.decodes = c.decodes;
    decoder.info = c.info;
    decoder.pixels = c.pixels;
    CWallpaperConverter converter(system, decoder);
    EXPECT_EQ(converter.DecodeWithPlugin(picture, c.target, folder), c.result) << c.name;
    // Stops the test when the count is wrong, because the checks below read `requests[0]` and
    // would go past the end of an empty list.
    ASSERT_EQ(decoder.requests.size(), c.asked ? 1u : 0u) << c.name;
    if (c.asked) {
      // For "JFIF" the expected head is those 4 bytes followed by 2044 zeros; for the long picture
      // it is cut at 2048. The buffer has the same length either way, and its unused part must not
      // hold leftovers.
      std::string head = c.file.substr(0, 2048);
      head.resize(2048, '\0');
      EXPECT_EQ(decoder.requests[0].picture, picture) << c.name;
      EXPECT_EQ(std::string(decoder.requests[0].head.begin(), decoder.requests[0].head.end()), head) << c.name;
      EXPECT_EQ(decoder.requests[0].pluginFolder, folder) << c.name;
    }
    const bool written = c.result == PluginDecode::kWritten;
    // Checks both directions: a failure leaves no file at the target, and success without a file
    // would be caught too.
    EXPECT_EQ(system.Exists(c.target), written) << c.name;
    if (written) {
      // The size field is 14 + 40 + 4 = 58 and the pixel offset 54. Both come from the writer,
      // since the decoder hands over the two blocks without a file header.
      EXPECT_EQ(system.ReadFile(c.target), "BM" + Le32(14 + 40 + 4) + Le32(0) + Le32(14 + 40) + c.info + c.pixels) << c.name;
    }
  }
}

TEST(ResolvePicture, FindsThePictureOrTheBaseWallpaperWithTheirSpellingOnDisk) {
  CFakeSystem system;
  // Stored with capitals in the extension, so a result that merely repeats the requested spelling
  // differs from the one on disk.
  system.WriteFile("C:\\pics\\Summer.BMP", "BM");
  system.WriteFile("C:\\zel\\data\\common.bmp", "BM");
  // A folder whose name looks like a bitmap: finding an entry of that name is not enough, it has
  // to be a file.
  system.MakeFolder("C:\\pics\\folder.bmp");
  const std::string base = "C:\\zel\\data\\common.bmp";
  struct Case {
    const char* what;
    std::string picture, base;
    // Empty when neither path leads to a file, so a caller has to test for that before using the
    // path. The base is looked up just as the picture is and not returned unchecked.
    std::optional<std::string> resolved;
  } cases[] = {
      {"exists", "C:\\pics\\Summer.BMP", base, "C:\\pics\\Summer.BMP"},
      {"other letter case", "C:\\pics\\summer.bmp", base, "C:\\pics\\Summer.BMP"},
      {"wildcard stands for the first match", "C:\\pics\\sum*.bmp", base, "C:\\pics\\Summer.BMP"},
      {"missing gives the base", "C:\\pics\\winter.bmp", base, base},
      {"missing folder gives the base", "C:\\nowhere\\summer.bmp", base, base},
      {"a folder is no picture", "C:\\pics\\folder.bmp", base, base},
      {"empty gives the base", "", base, base},
      {"both missing give nothing", "C:\\pics\\winter.bmp", "C:\\zel\\data\\gone.bmp", std::nullopt},
  };
  CFakePictureDecoder decoder;
  CWallpaperConverter converter(system, decoder);
  for (const Case& c : cases) {
    EXPECT_EQ(converter.ResolvePicture(c.picture, c.base), c.resolved) << c.what;
  }
}

// The BMP Suite: good files convert (the OS/2 core header excepted), questionable ones convert
// or are refused, bad ones are refused or give a bounded result, doubled and undoubled.
TEST_F(Converter, BmpSuiteFilesConvertOrAreRefused) {
  struct Case {
    const char* file;
    // Kept apart because the run-length files convert undoubled but are refused doubled. For the
    // other files listed the two results agree.
    bool undoubled, doubled;  // ConvertBitmap's result
  } cases[] = {
      {"g/pal1.bmp", true, true}, {"g/pal1bg.bmp", true, true}, {"g/pal1wb.bmp", true, true}, {"g/pal4.bmp", true, true},
      {"g/pal4rle.bmp", true, false}, {"g/pal8-0.bmp", true, true}, {"g/pal8.bmp", true, true}, {"g/pal8nonsquare.bmp", true, true},
      {"g/pal8os2.bmp", false, false}, {"g/pal8rle.bmp", true, false}, {"g/pal8topdown.bmp", true, true}, {"g/pal8v4.bmp", true, true},
      {"g/pal8v5.bmp", true, true}, {"g/pal8w124.bmp", true, true}, {"g/pal8w125.bmp", true, true}, {"g/pal8w126.bmp", true, true},
      {"g/rgb16-565.bmp", true, true}, {"g/rgb16-565pal.bmp", true, true}, {"g/rgb16.bmp", true, true}, {"g/rgb24.bmp", true, true},
      {"g/rgb24pal.bmp", true, true}, {"g/rgb32.bmp", true, true}, {"g/rgb32bf.bmp", true, true},
      {"q/pal2.bmp", false, false}, {"q/pal8offs.bmp", true, true}, {"q/pal8os2v2-16.bmp", false, false}, {"q/pal8os2v2.bmp", false, false},
      {"q/pal8oversizepal.bmp", true, true}, {"q/pal8rletrns.bmp", true, false}, {"q/rgb24jpeg.bmp", false, false},
      {"q/rgb24largepal.bmp", true, true}, {"q/rgb24png.bmp", false, false}, {"q/rgb32bf-xbgr.bmp", true, true}, {"q/rgb32h52.bmp", true, true},
      {"q/rgba32.bmp", true, true}, {"q/rgba32abf.bmp", false, false}, {"q/rgba32h56.bmp", true, true},
      {"b/badbitcount.bmp", false, false}, {"b/badbitssize.bmp", false, false}, {"b/baddens1.bmp", true, true}, {"b/baddens2.bmp", true, true},
      {"b/badfilesize.bmp", true, true}, {"b/badheadersize.bmp", false, false}, {"b/badpalettesize.bmp", true, true},
      {"b/badplanes.bmp", true, true}, {"b/badrle.bmp", true, false}, {"b/badwidth.bmp", false, false}, {"b/pal8badindex.bmp", true, true},
      {"b/reallybig.bmp", false, false}, {"b/rletopdown.bmp", false, false}, {"b/shortfile.bmp", false, false},
  };
  for (const Case& c : cases) {
    std::FILE* in = std::fopen((std::string(ZEL_TESTDATA_DIR) + "/bmpsuite/" + c.file).c_str(), "rb");
    ASSERT_NE(in, nullptr) << c.file;
    std::string source;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) source.append(buffer, got);
    std::fclose(in);
    for (int doubling : {0, 1}) {
      // Restored for each attempt, since a successful undoubled conversion would otherwise leave
      // its own output in place for the doubled one.
      m_system.WriteFile(m_converter.GetTempPath(), "OLD");
      const bool converted = Convert(source, doubling, 0, 50);
      EXPECT_EQ(converted, doubling ? c.doubled : c.undoubled) << c.file << (doubling ? " doubled" : "");
      const std::string out = Output();
      // A refused file has no new header to examine, so the field checks below are skipped once
      // the old content is confirmed.
      if (!converted) {
        EXPECT_EQ(out, "OLD") << c.file;
        continue;
      }
      // The written length is the size field; the pixels are the (doubled) image size.
      const std::uint32_t offset = testing::Get32(source, 10);
      // Has to hold before the subtraction further down: both values are unsigned, and a file
      // shorter than its offset would give a huge pixel length. The offset is the source's,
      // because whatever stands between header and pixels is kept at its full length.
      ASSERT_GE(out.size(), offset) << c.file;
      EXPECT_EQ(testing::Get32(out, 2), out.size()) << c.file;
      EXPECT_EQ(testing::Get32(out, 10), offset) << c.file;
      // Offset 34 is the image size field. Sources may leave it 0, so this also checks that the
      // real length was filled in.
      EXPECT_EQ(out.size() - offset, testing::Get32(out, 14 + 20)) << c.file;
      EXPECT_EQ(testing::Get32(out, 14 + 4), testing::Get32(source, 14 + 4) * (doubling ? 2 : 1)) << c.file;
      // Doubling at most doubles the pixels and adds nothing to the headers, so no damaged size
      // field may make the output larger than twice the input.
      EXPECT_LE(out.size(), 2 * source.size()) << c.file;
    }
  }
}

}  // namespace
}  // namespace zel
