// The header reader behind GetPictureInfo over hand-made JPEG, PNG and GIF bytes: what each form
// answers, the orientation's swap, and every header it must leave to the imaging component
// (other forms, values a decoder refuses, damage, and every cut before the header's end).
#include "wic_plugin/picture_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zel::plugin {
namespace {

// High byte first, as JPEG and PNG store numbers: 300 is 0x012C and becomes 01 2C. GIF needs Le16
// instead.
std::string Be16(unsigned v) { return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }
std::string Be32(std::uint32_t v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }
std::string Le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

bool Read(const std::string& bytes, PictureHeader* header) {
  // An exactly sized copy, so that a read past the end is caught by the sanitizers.
  const std::vector<unsigned char> copy(bytes.begin(), bytes.end());
  return ReadPictureHeader(copy.data(), copy.size(), header);
}

// --- JPEG ---

std::string Segment(unsigned marker, const std::string& payload) {
  // The length field counts itself and the payload but not the marker, hence the 2 added.
  return std::string{'\xFF', static_cast<char>(marker)} + Be16(static_cast<unsigned>(payload.size() + 2)) + payload;
}
// Unit 1 means dots per inch, 2 dots per centimetre, and 0 that x and y are only an aspect ratio.
// With the two zero bytes for an absent thumbnail the payload is 14 bytes.
std::string Jfif(unsigned unit, unsigned x, unsigned y) {
  return Segment(0xE0, std::string("JFIF\0\x01\x02", 7) + static_cast<char>(unit) + Be16(x) + Be16(y) + std::string(2, '\0'));
}
std::string Frame(unsigned marker, unsigned width, unsigned height, unsigned components, unsigned precision = 8) {
  // Height comes before width in a frame header. The payload is 6 bytes and 3 for each component,
  // so 15 for a colour picture.
  std::string payload = std::string(1, static_cast<char>(precision)) + Be16(height) + Be16(width) +
                        static_cast<char>(components);
  // Each component has its number, counted from 1, its sampling factors (1 x 1) and its
  // quantisation table.
  for (unsigned i = 0; i < components; ++i) payload += std::string{static_cast<char>(i + 1), '\x11', '\0'};
  return Segment(marker, payload);
}
std::string Quantisation() { return Segment(0xDB, std::string(65, '\x10')); }
// The scan header lists one component whatever the frame declares, which JPEG allows.
std::string Scan() { return Segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6)); }
// An Exif block whose TIFF structure holds only the orientation.
std::string Exif(unsigned orientation) {
  // A big-endian structure with its directory at offset 8 and one entry: tag 0x0112 (274), SHORT,
  // count 1. The value fills two of the four value bytes; the six zeros are the other two and the
  // offset of the next directory, 0 for none.
  return Segment(0xE1, std::string("Exif\0\0MM\0\x2A\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24) + Be16(orientation) +
                           std::string(6, '\0'));
}
// Compressed data and the end, after the header.
const std::string kData = std::string("\x12\x34\x56\x78\xFF\x00\x9A", 7) + "\xFF\xD9";

// The segments passed in must include the scan header, because the compressed data follows them
// directly.
std::string Jpeg(const std::string& segments) { return "\xFF\xD8" + segments + kData; }
std::string Photo(unsigned width, unsigned height) {
  return Jpeg(Jfif(1, 72, 72) + Quantisation() + Frame(0xC0, width, height, 3) + Scan());
}

// The bits per pixel are 8 for each component: 24 for three, 8 for grey and 32 for four. The width
// and height are 16-bit fields, and the CMYK row uses their largest value.
TEST(PictureHeader, JpegFormsGiveSizeAndDecodersBitsPerPixel) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t width, height;
    short bits;
  };
  const Case cases[] = {
      {"baseline colour", Photo(6000, 4000), 6000, 4000, 24},
      {"extended", Jpeg(Quantisation() + Frame(0xC1, 37, 23, 3) + Scan()), 37, 23, 24},
      {"progressive", Jpeg(Quantisation() + Frame(0xC2, 37, 23, 3) + Scan()), 37, 23, 24},
      {"grey", Jpeg(Frame(0xC0, 640, 480, 1) + Scan()), 640, 480, 8},
      {"CMYK", Jpeg(Segment(0xEE, "Adobe\0\0\0\0\0\0\x02") + Frame(0xC0, 1, 65535, 4) + Scan()), 1, 65535, 32},
      // Tables and fill bytes between the segments, an ICC profile and comments before the frame.
      {"fill bytes and tables",
       Jpeg(Segment(0xE2, "ICC_PROFILE" + std::string(3000, 'p')) + Segment(0xFE, "comment") + "\xFF\xFF" +
            Segment(0xC4, std::string(30, '\0')) + Frame(0xC0, 37, 23, 3) + Segment(0xDD, Be16(4)) + Scan()),
       37, 23, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHeader header = {};
    ASSERT_TRUE(Read(c.bytes, &header));
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.bitsPerPixel, c.bits);
    // None of these pictures has an Exif block, and that counts as upright.
    EXPECT_EQ(header.orientation, 1);
  }
}

