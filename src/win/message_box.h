// The programs' message boxes, in wide characters. A text or caption is a string id of the
// program's resources (in the resource language, as LoadResourceTextW gives it) or a wide text;
// either may hold characters the code page cannot.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

namespace zel::win {

// A message box's text or caption: a string id, or a wide text. Made implicitly from either, so
// that a call names just the id or the text.
class CMessageText {
 public:
  CMessageText(int id) : m_nId(static_cast<UINT>(id)) {}
  CMessageText(std::wstring text) : m_strText(std::move(text)) {}
  CMessageText(const wchar_t* text) : m_strText(text) {}

  // The text to show: the string with the id (empty when there is none), or the text itself.
  std::wstring Resolve() const;

 private:
  std::optional<UINT> m_nId;
  std::wstring m_strText;
};

enum class MessageButtons { kOk, kYesNo };
enum class MessageIcon { kNone, kWarning };

// The button the user ended the box with. kCancel also stands for a box that could not be shown.
enum class MessageAnswer { kOk, kCancel, kYes, kNo };

// Shows a modal message box owned by owner (nullptr: none) and waits for the answer. Without a
// caption the box carries the system's own one.
MessageAnswer ShowMessageBox(HWND owner, const CMessageText& text, const std::optional<CMessageText>& caption,
                             MessageButtons buttons = MessageButtons::kOk, MessageIcon icon = MessageIcon::kNone);

}  // namespace zel::win
