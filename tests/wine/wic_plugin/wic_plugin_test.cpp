// The bundled image plug-in zel_wic.spi, loaded and called the way the changer calls plug-ins:
// LoadLibraryA, the entry points by their plain names, the 2,048-byte file head, then the
// returned local-memory handles. The pictures and ImageMagick's own decode of each (raw BGRA,
// rows top-down, straight alpha) are made at build time into bin\testdata\wic\.
#include <gtest/gtest.h>
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "wic_plugin/picture_format.h"
#include "wic_plugin/picture_header.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "win/com_ptr.h"
#include "win/scoped_com_init.h"
#include "win/susie_interface.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

using susie::PictureInfo;

using ProgressFn = int(WINAPI*)(int, int, LONG);
using GetPluginInfoFn = int(WINAPI*)(int, LPSTR, int);
using IsSupportedFn = int(WINAPI*)(LPSTR, DWORD);
using GetPictureInfoFn = int(WINAPI*)(LPCSTR, LONG, unsigned, PictureInfo*);
using GetPictureFn = int(WINAPI*)(LPCSTR, LONG, unsigned, HLOCAL*, HLOCAL*, ProgressFn, LONG);

constexpr unsigned kOnDisk = 0;
constexpr unsigned kInMemory = 1;
constexpr int kWidth = 37;
constexpr int kHeight = 23;

using bench::ReadWhole;
using bench::TestPicture;

// A decoded picture copied out of the two handles, with what LocalSize says about each.
struct Decoded {
  int result = -100;
  bool bothHandles = false;
  bool noHandles = false;
  BITMAPINFOHEADER header = {};
  SIZE_T infoSize = 0;
  SIZE_T pixelSize = 0;
  std::string pixels;  // the whole pixel block
};

// A decoded picture as top-down BGRA rows, alpha 255 for 24-bit pictures.
std::string AsTopDownBgra(const Decoded& d) {
  const int width = d.header.biWidth;
  const int height = d.header.biHeight;
  const int bytesPerPixel = d.header.biBitCount / 8;
  const int stride = (width * bytesPerPixel + 3) / 4 * 4;
  std::string out;
  for (int y = height - 1; y >= 0; --y) {
    const char* row = d.pixels.data() + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      out.append(row + x * bytesPerPixel, 3);
      out.push_back(bytesPerPixel == 4 ? row[x * 4 + 3] : '\xFF');
    }
  }
  return out;
}

struct Difference {
  int maxColour = 0;       // largest difference of a B, G or R sample where the reference is visible
  double meanColour = 0;   // mean difference over those samples
  double maxLuma = 0;      // largest difference of a visible pixel's luma (0.299 R + 0.587 G + 0.114 B)
  double meanLuma = 0;
  int maxAlpha = 0;        // largest difference of an alpha sample
  std::string worst;       // where the largest colour difference is
};

// Compares straight-alpha BGRA pictures. Where the reference is fully transparent the colour
// carries no information (decoders differ in what they store there), so only alpha is compared.
Difference Compare(const std::string& actual, const std::string& reference) {
  Difference diff;
  double colourSum = 0, lumaSum = 0;
  std::size_t samples = 0, pixels = 0;
  for (std::size_t i = 0; i + 3 < reference.size() && i + 3 < actual.size(); i += 4) {
    const auto a = [&](std::size_t k) { return static_cast<unsigned char>(actual[i + k]); };
    const auto r = [&](std::size_t k) { return static_cast<unsigned char>(reference[i + k]); };
    diff.maxAlpha = std::max(diff.maxAlpha, std::abs(a(3) - r(3)));
    if (r(3) == 0) continue;
    for (std::size_t k = 0; k < 3; ++k) {
      const int d = std::abs(a(k) - r(k));
      colourSum += d;
      ++samples;
      if (d > diff.maxColour) {
        diff.maxColour = d;
        const std::size_t pixel = i / 4;
        diff.worst = "x " + std::to_string(pixel % kWidth) + " y " + std::to_string(pixel / kWidth) + " channel " +
                     std::to_string(k);
      }
    }
    const double luma = std::abs(0.114 * (a(0) - r(0)) + 0.587 * (a(1) - r(1)) + 0.299 * (a(2) - r(2)));
    diff.maxLuma = std::max(diff.maxLuma, luma);
    lumaSum += luma;
    ++pixels;
  }
  diff.meanColour = samples ? colourSum / samples : 0;
  diff.meanLuma = pixels ? lumaSum / pixels : 0;
  return diff;
}

class WicPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = bench::BinFolder() + "plugins\\zel_wic.spi";
    m_module.Reset(::LoadLibraryA(path.c_str()));
    ASSERT_TRUE(m_module.IsValid()) << "cannot load " << path << ", error " << ::GetLastError();
    m_pfnGetPluginInfo = Entry<GetPluginInfoFn>("GetPluginInfo");
    m_pfnIsSupported = Entry<IsSupportedFn>("IsSupported");
    m_pfnGetPictureInfo = Entry<GetPictureInfoFn>("GetPictureInfo");
    m_pfnGetPicture = Entry<GetPictureFn>("GetPicture");
    m_pfnGetPreview = Entry<GetPictureFn>("GetPreview");
    ASSERT_NE(m_pfnGetPluginInfo, nullptr);
    ASSERT_NE(m_pfnIsSupported, nullptr);
    ASSERT_NE(m_pfnGetPictureInfo, nullptr);
    ASSERT_NE(m_pfnGetPicture, nullptr);
    ASSERT_NE(m_pfnGetPreview, nullptr);
  }

  // IsSupported with a writable copy of the path and the zero-filled 2,048-byte head.
  int IsSupported(const std::string& path, const std::string& bytes) const {
    std::vector<char> head(2048, 0);
    std::memcpy(head.data(), bytes.data(), std::min<std::size_t>(bytes.size(), head.size()));
    std::string copy = path;
    return m_pfnIsSupported(&copy[0], static_cast<DWORD>(reinterpret_cast<UINT_PTR>(head.data())));
  }
  int IsSupportedFile(const std::string& path) const { return IsSupported(path, ReadWhole(path)); }

  // GetPicture, or call (GetPreview) when given.
  Decoded Decode(const char* buf, LONG len, unsigned flag, ProgressFn progress = nullptr, LONG data = 0,
                 GetPictureFn call = nullptr) const {
    Decoded d;
    HLOCAL info = reinterpret_cast<HLOCAL>(1);  // the plug-in must overwrite both
    HLOCAL bits = reinterpret_cast<HLOCAL>(1);
    d.result = (call != nullptr ? call : m_pfnGetPicture)(buf, len, flag, &info, &bits, progress, data);
    d.bothHandles = info != nullptr && bits != nullptr && info != reinterpret_cast<HLOCAL>(1) &&
                    bits != reinterpret_cast<HLOCAL>(1);
    d.noHandles = info == nullptr && bits == nullptr;
    if (d.result != 0 || !d.bothHandles) return d;
    win::UniqueLocalMemory infoOwner(info), bitsOwner(bits);
    win::CLocalLockGuard infoLock(info), bitsLock(bits);
    d.infoSize = infoLock.Size();
    d.pixelSize = bitsLock.Size();
    if (infoLock.Data() != nullptr && d.infoSize >= sizeof d.header) std::memcpy(&d.header, infoLock.Data(), sizeof d.header);
    if (bitsLock.Data() != nullptr) d.pixels.assign(static_cast<const char*>(bitsLock.Data()), d.pixelSize);
    return d;
  }
  Decoded DecodeFile(const std::string& path, LONG offset = 0) const { return Decode(path.c_str(), offset, kOnDisk); }
  Decoded DecodeMemory(const std::string& bytes) const {
    return Decode(bytes.data(), static_cast<LONG>(bytes.size()), kInMemory);
  }
  Decoded PreviewFile(const std::string& path) const {
    return Decode(path.c_str(), 0, kOnDisk, nullptr, 0, m_pfnGetPreview);
  }
  Decoded PreviewMemory(const std::string& bytes) const {
    return Decode(bytes.data(), static_cast<LONG>(bytes.size()), kInMemory, nullptr, 0, m_pfnGetPreview);
  }

  // An entry point by its plain name, as the changer looks it up.
  template <typename Fn>
  Fn Entry(const char* name) const {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(m_module.Get(), name)));
  }

  win::UniqueModule m_module;
  GetPluginInfoFn m_pfnGetPluginInfo = nullptr;
  IsSupportedFn m_pfnIsSupported = nullptr;
  GetPictureInfoFn m_pfnGetPictureInfo = nullptr;
  GetPictureFn m_pfnGetPicture = nullptr;
  GetPictureFn m_pfnGetPreview = nullptr;
};

