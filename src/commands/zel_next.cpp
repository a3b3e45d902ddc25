// ZEL_NEXT.exe: asks a running changer for the next picture now by adding the global atom
// "ZEL_NEXT" and telling its window to look now, then waits until the changer has taken the
// request (the atom has gone) or 10 seconds have passed. Then it removes what is left of its own
// request (its one reference of the atom), so a changer that does not take it (an older one, or
// one that makes no change while the settings editor runs) is not left with it. With no changer
// running it leaves nothing behind. It shows no window and always ends with status 0.
#include <windows.h>

#include "win/library_search.h"
#include "win/named_objects.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace zel;
  win::RestrictLibrarySearch();
  if (!win::MutexExists(kChangerMutexName)) return 0;
  const ATOM request = win::AddGlobalAtom(kNextAtomName);
  win::WakeChangers();
  const bool taken = win::PollUntil([] { return !win::AtomExists(kNextAtomName); }, kNextRequestWaitMs);
  if (!taken) win::DeleteAtomReference(request, kNextAtomName);
  return 0;
}
