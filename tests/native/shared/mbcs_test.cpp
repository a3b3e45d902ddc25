#include "shared/mbcs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel {
namespace {

// The walker splits text into its characters: a lead byte takes the next byte with it (even a
// 0x5C or a '|'), and a lead byte in the last place stands alone.
TEST(ForEachCharacter, SplitsIntoCharacters) {
  struct Case {
    std::string text;
    std::vector<std::string> characters;
  } cases[] = {
      {"", {}},
      {"a\\", {"a", "\\"}},
      {"\x95\x5c\\", {"\x95\x5c", "\\"}},
      {"\xe0\x7c|", {"\xe0\x7c", "|"}},
      {"a\x81", {"a", "\x81"}},
      {"\xfc\x40\xfd", {"\xfc\x40", "\xfd"}},
      {"\x80\xa0", {"\x80", "\xa0"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    ForEachCharacter(c.text, [&](std::size_t start, std::size_t length) { seen.push_back(c.text.substr(start, length)); });
    EXPECT_EQ(seen, c.characters) << c.text;
  }
}

TEST(LastSingleByteCharacter, ZeroAfterATwoByteCharacter) {
  EXPECT_EQ(LastSingleByteCharacter(""), 0);
  EXPECT_EQ(LastSingleByteCharacter("C:"), ':');
  EXPECT_EQ(LastSingleByteCharacter("C:\\\x95\x5c"), 0);
  EXPECT_EQ(LastSingleByteCharacter("\x95\x5c\x81"), '\x81');
}

TEST(Backslash, LastCharacterNotLastByte) {
  struct Case {
    std::string text;
    bool ends;
  } cases[] = {
      {"C:\\", true}, {"C:\\a", false}, {"", false}, {"\x95\x5c", false}, {"C:\\\x95\x5c\\", true}, {"\\\\", true},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsWithBackslash(c.text), c.ends) << c.text;
  EXPECT_EQ(WithTrailingBackslash("C:\\\x95\x5c"), "C:\\\x95\x5c\\");
  EXPECT_EQ(WithTrailingBackslash("C:\\"), "C:\\");
}

}  // namespace
}  // namespace zel
