// How the Win32 layer's windows, dialogs and subclassed controls find their C++ object from a
// window handle: one window property holds `this` from the object's first message on (bound by
// its static procedure) until WM_NCDESTROY or the object's end (unbound). A property rather than
// the window's user data, because a subclassed control's own procedure may use that.
#pragma once

#include <windows.h>

namespace zel::win {

void BindObject(HWND hwnd, void* object);
// The object bound to hwnd, or null before it is bound and after it is unbound.
void* BoundObject(HWND hwnd);
void UnbindObject(HWND hwnd);

template <typename T>
T* BoundAs(HWND hwnd) {
  return static_cast<T*>(BoundObject(hwnd));
}

}  // namespace zel::win
