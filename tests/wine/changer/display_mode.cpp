// display_mode.exe: changes the display mode of the desktop it runs on, as a user changing the
// screen resolution would, for the tests of the changer's reaction to WM_DISPLAYCHANGE.
//   display_mode WIDTH HEIGHT REPORT   0 when the mode was changed, 1 when the system refused it;
//   REPORT gets the screen size afterwards ("800x600"), as a program started on a virtual
//   desktop has no console to print to.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: display_mode WIDTH HEIGHT REPORT\n");
    return 2;
  }
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = static_cast<DWORD>(std::atoi(argv[1]));
  mode.dmPelsHeight = static_cast<DWORD>(std::atoi(argv[2]));
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  const LONG result = ::ChangeDisplaySettingsA(&mode, 0);
  if (std::FILE* report = std::fopen(argv[3], "w")) {
    std::fprintf(report, "%dx%d %s\n", ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                 result == DISP_CHANGE_SUCCESSFUL ? "changed" : "refused");
    std::fclose(report);
  }
  return result == DISP_CHANGE_SUCCESSFUL ? 0 : 1;
}
