// The tick timer's system side: a waitable timer, or the window's timer where none can be had.
#include "win/windows_api.h"

#include "changer/main_frame.h"

namespace zel {

void CTickTimerDevice::Open(HWND window) {
  m_window = window;
  // Waking from one wait for the timer costs far less than a WM_TIMER message does.
  m_timer.Reset(::CreateWaitableTimerA(nullptr, FALSE, nullptr));
}

void CTickTimerDevice::Set(std::int32_t dueMs, std::int32_t periodMs) {
  if (!m_timer) {
    // A window timer knows no first delay of its own: it falls due every dueMs until it is
    // killed or set anew (CTickTimer kills a one-shot once it fell due).
    ::SetTimer(m_window, kTickTimerId, static_cast<UINT>(dueMs), nullptr);
    return;
  }
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(dueMs) * 10000 - 1;  // relative, in 100 ns
  ::SetWaitableTimer(m_timer.Get(), &due, periodMs, nullptr, nullptr, FALSE);
}

void CTickTimerDevice::Cancel() {
  if (m_timer) {
    ::CancelWaitableTimer(m_timer.Get());
  } else if (m_window != nullptr) {
    ::KillTimer(m_window, kTickTimerId);
  }
}

}  // namespace zel
