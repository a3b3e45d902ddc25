// The changer's safety wake, on a thread of its own. It wakes every kSafetyWakeMs with Sleep,
// which asks the system for nothing but the sleep (under Wine no call to its server either), and
// looks for what no notification covers: a stop request left only as the atom, a new offset of
// the local clock from UTC (a new time zone, daylight saving) and a clock set without a word
// (the system time moved against the tick count). Only then does it post kSafetyWakeMessage to the
// frame window, whose thread works out the rest; so the window's thread, which waits for its
// messages, timer and change notifications through the system, stays asleep in between. With
// `always` (a network folder, whose notifications can be lost; the Wine tests' clock shift) it
// posts at every wake, and so it does while the frame holds a change for the battery
// (PostAtEveryWake), so that the return of the mains is seen even where its broadcast is lost.
#pragma once

#include "win/windows_api.h"

#include <atomic>
#include <memory>

namespace zel {

class CSafetyWatch {
 public:
  CSafetyWatch() = default;
  ~CSafetyWatch();
  CSafetyWatch(const CSafetyWatch&) = delete;
  CSafetyWatch& operator=(const CSafetyWatch&) = delete;

  // Starts the thread; false when it cannot be started (the message loop then wakes itself).
  bool Start(HWND window, UINT message, DWORD periodMs, bool always);
  bool Running() const { return m_pState != nullptr; }
  // Posts at every wake (on) or only when it has seen something (off), from the next wake on.
  void PostAtEveryWake(bool on) {
    if (m_pState) m_pState->held = on;
  }

  // What the thread shares with its owner; it lives as long as either holds it.
  struct State {
    HWND window = nullptr;
    UINT message = 0;
    DWORD periodMs = 0;
    bool always = false;
    std::atomic<bool> held{false};  // a change is held: every wake is posted
    std::atomic<bool> stop{false};
  };

 private:
  std::shared_ptr<State> m_pState;
};

}  // namespace zel