// Densities per centimetre are multiplied by 2.54: 40 gives 101.6 and 20 gives 50.8. They are
// compared through DensityField, which rounds them to whole numbers.
TEST(PictureHeader, JpegResolutionIsTheJfifBlocksOr96) {
  struct Case {
    const char* name;
    std::string jfif;
    std::uint16_t x, y;
  };
  const Case cases[] = {
      {"dots per inch", Jfif(1, 300, 150), 300, 150},
      {"dots per centimetre", Jfif(2, 40, 20), 102, 51},  // 101.6 and 50.8
      {"aspect ratio only", Jfif(0, 1, 1), 96, 96},
      {"no JFIF block", "", 96, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHeader header = {};
    ASSERT_TRUE(Read(Jpeg(c.jfif + Frame(0xC0, 37, 23, 3) + Scan()), &header));
    EXPECT_EQ(DensityField(header.dpiX), c.x);
    EXPECT_EQ(DensityField(header.dpiY), c.y);
  }
}

// The size and resolutions of the upright picture: swapped for the quarter turns (5 to 8).
TEST(PictureHeader, OrientationSwapsWidthHeightAndResolutionForQuarterTurns) {
  for (unsigned orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE(orientation);
    PictureHeader header = {};
    // The Exif block comes before the JFIF block here, so this also checks that the resolution is
    // found in that order.
    ASSERT_TRUE(Read(Jpeg(Exif(orientation) + Jfif(1, 300, 150) + Frame(0xC0, 6000, 4000, 3) + Scan()), &header));
    EXPECT_EQ(header.orientation, static_cast<int>(orientation));
    // Reading reports the orientation but leaves the size as stored; the swap is made only by
    // UprightPictureHeader, so a caller that needs the upright size has to call it.
    EXPECT_EQ(header.width, 6000u) << "the stored picture";
    const PictureHeader upright = UprightPictureHeader(header);
    // For orientation 6, 6000 x 4000 at 300 x 150 becomes 4000 x 6000 at 150 x 300. The values 2
    // to 4 mirror or turn by half and keep both.
    const bool swapped = orientation >= 5;
    EXPECT_EQ(upright.width, swapped ? 4000u : 6000u);
    EXPECT_EQ(upright.height, swapped ? 6000u : 4000u);
    EXPECT_EQ(DensityField(upright.dpiX), swapped ? 150 : 300);
    EXPECT_EQ(DensityField(upright.dpiY), swapped ? 300 : 150);
    EXPECT_EQ(upright.bitsPerPixel, 24);
  }
  // A damaged orientation counts as upright, as it does when the picture is decoded.
  PictureHeader header = {};
  ASSERT_TRUE(Read(Jpeg(Exif(9) + Frame(0xC0, 60, 40, 3) + Scan()), &header));
  EXPECT_EQ(UprightPictureHeader(header).width, 60u);
}

// A false result does not mean that the picture is broken, only that this reader gives no answer;
// several of these forms are valid JPEG.
TEST(PictureHeader, JpegHeadersTheDecoderMustAnswer) {
  const std::string frame = Frame(0xC0, 37, 23, 3);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Several rows have a complete frame header and still expect false. The reader therefore cannot
  // answer at the frame: it has to go on to the scan, and a second frame, a bad segment length or
  // a missing scan on the way withdraws the answer. The short JFIF block ends after its horizontal
  // density, and the short component list has 9 bytes where three components need 15.
  const Case cases[] = {
      {"lossless", Jpeg(Frame(0xC3, 37, 23, 3) + Scan())},
      {"arithmetic coding", Jpeg(Frame(0xC9, 37, 23, 3) + Scan())},
      {"hierarchical", Jpeg(Frame(0xC5, 37, 23, 3) + Scan())},
      {"12-bit samples", Jpeg(Frame(0xC0, 37, 23, 3, 12) + Scan())},
      {"height from a DNL marker", Jpeg(Frame(0xC0, 37, 0, 3) + Scan())},
      {"no width", Jpeg(Frame(0xC0, 0, 23, 3) + Scan())},
      {"two components", Jpeg(Frame(0xC0, 37, 23, 2) + Scan())},
      {"components cut short", Jpeg(Segment(0xC0, std::string("\x08\0\x17\0\x25\x03\x01\x11\0", 9)) + Scan())},
      {"frame header cut short", Jpeg(Segment(0xC0, std::string("\x08\0\x17\0\x25", 5)) + Scan())},
      {"two frame headers", Jpeg(frame + frame + Scan())},
      {"scan before the frame", Jpeg(Scan() + frame)},
      {"end before the frame", "\xFF\xD8\xFF\xD9" + frame + Scan()},
      {"two JFIF blocks", Jpeg(Jfif(1, 72, 72) + Jfif(1, 300, 300) + frame + Scan())},
      {"JFIF block cut short", Jpeg(Segment(0xE0, std::string("JFIF\0\x01\x02\x01\0\x48", 10)) + frame + Scan())},
      {"restart marker in the header", Jpeg("\xFF\xD0" + frame + Scan())},
      {"no marker where one belongs", Jpeg(frame + std::string(1, '\0') + Scan())},
      {"segment length below 2", Jpeg(frame + "\xFF\xE1" + Be16(1) + Scan())},
      {"segment longer than the file", "\xFF\xD8" + frame + "\xFF\xE1" + Be16(60000) + "abc"},
      {"no scan", "\xFF\xD8" + frame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHeader header = {};
    EXPECT_FALSE(Read(c.bytes, &header));
  }
}

// --- PNG ---

std::uint32_t Crc(const std::string& bytes) {
  // This is CRC-32 worked out bit by bit with the reflected polynomial: it starts with all bits
  // set and is inverted at the end, as PNG requires.
  std::uint32_t crc = 0xFFFFFFFFu;
  // The bytes are taken as unsigned, since a negative char would spread its sign into the upper 24
  // bits.
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}
// The length counts the body alone, while the CRC covers the type and the body. Damage flips the
// lowest bit of the CRC, so everything else about the chunk stays valid.
std::string Chunk(const std::string& type, const std::string& body, bool damaged = false) {
  return Be32(static_cast<std::uint32_t>(body.size())) + type + body + Be32(Crc(type + body) ^ (damaged ? 1u : 0u));
}
// The body is 13 bytes: width, height, depth, colour type, then zero for compression and for the
// filter method, and the interlace method.
std::string Ihdr(std::uint32_t width, std::uint32_t height, unsigned depth, unsigned colourType, unsigned interlace = 0) {
  return Chunk("IHDR", Be32(width) + Be32(height) + static_cast<char>(depth) + static_cast<char>(colourType) +
                           std::string(2, '\0') + static_cast<char>(interlace));
}
const std::string kPngSignature("\x89PNG\r\n\x1A\n", 8);
// The chunks passed in stand before the image data, so a test that needs one behind it builds its
// file by hand.
std::string Png(const std::string& chunks) {
  return kPngSignature + chunks + Chunk("IDAT", "compressed rows") + Chunk("IEND", "");
}
std::string Phys(std::uint32_t x, std::uint32_t y, unsigned unit) {
  return Chunk("pHYs", Be32(x) + Be32(y) + static_cast<char>(unit));
}

// 0xCBF43926 is the published check value of CRC-32 for these nine digits. Without it, a mistake
// in the helper could make the PNG tests fail for the wrong reason.
TEST(PictureHeader, CrcOfTheTestsIsPngs) { EXPECT_EQ(Crc("123456789"), 0xCBF43926u); }

// The bits are the depth times the channels: 3 * 16 = 48 for RGB and one channel for a palette.
// Grey with alpha is the exception: it counts as four channels, so depth 8 gives 32 and not 16.
TEST(PictureHeader, PngColourTypesAndDepthsGiveTheDecodersBitsPerPixel) {
  struct Case {
    unsigned colourType, depth;
    short bits;  // 0: not a valid combination
  };
  const Case cases[] = {
      {0, 1, 1},   {0, 2, 2},   {0, 4, 4},  {0, 8, 8},  {0, 16, 16}, {0, 3, 0},  {2, 8, 24}, {2, 16, 48},
      {2, 4, 0},   {3, 1, 1},   {3, 2, 2},  {3, 4, 4},  {3, 8, 8},   {3, 16, 0}, {4, 8, 32}, {4, 16, 64},
      {4, 4, 0},   {6, 8, 32},  {6, 16, 64}, {6, 1, 0}, {1, 8, 0},   {5, 8, 0},  {7, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("colour type " + std::to_string(c.colourType) + ", depth " + std::to_string(c.depth));
    for (unsigned interlace : {0u, 1u}) {
      PictureHeader header = {};
      // Colour type 3 gets a palette of two entries, 3 bytes each; the other types are written
      // without one.
      const std::string palette = c.colourType == 3 ? Chunk("PLTE", std::string(6, '\x7F')) : "";
      // An assertion, so that a wrong refusal ends the test before the empty header is compared.
      ASSERT_EQ(Read(Png(Ihdr(640, 480, c.depth, c.colourType, interlace) + palette), &header), c.bits != 0);
      if (c.bits == 0) continue;
      EXPECT_EQ(header.width, 640u);
      EXPECT_EQ(header.height, 480u);
      EXPECT_EQ(header.bitsPerPixel, c.bits);
      EXPECT_EQ(header.orientation, 1);
      EXPECT_EQ(DensityField(header.dpiX), 96);
    }
  }
}

TEST(PictureHeader, PngResolutionAndTransparency) {
  struct Case {
    const char* name;
    std::string bytes;
    // When this is false, x and y are not looked at.
    bool answered;
    std::uint16_t x, y;
  };
  // The pHYs values count per metre, so they are multiplied by 0.0254: 11811 gives 299.9994, which
  // rounds to 300, and 5906 gives 150.01.
  const std::string rgb = Ihdr(37, 23, 8, 2);
  // The 48 bytes are 16 palette entries, as many as depth 4 can number. Transparency in a palette
  // leaves the answer alone, while a tRNS chunk with RGB or grey makes the reader decline.
  const std::string palette = Ihdr(37, 23, 4, 3) + Chunk("PLTE", std::string(48, '\x20'));
  const Case cases[] = {
      {"dots per metre", Png(rgb + Chunk("gAMA", Be32(45455)) + Phys(11811, 5906, 1)), true, 300, 150},
      {"aspect ratio only", Png(rgb + Phys(2, 1, 0)), true, 96, 96},
      {"no pHYs", Png(rgb + Chunk("tEXt", std::string("Comment\0x", 9))), true, 96, 96},
      {"pHYs after the image data does not count", kPngSignature + rgb + Chunk("IDAT", "rows") + Phys(11811, 11811, 1),
       true, 96, 96},
      {"transparent palette entries", Png(palette + Chunk("tRNS", std::string(3, '\0'))), true, 96, 96},
      {"an unknown pHYs unit", Png(rgb + Phys(100, 100, 2)), false, 0, 0},
      {"pHYs of the wrong length", Png(rgb + Chunk("pHYs", Be32(100) + Be32(100))), false, 0, 0},
      {"damaged pHYs", Png(rgb + Chunk("pHYs", Be32(11811) + Be32(11811) + '\x01', true)), false, 0, 0},
      {"transparent colour", Png(rgb + Chunk("tRNS", Be16(0) + Be16(0) + Be16(0))), false, 0, 0},
      {"transparent grey", Png(Ihdr(37, 23, 8, 0) + Chunk("tRNS", Be16(0))), false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHeader header = {};
    ASSERT_EQ(Read(c.bytes, &header), c.answered);
    if (!c.answered) continue;
    EXPECT_EQ(DensityField(header.dpiX), c.x);
    EXPECT_EQ(DensityField(header.dpiY), c.y);
  }
}

TEST(PictureHeader, PngHeadersTheDecoderMustAnswer) {
  // A valid 13-byte body for 37 x 23 RGB; the rows that use it spoil only the CRC or the length.
  const std::string ihdrBody = Be32(37) + Be32(23) + std::string("\x08\x02\0\0\0", 5);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"damaged IHDR", Png(Chunk("IHDR", ihdrBody, true))},
      {"IHDR not first", kPngSignature + Chunk("gAMA", Be32(45455)) + Ihdr(37, 23, 8, 2) + Chunk("IDAT", "x")},
      {"IHDR too long", Png(Chunk("IHDR", ihdrBody + "x"))},
      {"no width", Png(Ihdr(0, 23, 8, 2))},
      {"no height", Png(Ihdr(37, 0, 8, 2))},
      {"width beyond 31 bits", Png(Ihdr(0x80000000u, 23, 8, 2))},
      {"unknown interlace", Png(Ihdr(37, 23, 8, 2, 2))},
      {"unknown compression", Png(Chunk("IHDR", Be32(37) + Be32(23) + std::string("\x08\x02\x01\0\0", 5)))},
      {"unknown filter method", Png(Chunk("IHDR", Be32(37) + Be32(23) + std::string("\x08\x02\0\x01\0", 5)))},
      {"end before the image data", kPngSignature + Ihdr(37, 23, 8, 2) + Chunk("IEND", "")},
      {"chunk longer than the file", kPngSignature + Ihdr(37, 23, 8, 2) + Be32(5000) + "tEXtabc"},
      {"no image data", kPngSignature + Ihdr(37, 23, 8, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHeader header = {};
    EXPECT_FALSE(Read(c.bytes, &header));
  }
  // The image data's chunk itself may run past the bytes read: the header before it is whole.
  PictureHeader header = {};
  // The chunk claims a million bytes and only ten follow. Any other chunk that runs past the end
  // is refused, as in the table above.
  EXPECT_TRUE(Read(kPngSignature + Ihdr(37, 23, 8, 2) + Be32(1000000) + "IDAT" + "first rows", &header));
}

// --- GIF ---

std::string Gif(const std::string& afterScreen, unsigned flags = 0x80, unsigned aspect = 0) {
  // The signature and screen description are 13 bytes, with the sizes low byte first.
  std::string bytes = "GIF89a" + Le16(37) + Le16(23) + static_cast<char>(flags) + '\0' + static_cast<char>(aspect);
  // The top bit of the flags announces the table and the low three bits give its size: 0x80 means
  // 2 colours or 6 bytes, 0x87 means 256 colours or 768 bytes.
  if (flags & 0x80) bytes += std::string(std::size_t{3} << ((flags & 7) + 1), '\x40');  // global colour table
  return bytes + afterScreen;
}
std::string Image(unsigned left, unsigned top, unsigned width, unsigned height) {
  // The descriptor is 10 bytes: the separator, four 16-bit numbers and a flags byte of 0. A
  // minimal block of compressed data, its end and the file's trailer follow.
  return '\x2C' + Le16(left) + Le16(top) + Le16(width) + Le16(height) + '\0' + std::string("\x02\x02\x4C\x01\0\x3B", 6);
}
const std::string kGraphicControl("\x21\xF9\x04\x01\0\0\x05\0", 8);
// The name block has 11 bytes (0x0B). A sub-block of 3 bytes and a zero that ends the extension
// come after it, so a reader has to walk the lengths to get past.
const std::string kApplication = std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\0\0\0", 19);

// The size comes from the first image's descriptor, not from the screen: a 10 x 8 image on the 37
// x 23 screen answers 10 x 8.
TEST(PictureHeader, GifGivesTheFirstImagesSize) {
  struct Case {
    const char* name;
    std::string bytes;
    std::uint32_t width, height;
  };
  const Case cases[] = {
      {"whole screen", Gif(Image(0, 0, 37, 23), 0xF7), 37, 23},
      {"smaller first image", Gif(Image(5, 4, 10, 8), 0x80), 10, 8},
      {"after extensions", Gif(kApplication + kGraphicControl + Image(0, 0, 30, 20), 0x82), 30, 20},
      {"no global colour table", Gif(Image(0, 0, 37, 23), 0), 37, 23},
      {"first of two images", Gif(Image(0, 0, 37, 23) + Image(1, 1, 5, 5), 0x80), 37, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHeader header = {};
    ASSERT_TRUE(Read(c.bytes, &header));
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    // The answer is 8 bits even where the colour table has only two entries or is absent.
    EXPECT_EQ(header.bitsPerPixel, 8);
    EXPECT_EQ(DensityField(header.dpiX), 96);
    EXPECT_EQ(DensityField(header.dpiY), 96);
  }
}

TEST(PictureHeader, GifHeadersTheDecoderMustAnswer) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The cut colour table needs 13 + 768 = 781 bytes and gets 100. The extension's text is
  // complete, but the zero-length block that should close it is absent.
  const Case cases[] = {
      {"pixel aspect ratio", Gif(Image(0, 0, 37, 23), 0x80, 49)},
      {"trailer before any image", Gif("\x3B" + Image(0, 0, 37, 23))},
      {"unknown block", Gif("\x99" + Image(0, 0, 37, 23))},
      {"extension without its end", Gif(std::string("\x21\xFE\x05hello", 8))},
      {"colour table cut short", Gif("", 0x87).substr(0, 100)},
      {"image of no width", Gif(Image(0, 0, 0, 23))},
      {"image of no height", Gif(Image(0, 0, 37, 0))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureHeader header = {};
    EXPECT_FALSE(Read(c.bytes, &header));
  }
}

// --- every format ---

// Every cut of a picture before its header ends is left to the decoder; the whole header is read.
TEST(PictureHeader, EveryCutBeforeTheHeaderEndsIsLeftToTheDecoder) {
  struct Case {
    const char* name;
    std::string bytes;
    // One byte fewer must give false, and any larger cut must give true.
    std::size_t headerEnd;  // bytes needed for an answer
  };
  // For JPEG the header ends with the whole scan header, so only the compressed data and the end
  // marker are taken off.
  const std::string jpeg = Jpeg(Exif(6) + Jfif(1, 72, 72) + Quantisation() + Frame(0xC2, 37, 23, 3) + Scan());
  const std::string png = Png(Ihdr(37, 23, 8, 6) + Phys(2835, 2835, 1));
  // Searching for 0x2C finds the image descriptor because no earlier byte has that value; the
  // colour table is filled with 0x40. The 10 bytes added are the full descriptor.
  const std::string gif = Gif(kGraphicControl + Image(0, 0, 37, 23), 0x81);
  const Case cases[] = {
      {"JPEG", jpeg, jpeg.size() - kData.size()},
      {"PNG", png, png.find("IDAT") + 4 + 4},  // length, type, and the CRC's place
      {"GIF", gif, gif.find('\x2C') + 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The loop includes size 0 and the whole file, and the substring is copied to its exact size
    // by Read, so a read past the cut is caught at every length.
    for (std::size_t size = 0; size <= c.bytes.size(); ++size) {
      PictureHeader header = {};
      EXPECT_EQ(Read(c.bytes.substr(0, size), &header), size >= c.headerEnd) << "cut to " << size;
    }
  }
}

TEST(PictureHeader, OtherFormatsAreLeftToTheDecoder) {
  const std::string cases[] = {
      std::string("II*\0\x08\0\0\0", 8) + std::string(100, '\0'),  // TIFF
      std::string("BM") + std::string(100, '\0'),                   // BMP
      std::string("\0\0\x01\0\x01\0", 6) + std::string(100, '\0'),  // icon
      "",
  };
  for (const std::string& bytes : cases) {
    PictureHeader header = {};
    EXPECT_FALSE(Read(bytes, &header));
  }
  PictureHeader header = {};
  // The size is not 0, so the null pointer has to be checked for itself.
  EXPECT_FALSE(ReadPictureHeader(nullptr, 100, &header));
}

// Rounding applies only within the range that fits: 101.6 becomes 102, but 0.9 gives 0 and not 1.
// From 65535 upwards and for negative values the field is 0 too, rather than a wrapped number.
TEST(PictureHeader, DensityFieldRoundsAndRefusesNonsense) {
  const struct {
    double dpi;
    std::uint16_t field;
  } cases[] = {{0, 0}, {0.9, 0}, {-5, 0}, {1, 1}, {72, 72}, {101.6, 102}, {299.97, 300}, {65534.4, 65534}, {65535, 0}, {1e9, 0}};
  for (const auto& c : cases) EXPECT_EQ(DensityField(c.dpi), c.field) << c.dpi;
}

}  // namespace
}  // namespace zel::plugin
