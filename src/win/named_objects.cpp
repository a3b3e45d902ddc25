/*
 * Lets separate processes signal each other through state the system holds: a mutex is only probed
 * for existence, and a global atom stands for a request for as long as references to it remain.
 * Nothing is kept here between calls, and an atom outlives the process that added it, so each one
 * needs its deletion. Posting a message merely hastens a look at the atoms.
 */
#include "win/named_objects.h"

#include <windows.h>

#include "win/unique_handle.h"

namespace zel::win {

bool MutexExists(const char* name) {
  UniqueKernelHandle mutex(::OpenMutexA(MUTEX_ALL_ACCESS, FALSE, name));
  return mutex.IsValid();
}

bool AtomExists(const char* name) { return ::GlobalFindAtomA(name) != 0; }

ATOM AddGlobalAtom(const char* name) { return ::GlobalAddAtomA(name); }

void DeleteAtomReference(ATOM atom, const char* name) {
  // The lookup by name guards against a stale number: once the atom is gone, its value may be
  // given to another name.
  if (atom != 0 && ::GlobalFindAtomA(name) == atom) ::GlobalDeleteAtom(atom);
}

void RemoveAtom(const char* name) {
  // Looked up afresh each round, since one deletion drops just one reference.
  for (ATOM atom = ::GlobalFindAtomA(name); atom != 0; atom = ::GlobalFindAtomA(name)) {
    ::GlobalDeleteAtom(atom);
    ::Sleep(100);
  }
}

bool StartProcess(const char* applicationName) {
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  ZeroMemory(&process, sizeof process);
  // The program inherits no handle of this one.
  if (!::CreateProcessA(applicationName, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  // Nothing waits for the process: both its handles are closed at once (the thread's first).
  const UniqueKernelHandle started(process.hProcess);
  const UniqueKernelHandle thread(process.hThread);
  return true;
}

void WakeChangers() {
  for (HWND frame = ::FindWindowExA(nullptr, nullptr, kChangerWindowClassName, nullptr); frame != nullptr;
       frame = ::FindWindowExA(nullptr, frame, kChangerWindowClassName, nullptr)) {
    ::PostMessageA(frame, kLookForStopMessage, 0, 0);
  }
}

bool PollUntil(const std::function<bool()>& done, unsigned timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (done()) return true;
    // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms. As
    // done is asked first, a timeout of 0 still tests it once.
    if (::GetTickCount() - start >= timeoutMs) return false;
    ::Sleep(100);
  }
}

bool SetUserRegistryString(const char* key, const char* name, const std::string& value) {
  HKEY raw = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS, &raw) != ERROR_SUCCESS) return false;
  UniqueRegKey opened(raw);
  // The size counts the NUL: "ab" stores 3 bytes.
  return ::RegSetValueExA(opened.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace zel::win
