/*
 * Turns a window's messages into virtual calls on a C++ object. Create hands `this` to
 * CreateWindowExA, and StaticProc takes it up at WM_NCCREATE, so OnMessage already runs before
 * Create returns. m_hWnd is set at that point and cleared after WM_NCDESTROY.
 */
#include "win/window.h"

#include "win/window_binding.h"

namespace zel::win {

CWindow::~CWindow() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
    // Unbound first: the derived part is already destroyed, so the messages DestroyWindow sends
    // must reach the default procedure, not OnMessage.
    UnbindObject(m_hWnd);
    ::DestroyWindow(m_hWnd);
  }
}

bool CWindow::Create(const char* className, const char* title, DWORD style, HWND parent) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSA existing;
  if (!::GetClassInfoA(instance, className, &existing)) {
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = &CWindow::StaticProc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    if (!::RegisterClassA(&wc)) return false;
  }
  return ::CreateWindowExA(0, className, title, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                           parent, nullptr, instance, this) != nullptr;
}

LRESULT CWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) { return Default(message, wParam, lParam); }

LRESULT CALLBACK CWindow::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWindow* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<CWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->m_hWnd = hwnd;
    BindObject(hwnd, self);
  } else {
    self = BoundAs<CWindow>(hwnd);
  }
  // Some messages, such as WM_GETMINMAXINFO, can come before WM_NCCREATE has bound the object.
  if (self == nullptr) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  try {
    result = self->OnMessage(message, wParam, lParam);
  } catch (...) {
    result = ::DefWindowProcA(hwnd, message, wParam, lParam);
  }
  // The window's last message: OnMessage must not delete the object while handling it, since
  // m_hWnd is still written here.
  if (message == WM_NCDESTROY) {
    UnbindObject(hwnd);
    self->m_hWnd = nullptr;
  }
  return result;
}

int RunMessageLoop() {
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace zel::win
