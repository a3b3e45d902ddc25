// ZEL_STOP.exe: asks a running changer to quit by adding the global atom "ZEL_EXIT" and telling
// its window to look for it now, then waits until the changer has taken the request (the atom has
// gone) or has ended (its mutex "Zelmora" has gone). After 60 seconds without either it gives up
// and leaves the request, which the changer then finds at its next tick. With no changer running
// it leaves nothing behind. It shows no window and always ends with status 0.
#include <windows.h>

#include "win/library_search.h"
#include "win/named_objects.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace zel;
  win::RestrictLibrarySearch();
  if (!win::MutexExists(kChangerMutexName)) return 0;
  win::AddGlobalAtom(kExitAtomName);
  win::WakeChangers();
  win::PollUntil([] { return !win::AtomExists(kExitAtomName) || !win::MutexExists(kChangerMutexName); },
                 kCommandWaitLimitMs);
  return 0;
}
