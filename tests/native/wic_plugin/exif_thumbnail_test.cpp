// The thumbnail parser over hand-made JPEG and TIFF bytes: a camera's layout in both byte orders,
// the places a thumbnail's record can differ from it, and damaged records of every kind, which
// all count as no thumbnail; the offsets found always lie within the bytes given.
#include "wic_plugin/exif_thumbnail.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tiff_bytes.h"

namespace zel::plugin {
namespace {

using namespace test;  // the TIFF byte builders

std::size_t DirectorySize(std::size_t entries) { return 2 + entries * 12 + 4; }

// A small JPEG stream: start of image, a table, the frame header, a scan and the end marker.
const std::string kThumbnailJpeg = std::string("\xFF\xD8\xFF\xDB\x00\x05\x10\x10\x10\xFF\xC0\x00\x03\x01", 14) +
                                   std::string("\xFF\xDA\x00\x02\x12\x34\xFF\xD9", 8);

// An entry value that stands for the offset at which the thumbnail's bytes start.
constexpr std::uint32_t kHere = 0xFFFFFFFFu;
// Where the second directory starts: after the header and a first directory of three entries.
constexpr std::size_t kSecondAt = 8 + 2 + 3 * 12 + 4;

// How the second directory records the thumbnail.
struct Record {
  std::vector<Entry> entries;  // in place of the usual three, when not empty
  std::string thumbnail = kThumbnailJpeg;
  std::int64_t offsetShift = 0;  // added to the recorded offset
  std::int64_t lengthShift = 0;  // added to the recorded length
  std::uint16_t offsetType = kLong;
  std::uint16_t lengthType = kLong;
};

// A TIFF structure as a camera writes it: the first directory (the picture, with its
// orientation), the second (the thumbnail's record), then the thumbnail's bytes. The offset at
// which the thumbnail starts goes to *at.
std::string CameraTiff(bool big, const Record& record, std::size_t* at = nullptr) {
  const std::vector<Entry> first = {{271, 2, 4, 0x41424300}, {274, kShort, 1, 6}, {282, kRational, 1, 0x100}};
  const std::uint32_t secondAt = static_cast<std::uint32_t>(8 + DirectorySize(first.size()));
  const std::size_t secondEntries = record.entries.empty() ? 3 : record.entries.size();
  const std::uint32_t thumbnailAt = static_cast<std::uint32_t>(secondAt + DirectorySize(secondEntries));
  std::vector<Entry> second = record.entries;
  for (Entry& e : second) {
    if (e.value == kHere) e.value = thumbnailAt;
  }
  if (second.empty()) {
    second = {{259, kShort, 1, 6},
              {513, record.offsetType, 1, static_cast<std::uint32_t>(thumbnailAt + record.offsetShift)},
              {514, record.lengthType, 1, static_cast<std::uint32_t>(record.thumbnail.size() + record.lengthShift)}};
  }
  if (at != nullptr) *at = thumbnailAt;
  return std::string(big ? "MM" : "II") + U16(big, 42) + U32(big, 8) + Directory(big, first, secondAt) +
         Directory(big, second, 0) + record.thumbnail;
}

std::string Segment(unsigned marker, const std::string& payload) {
  return std::string{'\xFF', static_cast<char>(marker)} + U16(kBig, static_cast<unsigned>(payload.size() + 2)) + payload;
}
const std::string kSoi("\xFF\xD8", 2);
const std::string kJfif = Segment(0xE0, std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));
const std::string kImage = Segment(0xDB, std::string(65, '\x10')) + Segment(0xC0, std::string(15, '\x01')) +
                           Segment(0xDA, std::string(10, '\x00')) + std::string("\x12\x34\xFF\x00\x56\xFF\xD9", 7);
const std::string kExifHeader("Exif\0\0", 6);

// The photo around a TIFF structure, and where that structure starts in it.
std::string CameraJpeg(const std::string& tiff, std::size_t* tiffAt = nullptr) {
  const std::string before = kSoi + kJfif;
  if (tiffAt != nullptr) *tiffAt = before.size() + 4 + kExifHeader.size();
  return before + Segment(0xE1, kExifHeader + tiff) + kImage;
}

bool Find(const std::string& bytes, ExifThumbnail* found) {
  return FindExifThumbnail(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), found);
}

TEST(PluginExifThumbnail, FindsACamerasThumbnailInJpegAndTiffInBothByteOrders) {
  for (bool big : {kBig, kLittle}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    std::size_t inTiff = 0, tiffAt = 0;
    const std::string tiff = CameraTiff(big, Record{}, &inTiff);
    ExifThumbnail found;
    ASSERT_TRUE(Find(tiff + std::string(200, '\x55'), &found)) << "TIFF file";
    EXPECT_EQ(found.offset, inTiff);
    EXPECT_EQ(found.size, kThumbnailJpeg.size());

    const std::string jpeg = CameraJpeg(tiff, &tiffAt);
    ASSERT_TRUE(Find(jpeg, &found)) << "JPEG";
    EXPECT_EQ(found.offset, tiffAt + inTiff) << "offsets count from the Exif block's TIFF header";
    EXPECT_EQ(jpeg.substr(found.offset, found.size), kThumbnailJpeg);
  }
}

