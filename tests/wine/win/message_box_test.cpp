// The programs' message box helper in this process: the text and caption it is given, from a
// string id or as wide text, the buttons and icon asked for, and the answer the user clicked.
#include "win/message_box.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/drop_files.h"
#include "setup/resource.h"

namespace zel {
namespace {

// The box's icon as it shows: the visible icon control's icon, or nullptr without one.
HICON ShownIcon(HWND box) {
  for (HWND child : bench::Children(box)) {
    const LONG style = ::GetWindowLongA(child, GWL_STYLE);
    if (bench::ClassName(child) == "Static" && ::IsWindowVisible(child) && (style & SS_TYPEMASK) == SS_ICON) {
      return reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
    }
  }
  return nullptr;
}

TEST(ShowMessageBox, ShowsItsTextCaptionButtonsAndIconAndReturnsTheAnswer) {
  // A text the code page cannot hold, which only a wide box shows as it is.
  const std::wstring wideText = L"Île de Ré 😀 사진";
  const struct {
    const char* what;
    win::CMessageText text;
    std::optional<win::CMessageText> caption;
    win::MessageButtons buttons;
    win::MessageIcon icon;
    int click;
    std::wstring shownText;
    std::wstring shownCaption;  // empty: the system's own caption, whatever it is
    std::vector<int> shownButtons;
    win::MessageAnswer answer;
  } cases[] = {
      {"ids", IDS_DROP_REFUSED, IDS_DROP_REFUSED_CAPTION, win::MessageButtons::kOk, win::MessageIcon::kNone, IDOK,
       L"ここへのファイル名のドロップは無効です。", L"Info", {IDOK}, win::MessageAnswer::kOk},
      {"wide texts", wideText, L"ZEL_setup", win::MessageButtons::kOk, win::MessageIcon::kWarning, IDOK, wideText,
       L"ZEL_setup", {IDOK}, win::MessageAnswer::kOk},
      {"no caption", IDS_NOT_SELECTED, std::nullopt, win::MessageButtons::kOk, win::MessageIcon::kNone, IDOK,
       L"未選択です", L"", {IDOK}, win::MessageAnswer::kOk},
      {"yes", L"yes or no", L"ZEL_setup", win::MessageButtons::kYesNo, win::MessageIcon::kWarning, IDYES,
       L"yes or no", L"ZEL_setup", {IDYES, IDNO}, win::MessageAnswer::kYes},
      {"no", L"yes or no", L"ZEL_setup", win::MessageButtons::kYesNo, win::MessageIcon::kNone, IDNO, L"yes or no",
       L"ZEL_setup", {IDYES, IDNO}, win::MessageAnswer::kNo},
  };
  HWND owner = ::CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  const HICON warning = ::LoadIconA(nullptr, IDI_WARNING);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::wstring text;
    std::wstring caption;
    std::vector<int> buttons;
    HICON icon = nullptr;
    bool shown = false;
    std::thread user([&] {
      HWND box = bench::WaitForOwnedDialog(owner);
      if (box == nullptr) return;
      shown = true;
      for (const std::wstring& part : bench::WideTexts(box)) text += part;
      std::vector<wchar_t> title(256, L'\0');
      ::GetWindowTextW(box, title.data(), static_cast<int>(title.size()));
      caption = title.data();
      buttons = bench::MessageButtons(box);
      icon = ShownIcon(box);
      bench::Click(::GetDlgItem(box, c.click));
    });
    const win::MessageAnswer answer = win::ShowMessageBox(owner, c.text, c.caption, c.buttons, c.icon);
    user.join();
    ASSERT_TRUE(shown) << "no message box";
    EXPECT_EQ(text, c.shownText) << bench::Narrow(text);
    if (c.shownCaption.empty()) {
      EXPECT_FALSE(caption.empty());
    } else {
      EXPECT_EQ(caption, c.shownCaption) << bench::Narrow(caption);
    }
    EXPECT_EQ(buttons, c.shownButtons);
    if (c.icon == win::MessageIcon::kWarning) {
      EXPECT_EQ(icon, warning);
    } else {
      EXPECT_EQ(icon, nullptr);
    }
    EXPECT_EQ(answer, c.answer);
  }
  ::DestroyWindow(owner);
}

}  // namespace
}  // namespace zel
