/*
 * Checks that a picture path is cut after its last separator, which may be a backslash, a slash or
 * a drive's colon, and that the second byte of a two-byte character does not count as one.
 */
#include "shared/picture_path.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(PicturePath, SplitsIntoFolderAndName) {
  struct Case {
    std::string path, folder, name;
  } cases[] = {
      {"C:\\pics\\a.jpg", "C:\\pics\\", "a.jpg"},
      {"C:\\a.bmp", "C:\\", "a.bmp"},
      {"C:a.bmp", "C:", "a.bmp"},
      {"a.bmp", "", "a.bmp"},
      {"C:\\pics\\", "C:\\pics\\", ""},
      {"\\\\server\\share\\p.bmp", "\\\\server\\share\\", "p.bmp"},
      {"C:/pics/a.bmp", "C:/pics/", "a.bmp"},
      {"C:\\\x95\x5c.bmp", "C:\\", "\x95\x5c.bmp"},             // 表.bmp: the kanji's 0x5C is no separator
      {"C:\\\x95\x5c\\x.bmp", "C:\\\x95\x5c\\", "x.bmp"},
      {"", "", ""},
  };
  // In every row folder plus name gives the path again, so the separator stays with the folder.
  for (const Case& c : cases) {
    const SplitPath split = SplitPicturePath(c.path);
    EXPECT_EQ(split.folder, c.folder) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
  }
}

}  // namespace
}  // namespace zel
