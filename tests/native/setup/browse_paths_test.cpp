// The file chooser's initial name and filter, character by character in CP932.
#include "setup/browse_paths.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(FileChooser, WildcardIsAppendedToEmptyPathsAndFolders) {
  const struct {
    std::string path;
    std::string initial;
  } cases[] = {
      {"", "*.bmp"},
      {"C:", "C:*.bmp"},
      {"C:\\pics\\", "C:\\pics\\*.bmp"},
      {"C:\\pics\\a.bmp", "C:\\pics\\a.bmp"},
      {"C:\\pics", "C:\\pics"},
      {"C:\\表", "C:\\表"},        // 表 is 95 5C: its second byte is no backslash
      {"C:\\ソ\\", "C:\\ソ\\*.bmp"},  // ソ is 83 5C, then a real backslash
      {"\\\\server\\share\\", "\\\\server\\share\\*.bmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(InitialFileName(c.path, "*.bmp"), c.initial) << c.path;
}

template <std::size_t N>
std::wstring Wide(const wchar_t (&literal)[N]) {
  return std::wstring(literal, N - 1);
}

TEST(FileChooser, FilterBarsBecomeNulsAndTheFilterEndsWithTwo) {
  EXPECT_EQ(FileDialogFilter(L"BMP File(*.bmp)|*.bmp|All Files(*.*)|*.*|"),
            Wide(L"BMP File(*.bmp)\0*.bmp\0All Files(*.*)\0*.*\0\0\0"));
  // A shown text is wide: − stays whole (its code-page bytes 81 7C would hold a '|').
  EXPECT_EQ(FileDialogFilter(L"画像−BMP|*.bmp|"), Wide(L"画像−BMP\0*.bmp\0\0\0"));
}

}  // namespace
}  // namespace zel
