#include "shared/file_list.h"

#include <gtest/gtest.h>

#include "shared/mbcs.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::FakeSystem;

// A stand-in that records what reaches the platform call.
class RecordingSystem : public FakeSystem {
 public:
  bool FullPathName(const std::string& path, std::size_t bufferSize, std::string* full) override {
    calls.push_back(path);
    return FakeSystem::FullPathName(path, bufferSize, full);
  }
  std::vector<std::string> calls;
};

TEST(FullPathRule, UrlAndNetworkPrefixesBypassThePlatformCall) {
  struct Case {
    std::string input;
    bool bypass;
  } cases[] = {
      {"http://a/b.bmp", true},  {"HTTP://A/B.BMP", true}, {"Ftp://x", true},     {"\\\\server\\s", true},
      {"ftp:x", false},          {"http:/x", false},       {"\\x", false},         {"c:\\http://", false},
  };
  for (const Case& c : cases) {
    RecordingSystem system;
    const std::string result = GetFullPath(system, c.input);
    if (c.bypass) {
      EXPECT_EQ(result, c.input);
      EXPECT_TRUE(system.calls.empty()) << c.input;
    } else {
      EXPECT_EQ(system.calls, std::vector<std::string>{c.input});
    }
  }
}

TEST(FullPathRule, EmptyAndOverlongGiveTheEmptyString) {
  RecordingSystem system;
  EXPECT_EQ(GetFullPath(system, ""), "");
  EXPECT_EQ(GetFullPath(system, std::string(514, 'a')), "");
  EXPECT_EQ(GetFullPath(system, "http://" + std::string(600, 'a')), "");
  EXPECT_EQ(GetFullPath(system, std::string(510, 'a')), "");  // the full path would not fit
  EXPECT_EQ(GetFullPath(system, std::string(500, 'a')), "C:\\zel\\" + std::string(500, 'a'));
}

TEST(UserFileName, JoinsUserAndBaseName) {
  FakeSystem system;
  system.userName = "山田";
  EXPECT_EQ(GetUserFileName(system, "zel_Loop.dat"), "山田_zel_Loop.dat");
  system.userName = "A_long_user_name_of_more_than_thirty_two_bytes";
  EXPECT_EQ(GetUserFileName(system, "zel_cp.dat"), "A_long_user_name_of_more_than_thirty_two_bytes_zel_cp.dat");
}

TEST(FileListCursor, GetNextStopsAtTheEndAndRemoveAllKeepsTheCursor) {
  FakeSystem system;
  system.WriteFile("C:\\zel\\spi\\a.spi", "");
  system.WriteFile("C:\\zel\\spi\\b.txt", "");
  system.MakeFolder("C:\\zel\\spi\\c.spi");
  CFileList list(system);
  list.Search({"*.spi", "*.SPI", ""}, "C:\\zel\\spi\\");
  ASSERT_EQ(list.GetCount(), 2u);  // listed once per matching pattern; the folder never
  EXPECT_EQ(list.GetFirst()->GetPath(), "C:\\zel\\spi\\a.spi");
  EXPECT_NE(list.GetNext(), nullptr);
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_EQ(list.GetNext(), nullptr);
  list.RemoveAll();
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_EQ(list.GetFirst(), nullptr);
}

TEST(Wildcards, MatchLikeWindowsFolderListings) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.spi", "ifjpeg.spi", true}, {"*.spi", "IFJPEG.SPI", true}, {"*.spi", "a.spi.bak", false},
      {"a?c", "abc", true},          {"a?c", "ac", false},         {"*", "", true},
      {"Pic.BMP", "pic.bmp", true},  {"*a*b", "xxaxxb", true},     {"*a*b", "xxaxxbx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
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
