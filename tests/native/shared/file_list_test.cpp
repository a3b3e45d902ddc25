/*
 * Checks three helpers: joining a user name to a base file name, walking a searched file list with
 * its own cursor, and wildcard matching. In the list test the order of calls matters, because each
 * GetNext result depends on how far the earlier calls have moved the cursor.
 */
#include "shared/file_list.h"

#include <gtest/gtest.h>

#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

TEST(UserFileName, JoinsUserAndBaseName) {
  CFakeSystem system;
  system.userName = "山田";
  EXPECT_EQ(GetUserFileName(system, "zel_Loop.dat"), "山田_zel_Loop.dat");
  system.userName = "A_long_user_name_of_more_than_thirty_two_bytes";
  EXPECT_EQ(GetUserFileName(system, "zel_cp.dat"), "A_long_user_name_of_more_than_thirty_two_bytes_zel_cp.dat");
}

TEST(FileListCursor, GetNextStopsAtTheEndAndRemoveAllKeepsTheCursor) {
  CFakeSystem system;
  system.WriteFile("C:\\zel\\spi\\a.spi", "");
  system.WriteFile("C:\\zel\\spi\\b.txt", "");
  system.MakeFolder("C:\\zel\\spi\\c.spi");
  CFileList list(system);
  list.Search({"*.spi", "*.SPI", ""}, "C:\\zel\\spi\\");
  ASSERT_EQ(list.GetCount(), 2u);  // listed once per matching pattern; the folder never
  // Of the two entries GetFirst takes one and the next GetNext the other. Both later calls give
  // null, so running past the end neither wraps round nor fails.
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
  // The pattern has to cover the whole name: "*a*b" fails on "xxaxxbx" because an x is left over
  // after the last b.
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace zel
