// The window-free parts of the bundled image plug-in: signatures, the row layout and its limits,
// the in-place row rewriting, and the information texts.
#include "wic_plugin/picture_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zel::plugin {
namespace {

// Every row is passed with its own length, so the short rows also check that a signature is not
// matched beyond the bytes given.
TEST(PluginSignature, RecognisesEachFormatByItsFirstBytes) {
  struct Case {
    const char* name;
    // A plain literal ends at its first zero byte, so the JFIF row holds 4 bytes and the PNG row
    // just the 8 of the signature. The TIFF rows state their length because zero bytes are part of
    // what is matched.
    std::string head;
    Signature expected;
  } cases[] = {
      {"JPEG JFIF", "\xFF\xD8\xFF\xE0\x00\x10JFIF", Signature::kJpeg},
      {"JPEG Exif", "\xFF\xD8\xFF\xE1", Signature::kJpeg},
      {"PNG", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR", Signature::kPng},
      {"GIF87a", "GIF87a", Signature::kGif},
      {"GIF89a", "GIF89a", Signature::kGif},
      {"TIFF little-endian", std::string("II*\0\x08\0\0\0", 8), Signature::kTiff},
      {"TIFF big-endian", std::string("MM\0*\0\0\0\x08", 8), Signature::kTiff},
      {"JPEG cut short", "\xFF\xD8", Signature::kNone},
      {"PNG with text line ends", "\x89PNG\n\n\x1A\n", Signature::kNone},  // damaged by a text transfer
      {"GIF other version", "GIF88a", Signature::kNone},
      {"TIFF mixed order", std::string("IM*\0", 4), Signature::kNone},
      {"bitmap", "BM6\0\0\0", Signature::kNone},
      {"text", "Hello, world", Signature::kNone},
      {"zero-filled", std::string(2048, '\0'), Signature::kNone},
      {"empty", "", Signature::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SniffSignature(reinterpret_cast<const unsigned char*>(c.head.data()), c.head.size()), c.expected)
        << c.name;
  }
  // Only the bytes that are there count: a PNG signature of which the caller passes 7 bytes.
  EXPECT_EQ(SniffSignature(reinterpret_cast<const unsigned char*>("\x89PNG\r\n\x1A\n"), 7), Signature::kNone);
  // No bytes at all is an ordinary answer of kNone, even with a null pointer.
  EXPECT_EQ(SniffSignature(nullptr, 0), Signature::kNone);
}

// A row's bytes are rounded up to a multiple of four: 37 pixels at 24 bits take 111 bytes and a
// stride of 112. The limit counts pixels, not bytes: 16384 * 16384 is 2^28, accepted here at 32
// bits, and 2^28 x 1 is accepted at 24.
TEST(PluginRowLayout, PadsRowsToFourBytesAndRefusesWhatCannotBeHeld) {
  struct Case {
    std::uint32_t width, height;
    unsigned bitCount;
    bool ok;
    std::uint32_t stride, imageSize;
  } cases[] = {
      {37, 23, 24, true, 112, 112 * 23},  // 111 bytes of pixels, one of padding
      {37, 23, 32, true, 148, 148 * 23},
      {1, 1, 24, true, 4, 4},
      {4, 2, 24, true, 12, 24},
      {1920, 1080, 24, true, 5760, 5760 * 1080},
      {16384, 16384, 32, true, 65536, 1u << 30},  // exactly the pixel limit
      {16385, 16384, 32, false, 0, 0},            // one column more
      {1u << 28, 1, 24, true, ((3u << 28) + 3) / 4 * 4, ((3u << 28) + 3) / 4 * 4},
      {(1u << 28) + 1, 1, 24, false, 0, 0},
      {70000, 70000, 32, false, 0, 0},            // stride * height overflows 32 bits
      {0xFFFFFFFFu, 0xFFFFFFFFu, 32, false, 0, 0},
      {0, 10, 24, false, 0, 0},
      {10, 0, 24, false, 0, 0},
      {10, 10, 8, false, 0, 0},
      {10, 10, 16, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.bitCount));
    // The layout starts with values no row expects, so a call that succeeds without filling it in
    // is noticed.
    RowLayout layout = {12345, 67890};
    EXPECT_EQ(ComputeRowLayout(c.width, c.height, c.bitCount, &layout), c.ok);
    // For a refused size only the return value is checked; what the layout then holds is left
    // open.
    if (!c.ok) continue;
    EXPECT_EQ(layout.stride, c.stride);
    EXPECT_EQ(layout.imageSize, c.imageSize);
  }
}

// width x height BGRA pixels whose bytes name their position: B = x, G = y, R = x + y, A = 255.
std::vector<unsigned char> NumberedPixels(std::uint32_t width, std::uint32_t height) {
  std::vector<unsigned char> pixels;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      pixels.push_back(static_cast<unsigned char>(x));
      pixels.push_back(static_cast<unsigned char>(y));
      // The largest sum in these tests is 36 + 22 = 58, so the position bytes do not wrap.
      pixels.push_back(static_cast<unsigned char>(x + y));
      pixels.push_back(0xFF);
    }
  }
  return pixels;
}

