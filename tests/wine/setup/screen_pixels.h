// What a window shows on the screen, read back for the tests that check drawn pictures.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace zel {
namespace bench {

// A window's client area, 0xRRGGBB, rows from the top: as the screen shows it (fromScreen), or as
// the window's own device context draws it.
inline std::vector<std::uint32_t> ClientPixels(HWND window, bool fromScreen, int* width, int* height) {
  RECT client = {};
  ::GetClientRect(window, &client);
  POINT origin = {0, 0};
  if (fromScreen) ::ClientToScreen(window, &origin);
  *width = client.right;
  *height = client.bottom;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = *width;
  info.bmiHeader.biHeight = -*height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HWND source = fromScreen ? nullptr : window;
  HDC sourceDc = ::GetDC(source);
  HDC memory = ::CreateCompatibleDC(sourceDc);
  HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, *width, *height, sourceDc, origin.x, origin.y, SRCCOPY);
  ::GdiFlush();
  const auto* words = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> pixels(words, words + static_cast<std::size_t>(*width) * *height);
  for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  ::SelectObject(memory, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(source, sourceDc);
  return pixels;
}

// A window's client area as the screen shows it.
inline std::vector<std::uint32_t> ScreenPixels(HWND window, int* width, int* height) {
  return ClientPixels(window, true, width, height);
}

}  // namespace bench
}  // namespace zel
