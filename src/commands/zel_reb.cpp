// ZEL_REB.exe: the restarter. The changer starts it when it hands over after 60 changes; it waits
// until no stop request is pending and the old changer's mutex "Zelmora" has gone with its
// process, then starts "ZEL.exe" from the current folder. It waits 60 seconds at most in all:
// when the request or the old changer is still there then, it ends without starting a changer
// (a stop was asked for, or the old changer does not end, and a new one would only be a second
// copy). No window; status 0 in every case.
#include <windows.h>

#include "win/library_search.h"
#include "win/named_objects.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace zel;
  win::RestrictLibrarySearch();
  const DWORD start = ::GetTickCount();
  if (!win::PollUntil([] { return !win::AtomExists(kExitAtomName); }, kCommandWaitLimitMs)) return 0;
  const DWORD spent = ::GetTickCount() - start;
  const unsigned left = spent < kCommandWaitLimitMs ? kCommandWaitLimitMs - spent : 0;
  if (!win::PollUntil([] { return !win::MutexExists(kChangerMutexName); }, left)) return 0;
  win::StartProcess("ZEL.exe");
  return 0;
}
