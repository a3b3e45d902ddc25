// Base of the programs' own windows: registers the window class, binds `this` to the window
// (win/window_binding.h) from WM_NCCREATE on and hands every message to the virtual OnMessage. Nothing thrown by a
// handler unwinds through the system: the static procedure catches it and answers as the
// default procedure would.
#pragma once

#include <windows.h>

namespace zel::win {

class CWindow {
 public:
  CWindow() = default;
  virtual ~CWindow();
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;

  // Creates the window; it stays hidden unless style says WS_VISIBLE.
  bool Create(const char* className, const char* title, DWORD style, HWND parent);
  HWND Handle() const { return m_hWnd; }

 protected:
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
  }

 private:
  static LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND m_hWnd = nullptr;
};

// Runs the thread's message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

}  // namespace zel::win
