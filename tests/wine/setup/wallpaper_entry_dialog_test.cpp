// The wallpaper entry dialog of the editor (the same class and dialog template as in
// ZEL_setup.exe, linked into this program) run modally in this process, so that a file can be
// dropped on its name field the way the shell drops one. A second thread plays the user while
// the dialog's modal loop runs on the test's thread.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <thread>

#include "setup/dialog_driver.h"
#include "setup/drop_files.h"
#include "setup/wallpaper_entry_dialog.h"
#include "setup/resource.h"
#include "setup/screenshot_pause.h"
#include "support/bench.h"
#include "support/editor_fixture.h"

namespace zel {
namespace {

using bench::kEntryCaption;

// Runs the dialog modally while user acts on its window from another thread; the dialog's result.
win::DialogOutcome RunWithUser(CWallpaperEntryDlg& dialog, const std::function<void(HWND)>& user) {
  std::thread other([&] {
    HWND window = bench::WaitForDialog(kEntryCaption);
    if (window == nullptr) return;
    user(window);
    // Whatever the user did, the dialog ends (a cancel after a finished OK changes nothing).
    if (bench::WaitUntilHidden(window, 5000)) return;
    ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  });
  const win::DialogOutcome result = dialog.DoModal(nullptr);
  other.join();
  return result;
}

class EntryDialog : public ::testing::Test {
 protected:
  // The dialog gets the controls ZEL_setup.exe has: its application manifest (common controls 6)
  // is made the activation context of this thread while the test runs.
  void SetUp() override {
    const std::string editor = bench::BinFolder() + "ZEL_setup.exe";
    ACTCTXA context = {};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = editor.c_str();
    context.lpResourceName = CREATEPROCESS_MANIFEST_RESOURCE_ID;
    m_hContext = ::CreateActCtxA(&context);
    ASSERT_NE(m_hContext, INVALID_HANDLE_VALUE) << "no manifest in " << editor;
    ASSERT_TRUE(::ActivateActCtx(m_hContext, &m_nCookie));
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    ASSERT_TRUE(::InitCommonControlsEx(&controls));
  }
  void TearDown() override {
    if (m_nCookie != 0) ::DeactivateActCtx(0, m_nCookie);
    if (m_hContext != INVALID_HANDLE_VALUE) ::ReleaseActCtx(m_hContext);
  }

  HANDLE m_hContext = INVALID_HANDLE_VALUE;
  ULONG_PTR m_nCookie = 0;
};

TEST_F(EntryDialog, DroppedFileIsTakenAsTheNameAndReturnedAsGiven) {
  CWallpaperEntryDlg dialog;
  dialog.SetPrompt(L"設定する壁紙を決定してください。");
  dialog.m_bPictureRequired = true;
  std::string field;
  POINT mouse = {};
  RECT frame = {};
  const win::DialogOutcome result = RunWithUser(dialog, [&](HWND window) {
    ::GetCursorPos(&mouse);
    ::GetWindowRect(window, &frame);
    HWND name = ::GetDlgItem(window, IDC_WE_NAME);
    // The first of the dropped files replaces the text; the others are ignored.
    ::SendMessageA(name, WM_DROPFILES,
                   reinterpret_cast<WPARAM>(bench::MakeDrop({"D:\\写真\\表.jpg", "D:\\b.bmp"})), 0);
    field = bench::WindowText(name);
    bench::PauseForScreenshot("entry-dialog", window);
    ::PostMessageA(::GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(result, win::DialogOutcome::kOk);
  EXPECT_EQ(field, "D:\\写真\\表.jpg");
  EXPECT_EQ(dialog.GetFileName(), "D:\\写真\\表.jpg");
  // It opened centred on the mouse.
  EXPECT_NEAR((frame.left + frame.right) / 2, mouse.x, 2);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, mouse.y, 2);
}

TEST_F(EntryDialog, CancelKeepsTheNameAndTheBaseWallpaperReturnsAnEmptyOne) {
  enum class Act { kTypeAndCancel, kCheckBaseAndOk, kTypeRelativeAndOk };
  const struct {
    Act act;
    win::DialogOutcome result;
    const char* fileName;
  } cases[] = {
      {Act::kTypeAndCancel, win::DialogOutcome::kCancelled, "C:\\old.bmp"},
      {Act::kCheckBaseAndOk, win::DialogOutcome::kOk, ""},
      {Act::kTypeRelativeAndOk, win::DialogOutcome::kOk, "pics\\a.bmp"},  // as typed, not made a full path
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.act));
    CWallpaperEntryDlg dialog;
    dialog.SetFileName("C:\\old.bmp");
    dialog.SetPrompt(L" 1月の壁紙を決定してください。");
    const win::DialogOutcome result = RunWithUser(dialog, [&](HWND window) {
      HWND name = ::GetDlgItem(window, IDC_WE_NAME);
      switch (c.act) {
        case Act::kTypeAndCancel:
          bench::SetWindowText(name, "C:\\new.bmp");
          ::PostMessageA(::GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
          break;
        case Act::kCheckBaseAndOk:
          ::SendMessageA(::GetDlgItem(window, IDC_WE_USE_BASE), BM_CLICK, 0, 0);
          ::PostMessageA(::GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
          break;
        case Act::kTypeRelativeAndOk:
          bench::SetWindowText(name, "pics\\a.bmp");
          ::PostMessageA(::GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
          break;
      }
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dialog.GetFileName(), c.fileName);
  }
}

}  // namespace
}  // namespace zel
