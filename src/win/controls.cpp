/*
 * Wraps messages of the standard controls and lets a derived class see a control's messages first.
 * Subclass binds the object to the window and swaps the procedure; StaticProc then finds the
 * object by that binding and calls OnMessage. The swap is undone at WM_NCDESTROY or in the
 * destructor, whichever comes first.
 */
#include "win/controls.h"

#include <commctrl.h>

#include <vector>

#include "win/window_binding.h"

namespace zel::win {

std::string CControl::Text(int maxChars) const {
  std::vector<char> buffer(static_cast<std::size_t>(maxChars) + 1, '\0');
  const int length = ::GetWindowTextA(m_hWnd, buffer.data(), maxChars + 1);
  return std::string(buffer.data(), length > 0 ? static_cast<std::size_t>(length) : 0);
}

void CUpDown::SetBase(int base) const { Send(UDM_SETBASE, static_cast<WPARAM>(base)); }

void CUpDown::SetPos(int position) const { Send(UDM_SETPOS, 0, MAKELPARAM(position & 0xFFFF, 0)); }

void CUpDown::SetRange(int low, int high) const {
  // The message takes the upper limit in the low word and the lower limit in the high word.
  Send(UDM_SETRANGE, 0, MAKELPARAM(static_cast<short>(high), static_cast<short>(low)));
}

void CUpDown::SetBuddy(HWND buddy) const { Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy)); }

// The high word only carries an error flag. The cast restores the sign: SetPos(-1) sends 0xFFFF,
// which comes back as -1.
int CUpDown::GetPos() const { return static_cast<short>(LOWORD(Send(UDM_GETPOS))); }

CSubclassedControl::~CSubclassedControl() {
  HWND hwnd = Handle();
  if (m_pfnOriginal != nullptr && hwnd != nullptr && ::IsWindow(hwnd)) {
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOriginal));
    UnbindObject(hwnd);
  }
}

bool CSubclassedControl::Subclass(HWND dialog, int id) {
  if (!Attach(dialog, id)) return false;
  // Bound before the swap, because StaticProc sends messages of an unbound window to
  // DefWindowProcW, past the control's own procedure.
  BindObject(Handle(), this);
  m_pfnOriginal = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSubclassedControl::StaticProc)));
  return m_pfnOriginal != nullptr;
}

LRESULT CSubclassedControl::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(m_pfnOriginal, Handle(), message, wParam, lParam);
}

LRESULT CALLBACK CSubclassedControl::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = BoundAs<CSubclassedControl>(hwnd);
  if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  try {
    result = self->OnMessage(message, wParam, lParam);
  } catch (...) {
    result = self->Default(message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    // The window is gone: give it back its own procedure and forget it.
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->m_pfnOriginal));
    UnbindObject(hwnd);
    // Cleared only after OnMessage, whose Default still needs it; the destructor then leaves the
    // dead window alone.
    self->m_pfnOriginal = nullptr;
  }
  return result;
}

}  // namespace zel::win
