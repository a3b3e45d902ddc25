// A decoded picture converted straight from the decoder's blocks against the way through the
// plug-in output bitmap (the blocks written as a file, then converted or rendered from it): the
// temporary bitmap must be byte for byte the same for every display position, bit depth and
// brightness, and the outcome the same where either way refuses the picture.
#include "picture/wallpaper_converter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/bitmap_builder.h"
#include "picture/bitmap_file.h"
#include "picture/bitmap_layout.h"
#include "picture/display_position.h"
#include "picture/picture_renderer.h"
#include "support/fake_picture_decoder.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakePictureDecoder;
using testing::CFakeSystem;
using testing::Entry;
using testing::Info;
using testing::Le32;

constexpr char kPicture[] = "C:\\pictures\\photo.jpg";
constexpr char kFolder[] = "C:\\zel\\plugins\\";
constexpr char kOutput[] = "C:\\zel\\aaa.bmp";
constexpr char kOld[] = "the previous wallpaper";

// A colour table of n entries, each a different colour, reserved byte 0x5A.
std::string Table(int n) {
  std::string table;
  for (int i = 0; i < n; ++i) {
    table += Entry(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i * 11), static_cast<std::uint8_t>(i * 5), 0x5A);
  }
  return table;
}

// Pixel bytes from a fixed sequence; every fourth byte of a 32-bit picture is alpha, set as asked.
std::string Pixels(std::size_t n, std::uint32_t seed, int alphaEvery = 0, int alphaValue = 0) {
  std::string pixels(n, '\0');
  for (std::size_t i = 0; i < n; ++i) {
    pixels[i] = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 23);
    if (alphaEvery != 0 && i % 4 == 3) pixels[i] = static_cast<char>(alphaValue);
  }
  return pixels;
}

struct Picture {
  const char* name;
  std::string info;    // the information block the decoder hands back (header, table or masks, extra)
  std::string pixels;  // and its pixel block
};

Picture Make(const char* name, std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
             const std::string& table, std::uint32_t headerSize = 40, std::int64_t imageDelta = 0, int alpha = -1,
             std::size_t extraPixels = 0) {
  Info info;
  info.headerSize = headerSize;
  info.width = width;
  info.height = height;
  info.bitCount = bitCount;
  info.compression = compression;
  const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  const std::uint64_t rowBytes = RowStride(static_cast<std::uint64_t>(width), bitCount) * rows;
  info.imageSize = imageDelta == -1 ? 0 : static_cast<std::uint32_t>(static_cast<std::int64_t>(rowBytes) + imageDelta);
  std::string block = info.Bytes();
  if (compression == 3 && headerSize > 40) {
    // The bit-field masks of a longer header lie in the header itself; the writer still counts
    // the three masks' bytes after it.
    block.replace(40, table.size(), table);
    block += std::string(12, '\x77');
  } else {
    block += table;
  }
  return {name, block + "plug-in's own bytes after the table",
          Pixels(static_cast<std::size_t>(rowBytes) + extraPixels, static_cast<std::uint32_t>(width * 7 + height),
                 bitCount == 32 && alpha >= 0 ? 1 : 0, alpha)};
}

std::vector<Picture> Pictures() {
  const std::string masks565 = Le32(0xF800) + Le32(0x07E0) + Le32(0x001F);
  const std::string masks888 = Le32(0xFF0000) + Le32(0x00FF00) + Le32(0x0000FF);
  const std::string masksXbgr = Le32(0x0000FF00) + Le32(0x00FF0000) + Le32(0xFF000000u);
  return {
      Make("24 bits, a photo of several bands", 1203, 1001, 24, 0, ""),
      Make("24 bits, top-down", 301, -407, 24, 0, ""),
      Make("24 bits, image size 0, extra pixel bytes", 97, 61, 24, 0, "", 40, -1, -1, 123),
      Make("32 bits, alpha 0 everywhere (opaque), several bands", 1001, 603, 32, 0, "", 40, 0, 0),
      Make("32 bits, alpha 255 everywhere", 203, 151, 32, 0, "", 40, 0, 255),
      Make("32 bits, alpha of its own", 203, 151, 32, 0, ""),
      Make("32 bits, 8-8-8 bit fields, top-down", 157, -99, 32, 3, masks888, 40, 0, 0),
      Make("32 bits, other bit fields (widened)", 157, 99, 32, 3, masksXbgr, 40, 0, 0),
      Make("32 bits, 56-byte header with alpha mask", 157, 99, 32, 3, masks888 + Le32(0xFF000000u), 56),
      Make("16 bits 5-5-5", 211, 133, 16, 0, ""),
      Make("16 bits 5-6-5, top-down", 211, -133, 16, 3, masks565),
      Make("8 bits", 333, 251, 8, 0, Table(256)),
      Make("8 bits in a 124-byte header", 333, 251, 8, 0, Table(256), 124),
      Make("4 bits", 501, 301, 4, 0, Table(16)),
      Make("1 bit", 1001, 601, 1, 0, Table(2)),
      Make("8 bits, run-length", 64, 48, 8, 1, Table(256)),
      Make("24 bits, image size beyond the pixels", 97, 61, 24, 0, "", 40, 64),
  };
}

