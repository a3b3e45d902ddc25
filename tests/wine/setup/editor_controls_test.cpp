// The editor's shared controls in this process: the spin set-up, the drop-enabled edit field and
// the file chooser.
#include "setup/editor_controls.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "setup/dialog_driver.h"
#include "setup/drop_files.h"
#include "support/bench.h"

namespace zel {
namespace {

constexpr int kFieldId = 100;
constexpr int kSpinId = 101;

// A hidden window holding one edit field and one up-down control, as a dialog would.
class ControlHost : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS};
    ASSERT_TRUE(::InitCommonControlsEx(&controls));
    m_hHost = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hHost, nullptr);
    m_hField = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 10, 10, 200, 20, m_hHost,
                               reinterpret_cast<HMENU>(kFieldId), nullptr, nullptr);
    m_hSpin = ::CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                              220, 10, 16, 20, m_hHost, reinterpret_cast<HMENU>(kSpinId), nullptr, nullptr);
    ASSERT_NE(m_hField, nullptr);
    ASSERT_NE(m_hSpin, nullptr);
  }
  void TearDown() override { ::DestroyWindow(m_hHost); }

  HWND m_hHost = nullptr;
  HWND m_hField = nullptr;
  HWND m_hSpin = nullptr;
};

using BuddySpin = ControlHost;

TEST_F(BuddySpin, SetUpGivesRangePositionAndBuddyText) {
  CBuddySpin spin;
  ASSERT_TRUE(spin.Attach(m_hHost, kSpinId));
  spin.SetUp(200, 9999, 1500, m_hField, 10);
  EXPECT_EQ(bench::WindowText(m_hField), "1500");  // no thousands separator
  EXPECT_EQ(spin.GetPos(), 1500);
  EXPECT_EQ(::SendMessageA(m_hSpin, UDM_GETRANGE, 0, 0), MAKELONG(9999, 200));
  EXPECT_EQ(::SendMessageA(m_hSpin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(m_hField));
  EXPECT_EQ(::SendMessageA(m_hSpin, UDM_GETBASE, 0, 0), 10);

  // A value from the file outside the range is shown as it is.
  spin.SetUp(200, 9999, 50, m_hField, 10);
  EXPECT_EQ(bench::WindowText(m_hField), "50");

  // The spin's arrows move the value within the range and write it into the buddy.
  spin.SetUp(1, 100, 100, m_hField, 10);
  ::SendMessageA(m_hSpin, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(spin.GetPos(), 100);
  ::SendMessageA(m_hSpin, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(spin.GetPos(), 99);
  EXPECT_EQ(bench::WindowText(m_hField), "99");
}

using DropEdit = ControlHost;

TEST_F(DropEdit, FirstOfSeveralDroppedFilesReplacesTheText) {
  CDropEdit edit;
  ASSERT_TRUE(edit.Attach(m_hHost, kFieldId));
  EXPECT_TRUE(::GetWindowLongA(m_hField, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  ::SetWindowTextA(m_hField, "C:\\old.bmp");
  ::SendMessageA(m_hField, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(bench::MakeDrop({"C:\\壁紙\\表.bmp", "C:\\b.bmp", "C:\\c.bmp"})), 0);
  EXPECT_EQ(edit.Text(), "C:\\壁紙\\表.bmp");
  // Other messages still reach the edit control itself.
  ::SendMessageA(m_hField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("typed"));
  EXPECT_EQ(edit.Text(), "typed");
}

TEST_F(DropEdit, ANameOutsideTheCodePageGivesItsShortPathOrAMessage) {
  CDropEdit edit;
  ASSERT_TRUE(edit.Attach(m_hHost, kFieldId));
  bench::CScratchFolder scratch;
  const std::wstring picture = bench::Wide(scratch.Path()) + L"😀 사진.bmp";
  ASSERT_TRUE(bench::WriteWideFile(picture, "the picture"));
  ::SendMessageW(m_hField, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeWideDrop({picture, L"C:\\b.bmp"})), 0);
  const std::string shortPath = edit.Text();
  EXPECT_TRUE(bench::IsAscii(shortPath)) << shortPath;
  EXPECT_EQ(shortPath.find('?'), std::string::npos) << shortPath;
  EXPECT_EQ(shortPath.rfind(scratch.Path().substr(0, 3), 0), 0u) << shortPath;  // a full path
  EXPECT_EQ(bench::ReadCodePagePath(shortPath), "the picture");

  // Without a short name the field keeps its text and the message names the file.
  const std::wstring gone = bench::Wide(scratch.Path()) + L"Île de Ré.bmp";
  const std::wstring shown = bench::AnswerMessageBox([&] {
    ::SendMessageW(m_hField, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeWideDrop({gone})), 0);
  }, "unusable-name-message");
  EXPECT_NE(shown.find(gone), std::wstring::npos) << bench::Narrow(shown);
  EXPECT_EQ(edit.Text(), shortPath);
}

TEST(FileChooser, AChosenNameOutsideTheCodePageComesAsItsShortPath) {
  bench::CScratchFolder scratch;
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
      BrowseForFile(nullptr, "ファイル選択", &path, "ビットマップ|*.bmp|", "*.bmp");
  user.join();
  ASSERT_TRUE(typed) << "no file chooser";
  ASSERT_EQ(result, BrowseOutcome::kChosen);
  EXPECT_TRUE(bench::IsAscii(path)) << path;
  EXPECT_EQ(path.find('?'), std::string::npos) << path;
  EXPECT_EQ(bench::ReadCodePagePath(path), "chosen");
  wchar_t after[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, after);
  EXPECT_STREQ(after, before);
}

}  // namespace
}  // namespace zel
