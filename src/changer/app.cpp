// ZEL.exe, the resident changer: one hidden window that looks at the clock and changes the
// desktop wallpaper as the user's schedule wants.
#include "win/windows_api.h"

#include <vector>

#include "changer/changer_system.h"
#include "changer/main_frame.h"
#include "win/library_search.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"
#include "win/win32_system.h"

namespace zel {

// The application object: holds "Zelmora" when this process is the first changer.
class CZEL_COREApp {
 public:
  // Single instance: a changer that finds "Zelmora" already there creates no mutex and is a
  // second copy, which runs one tick and closes itself.
  void InitInstance() {
    if (win::MutexExists(kChangerMutexName)) {
      m_bAnotherChanger = true;
    } else {
      m_mutex.Reset(::CreateMutexA(nullptr, FALSE, kChangerMutexName));
    }
  }
  // The mutex was created without an owner, so releasing it changes nothing; it goes away when
  // the process ends and the system closes the handle, which is what the restarter waits for.
  void ExitInstance() {
    if (m_mutex) ::ReleaseMutex(m_mutex.Get());
  }
  bool IsAnotherChanger() const { return m_bAnotherChanger; }

 private:
  win::UniqueKernelHandle m_mutex;
  bool m_bAnotherChanger = false;
};

// The changer's message loop: one wait for the window's messages, the tick timer and the change
// notifications of the watched folders, with the safety wake as its time-out. The timer falls due
// only when the clock can change the wanted picture, so an idle changer sleeps between those
// moments but for the safety wake. A signalled change is a tick at once: a hand edit shows
// without waiting for any timer.
int RunChangerLoop(CMainFrame& frame, win::CWin32System& system) {
  std::vector<HANDLE> handles;
  for (;;) {
    handles.clear();
    if (frame.TickTimer() != nullptr) handles.push_back(frame.TickTimer());
    for (HANDLE change : system.ChangeHandles()) handles.push_back(change);
    const DWORD count = static_cast<DWORD>(handles.size());
    const DWORD result = ::MsgWaitForMultipleObjectsEx(count, handles.data(), frame.SafetyWaitMs(), QS_ALLINPUT,
                                                       MWMO_INPUTAVAILABLE);
    if (result < WAIT_OBJECT_0 + count) {
      HANDLE signalled = handles[result - WAIT_OBJECT_0];
      if (signalled == frame.TickTimer()) {
        frame.OnTickTimer();
      } else {
        // A folder entry's tree only marks its listing out of date: no tick.
        if (system.NoteChange(signalled)) frame.OnFolderChanged();
      }
      continue;
    }
    if (result == WAIT_TIMEOUT) {
      frame.OnSafetyWake();
      continue;
    }
    if (result == WAIT_FAILED) {
      // Never a busy loop, and never deaf: the timer and the messages are looked at all the same.
      ::Sleep(10);
      if (frame.TickTimer() != nullptr && ::WaitForSingleObject(frame.TickTimer(), 0) == WAIT_OBJECT_0) frame.OnTickTimer();
    }
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
}

}  // namespace zel

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  zel::win::RestrictLibrarySearch();
  try {
    zel::CChangerSystem system;
    zel::CZEL_COREApp app;
    app.InitInstance();
    {
      zel::CMainFrame frame(system, app.IsAnotherChanger());
      if (!frame.CreateHidden()) return 1;
      zel::RunChangerLoop(frame, system);
    }
    app.ExitInstance();
    return 0;
  } catch (...) {
    return 1;
  }
}