struct Way {
  std::string output;  // the temporary bitmap afterwards
  bool converted = false;
};

class DecodedPicture : public ::testing::Test {
 protected:
  DecodedPicture() {
    m_system.MakeFolder("C:\\zel");
    m_system.MakeFolder("C:\\pictures");
    m_system.WriteFile(kPicture, "JFIF");
    m_converter.SetTempPath("C:\\zel\\zelWP_TMP.bmp");
    m_decoder.decodes = true;
  }

  // The file way: the blocks written as the plug-in output bitmap, then that file converted.
  Way ThroughTheFile(const DisplayRow& row, int percent, const ScreenLayout& screen) {
    m_system.WriteFile(m_converter.GetTempPath(), kOld);
    Way way;
    if (m_converter.DecodeWithPlugin(kPicture, kOutput, kFolder) != PluginDecode::kWritten) return way;
    way.converted = row.placement == Placement::kByDesktop
                        ? m_converter.ConvertBitmap(kOutput, row.doubling, row.mirrorFirst, percent)
                        : m_converter.RenderBitmap(kOutput, row.doubling, row.mirrorFirst, percent, row.placement, screen);
    way.output = m_system.ReadFile(m_converter.GetTempPath());
    return way;
  }

  // The memory way, as the changer takes it.
  Way InMemory(const DisplayRow& row, int percent, const ScreenLayout& screen, PluginDecode* result) {
    m_system.WriteFile(m_converter.GetTempPath(), kOld);
    Way way;
    *result = m_converter.DecodeWithPlugin(kPicture, kFolder, [&](SourceBitmap& source) {
      return row.placement == Placement::kByDesktop
                 ? m_converter.ConvertSource(source, row.doubling, row.mirrorFirst, percent)
                 : m_converter.RenderSource(source, row.doubling, row.mirrorFirst, percent, row.placement, screen);
    });
    way.converted = *result == PluginDecode::kWritten;
    way.output = m_system.ReadFile(m_converter.GetTempPath());
    return way;
  }

  CFakeSystem m_system;
  CFakePictureDecoder m_decoder;
  CWallpaperConverter m_converter{m_system, m_decoder};
};

TEST_F(DecodedPicture, GivesTheBytesOfTheFileWayForEveryPositionBitDepthAndBrightness) {
  // A wide screen and a tall one: Fill cuts the pictures at the sides or at the top and bottom,
  // Fit leaves the background there; the small pictures are enlarged, the large ones reduced.
  const ScreenLayout screens[] = {{320, 200, 0x00336699}, {150, 410, 0x00FFFFFF}};
  for (const Picture& picture : Pictures()) {
    m_decoder.info = picture.info;
    m_decoder.pixels = picture.pixels;
    for (std::int32_t position = 0; position <= 14; ++position) {
      const DisplayRow row = DisplayRowFor(position);
      for (int percent : {100, 37, 160}) {
        for (const ScreenLayout& screen : screens) {
          // The other screens at full brightness only (the brightness is the same step on any screen),
          // and no screen where the desktop places the picture.
          if (&screen != &screens[0] && (row.placement == Placement::kByDesktop || percent != 100)) continue;
          const std::string what = std::string(picture.name) + ", position " + std::to_string(position) + ", " +
                                   std::to_string(percent) + " %, screen " + std::to_string(screen.width) + " x " +
                                   std::to_string(screen.height);
          const Way file = ThroughTheFile(row, percent, screen);
          PluginDecode result = PluginDecode::kNotDecoded;
          const Way memory = InMemory(row, percent, screen, &result);
          ASSERT_EQ(memory.converted, file.converted) << what;
          ASSERT_TRUE(memory.output == file.output) << what;
          if (!memory.converted) {
            EXPECT_EQ(result, PluginDecode::kNotConverted) << what;
          }
        }
      }
    }
  }
}

