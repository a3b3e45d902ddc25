/*
 * Turns text and caption into wide strings, shows them with MessageBoxW and maps the pressed
 * button's id to a MessageAnswer.
 */
#include "win/message_box.h"

#include "win/resource_text.h"

namespace zel::win {

std::wstring CMessageText::Resolve() const {
  if (m_nId) return LoadResourceTextW(*m_nId);
  return m_strText;
}

MessageAnswer ShowMessageBox(HWND owner, const CMessageText& text, const std::optional<CMessageText>& caption,
                             MessageButtons buttons, MessageIcon icon) {
  // Both strings stay in locals until the box closes, since MessageBoxW reads them through bare
  // pointers.
  const std::wstring shownText = text.Resolve();
  const std::wstring shownCaption = caption ? caption->Resolve() : std::wstring();
  UINT style = buttons == MessageButtons::kYesNo ? MB_YESNO : MB_OK;
  if (icon == MessageIcon::kWarning) style |= MB_ICONWARNING;
  switch (::MessageBoxW(owner, shownText.c_str(), caption ? shownCaption.c_str() : nullptr, style)) {
    case IDOK: return MessageAnswer::kOk;
    case IDYES: return MessageAnswer::kYes;
    case IDNO: return MessageAnswer::kNo;
    // Also takes 0, which MessageBoxW returns on failure.
    default: return MessageAnswer::kCancel;
  }
}

}  // namespace zel::win
