// The orientation parser over hand-made JPEG and TIFF bytes: both byte orders, the places an Exif
// block can sit in a JPEG, and damaged records of every kind, which all count as upright (1).
#include "wic_plugin/exif_orientation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tiff_bytes.h"

namespace zel::plugin {
namespace {

using namespace test;  // the TIFF byte builders

// The well-formed entry is tag 274 with type SHORT and count 1; the damage cases below change its
// type, count or value one at a time.
Entry Orientation(unsigned value) { return {274, kShort, 1, value}; }

// A TIFF structure whose first directory starts at directoryOffset (padding before it).
std::string Tiff(bool big, const std::vector<Entry>& entries, std::uint32_t directoryOffset = 8, std::uint32_t next = 0) {
  // The header takes 8 bytes: two for the byte order mark, two for the number 42 and four for the
  // directory offset.
  std::string bytes = std::string(big ? "MM" : "II") + U16(big, 42) + U32(big, directoryOffset);
  // The default offset 8 equals the header's size, so nothing is added; 40 adds 32 zero bytes. The
  // comparison keeps an offset below 8 from cutting the header off.
  if (directoryOffset >= bytes.size()) bytes.resize(directoryOffset, '\0');
  return bytes + Directory(big, entries, next);
}

// A typical camera directory: the orientation among other entries, in tag order.
std::string CameraTiff(bool big, unsigned orientation) {
  // The orientation is the third of five entries, so a reader has to step over two others to reach
  // it. The structure is 8 + 2 + 5 * 12 + 4 = 74 bytes long, and the value 0x100 of entry 282
  // points beyond it, which must not matter for the orientation.
  return Tiff(big, {{271, kAscii, 4, 0x41424300}, {272, kAscii, 4, 0x44454600}, Orientation(orientation),
                    {282, 5, 1, 0x100}, {296, kShort, 1, 2}});
}

// A JPEG segment's length is big-endian whatever the TIFF inside uses, and it counts its own two
// bytes but not the marker: a payload of 14 bytes records 16.
std::string Segment(unsigned marker, const std::string& payload) {
  return std::string{'\xFF', static_cast<char>(marker)} + U16(kBig, static_cast<unsigned>(payload.size() + 2)) + payload;
}
// The explicit length 6 keeps the two zero bytes, at which a plain literal would end.
std::string ExifSegment(const std::string& tiff) { return Segment(0xE1, std::string("Exif\0\0", 6) + tiff); }
const std::string kSoi("\xFF\xD8", 2);
const std::string kJfif = Segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
// Quantisation table, frame header and the start of the scan with some compressed bytes and the end.
const std::string kImage = Segment(0xDB, std::string(65, '\x10')) + Segment(0xC0, std::string(15, '\x01')) +
                           Segment(0xDA, std::string(10, '\x00')) + std::string("\x12\x34\xFF\x00\x56\xFF\xD9", 7);

int Read(const std::string& bytes) {
  return ReadExifOrientation(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The value 1 is also the answer for damaged input, so only 2 to 8 show that the entry was really
// read.
TEST(PluginExifOrientation, ReadsEveryValueInBothByteOrdersFromJpegAndTiff) {
  for (bool big : {kBig, kLittle}) {
    for (unsigned value = 1; value <= 8; ++value) {
      SCOPED_TRACE((big ? "big-endian, value " : "little-endian, value ") + std::to_string(value));
      // The 100 bytes behind the structure stand for the rest of a TIFF file; the answer must come
      // from the directory and not depend on where the data ends.
      EXPECT_EQ(Read(CameraTiff(big, value) + std::string(100, '\x77')), static_cast<int>(value)) << "TIFF file";
      EXPECT_EQ(Read(kSoi + ExifSegment(CameraTiff(big, value)) + kImage), static_cast<int>(value)) << "JPEG";
      EXPECT_EQ(Read(kSoi + kJfif + ExifSegment(CameraTiff(big, value)) + kImage), static_cast<int>(value))
          << "JPEG with JFIF first";
    }
  }
}

TEST(PluginExifOrientation, FindsTheExifBlockAmongOtherSegments) {
  // The value 6 differs both from the fallback 1 and from the 3 in the second Exif block, so a
  // result tells which block was used, if any.
  const std::string exif6 = ExifSegment(CameraTiff(kBig, 6));
  const std::string xmp = Segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>");
  struct Case {
    const char* name;
    std::string bytes;
    int expected;
  } cases[] = {
      {"after an XMP block", kSoi + xmp + exif6 + kImage, 6},
      {"after a comment and an APP2 block", kSoi + Segment(0xFE, "made by hand") + Segment(0xE2, "ICC_PROFILE") + exif6 + kImage, 6},
      {"fill bytes before its marker", kSoi + kJfif + "\xFF\xFF\xFF" + exif6 + kImage, 6},
      {"the first of two Exif blocks counts", kSoi + exif6 + ExifSegment(CameraTiff(kBig, 3)) + kImage, 6},
      {"directory after padding", kSoi + ExifSegment(Tiff(kLittle, {Orientation(8)}, 40)) + kImage, 8},
      {"directory pointing to itself as the next", kSoi + ExifSegment(Tiff(kLittle, {Orientation(5)}, 8, 8)) + kImage, 5},
      {"only after the compressed data", kSoi + kJfif + kImage + exif6, 1},
      {"no Exif block", kSoi + kJfif + xmp + kImage, 1},
      {"APP1 that is not Exif", kSoi + Segment(0xE1, std::string("Exif\0\x01", 6) + CameraTiff(kBig, 6)) + kImage, 1},
      {"Exif header in another segment", kSoi + Segment(0xE2, std::string("Exif\0\0", 6) + CameraTiff(kBig, 6)) + kImage, 1},
      {"no orientation entry", kSoi + ExifSegment(Tiff(kBig, {{271, kAscii, 4, 0x41424300}})) + kImage, 1},
      {"empty directory", kSoi + ExifSegment(Tiff(kBig, {})) + kImage, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.bytes), c.expected) << c.name;
}

// Each record breaks one thing and expects 1. Most of them still hold the value 6 somewhere, so a
// reader that skips the check in question would give itself away.
TEST(PluginExifOrientation, DamagedRecordsCountAsUpright) {
  const std::string good = CameraTiff(kLittle, 6);
  const std::string jpeg = kSoi + ExifSegment(good) + kImage;
  // The Exif segment's length covers only the header and part of the directory, although the
  // rest of the directory's bytes follow in the file.
  const std::string cutSegment =
      kSoi + "\xFF\xE1" + U16(kBig, 2 + 6 + 8 + 2 + 12) + "Exif" + std::string(2, '\0') + good + kImage;
  // Some cuts leave the orientation intact: dropping 20 of the 74 bytes keeps its entry, at bytes
  // 34 to 45, but the count of five entries no longer fits. With the offset 0xFFFFFFFE, adding the
  // two bytes of the entry count gives 2^32, which is 0 in 32-bit arithmetic, so a bounds check
  // done that way would pass.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"value 0", Tiff(kBig, {Orientation(0)})},
      {"value 9", Tiff(kBig, {Orientation(9)})},
      {"value 0xFFFF", Tiff(kLittle, {Orientation(0xFFFF)})},
      {"value as a LONG", Tiff(kBig, {{274, kLong, 1, 6}})},
      {"two values", Tiff(kBig, {{274, kShort, 2, 6}})},
      {"no values", Tiff(kLittle, {{274, kShort, 0, 6}})},
      {"mixed byte order mark", "IM" + good.substr(2)},
      {"wrong magic number", "II" + U16(kLittle, 43) + good.substr(4)},
      {"TIFF header cut short", good.substr(0, 7)},
      {"directory beyond the end", "MM" + U16(kBig, 42) + U32(kBig, 100) + Directory(kBig, {Orientation(6)})},
      {"directory offset 0 (into the header)", "II" + U16(kLittle, 42) + U32(kLittle, 0) + Directory(kLittle, {Orientation(6)})},
      {"directory offset near 2^32", "MM" + U16(kBig, 42) + U32(kBig, 0xFFFFFFFE) + Directory(kBig, {Orientation(6)})},
      {"entry count beyond the end", good.substr(0, good.size() - 20)},
      {"entry count cut off", good.substr(0, 9)},
      {"JPEG cut inside the Exif block", jpeg.substr(0, 2 + 4 + 6 + 20)},
      {"JPEG Exif segment shorter than its directory", cutSegment},
      {"JPEG segment length 0", kSoi + "\xFF\xE1" + U16(kBig, 0) + ExifSegment(good).substr(4) + kImage},
      {"JPEG segment length beyond the file", kSoi + "\xFF\xE1\xFF\xF0" + ExifSegment(good).substr(4)},
      {"JPEG garbage between segments", kSoi + kJfif + "junk" + ExifSegment(good) + kImage},
      {"JPEG start marker only", kSoi},
      {"JPEG start marker and a lone 0xFF", kSoi + "\xFF"},
      {"PNG", std::string("\x89PNG\r\n\x1A\n", 8) + good},
      {"Exif block without a JPEG around it", ExifSegment(good)},
      {"empty", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.bytes), 1) << c.name;
  EXPECT_EQ(ReadExifOrientation(nullptr, 0), 1);
  // A null pointer has to be refused for itself here, since the size of 100 would pass a length
  // check.
  EXPECT_EQ(ReadTiffOrientation(nullptr, 100), 1);
  // The same directory undamaged, so the refusals above are about the damage.
  EXPECT_EQ(Read(good), 6);
  // This also shows that the segment and image bytes around the structure are sound, which the
  // JPEG cases above rely on.
  EXPECT_EQ(Read(jpeg), 6);
}

}  // namespace
}  // namespace zel::plugin
