// The editor's up-down control with its set-up routine.
#pragma once

#include <windows.h>

#include "win/controls.h"

namespace zel {

// An up-down control (arrow keys move it, it writes its position into its buddy as a whole
// number without thousands separators; the style comes from the dialog template).
class CBuddySpin : public win::CUpDown {
 public:
  // In this order: the number base, the position (its low 16 bits), the range low..high, and,
  // when a buddy is given, the buddy and its text (the position written with "%d"). The
  // position is shown as given even when it lies outside the range.
  void SetUp(int low, int high, int position, HWND buddy, int base);
};

}  // namespace zel
