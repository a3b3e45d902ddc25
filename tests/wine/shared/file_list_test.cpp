// The path normaliser, the per-user names and the folder search with the real system calls.
#include "shared/file_list.h"
#include "shared/full_path.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "support/bench.h"
#include "support/current_folder.h"
#include "win/win32_system.h"

namespace zel {
namespace {

std::string CCurrentFolder() {
  char folder[MAX_PATH] = {};
  ::GetCurrentDirectoryA(MAX_PATH, folder);
  std::string result = folder;
  if (result.back() != '\\') result += '\\';
  return result;
}

// Runs the test from inside a scratch folder and goes back afterwards.
class InScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_folder.Enter(m_scratch.Path())); }
  void TearDown() override { m_folder.Restore(); }

  win::CWin32System m_system;
  bench::CScratchFolder m_scratch;
  bench::CCurrentFolder m_folder;
};

using FullPath = InScratchFolder;

TEST_F(FullPath, PlatformCallResolvesAgainstTheCurrentFolder) {
  const std::string here = CCurrentFolder();
  const std::string parent = here.substr(0, here.find_last_of('\\', here.size() - 2) + 1);
  struct Case {
    std::string input;
    std::string expected;
  } cases[] = {
      {"", ""},
      {"data\\common.bmp", here + "data\\common.bmp"},  // whether it exists or not
      {".\\", here},
      {"..", parent.substr(0, parent.size() - 1)},
      {here + "a\\..\\b.bmp", here + "b.bmp"},
      {"ftp:x", here + "ftp:x"},  // no slashes: goes through the platform call
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFullPath(m_system, c.input), c.expected) << "input [" << c.input << "]";
  }
}

TEST_F(FullPath, UrlsAndNetworkPathsComeBackUnchanged) {
  for (const char* input : {"HTTP://Example.COM/A.BMP", "http://x/y.jpg", "FtP://host/Pic.bmp", "\\\\server\\share\\a.bmp"}) {
    EXPECT_EQ(GetFullPath(m_system, input), input);
  }
}

TEST_F(FullPath, OverlongPathsGiveTheEmptyString) {
  EXPECT_EQ(GetFullPath(m_system, std::string(514, 'a')), "");
  // Short enough as input, but too long once the current folder is put in front.
  EXPECT_EQ(GetFullPath(m_system, std::string(513 - 4, 'a')), "");
}

TEST_F(FullPath, UserFileNamesCarryTheLogonName) {
  EXPECT_EQ(GetUserFileName(m_system, "zel_set.dat"), bench::UserName() + "_zel_set.dat");
  EXPECT_FALSE(bench::UserName().empty());
}

using FolderSearch = InScratchFolder;

TEST_F(FolderSearch, ListsPlainFilesOnlyAndIgnoresLetterCase) {
  m_scratch.WriteFile("one.spi", "1");
  m_scratch.WriteFile("TWO.SPI", "2");
  m_scratch.WriteFile("three.txt", "3");
  m_scratch.MakeFolder("folder.spi");
  m_scratch.MakeFolder("folder.spi\\inner.spi");

  CFileList list(m_system);
  list.Search({"*.spi", ""}, m_scratch.Path());
  std::vector<std::string> found;
  for (CFileItem* item = list.GetFirst(); item != nullptr; item = list.GetNext()) found.push_back(item->GetPath());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{m_scratch / "TWO.SPI", m_scratch / "one.spi"}));
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_EQ(list.GetNext(), nullptr);

  list.Search({"ONE.spi", ""}, m_scratch.Path());
  ASSERT_NE(list.GetFirst(), nullptr);
  EXPECT_EQ(list.GetFirst()->GetPath(), m_scratch / "one.spi");  // the spelling stored on disk

  list.Search({"", "*.spi"}, m_scratch.Path());
  EXPECT_EQ(list.GetFirst(), nullptr);
  list.Search({"*.spi", ""}, m_scratch / "missing\\");
  EXPECT_EQ(list.GetFirst(), nullptr);
}

}  // namespace
}  // namespace zel
