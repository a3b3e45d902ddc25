// A stop for tools/screenshot-modes.sh inside the tests that show the schedule editor's dialogs.
// Only when ZEL_SCREENSHOT_DIR is set (by that script) does the test stop: it writes
// "<name>.ready" holding the window's place as "WxH+X+Y" and waits until the script, having
// photographed the window, creates "<name>.done". Otherwise it returns at once.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/bench.h"

namespace zel::bench {

inline void PauseForScreenshot(const char* name, HWND window) {
  const char* folder = std::getenv("ZEL_SCREENSHOT_DIR");
  if (folder == nullptr || *folder == '\0') return;
  const std::string base = std::string(folder) + "\\" + name;
  RECT rect;
  ::GetWindowRect(window, &rect);
  {
    std::ofstream ready(base + ".ready");
    ready << (rect.right - rect.left) << 'x' << (rect.bottom - rect.top) << '+' << rect.left << '+' << rect.top << '\n';
  }
  WaitUntil([&] { return ::GetFileAttributesA((base + ".done").c_str()) != INVALID_FILE_ATTRIBUTES; }, 60000);
}

}  // namespace zel::bench