// The header must describe a plain bottom-up picture and the handles must hold what it claims.
void ExpectPlainBitmap(const Decoded& d, int bitCount, const std::string& name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(d.header.biSize, 40u);
  EXPECT_EQ(d.header.biWidth, kWidth);
  EXPECT_EQ(d.header.biHeight, kHeight) << "positive height: bottom-up rows";
  EXPECT_EQ(d.header.biPlanes, 1);
  EXPECT_EQ(d.header.biBitCount, bitCount);
  EXPECT_EQ(d.header.biCompression, static_cast<DWORD>(BI_RGB));
  EXPECT_EQ(d.header.biClrUsed, 0u);
  const DWORD stride = (kWidth * bitCount / 8 + 3) / 4 * 4;
  EXPECT_EQ(d.header.biSizeImage, stride * kHeight);
  EXPECT_GE(d.infoSize, 40u);
  EXPECT_GE(d.pixelSize, stride * kHeight);
}

struct PictureCase {
  const char* file;
  int bitCount;  // 24 for opaque pictures, 32 for pictures with transparency
  // Bounds against ImageMagick's decode: per B, G, R sample (largest, mean) and per pixel luma.
  int maxColour;
  double meanColour;
  double maxLuma;
  double meanLuma;
};

// Everything lossless must match exactly. JPEG decoders may round the inverse transform and the
// colour conversion differently: the full-resolution JPEG is held to 8 per sample. With halved
// chroma (4:2:0) decoders also interpolate the colour planes differently (ImageMagick's
// libjpeg-turbo by a triangle filter, IJG libjpeg 9 by DCT scaling, Windows by its own), which
// moves colours by tens of levels at sharp colour edges while brightness stays put; that JPEG is
// held to its luma and to a loose mean per sample, still enough to catch swapped channels, a
// flipped or shifted picture. 16-bit samples may be cut to 8 bits by rounding or by truncation.
const PictureCase kPictures[] = {
    {"photo.jpg", 24, 8, 1.0, 8, 1.0},          // 4:4:4
    {"photo420.jpg", 24, 255, 12.0, 24, 1.5},   // 4:2:0 chroma subsampling
    {"opaque.png", 24, 0, 0, 0, 0},             // 8-bit RGB
    {"alpha.png", 32, 0, 0, 0, 0},              // 8-bit RGBA, opacity from 0 to 255
    {"deep.png", 32, 1, 1.0, 1, 1.0},           // 16-bit RGBA
    {"palette.gif", 24, 0, 0, 0, 0},            // 64-colour palette
    {"transparent.gif", 32, 0, 0, 0, 0},        // palette with a transparent entry
    {"picture.tif", 24, 0, 0, 0, 0},            // uncompressed TIFF
    {"icon.ico", 32, 0, 0, 0, 0},               // no signature of ours: found through the system's decoders
    // Formats only the system's decoders know, matched by their own patterns.
    {"truecolor.tga", 24, 0, 0, 0, 0},          // Targa, 24 bits, rows bottom-up
    {"alpha.tga", 32, 0, 0, 0, 0},              // Targa, 32 bits with the opacity ramp
    {"picture.dds", 32, 0, 0, 0, 0},            // DirectDraw surface, uncompressed with alpha
};

TEST_F(WicPlugin, DecodesEveryPictureLikeImageMagick) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.file);
    const std::string path = TestPicture(c.file);
    const std::string reference = ReadWhole(path + ".bgra");
    ASSERT_EQ(reference.size(), std::size_t{kWidth} * kHeight * 4) << "missing reference decode";

    EXPECT_NE(IsSupportedFile(path), 0);

    char record[32];
    std::memset(record, 0xCC, sizeof record);
    PictureInfo* info = reinterpret_cast<PictureInfo*>(record);
    ASSERT_EQ(m_pfnGetPictureInfo(path.c_str(), 0, kOnDisk, info), 0);
    EXPECT_EQ(info->left, 0);
    EXPECT_EQ(info->top, 0);
    EXPECT_EQ(info->width, kWidth);
    EXPECT_EQ(info->height, kHeight);
    EXPECT_GT(info->colorDepth, 0);
    EXPECT_EQ(info->hInfo, nullptr);
    for (std::size_t i = sizeof(PictureInfo); i < sizeof record; ++i) {
      EXPECT_EQ(static_cast<unsigned char>(record[i]), 0xCC) << "written past the 26-byte record at " << i;
    }

    const Decoded d = DecodeFile(path);
    ASSERT_EQ(d.result, 0);
    ASSERT_TRUE(d.bothHandles);
    ExpectPlainBitmap(d, c.bitCount, c.file);
    if (d.header.biBitCount != 24 && d.header.biBitCount != 32) continue;
    const Difference diff = Compare(AsTopDownBgra(d), reference);
    EXPECT_LE(diff.maxColour, c.maxColour) << "worst at " << diff.worst;
    EXPECT_LE(diff.meanColour, c.meanColour);
    EXPECT_LE(diff.maxLuma, c.maxLuma);
    EXPECT_LE(diff.meanLuma, c.meanLuma);
    EXPECT_EQ(diff.maxAlpha, 0) << "alpha must be straight and exact";
    if (d.header.biBitCount == 24) {
      const DWORD stride = (kWidth * 3 + 3) / 4 * 4;
      for (int y = 0; y < kHeight; ++y) {
        EXPECT_EQ(d.pixels[y * stride + kWidth * 3], 0) << "row padding of row " << y;
      }
    }
    std::printf("  %-16s %d bits; difference per sample max %d mean %.3f, luma max %.2f mean %.3f\n", c.file,
                d.header.biBitCount, diff.maxColour, diff.meanColour, diff.maxLuma, diff.meanLuma);
  }
}

