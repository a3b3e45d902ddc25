// Changers the test did not start itself: after a hand-over the restarter starts the new changer,
// so it is found through its frame window. Also the clean-up that leaves no changer and no
// restarter of a scratch folder behind, and in-place rewrites of a few bytes of a data file that a
// running changer may be reading at that moment.
#pragma once

#include "win/windows_api.h"

#include <string>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "win/named_objects.h"

namespace zel::bench {

// The process of the changer's frame window; 0 when there is no frame window.
inline DWORD ChangerProcessId() {
  HWND frame = ::FindWindowA(kMainFrameClassName, nullptr);
  if (frame == nullptr) return 0;
  DWORD id = 0;
  ::GetWindowThreadProcessId(frame, &id);
  return id;
}

// A handle to the process with this id that can be waited for and ended.
inline CProcess OpenProcessById(DWORD id) {
  return CProcess(win::UniqueKernelHandle(
      ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, id)));
}

// Waits until a changer other than process `previous` has its frame window, and opens it; its id
// through *id (0 and an empty Process when none came within timeoutMs).
inline CProcess WaitForNewChanger(DWORD previous, DWORD timeoutMs, DWORD* id) {
  *id = 0;
  if (!WaitUntil([&] {
        const DWORD now = ChangerProcessId();
        return now != 0 && now != previous;
      }, timeoutMs)) {
    return CProcess();
  }
  *id = ChangerProcessId();
  return OpenProcessById(*id);
}

// Overwrites bytes of an existing file at offset in one write, without cutting the file short,
// so that a reader sees either the old or the new bytes and never a shorter file.
inline bool OverwriteBytes(const std::string& path, long offset, const std::string& bytes) {
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  win::UniqueKernelHandle owned(file);
  if (::SetFilePointer(file, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
  DWORD written = 0;
  return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// Ends the restarters started from `folder` (a restarter would start a new changer as soon as the
// old one is gone), then every changer: by the stop command from `folder` first, by force when
// that does not end it. Leaves no stop request and no position atom behind.
inline void EndChangersAndRestarters(const CScratchFolder& folder) {
  for (int round = 0; round < 5; ++round) {
    bool found = false;
    for (DWORD id : ProcessIds("ZEL_REB.exe")) {
      HANDLE process = ::OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
      if (process == nullptr) continue;
      win::UniqueKernelHandle restarter(process);
      char image[MAX_PATH] = {};
      DWORD size = MAX_PATH;
      if (::QueryFullProcessImageNameA(process, 0, image, &size) &&
          ::lstrcmpiA(image, (folder / "ZEL_REB.exe").c_str()) == 0) {
        ::TerminateProcess(process, 99);
        ::WaitForSingleObject(process, 5000);
        found = true;
      }
    }
    if (win::MutexExists(kChangerMutexName) || ChangerProcessId() != 0) {
      found = true;
      if (folder.Exists("ZEL_STOP.exe")) Start(folder / "ZEL_STOP.exe", folder.Path()).Wait(10000);
      if (!WaitUntil([] { return !win::MutexExists(kChangerMutexName); }, 10000)) {
        const DWORD id = ChangerProcessId();
        if (id != 0) OpenProcessById(id).Terminate();
        WaitUntil([] { return !win::MutexExists(kChangerMutexName); }, 5000);
      }
    }
    if (!found) break;
    ::Sleep(300);  // a restarter between its waits and its start may still bring a changer up
  }
  ClearAtom(kExitAtomName);
  ClearAtom(kCurrentPositionAtomName);
}

}  // namespace zel::bench
