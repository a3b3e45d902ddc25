// Ordinary photos become the wallpaper through the bundled image plug-in: a JPEG, a PNG with
// alpha, a GIF and a Targa picture give the same pixels as ImageMagick's own decode of them.
#include "win/windows_api.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "changer/main_frame.h"
#include "picture/isolated_plugin_decoder.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "win/named_objects.h"
#include "win/win32_system.h"

namespace zel {
namespace {

using bench::ReadWhole;
using bench::TestPicture;

class PhotoWallpaper : public bench::CChangerFixture {
 protected:
  PhotoWallpaper() : CChangerFixture({{"ZEL.exe", "ZEL_STOP.exe"}, /*wicPlugin=*/true, /*sentinel=*/true}) {}

  // Installs the picture as the base wallpaper of a fresh changer and compares the temporary
  // bitmap with ImageMagick's decode; the largest difference of a colour channel.
  void InstallAndCompare(const std::string& name, int tolerance) {
    ASSERT_TRUE(::CopyFileA(TestPicture(name).c_str(), (m_scratch / name).c_str(), FALSE));
    InstallAndCompareWith(name, ReadWhole(TestPicture(name + ".bgra")), tolerance);  // ImageMagick: BGRA, rows top-down
  }
  // The same for a picture in the scratch folder and the pixels it holds (BGRA, rows top-down).
  void InstallAndCompareWith(const std::string& name, const std::string& expected, int tolerance, int wantedWidth = 37,
                             int wantedHeight = 23) {
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(wantedWidth) * static_cast<std::size_t>(wantedHeight) * 4u);

  // Installation folder defaults: the plug-in folder and the work folder are the folder itself.
  bench::SettingsFile settings;
  settings.baseWallpaper = m_scratch / name;
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch.Path();
  m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  ASSERT_TRUE(WaitForInstallation(15 * kSeconds));
  EXPECT_EQ(Registry("WallPaper"), m_scratch / "zelWP_TMP.bmp");
  // The decoded picture went from memory to the temporary bitmap: no plug-in output bitmap.
  EXPECT_FALSE(m_scratch.Exists("aaa.bmp"));

  const std::string bitmap = m_scratch.ReadFile("zelWP_TMP.bmp");
  int width = 0, height = 0;
  bench::BmpPixel(bitmap, 0, 0, &width, &height);
  ASSERT_EQ(width, wantedWidth);
  ASSERT_EQ(height, wantedHeight);
  int worst = 0;
  for (int y = 0; y < wantedHeight; ++y) {
    for (int x = 0; x < wantedWidth; ++x) {
      const std::size_t at =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(wantedWidth) + static_cast<std::size_t>(x)) * 4;
      if (static_cast<std::uint8_t>(expected[at + 3]) == 0) continue;  // fully transparent: no colour to compare
      const std::int64_t got = bench::BmpPixel(bitmap, x, y);
      ASSERT_GE(got, 0);
      for (int channel = 0; channel < 3; ++channel) {  // blue, green, red
        const int want = static_cast<std::uint8_t>(expected[at + static_cast<std::size_t>(channel)]);
        const int have = static_cast<int>((got >> (8 * channel)) & 0xFF);
        worst = std::max(worst, std::abs(want - have));
      }
    }
  }
  EXPECT_LE(worst, tolerance);
  }
};

// Copies ztp_any.spi (accepts every picture) into folder under the first name that the folder's
// listing returns before (userFirst) or after zel_wic.spi; the name, or empty when none did.
std::string PlaceUserPlugIn(const std::string& folder, bool userFirst) {
  for (int n = 0; n < 40; ++n) {
    // Names from both ends of the alphabet, since a listing may be sorted or hashed.
    const std::string name = (n % 2 ? "zz_user" : "a_user") + std::to_string(n) + ".spi";
    ::CopyFileA((bench::BinFolder() + "testplugins\\ztp_any.spi").c_str(), (folder + name).c_str(), FALSE);
    WIN32_FIND_DATAA data;
    HANDLE find = ::FindFirstFileA((folder + "*.spi").c_str(), &data);
    const bool first = find != INVALID_HANDLE_VALUE && name == data.cFileName;
    if (find != INVALID_HANDLE_VALUE) ::FindClose(find);
    if (first == userFirst) return name;
    ::DeleteFileA((folder + name).c_str());
  }
  return std::string();
}