// GetPictureInfo's answer in every field, through the file form at an offset and the memory form,
// either from the picture's header or (with the plug-in's switch set) from the imaging component.
struct InfoAnswers {
  int fileResult = -100;
  int memoryResult = -100;
  PictureInfo file = {};
  PictureInfo memory = {};
};

void ExpectSameInfo(const PictureInfo& actual, const PictureInfo& expected, const char* form) {
  SCOPED_TRACE(form);
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.top, expected.top);
  EXPECT_EQ(actual.width, expected.width);
  EXPECT_EQ(actual.height, expected.height);
  EXPECT_EQ(actual.x_density, expected.x_density);
  EXPECT_EQ(actual.y_density, expected.y_density);
  EXPECT_EQ(actual.colorDepth, expected.colorDepth);
  EXPECT_EQ(actual.hInfo, expected.hInfo);
}

// The pictures whose header the plug-in reads for GetPictureInfo, and whether it answers from the
// header (the rest go to the imaging component, as every TIFF and icon does).
struct InfoCase {
  const char* file;
  bool fromHeader;
};

const InfoCase kInfoPictures[] = {
    {"info-orient1.jpg", true}, {"info-orient2.jpg", true}, {"info-orient3.jpg", true}, {"info-orient4.jpg", true},
    {"info-orient5.jpg", true}, {"info-orient6.jpg", true}, {"info-orient7.jpg", true}, {"info-orient8.jpg", true},
    {"info-dpi.jpg", true},          // JFIF, dots per inch, different across and down
    {"info-dpcm.jpg", true},         // JFIF, dots per centimetre
    {"info-nodensity.jpg", true},    // no JFIF block
    {"info-progressive.jpg", true},  // progressive frame header
    {"info-grey.jpg", true},         // one component
    {"info-cmyk.jpg", true},         // four components
    {"info-420.jpg", true},          // halved chroma
    {"photo.jpg", true},
    {"orient6.jpg", true},
    {"preview6.jpg", true},          // a large Exif block with a thumbnail before the frame header
    {"info-grey1.png", true}, {"info-grey2.png", true}, {"info-grey4.png", true}, {"info-grey8.png", true},
    {"info-grey16.png", true}, {"info-palette1.png", true}, {"info-palette2.png", true},
    {"info-palette4.png", true}, {"info-palette8.png", true}, {"info-rgb8.png", true}, {"info-rgb16.png", true},
    {"info-rgba8.png", true}, {"info-rgba16.png", true}, {"info-greyalpha8.png", true},
    {"info-greyalpha16.png", true},
    {"info-interlaced.png", true},
    {"info-dpi.png", true},            // pHYs in dots per metre
    {"info-palette-trns.png", true},   // a palette with transparent entries
    {"info-grey-trns.png", false},     // a transparent grey level
    {"info-rgb-trns.png", false},      // a transparent colour
    {"info-palette.gif", true}, {"info-transparent.gif", true},
    {"info-frame.gif", true},          // a first frame smaller than the logical screen
    {"picture.tif", false}, {"orient6.tif", false}, {"icon.ico", false},
};

class WicPictureInfo : public WicPlugin {
 protected:
  InfoAnswers Answers(const std::string& path, bool fromDecoder) {
    ::SetEnvironmentVariableA("ZEL_WIC_INFO_FROM_DECODER", fromDecoder ? "1" : nullptr);
    InfoAnswers answers;
    const std::string bytes = ReadWhole(path);
    m_scratch.WriteFile("embedded.bin", std::string(777, 'x') + bytes + "trailing bytes");
    answers.fileResult = m_pfnGetPictureInfo((m_scratch / "embedded.bin").c_str(), 777, kOnDisk, &answers.file);
    answers.memoryResult =
        m_pfnGetPictureInfo(bytes.data(), static_cast<LONG>(bytes.size()), kInMemory, &answers.memory);
    ::SetEnvironmentVariableA("ZEL_WIC_INFO_FROM_DECODER", nullptr);
    return answers;
  }

  bench::CScratchFolder m_scratch;
};

// The header's answer is the imaging component's in every field, for every picture, in both
// forms; and the header reader answers for exactly the pictures it is meant to.
TEST_F(WicPictureInfo, HeaderAnswersAreTheImagingComponentsAnswers) {
  for (const InfoCase& c : kInfoPictures) {
    SCOPED_TRACE(c.file);
    const std::string path = TestPicture(c.file);
    const std::string bytes = ReadWhole(path);
    ASSERT_FALSE(bytes.empty()) << "missing test picture";
    plugin::PictureHeader header = {};
    EXPECT_EQ(plugin::ReadPictureHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &header),
              c.fromHeader);

    const InfoAnswers fast = Answers(path, false);
    const InfoAnswers decoded = Answers(path, true);
    ASSERT_EQ(decoded.fileResult, 0);
    ASSERT_EQ(decoded.memoryResult, 0);
    ASSERT_EQ(fast.fileResult, 0);
    ASSERT_EQ(fast.memoryResult, 0);
    ExpectSameInfo(fast.file, decoded.file, "file at an offset");
    ExpectSameInfo(fast.memory, decoded.memory, "memory");
    ExpectSameInfo(fast.memory, fast.file, "memory against file");
  }
}

// Pictures whose header is cut short or damaged are answered as before: by the imaging
// component, with its result code, whatever that is.
TEST_F(WicPictureInfo, DamagedHeadersGetTheImagingComponentsAnswer) {
  struct Damage {
    const char* file;
    std::size_t keep;  // bytes kept from the start
  };
  for (const Damage& d : {Damage{"info-orient6.jpg", 60}, Damage{"info-progressive.jpg", 200}, Damage{"info-rgb8.png", 30},
                          Damage{"info-rgb8.png", 8}, Damage{"info-palette.gif", 12}, Damage{"photo.jpg", 4}}) {
    SCOPED_TRACE(std::string(d.file) + " cut to " + std::to_string(d.keep));
    const std::string cut = ReadWhole(TestPicture(d.file)).substr(0, d.keep);
    m_scratch.WriteFile("cut.bin", cut);
    const std::string path = m_scratch / "cut.bin";
    const InfoAnswers fast = Answers(path, false);
    const InfoAnswers decoded = Answers(path, true);
    EXPECT_EQ(fast.fileResult, decoded.fileResult);
    EXPECT_EQ(fast.memoryResult, decoded.memoryResult);
    ExpectSameInfo(fast.file, decoded.file, "file at an offset");
    ExpectSameInfo(fast.memory, decoded.memory, "memory");
  }
}

