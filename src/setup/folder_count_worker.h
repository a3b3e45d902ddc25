// The list pages' counting thread: how many pictures each folder entry's tree holds, found as the
// changer lists it (the plug-ins' declared patterns included), so that the page shows the count
// beside the folder without waiting for a tree of thousands of files.
#pragma once

#include "win/windows_api.h"

#include <memory>
#include <string>

#include "setup/folder_entries.h"
#include "win/unique_handle.h"

namespace zel {

// A finished count, posted to the requesting window (lParam: FolderCountResult*, which the window
// then owns).
struct FolderCountResult {
  std::string folder;  // as requested
  FolderCount count;
};

// One thread that counts folders one at a time, in the order asked, each folder once while it
// waits. Started at the first request.
class CFolderCountWorker {
 public:
  CFolderCountWorker();
  ~CFolderCountWorker();
  CFolderCountWorker(const CFolderCountWorker&) = delete;
  CFolderCountWorker& operator=(const CFolderCountWorker&) = delete;

  // The plug-in folder (a full path ending in "\") whose plug-ins' patterns count; set before the
  // first request.
  void SetPluginFolder(const std::string& pluginFolder);
  // Queues a folder entry (as stored); false when the thread cannot be started.
  bool Request(const std::string& folder, HWND window, UINT message);
  // Ends the thread: nothing is posted after this returns; waits at most waitMs for a count under
  // way, which is then dropped.
  void Stop(DWORD waitMs);

 private:
  struct State;
  static unsigned __stdcall Run(void* argument);

  std::shared_ptr<State> m_state;
  win::UniqueKernelHandle m_thread;
};

}  // namespace zel