TEST_F(PhotoWallpaper, PlugInListedFirstDecodesWhetherOursOrTheUsers) {
  for (bool userFirst : {true, false}) {
    SCOPED_TRACE(userFirst ? "the user's plug-in first" : "the bundled plug-in first");
    bench::CScratchFolder folder;
    ASSERT_NO_FATAL_FAILURE(bench::InstallChanger(folder));
    folder.MakeFolder("spi");
    ASSERT_TRUE(bench::CopyWicPlugin(folder / "spi\\"));
    ASSERT_FALSE(PlaceUserPlugIn(folder / "spi\\", userFirst).empty());
    ASSERT_TRUE(::CopyFileA(TestPicture("photo.jpg").c_str(), (folder / "photo.jpg").c_str(), FALSE));
    bench::SettingsFile settings;
    settings.baseWallpaper = folder / "photo.jpg";
    settings.workFolder = folder.Path();
    settings.pluginFolder = folder / "spi\\";
    folder.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
    ASSERT_TRUE(PutSentinel());
    bench::CProcess changer = bench::Start(folder / "ZEL.exe", folder.Path());
    ASSERT_TRUE(WaitForInstallation(15 * kSeconds));
    int width = 0;
    const std::int64_t pixel = bench::BmpPixel(folder.ReadFile("zelWP_TMP.bmp"), 0, 0, &width);
    if (userFirst) {
      EXPECT_EQ(width, 1);
      EXPECT_EQ(pixel, 0xFF00FF);
    } else {
      EXPECT_EQ(width, 37);
    }
    bench::EndChanger(folder, changer);
  }
}

// A JPEG may differ a little between two decoders; PNG and GIF must match exactly.
TEST_F(PhotoWallpaper, JpegIsInstalledWithImageMagicksPixels) { InstallAndCompare("photo.jpg", 8); }
TEST_F(PhotoWallpaper, PngWithAlphaIsInstalledWithImageMagicksPixels) { InstallAndCompare("alpha.png", 0); }
TEST_F(PhotoWallpaper, GifIsInstalledWithImageMagicksPixels) { InstallAndCompare("palette.gif", 0); }
// A format only an installed imaging decoder reads (Wine's Targa decoder), beyond the fixed list.
TEST_F(PhotoWallpaper, TargaIsInstalledWithImageMagicksPixels) { InstallAndCompare("truecolor.tga", 0); }

// The tests' own imaging decoder (bin\testcodecs\zwc_codec.dll) for the made-up container "ZWC1",
// registered as a third-party codec registers: its class and the decoder category's instance.
constexpr wchar_t kCodecClass[] = L"{5A574331-7A65-6C6D-6F72-612D74657374}";
constexpr wchar_t kDecoderCategory[] = L"{7ED96837-96F0-4812-B211-F13C24117ED3}";

bool SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
  return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}
bool SetDword(HKEY key, const wchar_t* name, DWORD value) {
  return ::RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
         ERROR_SUCCESS;
}
HKEY CreateKey(const std::wstring& path) {
  HKEY key = nullptr;
  return ::RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
                 ERROR_SUCCESS
             ? key
             : nullptr;
}

bool RegisterTestCodec() {
  const std::string path = bench::BinFolder() + "testcodecs\\zwc_codec.dll";
  std::wstring codec(path.size() + 1, L'\0');
  codec.resize(static_cast<std::size_t>(
      ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &codec[0], static_cast<int>(codec.size())) - 1));
  const std::wstring classKey = std::wstring(L"CLSID\\") + kCodecClass;
  bool ok = true;
  HKEY key = CreateKey(classKey);
  ok = ok && key != nullptr && SetString(key, L"FriendlyName", L"ZWC Test Decoder") &&
       SetString(key, L"Author", L"Zelmora tests") && SetString(key, L"Version", L"1.0.0.0") &&
       SetString(key, L"ContainerFormat", L"{5A574331-636F-6E74-6169-6E6572000001}") &&
       SetString(key, L"Vendor", L"{5A574331-7665-6E64-6F72-000000000001}") &&
       SetString(key, L"MimeTypes", L"image/x-zwc") && SetString(key, L"FileExtensions", L".zwc,.zwc1") &&
       SetDword(key, L"SupportAnimation", 0) && SetDword(key, L"SupportChromakey", 0) &&
       SetDword(key, L"SupportLossless", 1) && SetDword(key, L"SupportMultiframe", 0);
  if (key != nullptr) ::RegCloseKey(key);
  key = CreateKey(classKey + L"\\InprocServer32");
  ok = ok && key != nullptr && SetString(key, nullptr, codec) && SetString(key, L"ThreadingModel", L"Both");
  if (key != nullptr) ::RegCloseKey(key);
  key = CreateKey(classKey + L"\\Formats\\{6FDDC324-4E03-4BFE-B185-3D77768DC90C}");  // 24-bit BGR
  ok = ok && key != nullptr;
  if (key != nullptr) ::RegCloseKey(key);
  key = CreateKey(classKey + L"\\Patterns\\0");
  const BYTE pattern[4] = {'Z', 'W', 'C', '1'};
  const BYTE mask[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  ok = ok && key != nullptr && SetDword(key, L"Position", 0) && SetDword(key, L"Length", 4) &&
       ::RegSetValueExW(key, L"Pattern", 0, REG_BINARY, pattern, sizeof pattern) == ERROR_SUCCESS &&
       ::RegSetValueExW(key, L"Mask", 0, REG_BINARY, mask, sizeof mask) == ERROR_SUCCESS &&
       SetDword(key, L"EndOfStream", 0);
  if (key != nullptr) ::RegCloseKey(key);
  key = CreateKey(std::wstring(L"CLSID\\") + kDecoderCategory + L"\\Instance\\" + kCodecClass);
  ok = ok && key != nullptr && SetString(key, L"CLSID", kCodecClass) &&
       SetString(key, L"FriendlyName", L"ZWC Test Decoder");
  if (key != nullptr) ::RegCloseKey(key);
  return ok;
}

