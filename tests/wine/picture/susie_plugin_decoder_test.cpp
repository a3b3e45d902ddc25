// The Susie plug-in decoder with real plug-in libraries (tests/plugins) under Wine, through the
// converter that is given it: which plug-in decodes, the order in which they are asked, that each
// is unloaded before the next is loaded and none stays loaded, each outcome, the checks
// on the returned blocks and the bitmap that is written.
#include "win/windows_api.h"

#include "picture/susie_plugin_decoder.h"
#include "picture/wallpaper_converter.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/bench.h"
#include "win/win32_system.h"

namespace zel {
namespace {

std::string Le32(std::int32_t v) { return bench::Int32Bytes(v); }

// A ZTP1 picture (the test plug-ins' format): rows from the top, 3 bytes a pixel.
std::string ZtpPicture(std::int32_t width, std::int32_t height, const std::string& pixels) {
  return "ZTP1" + Le32(width) + Le32(height) + pixels;
}

std::string Pixels(int count) {
  std::string pixels;
  for (int i = 0; i < count * 3; ++i) pixels.push_back(static_cast<char>(i * 11 + 1));
  return pixels;
}

// The lines each test plug-in logs, by what it does with a ZTP1 picture.
const std::vector<std::string>& EventsOf(const std::string& plugin) {
  static const std::vector<std::string> decline = {"attach", "IsSupported head-ok", "detach"};
  static const std::vector<std::string> noGetPicture = {"attach", "detach"};
  static const std::vector<std::string> decodes = {"attach", "IsSupported head-ok", "GetPictureInfo", "GetPicture", "detach"};
  if (plugin == "ztp_decline.spi") return decline;
  if (plugin == "ztp_nopicture.spi") return noGetPicture;
  return decodes;  // ztp_decode, ztp_fail, ztp_badbits, ztp_short and copies of ztp_decode
}

class SusiePluginDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_scratch.MakeFolder("plugins");
    m_scratch.MakeFolder("work");
    ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
  }
  void TearDown() override {
    ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
    for (const std::string& path : PluginPaths()) EXPECT_EQ(::GetModuleHandleA(path.c_str()), nullptr) << path;
  }