TEST_F(WicPlugin, MemoryFormAndFileOffsetGiveTheSamePicture) {
  bench::CScratchFolder scratch;
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.file);
    const std::string path = TestPicture(c.file);
    const std::string bytes = ReadWhole(path);
    const Decoded fromFile = DecodeFile(path);
    ASSERT_EQ(fromFile.result, 0);

    const Decoded fromMemory = DecodeMemory(bytes);
    ASSERT_EQ(fromMemory.result, 0);
    EXPECT_EQ(std::memcmp(&fromMemory.header, &fromFile.header, sizeof fromFile.header), 0);
    EXPECT_TRUE(fromMemory.pixels.substr(0, fromMemory.header.biSizeImage) ==
                fromFile.pixels.substr(0, fromFile.header.biSizeImage));

    PictureInfo info = {};
    ASSERT_EQ(m_pfnGetPictureInfo(bytes.data(), static_cast<LONG>(bytes.size()), kInMemory, &info), 0);
    EXPECT_EQ(info.width, kWidth);
    EXPECT_EQ(info.height, kHeight);

    // The same picture embedded at an offset of a larger file.
    const std::string embedding = std::string(777, 'x') + bytes + "trailing bytes";
    scratch.WriteFile("embedded.bin", embedding);
    ASSERT_EQ(m_pfnGetPictureInfo((scratch / "embedded.bin").c_str(), 777, kOnDisk, &info), 0);
    const Decoded fromOffset = DecodeFile(scratch / "embedded.bin", 777);
    ASSERT_EQ(fromOffset.result, 0);
    EXPECT_TRUE(fromOffset.pixels.substr(0, fromOffset.header.biSizeImage) ==
                fromFile.pixels.substr(0, fromFile.header.biSizeImage));
  }
}

// Photos stored turned or mirrored, with orientation 2 to 8 recorded (JPEG: in the Exif block,
// TIFF: in the first directory), come back upright, through both forms of the calls, as
// ImageMagick's -auto-orient shows them. Every JPEG's rows are those of photo.jpg.
TEST_F(WicPlugin, TurnsOrientedPhotosUpright) {
  for (int orientation = 2; orientation <= 8; ++orientation) {
    for (const char* kind : {"jpg", "tif"}) {
      const std::string file = "orient" + std::to_string(orientation) + "." + kind;
      SCOPED_TRACE(file);
      const bool jpeg = std::strcmp(kind, "jpg") == 0;
      const bool quarterTurn = orientation >= 5;
      const int width = quarterTurn ? kHeight : kWidth;
      const int height = quarterTurn ? kWidth : kHeight;
      const std::string path = TestPicture(file);
      const std::string bytes = ReadWhole(path);
      const std::string reference = ReadWhole(path + ".bgra");
      ASSERT_EQ(reference.size(), std::size_t{kWidth} * kHeight * 4) << "missing reference decode";

      PictureInfo info = {};
      ASSERT_EQ(m_pfnGetPictureInfo(path.c_str(), 0, kOnDisk, &info), 0);
      EXPECT_EQ(info.width, width);
      EXPECT_EQ(info.height, height);
      ASSERT_EQ(m_pfnGetPictureInfo(bytes.data(), static_cast<LONG>(bytes.size()), kInMemory, &info), 0);
      EXPECT_EQ(info.width, width);
      EXPECT_EQ(info.height, height);

      for (const Decoded& d : {DecodeFile(path), DecodeMemory(bytes)}) {
        ASSERT_EQ(d.result, 0);
        ASSERT_TRUE(d.bothHandles);
        EXPECT_EQ(d.header.biWidth, width);
        EXPECT_EQ(d.header.biHeight, height) << "positive height: bottom-up rows";
        ASSERT_EQ(d.header.biBitCount, 24);
        const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) / 4 * 4;
        EXPECT_EQ(d.header.biSizeImage, stride * static_cast<DWORD>(height));
        ASSERT_GE(d.pixels.size(), d.header.biSizeImage);
        const Difference diff = Compare(AsTopDownBgra(d), reference);
        // The same bounds as the upright photo.jpg and picture.tif.
        EXPECT_LE(diff.maxColour, jpeg ? 8 : 0) << "worst at pixel " << diff.worst;
        EXPECT_LE(diff.meanColour, jpeg ? 1.0 : 0.0);
        EXPECT_LE(diff.maxLuma, jpeg ? 8.0 : 0.0);
      }
    }
  }
}

// Photos with the small picture a camera embeds in the Exif data (a JPEG's Exif block or a TIFF's
// second directory): GetPreview hands back that picture, turned as the photo's orientation says,
// in both forms of the call; GetPicture still hands back the photo itself.
TEST_F(WicPlugin, PreviewIsTheEmbeddedThumbnailTurnedUpright) {
  struct Case {
    const char* file;
    int width, height;  // the upright thumbnail's
    int photoWidth, photoHeight;
  } cases[] = {
      {"preview6.jpg", 10, 16, kHeight, kWidth},  // big-endian Exif block, a quarter turn
      {"preview3.jpg", 16, 10, kWidth, kHeight},  // little-endian, a half turn
      {"preview8.tif", 10, 16, kHeight, kWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = TestPicture(c.file);
    const std::string bytes = ReadWhole(path);
    const std::string reference = ReadWhole(path + ".preview.bgra");
    ASSERT_EQ(reference.size(), std::size_t{16} * 10 * 4) << "missing reference decode";
    for (const Decoded& d : {PreviewFile(path), PreviewMemory(bytes)}) {
      ASSERT_EQ(d.result, 0);
      ASSERT_TRUE(d.bothHandles);
      EXPECT_EQ(d.header.biSize, 40u);
      EXPECT_EQ(d.header.biWidth, c.width);
      EXPECT_EQ(d.header.biHeight, c.height) << "positive height: bottom-up rows";
      ASSERT_EQ(d.header.biBitCount, 24);
      const DWORD stride = (static_cast<DWORD>(c.width) * 3 + 3) / 4 * 4;
      EXPECT_EQ(d.header.biSizeImage, stride * static_cast<DWORD>(c.height));
      ASSERT_GE(d.pixels.size(), d.header.biSizeImage);
      const Difference diff = Compare(AsTopDownBgra(d), reference);
      EXPECT_LE(diff.maxColour, 8);
      EXPECT_LE(diff.meanColour, 1.0);
    }
    const Decoded photo = DecodeFile(path);
    ASSERT_EQ(photo.result, 0);
    EXPECT_EQ(photo.header.biWidth, c.photoWidth);
    EXPECT_EQ(photo.header.biHeight, c.photoHeight);
    EXPECT_LE(Compare(AsTopDownBgra(photo), ReadWhole(path + ".bgra")).maxColour, 8);
  }
}

// The thumbnail's place in preview6.jpg: the second start-of-image marker.
std::size_t EmbeddedThumbnailAt(const std::string& file) { return file.find("\xFF\xD8\xFF", 2); }

// A picture without an embedded thumbnail, or with one that does not decode: GetPreview hands
// back exactly what GetPicture does, and fails as GetPicture fails.
TEST_F(WicPlugin, PreviewOfAnyOtherPictureIsWhatGetPictureGives) {
  bench::CScratchFolder scratch;
  std::string broken = ReadWhole(TestPicture("preview6.jpg"));
  const std::size_t at = EmbeddedThumbnailAt(broken);
  ASSERT_NE(at, std::string::npos);
  broken.replace(at + 2, 2, "\xFF\xD9");  // the thumbnail's stream ends at once: it has no frame
  scratch.WriteFile("broken.jpg", broken);
  std::string garbage = "\xFF\xD8\xFF" + std::string(3000, '\x42');
  scratch.WriteFile("garbage.jpg", garbage);
  const std::string files[] = {TestPicture("photo.jpg"), TestPicture("orient6.jpg"), TestPicture("orient5.tif"),
                               TestPicture("alpha.png"), TestPicture("palette.gif"), TestPicture("alpha.tga"),
                               TestPicture("picture.dds"), scratch / "broken.jpg",
                               scratch / "garbage.jpg", scratch / "missing.jpg"};
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const Decoded picture = DecodeFile(path);
    const Decoded preview = PreviewFile(path);
    EXPECT_EQ(preview.result, picture.result);
    EXPECT_EQ(preview.noHandles, picture.noHandles);
    EXPECT_EQ(std::memcmp(&preview.header, &picture.header, sizeof picture.header), 0);
    EXPECT_EQ(preview.pixels, picture.pixels);
  }
  EXPECT_EQ(PreviewFile(scratch / "broken.jpg").header.biWidth, kHeight) << "the photo itself, turned upright";
  EXPECT_NE(PreviewFile(scratch / "garbage.jpg").result, 0);
}

