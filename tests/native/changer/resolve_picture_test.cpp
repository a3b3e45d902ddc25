/*
 * Runs a table of requested paths through ResolvePicture against one small fake disk and compares
 * the path each turns into: the picture as spelled on disk, the base wallpaper, or an empty
 * string.
 */
#include <gtest/gtest.h>

#include "changer/converter.h"
#include "support/fake_picture_decoder.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::FakePictureDecoder;
using testing::FakeSystem;

TEST(ResolvePicture, FindsThePictureOrTheBaseWallpaperWithTheirSpellingOnDisk) {
  FakeSystem system;
  // The capitals matter: cases ask for summer.bmp and sum*.bmp, so a request merely handed back
  // unchanged would fail the comparison.
  system.WriteFile("C:\\pics\\Summer.BMP", "BM");
  system.WriteFile("C:\\zel\\data\\common.bmp", "BM");
  // Carries a picture's extension, so the name alone cannot rule it out.
  system.MakeFolder("C:\\pics\\folder.bmp");
  const std::string base = "C:\\zel\\data\\common.bmp";
  struct Case {
    const char* what;
    std::string picture, base, resolved;
  } cases[] = {
      {"exists", "C:\\pics\\Summer.BMP", base, "C:\\pics\\Summer.BMP"},
      {"other letter case", "C:\\pics\\summer.bmp", base, "C:\\pics\\Summer.BMP"},
      {"wildcard stands for the first match", "C:\\pics\\sum*.bmp", base, "C:\\pics\\Summer.BMP"},
      {"missing gives the base", "C:\\pics\\winter.bmp", base, base},
      {"missing folder gives the base", "C:\\nowhere\\summer.bmp", base, base},
      {"a folder is no picture", "C:\\pics\\folder.bmp", base, base},
      {"empty gives the base", "", base, base},
      {"both missing give nothing", "C:\\pics\\winter.bmp", "C:\\zel\\data\\gone.bmp", ""},
  };
  FakePictureDecoder decoder;
  CWallpaperConverter converter(system, decoder);
  for (const Case& c : cases) {
    // ResolvePicture puts its result in the argument itself, so each const case hands over a copy.
    std::string picture = c.picture;
    converter.ResolvePicture(picture, c.base);
    EXPECT_EQ(picture, c.resolved) << c.what;
  }
}

}  // namespace
}  // namespace zel