TEST_F(DecodedPicture, MostPicturesOfTheTableAreConvertedSoTheComparisonMeansSomething) {
  // The comparison above holds trivially where both ways fail: the pictures meant to convert do.
  const ScreenLayout screen{320, 200, 0};
  for (const Picture& picture : Pictures()) {
    m_decoder.info = picture.info;
    m_decoder.pixels = picture.pixels;
    const std::string name = picture.name;
    const bool runLength = name.find("run-length") != std::string::npos;
    const bool broken = name.find("beyond the pixels") != std::string::npos;
    for (std::int32_t position : {0, 3, 9, 14}) {
      PluginDecode result = PluginDecode::kNotDecoded;
      const DisplayRow row = DisplayRowFor(position);
      const bool expected = !broken && (!runLength || position == 0);
      EXPECT_EQ(InMemory(row, 100, screen, &result).converted, expected) << name << ", position " << position;
    }
  }
}

TEST_F(DecodedPicture, RefusesWhatTheWriterRefusesAndLeavesNoFileBehind) {
  Info badBits;
  badBits.bitCount = 7;
  Info shortPixels;
  shortPixels.width = 4;
  shortPixels.height = 4;
  struct Case {
    const char* name;
    bool decodes;
    std::string info, pixels;
    PluginDecode result;
  } cases[] = {
      {"no plug-in decodes it", false, "", "", PluginDecode::kNotDecoded},
      {"a bit count no bitmap has", true, badBits.Bytes(), std::string(4, '\1'), PluginDecode::kBadBlocks},
      {"fewer pixel bytes than the header describes", true, shortPixels.Bytes(), std::string(47, '\1'), PluginDecode::kBadBlocks},
      {"an information block shorter than a header", true, Info().Bytes().substr(0, 39), std::string(4, '\1'),
       PluginDecode::kBadBlocks},
      {"decoded and converted", true, Info().Bytes(), std::string(4, '\1'), PluginDecode::kWritten},
  };
  for (const Case& c : cases) {
    m_decoder.decodes = c.decodes;
    m_decoder.info = c.info;
    m_decoder.pixels = c.pixels;
    for (std::int32_t position : {2, 9}) {
      PluginDecode result = PluginDecode::kNotDecoded;
      const Way way = InMemory(DisplayRowFor(position), 100, {64, 48, 0}, &result);
      EXPECT_EQ(result, c.result) << c.name;
      EXPECT_EQ(way.output == kOld, c.result != PluginDecode::kWritten) << c.name;
      EXPECT_FALSE(m_system.Exists(kOutput)) << c.name;
    }
  }
  // A picture that cannot be opened is not shown to the decoder.
  const std::size_t asked = m_decoder.requests.size();
  EXPECT_EQ(m_converter.DecodeWithPlugin("C:\\pictures\\missing.jpg", kFolder, [](SourceBitmap&) { return true; }),
            PluginDecode::kPictureUnreadable);
  EXPECT_EQ(m_decoder.requests.size(), asked);
}

TEST(RenderBlocks, GivesTheBytesOfDoublingFirstAndRenderingAtAnyThreadCount) {
  // The renderer's own entry for blocks against the whole-picture steps it replaces.
  for (const Picture& picture : Pictures()) {
    const std::vector<std::uint8_t> info(picture.info.begin(), picture.info.end());
    const ByteBlock pixels{reinterpret_cast<const std::uint8_t*>(picture.pixels.data()), picture.pixels.size()};
    for (bool doubling : {false, true}) {
      for (bool mirrorFirst : {false, true}) {
        if (!doubling && mirrorFirst) continue;
        CFakeSystem system;
        CFakePictureDecoder decoder;
        CWallpaperConverter converter(system, decoder);
        InMemoryBitmap whole;
        whole.info = info;
        whole.pixels.assign(picture.pixels.begin(), picture.pixels.end());
        bool expectedOk = !doubling || converter.DoubleWidth(whole, mirrorFirst);
        RenderedPicture expected;
        expectedOk = expectedOk && CPictureRenderer::Render(whole, Placement::kFill, {200, 150, 0x123456}, &expected, 1);
        for (unsigned threads : {1u, 3u}) {
          RenderedPicture rendered;
          const bool ok = CPictureRenderer::RenderBlocks(info, pixels, doubling, mirrorFirst, Placement::kFill,
                                                         {200, 150, 0x123456}, &rendered, threads);
          ASSERT_EQ(ok, expectedOk) << picture.name << (doubling ? ", doubled" : "");
          if (ok) {
            ASSERT_TRUE(rendered.rows == expected.rows) << picture.name << (doubling ? ", doubled" : "");
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zel
