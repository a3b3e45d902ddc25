// The wide WM_DROPFILES decoder over drop blocks as the shell makes them; it releases each drop.
#include "win/dropped_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "setup/drop_files.h"

namespace zel {
namespace {

TEST(DropDecoder, GivesEveryPathWholeInTheShellsOrder) {
  const std::wstring deep = L"C:\\" + std::wstring(300, L'f') + L"\\" + std::wstring(200, L'한') + L".bmp";
  const struct {
    const char* what;
    HDROP drop;
    std::vector<std::wstring> expected;
  } cases[] = {
      {"wide", bench::MakeWideDrop({L"C:\\한국어.bmp", L"D:\\café\\😀.jpg", L"C:\\写真\\表.bmp"}),
       {L"C:\\한국어.bmp", L"D:\\café\\😀.jpg", L"C:\\写真\\表.bmp"}},
      {"ANSI, read through the code page", bench::MakeDrop({"D:\\写真\\表.jpg", "x.txt"}),
       {L"D:\\写真\\表.jpg", L"x.txt"}},
      {"longer than 260 characters", bench::MakeWideDrop({L"a", deep, L"b"}), {L"a", deep, L"b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(win::DroppedFiles(c.drop), c.expected);
    // DragFinish frees the block: its handle no longer names any memory.
    EXPECT_EQ(::GlobalSize(c.drop), 0u) << "the drop is not released";
  }
}

}  // namespace
}  // namespace zel
