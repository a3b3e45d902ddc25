// Painting and GDI selections held for one scope: the paint of a WM_PAINT (BeginPaint, EndPaint)
// and an object selected into a device context, with the object it replaced put back.
#pragma once

#include <windows.h>

namespace zel::win {

// The window's paint for one WM_PAINT: begun when made, ended when gone, also when no device
// context came (the update region is then still validated).
class CPaintDc {
 public:
  explicit CPaintDc(HWND window) : m_hWnd(window), m_hDc(::BeginPaint(window, &m_paint)) {}
  ~CPaintDc() { ::EndPaint(m_hWnd, &m_paint); }
  CPaintDc(const CPaintDc&) = delete;
  CPaintDc& operator=(const CPaintDc&) = delete;

  HDC Get() const { return m_hDc; }

 private:
  HWND m_hWnd;
  PAINTSTRUCT m_paint = {};
  HDC m_hDc;
};

// Selects an object into a device context and selects the one it replaced back at the scope's end.
// A null object selects nothing (and so restores nothing), as does a selection that fails.
class CScopedSelectObject {
 public:
  CScopedSelectObject(HDC dc, HGDIOBJ object)
      : m_hDc(dc), m_hPrevious(object != nullptr ? ::SelectObject(dc, object) : nullptr) {}
  ~CScopedSelectObject() {
    if (m_hPrevious != nullptr) ::SelectObject(m_hDc, m_hPrevious);
  }
  CScopedSelectObject(const CScopedSelectObject&) = delete;
  CScopedSelectObject& operator=(const CScopedSelectObject&) = delete;

 private:
  HDC m_hDc;
  HGDIOBJ m_hPrevious;
};

}  // namespace zel::win
