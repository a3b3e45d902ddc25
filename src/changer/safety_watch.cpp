#include "changer/safety_watch.h"

#include <cstdint>

#include "win/local_time.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"

namespace zel {

namespace {

using win::SystemClockMs;

// The system clock against the tick count: it moves only when the clock is set.
std::int64_t ClockAgainstTicks() { return SystemClockMs() - static_cast<std::int64_t>(::GetTickCount()); }

// The local clock's offset from UTC now, in seconds, by the system's zone as it is now (a new
// zone or the start of daylight saving shows at once; the C runtime would keep its first copy).
std::int64_t LocalOffset() { return win::LocalOffsetAt(SystemClockMs() / 1000); }

// A set clock shows as a jump of more than this against the tick count.
constexpr std::int64_t kClockJumpMs = 1000;

DWORD WINAPI SafetyMain(void* parameter) {
  const std::unique_ptr<std::shared_ptr<CSafetyWatch::State>> held(
      static_cast<std::shared_ptr<CSafetyWatch::State>*>(parameter));
  CSafetyWatch::State& state = **held;
  std::int64_t clock = ClockAgainstTicks();
  std::int64_t offset = LocalOffset();
  for (;;) {
    ::Sleep(state.periodMs);
    if (state.stop) return 0;
    bool post = state.always || state.held || win::AtomExists(kExitAtomName);
    const std::int64_t nowClock = ClockAgainstTicks();
    if (nowClock - clock > kClockJumpMs || clock - nowClock > kClockJumpMs) post = true;
    clock = nowClock;
    const std::int64_t nowOffset = LocalOffset();
    if (nowOffset != offset) post = true;
    offset = nowOffset;
    if (post) ::PostMessageA(state.window, state.message, 0, 0);
  }
}

}  // namespace

CSafetyWatch::~CSafetyWatch() {
  // The thread may be asleep for a while yet; it ends at its next wake, posting nothing more.
  if (m_pState) m_pState->stop = true;
}

bool CSafetyWatch::Start(HWND window, UINT message, DWORD periodMs, bool always) {
  auto state = std::make_shared<State>();
  state->window = window;
  state->message = message;
  state->periodMs = periodMs;
  state->always = always;
  auto* parameter = new std::shared_ptr<State>(state);
  // A small stack: the thread only sleeps, looks and posts.
  win::UniqueKernelHandle thread(
      ::CreateThread(nullptr, 64 * 1024, SafetyMain, parameter, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) {
    delete parameter;
    return false;
  }
  m_pState = std::move(state);
  return true;
}

}  // namespace zel
