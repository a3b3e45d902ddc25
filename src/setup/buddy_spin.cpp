/*
 * Prepares an up-down control and its buddy field in one call.
 */
#include "setup/buddy_spin.h"

#include <cstdio>

namespace zel {

void CBuddySpin::SetUp(int low, int high, int position, HWND buddy, int base) {
  SetBase(base);
  SetPos(position);
  SetRange(low, high);
  if (buddy != nullptr) {
    SetBuddy(buddy);
    // The longest int, "-2147483648", takes 12 bytes with its NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", position);
    ::SetWindowTextA(buddy, text);
  }
}

}  // namespace zel
