// probe.exe: a small tool for shell scripts and the demo, run under Wine in the same prefix as
// the programs. Exit status 0 means "yes" or "done", 1 "no", 2 a usage error.
//   probe atom-find NAME        is the global atom there?
//   probe atom-add NAME         add one reference
//   probe atom-count NAME       print how many references, deleting them
//   probe mutex NAME            does the named mutex exist?
//   probe window CLASS          is there a window of this class?
//   probe post CLASS MSG WPARAM post a message (numbers) to the first window of CLASS
//   probe wait-gone MUTEX MS    wait until the mutex is gone (1 when it is still there)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/named_objects.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: probe atom-find|atom-add|atom-count|mutex|window|post|wait-gone NAME ...\n");
    return 2;
  }
  const std::string verb = argv[1];
  const char* name = argv[2];
  if (verb == "atom-find") return zel::win::AtomExists(name) ? 0 : 1;
  if (verb == "atom-add") {
    zel::win::AddGlobalAtom(name);
    return 0;
  }
  if (verb == "atom-count") {
    int count = 0;
    for (ATOM atom = ::GlobalFindAtomA(name); atom != 0 && count < 100000; atom = ::GlobalFindAtomA(name)) {
      ::GlobalDeleteAtom(atom);
      ++count;
    }
    std::printf("%d\n", count);
    return 0;
  }
  if (verb == "mutex") return zel::win::MutexExists(name) ? 0 : 1;
  if (verb == "window") return ::FindWindowA(name, nullptr) ? 0 : 1;
  if (verb == "post" && argc >= 5) {
    HWND window = ::FindWindowA(name, nullptr);
    if (!window) return 1;
    return ::PostMessageA(window, static_cast<UINT>(std::strtoul(argv[3], nullptr, 0)),
                          static_cast<WPARAM>(std::strtoul(argv[4], nullptr, 0)), 0)
               ? 0
               : 1;
  }
  if (verb == "wait-gone" && argc >= 4) {
    const DWORD limit = std::strtoul(argv[3], nullptr, 0);
    const DWORD start = ::GetTickCount();
    while (zel::win::MutexExists(name)) {
      if (::GetTickCount() - start >= limit) return 1;
      ::Sleep(100);
    }
    return 0;
  }
  std::fprintf(stderr, "probe: unknown verb %s\n", verb.c_str());
  return 2;
}