  std::string PluginFolder() const { return m_scratch / "plugins\\"; }
  void AddPlugin(const std::string& built, const std::string& as = "") {
    const std::string source = bench::BinFolder() + "testplugins\\" + built;
    ASSERT_NE(::GetFileAttributesA(source.c_str()), INVALID_FILE_ATTRIBUTES) << "not built: " << source;
    const std::string name = as.empty() ? built : as;
    ASSERT_TRUE(::CopyFileA(source.c_str(), (PluginFolder() + name).c_str(), FALSE)) << name;
    m_installed[name] = built;
  }
  // The plug-in files as the platform lists the folder.
  std::vector<std::string> ListedPlugins() {
    std::vector<std::string> names;
    for (const DirEntry& entry : m_system.FindEntries(PluginFolder() + "*.spi")) {
      if (!entry.isFolder) names.push_back(entry.name);
    }
    return names;
  }
  std::vector<std::string> PluginPaths() {
    std::vector<std::string> paths;
    for (const std::string& name : ListedPlugins()) paths.push_back(PluginFolder() + name);
    paths.push_back(PluginFolder() + "inner\\ztp_decode.spi");
    return paths;
  }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::istringstream log(m_scratch.ReadFile("log.txt"));
    for (std::string line; std::getline(log, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  // What the log must say when the listed plug-ins are asked in turn up to the one named last.
  std::vector<std::string> ExpectedLog(const std::string& last) {
    std::vector<std::string> expected;
    for (const std::string& name : ListedPlugins()) {
      const auto built = m_installed.find(name);
      if (built == m_installed.end()) continue;  // no library: nothing of it runs
      for (const std::string& event : EventsOf(built->second)) expected.push_back(name + " " + event);
      if (name == last) break;
    }
    return expected;
  }
  PluginDecode Decode(const std::string& picture, const std::string& target) {
    return m_converter.DecodeWithPlugin(picture, target, PluginFolder());
  }

  bench::CScratchFolder m_scratch;
  std::map<std::string, std::string> m_installed;  // plug-in file name -> the test plug-in it is
  win::CWin32System m_system;
  CSusiePluginDecoder m_decoder{m_system};
  CWallpaperConverter m_converter{m_system, m_decoder};
};

// The bitmap the decoding plug-in's blocks give: a 40-byte header, no colour table, rows
// bottom-up (or top-down for a negative height), each padded to 4 bytes.
std::string ExpectedBitmap(std::int32_t width, std::int32_t height, const std::string& ztpPixels) {
  const std::int32_t rows = height < 0 ? -height : height;
  const std::int32_t stride = (width * 3 + 3) & ~3;
  std::string pixels;
  for (std::int32_t i = 0; i < rows; ++i) {
    const std::int32_t row = height < 0 ? i : rows - 1 - i;
    pixels += ztpPixels.substr(row * width * 3, width * 3) + std::string(stride - width * 3, '\0');
  }
  const std::string header = Le32(40) + Le32(width) + Le32(height) + std::string("\x01\x00\x18\x00", 4) + Le32(0) +
                             Le32(0) + std::string(16, '\0');
  return "BM" + Le32(14 + 40 + stride * rows) + Le32(0) + Le32(54) + header + pixels;
}

TEST_F(SusiePluginDecoder, TheFirstListedPluginThatDecodesWritesTheBitmap) {
  for (const char* plugin : {"ztp_decline.spi", "ztp_nopicture.spi", "ztp_fail.spi", "ztp_decode.spi"}) AddPlugin(plugin);
  m_scratch.WriteFile("plugins\\readme.txt", "not a plug-in");
  const std::string pixels = Pixels(3 * 2);
  m_scratch.WriteFile("photo.ztp", ZtpPicture(3, 2, pixels));

  ASSERT_EQ(Decode(m_scratch / "photo.ztp", m_scratch / "work\\aaa.bmp"), PluginDecode::kWritten);
  EXPECT_EQ(m_scratch.ReadFile("work\\aaa.bmp"), ExpectedBitmap(3, 2, pixels));
  // Asked in listing order, each unloaded before the next is loaded, none after the decoder.
  EXPECT_EQ(Log(), ExpectedLog("ztp_decode.spi"));
}

TEST_F(SusiePluginDecoder, OfTwoDecodersTheOneListedFirstDecodesAndTheOtherIsNeverLoaded) {
  AddPlugin("ztp_decode.spi", "alpha.spi");
  AddPlugin("ztp_decode.spi", "omega.spi");
  m_scratch.WriteFile("photo.ztp", ZtpPicture(1, 1, Pixels(1)));
  ASSERT_EQ(Decode(m_scratch / "photo.ztp", m_scratch / "work\\aaa.bmp"), PluginDecode::kWritten);
  const std::vector<std::string> listed = ListedPlugins();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(Log(), ExpectedLog(listed[0]));
  EXPECT_EQ(ExpectedLog(listed[0]).size(), 5u);
}

TEST_F(SusiePluginDecoder, ThePluginSeesTheFileHeadZeroFilledOrCutAt2048Bytes) {
  AddPlugin("ztp_decode.spi");
  // 12 + 3 x 30 x 30 bytes: longer than the head; 12 + 3 bytes: much shorter.
  for (std::int32_t side : {30, 1}) {
    const std::string pixels = Pixels(side * side);
    m_scratch.WriteFile("photo.ztp", ZtpPicture(side, side, pixels));
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    ASSERT_EQ(Decode(m_scratch / "photo.ztp", m_scratch / "work\\aaa.bmp"), PluginDecode::kWritten) << side;
    EXPECT_EQ(Log(), ExpectedLog("ztp_decode.spi")) << side;  // "head-ok": the file's bytes, then zeros
    EXPECT_EQ(m_scratch.ReadFile("work\\aaa.bmp"), ExpectedBitmap(side, side, pixels)) << side;
  }
}

TEST_F(SusiePluginDecoder, AnUnreadablePictureAsksNoPlugin) {
  AddPlugin("ztp_decode.spi");
  EXPECT_EQ(Decode(m_scratch / "missing.ztp", m_scratch / "work\\aaa.bmp"), PluginDecode::kPictureUnreadable);
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(m_scratch.Exists("work\\aaa.bmp"));
}

TEST_F(SusiePluginDecoder, NoPluginDecodingIsNotDecoded) {
  m_scratch.WriteFile("photo.ztp", ZtpPicture(1, 1, Pixels(1)));
  m_scratch.WriteFile("photo.jpg", std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF");
  // An empty folder, and a missing one.
  EXPECT_EQ(Decode(m_scratch / "photo.ztp", m_scratch / "work\\aaa.bmp"), PluginDecode::kNotDecoded);
  EXPECT_EQ(m_converter.DecodeWithPlugin(m_scratch / "photo.ztp", m_scratch / "work\\aaa.bmp", m_scratch / "nothing\\"),
            PluginDecode::kNotDecoded);

  // Decliners, failures, a library without GetPicture, a file that is no library, a folder
  // named like a plug-in and a decoder in a sub-folder, which is not searched.
  for (const char* plugin : {"ztp_decline.spi", "ztp_nopicture.spi", "ztp_fail.spi"}) AddPlugin(plugin);
  m_scratch.WriteFile("plugins\\broken.spi", "MZ but no library");
  m_scratch.MakeFolder("plugins\\folder.spi");
  m_scratch.MakeFolder("plugins\\inner");
  ASSERT_TRUE(::CopyFileA((bench::BinFolder() + "testplugins\\ztp_decode.spi").c_str(),
                          (PluginFolder() + "inner\\ztp_decode.spi").c_str(), FALSE));
  EXPECT_EQ(Decode(m_scratch / "photo.ztp", m_scratch / "work\\aaa.bmp"), PluginDecode::kNotDecoded);
  EXPECT_EQ(Log(), ExpectedLog(""));  // every plug-in asked in turn; broken.spi logs nothing
  for (const std::string& line : Log()) EXPECT_EQ(line.find("ztp_decode.spi"), std::string::npos) << line;

  // The decoder itself declines pictures that are not its format.
  AddPlugin("ztp_decode.spi");
  ::DeleteFileA((m_scratch / "log.txt").c_str());
  EXPECT_EQ(Decode(m_scratch / "photo.jpg", m_scratch / "work\\aaa.bmp"), PluginDecode::kNotDecoded);
  EXPECT_FALSE(m_scratch.Exists("work\\aaa.bmp"));
}

// A plug-in's blocks are trusted no further than they go: an unsupported bit count and a header
// that claims more rows than the pixel handle holds are the writer's kBadBlocks, and the decode ends
// there without asking the next plug-in.
TEST_F(SusiePluginDecoder, BlocksTheWriterRefusesEndTheDecodeWithItsResult) {
  m_scratch.WriteFile("photo.ztp", ZtpPicture(2, 2, Pixels(4)));
  for (const char* refused : {"ztp_badbits.spi", "ztp_short.spi"}) {
    SCOPED_TRACE(refused);
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    for (const std::string& path : PluginPaths()) ::DeleteFileA(path.c_str());
    AddPlugin(refused);
    AddPlugin("ztp_decode.spi");
    const std::vector<std::string> listed = ListedPlugins();
    ASSERT_EQ(listed.size(), 2u);
    const PluginDecode result = Decode(m_scratch / "photo.ztp", m_scratch / "work\\aaa.bmp");
    EXPECT_EQ(Log(), ExpectedLog(listed[0]));
    if (listed[0] == refused) {
      EXPECT_EQ(result, PluginDecode::kBadBlocks);
      EXPECT_FALSE(m_scratch.Exists("work\\aaa.bmp"));
    } else {
      EXPECT_EQ(result, PluginDecode::kWritten);
      EXPECT_EQ(m_scratch.ReadFile("work\\aaa.bmp"), ExpectedBitmap(2, 2, Pixels(4)));
      ::DeleteFileA((m_scratch / "work\\aaa.bmp").c_str());
    }
    // Alone, the refused plug-in gives kBadBlocks after decoding.
    ::DeleteFileA((PluginFolder() + "ztp_decode.spi").c_str());
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    EXPECT_EQ(Decode(m_scratch / "photo.ztp", m_scratch / "work\\aaa.bmp"), PluginDecode::kBadBlocks);
    EXPECT_EQ(Log(), ExpectedLog(refused));
    EXPECT_FALSE(m_scratch.Exists("work\\aaa.bmp"));
  }
}

TEST_F(SusiePluginDecoder, ABitmapThatCannotBeWrittenIsAFileFailure) {
  AddPlugin("ztp_decode.spi");
  m_scratch.WriteFile("photo.ztp", ZtpPicture(1, 1, Pixels(1)));
  EXPECT_EQ(Decode(m_scratch / "photo.ztp", m_scratch / "missing\\aaa.bmp"), PluginDecode::kFileFailed);
  EXPECT_EQ(Log(), ExpectedLog("ztp_decode.spi"));
}

// The way a non-bitmap picture reaches the desktop: decoded top-down by the plug-in, written,
// then converted like any bitmap (doubled, at 50 %).
TEST_F(SusiePluginDecoder, ATopDownDecodedPictureConvertsLikeAnyBitmap) {
  AddPlugin("ztp_decode.spi");
  const std::string pixels = Pixels(2 * 2);
  m_scratch.WriteFile("photo.ztp", ZtpPicture(2, -2, pixels));
  ASSERT_EQ(Decode(m_scratch / "photo.ztp", m_scratch / "work\\aaa.bmp"), PluginDecode::kWritten);
  ASSERT_EQ(m_scratch.ReadFile("work\\aaa.bmp"), ExpectedBitmap(2, -2, pixels));

  m_converter.SetTempPath(m_scratch / "work\\zelWP_TMP.bmp");
  EXPECT_EQ(m_converter.GetTempPath(), m_scratch / "work\\zelWP_TMP.bmp");
  ASSERT_TRUE(m_converter.ConvertBitmap(m_scratch / "work\\aaa.bmp", 1, 0, 50));
  const std::string out = m_scratch.ReadFile("work\\zelWP_TMP.bmp");
  ASSERT_EQ(out.size(), 14u + 40u + 2u * 16u);
  EXPECT_EQ(out.substr(18, 8), Le32(4) + Le32(-2));  // twice as wide, still top-down
  auto half = [&](int row, int pixel, int byte) {
    return static_cast<char>(static_cast<unsigned char>(pixels[(row * 2 + pixel) * 3 + byte]) / 2);
  };
  for (int row = 0; row < 2; ++row) {
    std::string expected;
    for (int pixel : {0, 1, 1, 0}) {
      for (int byte = 0; byte < 3; ++byte) expected.push_back(half(row, pixel, byte));
    }
    EXPECT_EQ(out.substr(54 + row * 12, 12), expected) << row;
  }
  EXPECT_EQ(out.substr(54 + 24), std::string(8, '\0'));
}

}  // namespace
}  // namespace zel
