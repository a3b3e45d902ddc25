// Folder listings of the real system calls for names outside the code page: what the changer
// finds on disk must open the very file the listing saw.
#include "win/win32_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "setup/dialog_driver.h"
#include "setup/drop_files.h"
#include "support/bench.h"

namespace zel {
namespace {

TEST(FolderListing, NamesOutsideTheCodePageComeAsShortNamesThatOpenTheirFile) {
  bench::CScratchFolder scratch;
  win::CWin32System system;
  const std::wstring folder = bench::Wide(scratch.Path());
  const std::vector<std::wstring> names = {L"cafe.bmp", L"café.bmp", L"한국어.bmp", L"写真.bmp"};
  // Each file holds its index: "café" written in the code page with a look-alike letter would
  // read the same as "cafe".
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_TRUE(bench::WriteWideFile(folder + names[i], std::to_string(i)));

  const std::vector<DirEntry> entries = system.FindEntries(scratch / "*.bmp");
  ASSERT_EQ(entries.size(), names.size());
  std::vector<std::string> contents;
  std::vector<std::string> listed;
  for (const DirEntry& entry : entries) {
    EXPECT_FALSE(entry.isFolder);
    EXPECT_EQ(entry.name.find('?'), std::string::npos) << entry.name;
    listed.push_back(entry.name);
    contents.push_back(bench::ReadCodePagePath(scratch / entry.name));
    // Looked for by its listed name, as the changer looks for a stored picture, it is found again.
    const std::vector<DirEntry> again = system.FindEntries(scratch / entry.name);
    ASSERT_EQ(again.size(), 1u) << entry.name;
    EXPECT_EQ(again[0].name, entry.name);
  }
  // Names the code page holds are listed as written; every file opens as itself.
  EXPECT_NE(std::find(listed.begin(), listed.end(), "cafe.bmp"), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "写真.bmp"), listed.end());
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"0", "1", "2", "3"}));
}

}  // namespace
}  // namespace zel
