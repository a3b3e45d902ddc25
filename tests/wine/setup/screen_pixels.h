// What a window shows on the screen, read back for the tests that check drawn pictures.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <utility>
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

// What a window draws besides its background colour: its screen pixels and the box around every
// pixel other than background, the edges of `margin` pixels left out (empty where nothing else
// is drawn).
struct DrawnPart {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // The screen pixel at (u, v) of the box, each from 0 to 1.
  std::uint32_t At(double u, double v) const {
    return pixels[static_cast<std::size_t>(top + static_cast<int>(v * Height())) * width + left + static_cast<int>(u * Width())];
  }
};

inline DrawnPart FindDrawnPart(std::vector<std::uint32_t> pixels, int width, int height, std::uint32_t background,
                               int margin = 0) {
  DrawnPart part;
  part.pixels = std::move(pixels);
  part.width = width;
  part.height = height;
  part.left = part.width, part.top = part.height;
  for (int y = margin; y < part.height - margin; ++y) {
    for (int x = margin; x < part.width - margin; ++x) {
      if (part.pixels[static_cast<std::size_t>(y) * part.width + x] == background) continue;
      part.left = std::min(part.left, x), part.top = std::min(part.top, y);
      part.right = std::max(part.right, x + 1), part.bottom = std::max(part.bottom, y + 1);
    }
  }
  return part;
}

inline DrawnPart FindDrawnPart(HWND window, std::uint32_t background, int margin = 0) {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels = ScreenPixels(window, &width, &height);
  return FindDrawnPart(std::move(pixels), width, height, background, margin);
}

// A window's background as a thumbnail view shows it: the system's face colour, 0xRRGGBB.
inline std::uint32_t FaceColour() {
  const COLORREF face = ::GetSysColor(COLOR_3DFACE);
  return static_cast<std::uint32_t>(GetRValue(face)) << 16 | static_cast<std::uint32_t>(GetGValue(face)) << 8 | GetBValue(face);
}

}  // namespace bench
}  // namespace zel
