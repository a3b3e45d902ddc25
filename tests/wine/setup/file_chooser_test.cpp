// The editor's file chooser in this process.
#include "setup/file_chooser.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <dlgs.h>

#include <atomic>
#include <string>
#include <thread>

#include "setup/dialog_driver.h"
#include "setup/drop_files.h"
#include "support/bench.h"

namespace zel {
namespace {

// Confirms a file chooser from a second thread while the test thread is blocked in BrowseForFile,
// then checks that the Unicode name comes back as an ASCII path that still opens the same file.
TEST(FileChooser, AChosenNameOutsideTheCodePageComesAsItsShortPath) {
  bench::CScratchFolder scratch;
  // Neither code page 932 nor 1252 has the Hangul, so the long name cannot pass through either one
  // unchanged.
  const std::wstring picture = bench::Wide(scratch.Path()) + L"Île de Ré 한국.bmp";
  ASSERT_TRUE(bench::WriteWideFile(picture, "chosen"));
  wchar_t before[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, before);

  // The chooser runs its own loop inside the call; a second thread types the name and confirms.
  std::atomic<bool> typed{false};
  std::thread user([&] {
    HWND chooser = bench::WaitForDialog("ファイル選択");
    if (chooser == nullptr) return;
    HWND nameField = ::GetDlgItem(chooser, cmb13);
    if (nameField == nullptr) return;
    ::SendMessageW(nameField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(picture.c_str()));
    ::PostMessageA(chooser, WM_COMMAND, IDOK, 0);
    typed = true;
  });
  std::string path = scratch.Path();
  const BrowseOutcome result =
      BrowseForFile(nullptr, L"ファイル選択", &path, L"ビットマップ|*.bmp|", "*.bmp");
  // Joined before the assertions, which return early on failure: destroying a joinable std::thread
  // terminates the process.
  user.join();
  ASSERT_TRUE(typed) << "no file chooser";
  ASSERT_EQ(result, BrowseOutcome::kChosen);
  EXPECT_TRUE(bench::IsAscii(path)) << path;
  // A lossy conversion typically leaves '?', which is itself ASCII and would pass the check above.
  EXPECT_EQ(path.find('?'), std::string::npos) << path;
  EXPECT_EQ(bench::ReadCodePagePath(path), "chosen");
  wchar_t after[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_STREQ(after, before);
}

}  // namespace
}  // namespace zel
