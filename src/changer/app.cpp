// ZEL.exe, the resident changer: one hidden window that looks at the clock and changes the
// desktop wallpaper as the user's schedule wants.
#include <windows.h>

#include "changer/main_frame.h"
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

}  // namespace zel

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    zel::win::Win32System system("ZEL");
    zel::CZEL_COREApp app;
    app.InitInstance();
    {
      zel::CMainFrame frame(system, app.IsAnotherChanger());
      if (!frame.CreateHidden()) return 1;
      zel::win::RunMessageLoop();
    }
    app.ExitInstance();
    return 0;
  } catch (...) {
    return 1;
  }
}