// Sets the value of the orientation entry (tag 274, one SHORT, in the file's byte order) of a
// JPEG or TIFF file made by make_pictures.sh; false when the entry is not found.
bool SetOrientationEntry(std::string* file, int type, int value) {
  for (const bool bigEndian : {true, false}) {
    const std::string entry = bigEndian ? std::string("\x01\x12\x00\x03\x00\x00\x00\x01", 8)
                                        : std::string("\x12\x01\x03\x00\x01\x00\x00\x00", 8);
    const std::size_t at = file->find(entry);
    if (at == std::string::npos) continue;
    const auto put16 = [&](std::size_t where, int v) {
      (*file)[where + (bigEndian ? 0 : 1)] = static_cast<char>((v >> 8) & 0xFF);
      (*file)[where + (bigEndian ? 1 : 0)] = static_cast<char>(v & 0xFF);
    };
    put16(at + 2, type);
    put16(at + 8, value);
    return true;
  }
  return false;
}

// A missing or damaged orientation leaves the picture as stored.
TEST_F(WicPlugin, LeavesPhotosAsStoredWhenTheOrientationIsDamaged) {
  bench::CScratchFolder scratch;
  struct Case {
    const char* name;
    int type;   // 3 is SHORT, the tag's own type
    int value;
  } cases[] = {
      {"value 0", 3, 0},
      {"value 9", 3, 9},
      {"value 6 as a LONG", 4, 6},
      {"value 1", 3, 1},
  };
  for (const char* kind : {"jpg", "tif"}) {
    const std::string stored = ReadWhole(TestPicture(std::strcmp(kind, "jpg") == 0 ? "photo.jpg.bgra" : "picture.tif.bgra"));
    const int tolerance = std::strcmp(kind, "jpg") == 0 ? 8 : 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind) + ", " + c.name);
      std::string bytes = ReadWhole(TestPicture(std::string("orient6.") + kind));
      ASSERT_TRUE(SetOrientationEntry(&bytes, c.type, c.value));
      scratch.WriteFile("damaged.bin", bytes);
      PictureInfo info = {};
      ASSERT_EQ(m_pfnGetPictureInfo((scratch / "damaged.bin").c_str(), 0, kOnDisk, &info), 0);
      EXPECT_EQ(info.width, kWidth);
      EXPECT_EQ(info.height, kHeight);
      for (const Decoded& d : {DecodeFile(scratch / "damaged.bin"), DecodeMemory(bytes)}) {
        ASSERT_EQ(d.result, 0);
        EXPECT_EQ(d.header.biWidth, kWidth);
        EXPECT_EQ(d.header.biHeight, kHeight);
        EXPECT_LE(Compare(AsTopDownBgra(d), stored).maxColour, tolerance);
      }
    }
  }
}

// The host's paths are bytes in the system code page (Shift_JIS here); the plug-in opens them as
// they are. "表" carries 0x5C, the backslash byte, as its second byte.
TEST_F(WicPlugin, ReadsPicturesUnderJapaneseNames) {
  bench::CScratchFolder scratch;
  ASSERT_EQ(::GetACP(), 932u) << "the tests run with the Japanese code page";
  scratch.MakeFolder("壁紙表");
  const std::string path = scratch.Path() + "壁紙表\\写真表.jpg";
  ASSERT_TRUE(::CopyFileA((TestPicture("photo.jpg")).c_str(), path.c_str(), FALSE));
  EXPECT_NE(IsSupportedFile(path), 0);
  PictureInfo info = {};
  EXPECT_EQ(m_pfnGetPictureInfo(path.c_str(), 0, kOnDisk, &info), 0);
  const Decoded d = DecodeFile(path);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.header.biWidth, kWidth);
}

TEST_F(WicPlugin, AnswersPluginInfo) {
  char buffer[256];
  EXPECT_EQ(m_pfnGetPluginInfo(0, buffer, sizeof buffer), 4);
  EXPECT_STREQ(buffer, "00IN");
  EXPECT_GT(m_pfnGetPluginInfo(1, buffer, sizeof buffer), 0);
  ASSERT_GT(m_pfnGetPluginInfo(2, buffer, sizeof buffer), 0);
  for (const char* pattern : {"*.jpg", "*.jpeg", "*.png", "*.gif", "*.tif"}) {
    EXPECT_NE(std::strstr(buffer, pattern), nullptr) << pattern << " in " << buffer;
  }
  EXPECT_GT(m_pfnGetPluginInfo(3, buffer, sizeof buffer), 0);
  // The installed decoders' pairs follow, each with both texts, and the list ends after a pair.
  int end = 4;
  while (end < 200 && m_pfnGetPluginInfo(end, buffer, sizeof buffer) > 0) {
    EXPECT_GT(m_pfnGetPluginInfo(end + 1, buffer, sizeof buffer), 0) << "the name of pair " << end;
    end += 2;
  }
  EXPECT_LT(end, 200);
  EXPECT_EQ(m_pfnGetPluginInfo(end + 1, buffer, sizeof buffer), 0) << "no further text";
  EXPECT_EQ(m_pfnGetPluginInfo(-1, buffer, sizeof buffer), 0);

  // A short buffer gets a cut, terminated text and nothing beyond it.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(m_pfnGetPluginInfo(0, buffer, 3), 2);
  EXPECT_STREQ(buffer, "00");
  EXPECT_EQ(buffer[3], '#');
}