// The rows are packed in place. A packed row with its padding is never longer than the BGRA row, 4
// and 4 bytes for width 1 or 16 and 20 for width 5, so working from the front does not overwrite
// pixels still to be read.
TEST(PluginRows, PackingToThreeBytesKeepsEveryPixelAndZeroesThePadding) {
  // These widths give every possible padding: 1, 2, 3 and 0 bytes for the widths 1 to 4.
  for (std::uint32_t width : {1u, 2u, 3u, 4u, 5u, 37u}) {
    for (std::uint32_t height : {1u, 2u, 23u}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      std::vector<unsigned char> pixels = NumberedPixels(width, height);
      // The block is exactly as large as the BGRA rows, so a write beyond it is caught by ASan.
      PackBgraToBgr(pixels.data(), width, height);
      const std::size_t stride = (width * 3 + 3) / 4 * 4;
      for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
          const unsigned char* p = &pixels[y * stride + x * 3];
          ASSERT_EQ(p[0], x);
          ASSERT_EQ(p[1], y);
          ASSERT_EQ(p[2], static_cast<unsigned char>(x + y));
        }
        // The padding lies where BGRA bytes were before, so it is zero only if the packing clears
        // it.
        for (std::size_t pad = width * 3; pad < stride; ++pad) ASSERT_EQ(pixels[y * stride + pad], 0);
      }
    }
  }
}

// The heights include no rows at all, a single row, and odd counts, whose middle row has to stay
// in place.
TEST(PluginRows, FlippingReversesTheRowOrder) {
  for (std::uint32_t height : {0u, 1u, 2u, 3u, 4u, 23u}) {
    SCOPED_TRACE(height);
    const std::size_t stride = 12;
    std::vector<unsigned char> rows(stride * height);
    // Row 2, column 5 holds 2 * 16 + 5 = 37. A stride of 12 stays below 16, so neighbouring rows
    // share no values.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<unsigned char>(i / stride * 16 + i % stride);
    const std::vector<unsigned char> original = rows;
    FlipRows(rows.data(), stride, height);
    for (std::uint32_t y = 0; y < height; ++y) {
      EXPECT_EQ(std::memcmp(&rows[y * stride], &original[(height - 1 - y) * stride], stride), 0) << "row " << y;
    }
  }
}

TEST(PluginRows, OpaqueOnlyWhenEveryAlphaIsFull) {
  std::vector<unsigned char> pixels = NumberedPixels(5, 3);
  // The second argument counts pixels, 5 * 3 = 15, not bytes.
  EXPECT_TRUE(AllOpaque(pixels.data(), 15));
  // The first, a middle and the last pixel, so that a loop which starts late or stops early is
  // found.
  for (std::size_t pixel : {0u, 7u, 14u}) {
    std::vector<unsigned char> changed = pixels;
    changed[pixel * 4 + 3] = 0xFE;
    EXPECT_FALSE(AllOpaque(changed.data(), 15)) << "pixel " << pixel;
  }
  // A colour byte of 0 is no transparency.
  pixels[0] = pixels[1] = pixels[2] = 0;
  EXPECT_TRUE(AllOpaque(pixels.data(), 15));
}

// The result is the number of characters written without the terminating zero, and 0 both for an
// unknown number and for a buffer that cannot be used.
TEST(PluginInfo, AnswersByNumberAndNeverWritesPastTheBuffer) {
  char buffer[128];
  EXPECT_EQ(CopyPluginInfo(0, buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "00IN");
  for (int number : {1, 2, 3}) {
    const int length = CopyPluginInfo(number, buffer, sizeof buffer);
    EXPECT_GT(length, 0) << number;
    EXPECT_EQ(static_cast<std::size_t>(length), std::strlen(buffer)) << number;
  }
  // The loop left the text of number 3 in the buffer, so number 2 is fetched again.
  CopyPluginInfo(2, buffer, sizeof buffer);
  EXPECT_NE(std::strstr(buffer, "*.jpg"), nullptr);
  for (int number : {-1, 4, 5, 1000}) EXPECT_EQ(CopyPluginInfo(number, buffer, sizeof buffer), 0) << number;

  // One byte always goes to the terminating zero: 5 bytes hold all of "00IN", 4 hold "00I", and 1
  // holds an empty string with the result 0.
  struct Case {
    int bufferLength;
    int expected;
    const char* text;
  } cases[] = {{5, 4, "00IN"}, {4, 3, "00I"}, {2, 1, "0"}, {1, 0, ""}};
  for (const Case& c : cases) {
    std::vector<char> exact(c.bufferLength);  // ASan catches a write past it
    EXPECT_EQ(CopyPluginInfo(0, exact.data(), c.bufferLength), c.expected);
    EXPECT_STREQ(exact.data(), c.text);
  }
  EXPECT_EQ(CopyPluginInfo(0, buffer, 0), 0);
  // The length is signed, so a negative one must be refused before it can turn into a huge
  // unsigned size.
  EXPECT_EQ(CopyPluginInfo(0, buffer, -3), 0);
  EXPECT_EQ(CopyPluginInfo(0, nullptr, 10), 0);
}

}  // namespace
}  // namespace zel::plugin
