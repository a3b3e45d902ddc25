// ZEL_STOP.exe: asks a running changer to quit by adding the global atom "ZEL_EXIT", which the
// changer finds at its next tick. With no changer running it leaves nothing behind. It shows no
// window, does not wait and always ends with status 0.
#include <windows.h>

#include "win/named_objects.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (zel::win::MutexExists(zel::kChangerMutexName)) zel::win::AddGlobalAtom(zel::kExitAtomName);
  return 0;
}