// A decoder as the system's imaging component lists it, asked here independently of the plug-in.
struct SystemDecoder {
  std::string name;                     // the friendly name in the code page
  std::vector<std::string> extensions;  // lower case, without the dot
  bool bitmap = false;
};

std::string NarrowText(const std::wstring& text) {
  const int length = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(length > 0 ? length : 1, '\0');
  if (length > 0) ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &narrow[0], length, nullptr, nullptr);
  narrow.resize(std::strlen(narrow.c_str()));
  return narrow;
}

std::vector<SystemDecoder> SystemDecoders() {
  std::vector<SystemDecoder> decoders;
  win::CScopedComInit com(COINIT_APARTMENTTHREADED);
  win::CComPtr<IWICImagingFactory> factory;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(factory.Out())))) {
    return decoders;
  }
  win::CComPtr<IEnumUnknown> items;
  if (FAILED(factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, items.Out()))) return decoders;
  for (;;) {
    win::CComPtr<IUnknown> item;
    ULONG fetched = 0;
    if (items->Next(1, item.Out(), &fetched) != S_OK) break;
    win::CComPtr<IWICBitmapDecoderInfo> info;
    if (FAILED(item->QueryInterface(IID_IWICBitmapDecoderInfo, reinterpret_cast<void**>(info.Out())))) continue;
    wchar_t name[512] = {}, extensions[1024] = {};
    UINT actual = 0;
    info->GetFriendlyName(512, name, &actual);
    info->GetFileExtensions(1024, extensions, &actual);
    SystemDecoder decoder;
    decoder.name = NarrowText(name);
    std::string current;
    for (const char c : NarrowText(extensions) + ",") {
      if (c == ',' || c == ';') {
        if (!current.empty()) decoder.extensions.push_back(current);
        current.clear();
      } else if (c != '.' && c != ' ') {
        current.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
      }
    }
    GUID container;
    decoder.bitmap = SUCCEEDED(info->GetContainerFormat(&container)) && IsEqualGUID(container, GUID_ContainerFormatBmp);
    decoders.push_back(decoder);
  }
  return decoders;
}

struct DeclaredPair {
  std::string patterns;
  std::string name;
};

// Every pair GetPluginInfo gives after the version and the name, asked with a buffer of
// bufferLength bytes; each text must stay within the buffer and end with its zero.
std::vector<DeclaredPair> DeclaredPairs(GetPluginInfoFn getPluginInfo, int bufferLength) {
  std::vector<DeclaredPair> pairs;
  for (int number = 2; number < 2000; number += 2) {
    std::vector<char> patterns(bufferLength + 8, '#'), name(bufferLength + 8, '#');
    const int patternLength = getPluginInfo(number, patterns.data(), bufferLength);
    if (patternLength == 0) break;
    const int nameLength = getPluginInfo(number + 1, name.data(), bufferLength);
    EXPECT_GT(nameLength, 0) << number + 1;
    for (const std::vector<char>* text : {&patterns, &name}) {
      const int length = text == &patterns ? patternLength : nameLength;
      EXPECT_LT(length, bufferLength);
      EXPECT_EQ(std::strlen(text->data()), static_cast<std::size_t>(length));
      EXPECT_EQ((*text)[bufferLength], '#') << "written past the buffer";
    }
    pairs.push_back({patterns.data(), name.data()});
  }
  return pairs;
}

