// Driving the dialogs of another process from a test: finding its windows, reading texts through
// the wide calls (converted to CP932, the bytes the programs work in), typing texts, choosing
// list items and pressing buttons the way the dialog manager sees a user do it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "support/bench.h"

namespace zel::bench {

inline std::wstring Wide(const std::string& cp932) {
  if (cp932.empty()) return std::wstring();
  const int length = ::MultiByteToWideChar(932, 0, cp932.data(), static_cast<int>(cp932.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(932, 0, cp932.data(), static_cast<int>(cp932.size()), &wide[0], length);
  return wide;
}

inline std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int length =
      ::WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(932, 0, wide.data(), static_cast<int>(wide.size()), &narrow[0], length, nullptr, nullptr);
  return narrow;
}

// A window's text in CP932, read with WM_GETTEXT through the wide call.
inline std::string WindowText(HWND window) {
  const LRESULT length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 2, L'\0');
  ::SendMessageW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return Narrow(buffer.data());
}

inline void SetWindowText(HWND window, const std::string& cp932) {
  const std::wstring wide = Wide(cp932);
  ::SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

inline std::string ClassName(HWND window) {
  char name[64] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

struct WindowSearch {
  const std::function<bool(HWND)>* match;
  std::vector<HWND> found;
};

inline BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  if (::IsWindowVisible(window) && (*search->match)(window)) search->found.push_back(window);
  return TRUE;
}

// The visible top-level windows for which match holds.
inline std::vector<HWND> TopLevelWindows(const std::function<bool(HWND)>& match) {
  WindowSearch search{&match, {}};
  ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline std::vector<HWND> DialogsWithCaption(const std::string& caption) {
  return TopLevelWindows([&](HWND w) { return ClassName(w) == "#32770" && WindowText(w) == caption; });
}

// Waits for a visible dialog with this caption; null when none came within timeoutMs.
inline HWND WaitForDialog(const std::string& caption, DWORD timeoutMs = 15000) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        const std::vector<HWND> dialogs = DialogsWithCaption(caption);
        found = dialogs.empty() ? nullptr : dialogs.front();
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

// Waits for a visible dialog owned by owner (a file or folder chooser, a message box).
inline HWND WaitForOwnedDialog(HWND owner, DWORD timeoutMs = 15000) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        const std::vector<HWND> dialogs =
            TopLevelWindows([&](HWND w) {
              return ClassName(w) == "#32770" && ::GetWindow(w, GW_OWNER) == owner && ::IsWindowVisible(w);
            });
        found = dialogs.empty() ? nullptr : dialogs.front();
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

// A dialog that has ended is hidden a moment before it is destroyed.
inline bool WaitUntilHidden(HWND window, DWORD timeoutMs = 15000) {
  return WaitUntil([&] { return !::IsWindow(window) || !::IsWindowVisible(window); }, timeoutMs);
}

// The direct children of a window, in Z order (for a dialog: the tab order of its template).
inline std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

// The visible, non-empty texts of a message box.
inline std::vector<std::string> MessageTexts(HWND box) {
  std::vector<std::string> texts;
  for (HWND child : Children(box)) {
    if (ClassName(child) == "Static" && ::IsWindowVisible(child)) {
      const std::string text = WindowText(child);
      if (!text.empty()) texts.push_back(text);
    }
  }
  return texts;
}

// The visible buttons of a message box, by id.
inline std::vector<int> MessageButtons(HWND box) {
  std::vector<int> ids;
  for (HWND child : Children(box)) {
    if (ClassName(child) == "Button" && ::IsWindowVisible(child)) ids.push_back(::GetDlgCtrlID(child));
  }
  return ids;
}

// Presses a button as a click does (posted: the dialog may open a modal window in response).
inline void Click(HWND button) { ::PostMessageA(button, BM_CLICK, 0, 0); }

// Selects a list item and tells the dialog, as a user's choice does.
inline void ChooseItem(HWND dialog, int id, int index) {
  HWND list = ::GetDlgItem(dialog, id);
  ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

inline std::string ListItemText(HWND list, int index) {
  const LRESULT length = ::SendMessageW(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return std::string();
  std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 2, L'\0');
  ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  return Narrow(buffer.data());
}

// Moves the focus inside a dialog as the Tab key or a mouse click would.
inline void FocusControl(HWND dialog, HWND control) {
  ::PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// A key pressed while control has the focus, through the dialog's message loop.
inline void PressKey(HWND control, WPARAM key) {
  ::PostMessageA(control, WM_KEYDOWN, key, 1);
  ::PostMessageA(control, WM_KEYUP, key, 0xC0000001);
}

}  // namespace zel::bench
