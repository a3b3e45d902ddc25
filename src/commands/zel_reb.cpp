// ZEL_REB.exe: the restarter. The changer starts it when it hands over after 60 changes; it waits
// until no stop request is pending and the old changer's mutex "Zelmora" has gone with its
// process, then starts "ZEL.exe" from the current folder. No window; status 0 in every case.
#include <windows.h>

#include "win/named_objects.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  while (zel::win::AtomExists(zel::kExitAtomName)) ::Sleep(100);
  while (zel::win::MutexExists(zel::kChangerMutexName)) ::Sleep(100);
  zel::win::StartProcess("ZEL.exe");
  return 0;
}