void UnregisterTestCodec() {
  ::RegDeleteTreeW(HKEY_CLASSES_ROOT,
                   (std::wstring(L"CLSID\\") + kDecoderCategory + L"\\Instance\\" + kCodecClass).c_str());
  ::RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"CLSID\\") + kCodecClass).c_str());
}

// Every pattern the plug-ins of folder declare, asked in a decoder process as the editor asks.
std::string DeclaredPatterns(const std::string& folder) {
  win::CWin32System system;
  CIsolatedPluginDecoder decoder(system, folder + "ZEL_decode.exe", DecoderWait{});
  std::vector<PluginPatterns> plugins;
  if (!decoder.AskDeclaredPatterns(folder, &plugins)) return "(no answer)";
  std::string patterns;
  for (const PluginPatterns& plugin : plugins) {
    for (const PatternPair& pair : plugin.pairs) patterns += pair.description + ":" + pair.patterns + ";";
  }
  return patterns;
}

// A codec installed like a third-party one is enumerated and declared by the bundled plug-in,
// matched by its pattern (the file's name says nothing: it ends in .pic) and decoded through the
// changer; once its registration is removed, the plug-in's next load declares it no more.
TEST_F(PhotoWallpaper, AThirdPartyCodecIsDeclaredMatchedByItsPatternAndDecoded) {
  struct CRegistration {
    CRegistration() { ok = RegisterTestCodec(); }
    ~CRegistration() { UnregisterTestCodec(); }
    bool ok = false;
  } registration;
  ASSERT_TRUE(registration.ok);

  // The made-up container with the pixels of the Targa sample (ImageMagick's decode of it).
  const std::string bgra = ReadWhole(TestPicture("truecolor.tga.bgra"));
  ASSERT_EQ(bgra.size(), 37u * 23u * 4u);
  std::string zwc = "ZWC1" + bench::Int32Bytes(37) + bench::Int32Bytes(23) + bench::Int32Bytes(0);
  std::string expected = bgra;
  for (std::size_t i = 0; i < bgra.size(); i += 4) {
    zwc.append(bgra, i, 3);
    expected[i + 3] = static_cast<char>(0xFF);
  }
  m_scratch.WriteFile("picture.pic", zwc);

  const std::string declared = DeclaredPatterns(m_scratch.Path());
  EXPECT_NE(declared.find("ZWC Test Decoder:*.zwc;*.zwc1;"), std::string::npos) << declared;
  InstallAndCompareWith("picture.pic", expected, 0);

  UnregisterTestCodec();
  const std::string after = DeclaredPatterns(m_scratch.Path());
  EXPECT_EQ(after.find("*.zwc"), std::string::npos) << after;
  EXPECT_NE(after.find("*.tga"), std::string::npos) << after;
}

// The orientation a third-party codec's metadata gives (its query reader answers the photo
// orientation by its property name, as the HEIF codec does) turns the picture upright: 6, the
// camera turned a quarter clockwise, shows the stored 37 x 23 picture as 23 x 37.
TEST_F(PhotoWallpaper, AThirdPartyCodecsOrientationTurnsThePictureUpright) {
  struct CRegistration {
    CRegistration() { ok = RegisterTestCodec(); }
    ~CRegistration() { UnregisterTestCodec(); }
    bool ok = false;
  } registration;
  ASSERT_TRUE(registration.ok);

  const std::string bgra = ReadWhole(TestPicture("truecolor.tga.bgra"));
  ASSERT_EQ(bgra.size(), 37u * 23u * 4u);
  std::string zwc = "ZWC1" + bench::Int32Bytes(37) + bench::Int32Bytes(23) + bench::Int32Bytes(6);
  for (std::size_t i = 0; i < bgra.size(); i += 4) zwc.append(bgra, i, 3);
  m_scratch.WriteFile("turned.pic", zwc);
  // Shown (x, y) of 23 x 37 is stored (y, 22 - x): the stored top row becomes the right column.
  std::string expected(23u * 37u * 4u, '\xFF');
  for (int y = 0; y < 37; ++y) {
    for (int x = 0; x < 23; ++x) {
      const std::size_t from = (static_cast<std::size_t>(22 - x) * 37 + static_cast<std::size_t>(y)) * 4;
      const std::size_t to = (static_cast<std::size_t>(y) * 23 + static_cast<std::size_t>(x)) * 4;
      expected.replace(to, 3, bgra, from, 3);
    }
  }
  InstallAndCompareWith("turned.pic", expected, 0, 23, 37);
}

}  // namespace
}  // namespace zel
