// Files dropped on a window as the shell hands them over: WM_DROPFILES carries a handle to a
// DROPFILES block followed by the NUL-separated paths (ANSI, or wide as a shell of today gives
// them) and a closing NUL, in memory of the receiving process (which releases it with
// DragFinish, through win::DroppedFiles). Also files with names outside the code page, made through the wide calls, and
// the editor's message box about them, read wide.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/screenshot_pause.h"

namespace zel::bench {

// A drop block holding names, a NUL-separated list of characters of type Char.
template <typename Char>
HDROP MakeDropOf(const std::basic_string<Char>& names) {
  const std::size_t bytes = names.size() * sizeof(Char);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + bytes);
  auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = sizeof(Char) == sizeof(wchar_t) ? TRUE : FALSE;
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(), bytes);
  ::GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

inline HDROP MakeDrop(const std::vector<std::string>& paths) {
  std::string names;
  for (const std::string& path : paths) names += path + '\0';
  names += '\0';
  return MakeDropOf(names);
}

inline HDROP MakeWideDrop(const std::vector<std::wstring>& paths) {
  std::wstring names;
  for (const std::wstring& path : paths) names += path + L'\0';
  names += L'\0';
  return MakeDropOf(names);
}

// Writes a file whose path is given in wide characters; false when it could not be written.
inline bool WriteWideFile(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  ::CloseHandle(file);
  return ok;
}

// The bytes of the file at a code-page path, as the programs open it; "(cannot open)" when it
// does not open.
inline std::string ReadCodePagePath(const std::string& path) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(cannot open)";
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  ::CloseHandle(file);
  return bytes;
}

// True when text is plain ASCII, as a short (8.3) path is.
inline bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The static texts of a message box, read wide: a name outside the code page shows as it is.
inline std::vector<std::wstring> WideTexts(HWND box) {
  std::vector<std::wstring> texts;
  for (HWND child : Children(box)) {
    if (ClassName(child) != "Static" || !::IsWindowVisible(child)) continue;
    std::vector<wchar_t> text(static_cast<std::size_t>(::SendMessageW(child, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    ::SendMessageW(child, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    texts.emplace_back(text.data());
  }
  return texts;
}

// The visible texts, joined, of the editor's message box that comes while send runs; the box is
// answered with OK. Empty when no box came within the wait. With a screenshot name the box is
// offered to tools/screenshot-modes.sh first.
inline std::wstring AnswerMessageBox(const std::function<void()>& send, const char* screenshotName = nullptr) {
  std::wstring shown;
  std::thread answer([&] {
    HWND box = WaitForDialog("ZEL_setup");
    if (box == nullptr) return;
    if (screenshotName != nullptr) PauseForScreenshot(screenshotName, box);
    for (const std::wstring& text : WideTexts(box)) {
      if (!text.empty()) shown += text;
    }
    ::PostMessageA(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  });
  send();
  answer.join();
  return shown;
}

}  // namespace zel::bench
