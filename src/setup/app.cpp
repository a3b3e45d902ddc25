// ZEL_setup.exe, the settings editor: one modal dialog in which the user edits the settings and,
// through its 詳細 button, the schedules of every change mode. While it runs it holds the mutex
// "ZEL_Setup", so the resident changer leaves the files alone; only one editor runs at a time.
#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "setup/settings_dialog.h"
#include "win/library_search.h"
#include "win/named_objects.h"
#include "win/scoped_com_init.h"
#include "win/unique_handle.h"
#include "win/win32_system.h"

namespace zel {

// The application object: holds "ZEL_Setup" when this process created it.
class CZEL_setupApp {
 public:
  explicit CZEL_setupApp(ISystem& system) : m_system(system) {}

  // Runs the editor. Always reports failure (false), so that no message loop follows the
  // dialog: the program ends when the dialog has closed.
  bool InitInstance() {
    auto dialog = std::make_unique<CZEL_setupDlg>(m_system);

    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&controls);

    // A second editor ends silently: no window, no message, the first is not brought forward.
    if (!win::MutexExists(kEditorMutexName)) {
      m_hMutex.Reset(::CreateMutexA(nullptr, FALSE, kEditorMutexName));
      dialog->DoModal(nullptr);
    }
    dialog.reset();
    return false;
  }

 private:
  ISystem& m_system;
  // Never owned: only its existence matters. Closed when the process ends.
  win::UniqueKernelHandle m_hMutex;
};

}  // namespace zel

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  zel::win::RestrictLibrarySearch();
  try {
    // The shell's folder browser works in a single-threaded apartment.
    const zel::win::CScopedComInit com;
    zel::win::CWin32System system;
    zel::CZEL_setupApp app(system);
    app.InitInstance();
    return 0;
  } catch (...) {
    return 1;
  }
}