TEST(PluginExifThumbnail, AcceptsTheRecordsWritersDifferIn) {
  struct Case {
    const char* name;
    Record record;
  } cases[] = {
      {"offset and length as SHORT", {{}, kThumbnailJpeg, 0, 0, kShort, kShort}},
      {"no compression entry", {{{513, kLong, 1, kHere}, {514, kLong, 1, 22}}}},
      {"compression 7 (JPEG)", {{{259, kShort, 1, 7}, {513, kLong, 1, kHere}, {514, kLong, 1, 22}}}},
      {"length short of the stream's end marker", {{}, kThumbnailJpeg, 0, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExifThumbnail found;
    const std::string jpeg = CameraJpeg(CameraTiff(kLittle, c.record));
    ASSERT_TRUE(Find(jpeg, &found));
    EXPECT_EQ(jpeg.compare(found.offset, 3, "\xFF\xD8\xFF"), 0);
  }
}

TEST(PluginExifThumbnail, DamagedOrMissingRecordsGiveNoThumbnail) {
  const std::string tiff = CameraTiff(kBig, Record{});
  // The Exif segment's length covers the directories but not the thumbnail, which follows anyway.
  const std::string cutSegment = kSoi + "\xFF\xE1" + U16(kBig, 2 + 6 + static_cast<unsigned>(tiff.size() - 10)) +
                                 kExifHeader + tiff + kImage;
  const std::string noSecond = std::string("MM") + U16(kBig, 42) + U32(kBig, 8) +
                               Directory(kBig, {{274, kShort, 1, 6}}, 0) + kThumbnailJpeg;
  const std::string selfLink = std::string("II") + U16(kLittle, 42) + U32(kLittle, 8) +
                               Directory(kLittle, {{274, kShort, 1, 6}}, 8) + kThumbnailJpeg;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"no second directory", noSecond},
      {"second directory is the first", selfLink},
      {"second directory beyond the end", tiff.substr(0, kSecondAt)},
      {"second directory cut short", tiff.substr(0, kSecondAt + 20)},
      {"offset entry missing", CameraTiff(kBig, {{{259, kShort, 1, 6}, {514, kLong, 1, 22}}})},
      {"length entry missing", CameraTiff(kBig, {{{259, kShort, 1, 6}, {513, kLong, 1, kHere}}})},
      {"uncompressed thumbnail (strips)", CameraTiff(kBig, {{{259, kShort, 1, 1}, {513, kLong, 1, kHere}, {514, kLong, 1, 22}}})},
      {"offset as a RATIONAL", CameraTiff(kBig, {{{513, kRational, 1, kHere}, {514, kLong, 1, 22}}})},
      {"two offsets", CameraTiff(kBig, {{{513, kLong, 2, kHere}, {514, kLong, 1, 22}}})},
      {"length 0", CameraTiff(kBig, {{{513, kLong, 1, kHere}, {514, kLong, 1, 0}}})},
      {"length past the end", CameraTiff(kBig, {{}, kThumbnailJpeg, 0, 1})},
      {"length near 2^32", CameraTiff(kBig, {{{513, kLong, 1, kHere}, {514, kLong, 1, 0xFFFFFFF0u}}})},
      {"offset past the end", CameraTiff(kBig, {{}, kThumbnailJpeg, 1000, 0})},
      {"offset near 2^32", CameraTiff(kBig, {{{513, kLong, 1, 0xFFFFFFF0u}, {514, kLong, 1, 22}}})},
      {"offset off the stream's start", CameraTiff(kBig, {{}, kThumbnailJpeg, 1, -1})},
      {"not a JPEG stream", CameraTiff(kBig, {{}, std::string(22, '\x42')})},
      {"JPEG: thumbnail past the Exif block", cutSegment},
      {"JPEG: Exif block only after the compressed data", kSoi + kJfif + kImage + Segment(0xE1, kExifHeader + tiff)},
      {"JPEG without an Exif block", kSoi + kJfif + kImage},
      {"PNG", std::string("\x89PNG\r\n\x1A\n", 8) + tiff},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    ExifThumbnail found;
    EXPECT_FALSE(Find(c.bytes, &found)) << c.name;
    if (c.bytes.size() > 2 && c.bytes[0] != '\xFF') {
      EXPECT_FALSE(Find(CameraJpeg(c.bytes), &found)) << c.name << ", in a JPEG's Exif block";
    }
  }
  ExifThumbnail found;
  EXPECT_FALSE(FindExifThumbnail(nullptr, 10, &found));
  // The same records undamaged, so the refusals above are about the damage.
  EXPECT_TRUE(Find(tiff, &found));
  EXPECT_TRUE(Find(CameraJpeg(tiff), &found));
}

}  // namespace
}  // namespace zel::plugin
