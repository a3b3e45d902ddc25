/*
 * Shows a dialog from a resource template, modal or modeless, and turns its window messages into
 * virtual calls. DoModal and Create pass the object along as the creation parameter; StaticProc
 * binds it to the window at WM_INITDIALOG, and from then on Dispatch routes messages to the On...
 * handlers. Messages that arrive before the binding go unhandled. WM_NCDESTROY ends the link
 * between object and window.
 */
#include "win/dialog.h"

#include <vector>

#include "win/resource_text.h"
#include "win/window_binding.h"

namespace zel::win {

CDialog::~CDialog() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
    // Unbound first, so that the messages DestroyWindow sends no longer reach an object whose
    // derived part is already gone. A modal window is left to the system call that runs it.
    UnbindObject(m_hWnd);
    if (!m_bModal) ::DestroyWindow(m_hWnd);
  }
}

DialogOutcome CDialog::DoModal(HWND parent) {
  // Set before the window exists, because OnInitDialog may already call EndDialog, which depends
  // on it.
  m_bModal = true;
  // The system answers with what EndDialog was given: IDOK or IDCANCEL, or 0 or -1 when the
  // dialog could not be created.
  const DLGTEMPLATE* dialogTemplate = FindDialogTemplate(m_nTemplateId);
  if (dialogTemplate == nullptr) return DialogOutcome::kNotShown;
  const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), dialogTemplate, parent,
                                                   &CDialog::StaticProc, reinterpret_cast<LPARAM>(this));
  switch (result) {
    case IDOK: return DialogOutcome::kOk;
    case IDCANCEL: return DialogOutcome::kCancelled;
    default: return DialogOutcome::kNotShown;
  }
}

bool CDialog::Create(HWND parent) {
  m_bModal = false;
  const DLGTEMPLATE* dialogTemplate = FindDialogTemplate(m_nTemplateId);
  if (dialogTemplate == nullptr) return false;
  return ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), dialogTemplate, parent, &CDialog::StaticProc,
                                      reinterpret_cast<LPARAM>(this)) != nullptr;
}

void CDialog::EndDialog(DialogOutcome outcome) {
  if (m_hWnd == nullptr) return;
  // The modal call only marks the dialog to close, and the window lives until the handler has
  // returned. DestroyWindow works at once: m_hWnd is already null when it comes back. Any outcome
  // but kOk makes DoModal return kCancelled.
  if (m_bModal) {
    ::EndDialog(m_hWnd, outcome == DialogOutcome::kOk ? IDOK : IDCANCEL);
  } else {
    ::DestroyWindow(m_hWnd);
  }
}

void CDialog::CenterOnCursor() const {
  POINT mouse;
  RECT frame;
  if (!::GetCursorPos(&mouse) || !::GetWindowRect(m_hWnd, &frame)) return;
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  LONG left = mouse.x - width / 2;
  LONG top = mouse.y - height / 2;
  MONITORINFO monitor;
  // GetMonitorInfoA fails unless the size is filled in first.
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoA(::MonitorFromPoint(mouse, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    // Right and bottom are corrected before left and top, so a window larger than the work area
    // keeps its top left corner visible. With a 400 by 300 window, the mouse at (1900, 20) and a
    // work area of 1920 by 1040 from (0, 0), left goes from 1700 to 1520 and top from -130 to 0.
    if (left + width > work.right) left = work.right - width;
    if (top + height > work.bottom) top = work.bottom - height;
    if (left < work.left) left = work.left;
    if (top < work.top) top = work.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string CDialog::ItemText(int id, int maxChars) const {
  std::vector<char> buffer(static_cast<std::size_t>(maxChars) + 1, '\0');
  const UINT length = ::GetDlgItemTextA(m_hWnd, id, buffer.data(), maxChars + 1);
  return std::string(buffer.data(), length);
}

void CDialog::SetItemText(int id, const std::string& text) const { ::SetDlgItemTextA(m_hWnd, id, text.c_str()); }

void CDialog::SetItemText(int id, const std::wstring& text) const { ::SetDlgItemTextW(m_hWnd, id, text.c_str()); }

void CDialog::EnableItem(int id, bool enable) const { ::EnableWindow(Item(id), enable ? TRUE : FALSE); }

void CDialog::CheckButton(int id, bool checked) const {
  ::CheckDlgButton(m_hWnd, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool CDialog::IsButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

bool CDialog::OnCommand(int id, int notifyCode, HWND) {
  if (id == IDOK || id == IDCANCEL) {
    // A child page has no OK or cancel of its own: Enter and Escape belong to the dialog it sits
    // in, so the page takes them without acting.
    if (m_kind == DialogKind::kChildPage) return true;
    if (id == IDOK) {
      OnOK();
    } else {
      OnCancel();
    }
    return true;
  }
  // BN_CLICKED is 0, the code menu commands carry too, so those also reach OnButtonClicked.
  return notifyCode == BN_CLICKED && OnButtonClicked(id);
}

bool CDialog::OnButtonClicked(int) { return false; }

bool CDialog::OnNotify(int, NMHDR*, LRESULT*) { return false; }

bool CDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR*) { return false; }

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case WM_INITDIALOG:
      // TRUE lets the system set the focus to the first control; FALSE keeps the focus that
      // OnInitDialog has set itself.
      return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND:
      *handled = OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return *handled ? TRUE : FALSE;
    case WM_NOTIFY: {
      LRESULT result = 0;
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      *handled = OnNotify(static_cast<int>(header->idFrom), header, &result);
      // A dialog procedure's return value only says whether the message was handled; the answer to
      // the notification travels in DWLP_MSGRESULT.
      if (*handled) ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
      return *handled ? TRUE : FALSE;
    }
    default: {
      INT_PTR result = FALSE;
      *handled = OnMessage(message, wParam, lParam, &result);
      return result;
    }
  }
}

INT_PTR CALLBACK CDialog::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<CDialog*>(lParam);
    // Set before Dispatch, since OnInitDialog already reaches its controls through m_hWnd.
    self->m_hWnd = hwnd;
    BindObject(hwnd, self);
  } else {
    self = BoundAs<CDialog>(hwnd);
  }
  if (self == nullptr) return FALSE;
  INT_PTR result = FALSE;
  bool handled = false;
  // An exception must not pass through the system code that called this procedure, so a handler
  // that throws counts as not having handled the message.
  try {
    result = self->Dispatch(message, wParam, lParam, &handled);
  } catch (...) {
    handled = false;
    result = FALSE;
  }
  // Done after Dispatch, so handlers can still use m_hWnd for this last message. They must not
  // delete the object during it, as self is used here. With m_hWnd null, EndDialog and the
  // destructor do nothing to the window.
  if (message == WM_NCDESTROY) {
    UnbindObject(hwnd);
    self->m_hWnd = nullptr;
  }
  return handled ? result : FALSE;
}

}  // namespace zel::win