std::vector<std::string> SplitAt(const std::string& joined, char separator) {
  std::vector<std::string> parts;
  std::string current;
  for (const char c : joined + separator) {
    if (c == separator) {
      parts.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  return parts;
}

// The plug-in declares what the system's decoders read beyond the fixed list: after the four
// texts of the fixed list, unchanged, one pair per decoder the fixed list lacks, with the
// decoder's patterns and its friendly name, each pattern once and BMP's never. Under Wine these
// are (at least) DDS, JPEG XR and Targa.
TEST_F(WicPlugin, DeclaresTheInstalledDecodersAfterTheFixedTexts) {
  for (int number = 0; number < 4; ++number) {
    char actual[512], fixed[512];
    EXPECT_EQ(m_pfnGetPluginInfo(number, actual, sizeof actual), plugin::CopyPluginInfo(number, fixed, sizeof fixed));
    EXPECT_STREQ(actual, fixed) << "text " << number << " as before";
  }
  const std::vector<DeclaredPair> pairs = DeclaredPairs(m_pfnGetPluginInfo, 512);
  ASSERT_GE(pairs.size(), 2u);
  const std::vector<std::string> fixedPatterns = SplitAt(pairs[0].patterns, ';');
  std::vector<std::string> declared;
  for (const DeclaredPair& pair : pairs) {
    for (const std::string& pattern : SplitAt(pair.patterns, ';')) {
      EXPECT_EQ(std::count(declared.begin(), declared.end(), pattern), 0) << pattern << " declared twice";
      EXPECT_EQ(pattern.compare(0, 2, "*."), 0) << pattern;
      declared.push_back(pattern);
    }
  }
  for (const char* bitmap : {"*.bmp", "*.dib", "*.rle"}) {
    EXPECT_EQ(std::count(declared.begin(), declared.end(), bitmap), 0) << bitmap;
  }

  std::printf("  the system's decoders, and what the plug-in adds to the fixed list for each:\n");
  std::vector<std::string> added;
  for (const SystemDecoder& decoder : SystemDecoders()) {
    std::string line;
    for (const std::string& extension : decoder.extensions) {
      const std::string pattern = "*." + extension;
      if (decoder.bitmap || std::count(fixedPatterns.begin(), fixedPatterns.end(), pattern) != 0) continue;
      line += " " + pattern;
      const auto pair = std::find_if(pairs.begin() + 1, pairs.end(), [&](const DeclaredPair& p) {
        const std::vector<std::string> patterns = SplitAt(p.patterns, ';');
        return std::count(patterns.begin(), patterns.end(), pattern) != 0;
      });
      if (pair == pairs.end()) {
        ADD_FAILURE() << pattern << " of " << decoder.name << " is not declared";
        continue;
      }
      EXPECT_EQ(pair->name, decoder.name) << pattern;
      added.push_back(pattern);
    }
    const char* const none = decoder.bitmap ? " (bitmaps: the host's own)" : " (in the fixed list)";
    std::printf("    %-20s%s\n", decoder.name.c_str(), line.empty() ? none : line.c_str());
  }
  for (const char* pattern : {"*.dds", "*.jxr", "*.tga"}) {
    EXPECT_EQ(std::count(added.begin(), added.end(), pattern), 1) << pattern;
  }
  EXPECT_EQ(added.size() + fixedPatterns.size(), declared.size()) << "nothing declared that no decoder lists";
}

// A buffer too small for a pair: its patterns come in several pairs of the same type name, each
// within the buffer and with whole patterns only, the same patterns in the same order as with a
// buffer that holds them all (but for those too long for the buffer on their own).
TEST_F(WicPlugin, SplitsAPairLongerThanTheBuffer) {
  const std::vector<DeclaredPair> whole = DeclaredPairs(m_pfnGetPluginInfo, 512);
  for (const int bufferLength : {6, 8, 20, 40}) {
    SCOPED_TRACE(bufferLength);
    std::vector<std::pair<std::string, std::string>> expected;  // each pattern with its type's name
    for (const DeclaredPair& pair : whole) {
      for (const std::string& pattern : SplitAt(pair.patterns, ';')) {
        if (pattern.size() < static_cast<std::size_t>(bufferLength)) {
          expected.emplace_back(pattern, pair.name.substr(0, bufferLength - 1));
        }
      }
    }
    std::vector<std::pair<std::string, std::string>> actual;
    const std::vector<DeclaredPair> split = DeclaredPairs(m_pfnGetPluginInfo, bufferLength);
    for (const DeclaredPair& pair : split) {
      for (const std::string& pattern : SplitAt(pair.patterns, ';')) actual.emplace_back(pattern, pair.name);
    }
    EXPECT_EQ(actual, expected);
    EXPECT_GT(split.size(), whole.size()) << "the pairs were split";
  }
}

// Files the plug-in cannot read: each must be declined by IsSupported or, when its signature
// looks right, fail GetPictureInfo or GetPicture with an error code and no handles, so that the
// changer goes on with the next plug-in.
TEST_F(WicPlugin, DeclinesOrFailsOnWhatItCannotRead) {
  bench::CScratchFolder scratch;
  const std::string png = ReadWhole(TestPicture("alpha.png"));
  const std::string gif = ReadWhole(TestPicture("palette.gif"));
  const std::string jpeg = ReadWhole(TestPicture("photo.jpg"));
  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage.push_back(static_cast<char>((i * 7919 + 13) % 251));
  struct Case {
    const char* name;
    std::string bytes;
    bool mustBeDeclined;  // no signature at all: IsSupported itself must say no
  } cases[] = {
      {"notes.txt", "This is a plain text file.\r\nNot a picture.\r\n", true},
      {"garbage.bmp", garbage, true},
      {"empty.jpg", "", true},
      {"half.png", png.substr(0, png.size() / 2), false},
      {"header-only.png", png.substr(0, 33), false},  // signature and IHDR, no image data
      {"broken.png", png.substr(0, 16) + garbage, false},
      {"broken.gif", gif.substr(0, 13) + garbage, false},
      {"half.jpg", jpeg.substr(0, jpeg.size() / 2), false},
      {"broken.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + garbage, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scratch.WriteFile(c.name, c.bytes);
    const std::string path = scratch / c.name;
    const int supported = IsSupportedFile(path);
    if (c.mustBeDeclined) {
      EXPECT_EQ(supported, 0);
    }
    if (supported == 0) continue;
    PictureInfo info = {};
    const int infoResult = m_pfnGetPictureInfo(path.c_str(), 0, kOnDisk, &info);
    const Decoded d = DecodeFile(path);
    EXPECT_TRUE(infoResult != 0 || d.result != 0) << "info " << infoResult << ", picture " << d.result;
    if (d.result != 0) {
      EXPECT_GT(d.result, 0);
      EXPECT_TRUE(d.noHandles);
    }
    const Decoded fromMemory = DecodeMemory(c.bytes);
    EXPECT_EQ(fromMemory.result, d.result) << "the memory form fails alike";
  }

  // Garbage must not get through the in-memory form either, and must not crash it.
  EXPECT_EQ(DecodeMemory(garbage).result, 2);
  EXPECT_NE(DecodeMemory(std::string()).result, 0);
  EXPECT_EQ(DecodeFile(scratch / "missing.jpg").result, 6);
  EXPECT_NE(DecodeFile(TestPicture("photo.jpg"), 1 << 30).result, 0) << "offset beyond the end";
  EXPECT_NE(DecodeFile(TestPicture("photo.jpg"), -5).result, 0) << "negative offset";
}

std::string Le16(unsigned v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string Le32(std::uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// A BMP file whose headers claim a picture of the given size, followed by a few rows only.
std::string ClaimedBitmap(std::int32_t width, std::int32_t height) {
  const std::string rows(4096, '\x40');
  std::string header = Le32(40) + Le32(static_cast<std::uint32_t>(width)) + Le32(static_cast<std::uint32_t>(height)) +
                       Le16(1) + Le16(24) + Le32(0) + Le32(0) + Le32(2835) + Le32(2835) + Le32(0) + Le32(0);
  return "BM" + Le32(static_cast<std::uint32_t>(14 + header.size() + rows.size())) + Le32(0) + Le32(14 + 40) + header +
         rows;
}

TEST_F(WicPlugin, RefusesPicturesTooLargeToHold) {
  bench::CScratchFolder scratch;
  struct Case {
    std::int32_t width, height;
  } cases[] = {
      {16385, 16384},   // just over 2^28 pixels
      {70000, 70000},   // its 32-bit row block would overflow 32 bits
      {65536, -65536},  // top-down rows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string bytes = ClaimedBitmap(c.width, c.height);
    scratch.WriteFile("huge.bmp", bytes);
    const std::string path = scratch / "huge.bmp";
    PictureInfo info = {};
    EXPECT_EQ(m_pfnGetPictureInfo(path.c_str(), 0, kOnDisk, &info), 4);
    const Decoded d = DecodeFile(path);
    EXPECT_EQ(d.result, 4);
    EXPECT_TRUE(d.noHandles);
    EXPECT_EQ(DecodeMemory(bytes).result, 4);
  }
  // The same kind of file at a size it can hold is decoded, so the refusal is about the size.
  scratch.WriteFile("small.bmp", ClaimedBitmap(16, 16));
  EXPECT_EQ(DecodeFile(scratch / "small.bmp").result, 0);
}

// Records the progress calls; answers non-zero (abort) from the call numbered abortAt on.
struct ProgressLog {
  std::vector<std::pair<int, int>> calls;
  int abortAt = -1;
};
int WINAPI RecordProgress(int done, int total, LONG data) {
  ProgressLog* log = reinterpret_cast<ProgressLog*>(static_cast<UINT_PTR>(data));
  log->calls.emplace_back(done, total);
  return log->abortAt >= 0 && static_cast<int>(log->calls.size()) > log->abortAt ? 1 : 0;
}

TEST_F(WicPlugin, ReportsProgressAndStopsWhenAsked) {
  const std::string path = TestPicture("alpha.png");
  ProgressLog log;
  const LONG data = static_cast<LONG>(reinterpret_cast<UINT_PTR>(&log));
  ASSERT_EQ(Decode(path.c_str(), 0, kOnDisk, RecordProgress, data).result, 0);
  ASSERT_GE(log.calls.size(), 2u);
  EXPECT_EQ(log.calls.front().first, 0);
  EXPECT_EQ(log.calls.back().first, log.calls.back().second) << "the last call reports completion";
  for (std::size_t i = 1; i < log.calls.size(); ++i) EXPECT_GE(log.calls[i].first, log.calls[i - 1].first);

  for (int abortAt : {0, 1}) {
    SCOPED_TRACE(abortAt);
    ProgressLog stopping;
    stopping.abortAt = abortAt;
    const Decoded d = Decode(path.c_str(), 0, kOnDisk, RecordProgress,
                             static_cast<LONG>(reinterpret_cast<UINT_PTR>(&stopping)));
    EXPECT_EQ(d.result, 1);
    EXPECT_TRUE(d.noHandles);
    EXPECT_EQ(static_cast<int>(stopping.calls.size()), abortAt + 1) << "no call after the abort";
  }
}

TEST_F(WicPlugin, IsSupportedReadsTheHeadItIsGiven) {
  bench::CScratchFolder scratch;
  const std::string jpeg = ReadWhole(TestPicture("photo.jpg"));
  const std::string text = "Just some words, no picture at all.";
  // The head decides, not the name nor the file behind it.
  // The first call after loading: a head of no fixed signature, known by the installed decoders'
  // patterns, which the plug-in gathers now.
  const std::string tga = ReadWhole(TestPicture("truecolor.tga"));
  EXPECT_NE(IsSupported(scratch / "no-such-file.tga", tga), 0);
  EXPECT_NE(IsSupported(scratch / "no-such-file.txt", jpeg), 0);
  EXPECT_EQ(IsSupported(TestPicture("photo.jpg"), text), 0);
  struct Signature {
    const char* name;
    std::string bytes;
    bool accepted;
  } heads[] = {
      {"JPEG", "\xFF\xD8\xFF\xE1", true},
      {"PNG", "\x89PNG\r\n\x1A\n", true},
      {"GIF87a", "GIF87a", true},
      {"GIF89a", "GIF89a", true},
      {"TIFF little-endian", std::string("II*\0", 4), true},
      {"TIFF big-endian", std::string("MM\0*", 4), true},
      {"Targa, true colour", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x25\0\x17\0\x20\x08", 18), true},
      {"Targa, colour-mapped", std::string("\0\x01\x01\0\0\x00\x01\x18\0\0\0\0\x25\0\x17\0\x08\0", 18), true},
      {"DirectDraw surface", "DDS |", true},
      {"JPEG XR", std::string("II\xBC\x01", 4), true},
      {"BMP, which the system's bitmap decoder knows", "BM", true},
      {"Targa with 15 bits, which no pattern covers", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x25\0\x17\0\x0F\0", 18), false},
      {"zeros", std::string(16, '\0'), false},
      {"PNG lookalike", "\x89PNX\r\n\x1A\n", false},
  };
  for (const Signature& s : heads) EXPECT_EQ(IsSupported("x", s.bytes) != 0, s.accepted) << s.name;

  // The old form: a handle of the open file; its file position is left where it was. A Targa
  // file known only by the footer at its end (15 bits per pixel: no header pattern takes it) is
  // judged by that footer here, where the plug-in reads the whole small file, and not from a head.
  scratch.WriteFile("photo.jpg", jpeg);
  scratch.WriteFile("notes.txt", text);
  const std::string footed = std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x0F\0", 18) + std::string(8, '\x11') +
                             std::string(8, '\0') + std::string("TRUEVISION-XFILE.\0", 18);
  scratch.WriteFile("footed.tga", footed);
  EXPECT_EQ(IsSupported("footed.tga", footed), 0) << "a head cannot show the file's end";
  for (const auto& [name, accepted] :
       {std::pair<const char*, bool>{"photo.jpg", true}, {"notes.txt", false}, {"footed.tga", true}}) {
    SCOPED_TRACE(name);
    win::UniqueKernelHandle file(::CreateFileA((scratch / name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.IsValid());
    ASSERT_NE(::SetFilePointer(file.Get(), 5, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    std::string copy = scratch / name;
    EXPECT_EQ(m_pfnIsSupported(&copy[0], static_cast<DWORD>(reinterpret_cast<UINT_PTR>(file.Get()))) != 0, accepted);
    EXPECT_EQ(::SetFilePointer(file.Get(), 0, nullptr, FILE_CURRENT), 5u);
  }
}

// The plug-in initialises COM for each call and undoes exactly that: a thread without COM has
// none afterwards, and a thread that runs COM keeps it.
TEST_F(WicPlugin, LeavesTheCallersComAsItFoundIt) {
  const std::string picture = TestPicture("photo.jpg");
  const std::string icon = TestPicture("icon.ico");  // IsSupported asks the system's decoders
  auto callEverything = [&] {
    PictureInfo info = {};
    char text[256];
    const int declared = m_pfnGetPluginInfo(4, text, sizeof text);  // gathers the installed decoders
    const int supported = IsSupportedFile(icon);
    const int infoResult = m_pfnGetPictureInfo(picture.c_str(), 0, kOnDisk, &info);
    const int pictureResult = DecodeFile(picture).result;
    return declared > 0 && supported != 0 && infoResult == 0 && pictureResult == 0;
  };
  struct Case {
    const char* name;
    bool initialise;
    DWORD model;
  } cases[] = {
      {"no COM", false, 0},
      {"single-threaded apartment", true, COINIT_APARTMENTTHREADED},
      {"multithreaded apartment", true, COINIT_MULTITHREADED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool worked = false;
    HRESULT before = E_FAIL, after = E_FAIL;
    std::thread thread([&] {
      if (c.initialise) before = ::CoInitializeEx(nullptr, c.model);
      worked = callEverything();
      // S_OK: COM was not running on the thread; S_FALSE: it still is.
      after = ::CoInitializeEx(nullptr, c.initialise ? c.model : DWORD{COINIT_APARTMENTTHREADED});
      if (SUCCEEDED(after)) ::CoUninitialize();
      if (c.initialise && SUCCEEDED(before)) ::CoUninitialize();
    });
    thread.join();
    EXPECT_TRUE(worked);
    if (c.initialise) {
      EXPECT_EQ(before, S_OK);
      EXPECT_EQ(after, S_FALSE) << "the caller's COM was uninitialised";
    } else {
      EXPECT_EQ(after, S_OK) << "the plug-in left COM initialised";
    }
  }
}

}  // namespace
}  // namespace zel
