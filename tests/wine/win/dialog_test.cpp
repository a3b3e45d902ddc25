// How a modal win::CDialog ends, as its caller reads it: every way a user ends it, and a template
// the program does not hold.
#include "win/dialog.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "setup/dialog_driver.h"
#include "setup/resource.h"

namespace zel {
namespace {

// The wallpaper entry's template is linked into the test program; the base class alone runs it.
constexpr const char kCaption[] = "壁紙設定入力";
constexpr int kMissingTemplate = 9999;

TEST(ModalDialog, EndsWithTheOutcomeOfWhatTheUserDid) {
  enum class Act { kOkButton, kCancelButton, kCloseBox, kNone };
  const struct {
    const char* what;
    int templateId;
    Act act;
    win::DialogOutcome expected;
  } cases[] = {
      {"OK button", IDD_WALLPAPER_ENTRY, Act::kOkButton, win::DialogOutcome::kOk},
      {"cancel button", IDD_WALLPAPER_ENTRY, Act::kCancelButton, win::DialogOutcome::kCancelled},
      {"close box", IDD_WALLPAPER_ENTRY, Act::kCloseBox, win::DialogOutcome::kCancelled},
      {"no such template", kMissingTemplate, Act::kNone, win::DialogOutcome::kNotShown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    win::CDialog dialog(c.templateId);
    std::thread user;
    bool shown = false;
    bool endedByTheAct = false;
    if (c.act != Act::kNone) {
      user = std::thread([&] {
        HWND window = bench::WaitForDialog(kCaption);
        if (window == nullptr) return;
        shown = true;
        switch (c.act) {
          case Act::kOkButton: ::PostMessageA(::GetDlgItem(window, IDOK), BM_CLICK, 0, 0); break;
          case Act::kCancelButton: ::PostMessageA(::GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0); break;
          case Act::kCloseBox: ::PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0); break;
          case Act::kNone: break;
        }
        // A dialog the act did not end is ended here, so that the run ends either way.
        endedByTheAct = bench::WaitUntilHidden(window, 5000);
        if (!endedByTheAct) ::PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
      });
    }
    const win::DialogOutcome outcome = dialog.DoModal(nullptr);
    if (user.joinable()) {
      user.join();
      EXPECT_TRUE(shown) << "no dialog";
      EXPECT_TRUE(endedByTheAct);
    }
    EXPECT_EQ(outcome, c.expected);
  }
}

}  // namespace
}  // namespace zel
