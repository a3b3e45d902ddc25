// The wallpaper chooser's filter, by the patterns the plug-ins declare, in both languages.
#include "setup/chooser_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/rc_texts.h"

namespace zel {
namespace {

TEST(ChooserFilter, PicturesFirstThenBitmapsEachDeclaredTypeAndAllFiles) {
  // As zel_wic.spi declares under Wine (its fixed pair, then a split pair of one type) beside
  // another plug-in that names a pattern again in another case, and one that declares nothing.
  const std::vector<PluginPatterns> plugins = {
      {"zel_wic.spi",
       {{"*.jpg;*.jpeg;*.png", "JPEG/PNG"}, {"*.dds", "DDS"}, {"*.tga", "TGA|Targa"}, {"*.tpic", "TGA|Targa"}}},
      {"other.spi", {{"*.PNG;*.bmp;*.ztp", "ZTP"}}},
      {"archive.spi", {}},
  };
  struct Case {
    testing::RcLanguage language;
    const wchar_t* filter;
  } cases[] = {
      {testing::RcLanguage::kJapanese,
       L"画像ファイル|*.bmp;*.jpg;*.jpeg;*.png;*.dds;*.tga;*.tpic;*.ztp|"
       L"BMP ファイル (*.bmp)|*.bmp|"
       L"JPEG/PNG (*.jpg;*.jpeg;*.png)|*.jpg;*.jpeg;*.png|"
       L"DDS (*.dds)|*.dds|"
       L"TGA Targa (*.tga;*.tpic)|*.tga;*.tpic|"
       L"ZTP (*.PNG;*.bmp;*.ztp)|*.PNG;*.bmp;*.ztp|"
       L"すべてのファイル (*.*)|*.*|"},
      {testing::RcLanguage::kEnglish,
       L"Pictures|*.bmp;*.jpg;*.jpeg;*.png;*.dds;*.tga;*.tpic;*.ztp|"
       L"BMP files (*.bmp)|*.bmp|"
       L"JPEG/PNG (*.jpg;*.jpeg;*.png)|*.jpg;*.jpeg;*.png|"
       L"DDS (*.dds)|*.dds|"
       L"TGA Targa (*.tga;*.tpic)|*.tga;*.tpic|"
       L"ZTP (*.PNG;*.bmp;*.ztp)|*.PNG;*.bmp;*.ztp|"
       L"All files (*.*)|*.*|"},
  };
  for (const Case& c : cases) {
    const testing::CRcTexts texts(c.language);
    EXPECT_EQ(WallpaperChooserFilter(texts, plugins), c.filter);
  }
}

TEST(ChooserFilter, WithoutDeclaredPatternsOnlyBitmapsAndAllFiles) {
  const testing::CRcTexts texts(testing::RcLanguage::kEnglish);
  for (const std::vector<PluginPatterns>& plugins :
       {std::vector<PluginPatterns>{}, std::vector<PluginPatterns>{{"a.spi", {}}},
        std::vector<PluginPatterns>{{"bmp.spi", {{"*.BMP", "Bitmaps"}}}}}) {
    const std::wstring filter = WallpaperChooserFilter(texts, plugins);
    EXPECT_EQ(filter.rfind(L"BMP files (*.bmp)|*.bmp|", 0), 0u) << filter;
    EXPECT_NE(filter.find(L"All files (*.*)|*.*|"), std::wstring::npos) << filter;
    EXPECT_EQ(filter.find(L"Pictures"), std::wstring::npos) << filter;
  }
  EXPECT_EQ(WallpaperChooserFilter(texts, {}), L"BMP files (*.bmp)|*.bmp|All files (*.*)|*.*|");
}

}  // namespace
}  // namespace zel
