// The picture cells of the editor's list views that hold folder entries: each shows the folder
// with the number of its pictures, counted once for the list's life on a thread of its own, and
// gives back the stored folder.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "setup/folder_count_worker.h"
#include "setup/folder_entries.h"
#include "win/win32_system.h"

namespace zel {

// The message that brings a folder's count to the list's window (lParam: FolderCountResult*).
constexpr UINT kFolderCountedMessage = WM_APP + 0x56;
// How long closing the list waits for a count under way.
constexpr DWORD kFolderCountStopWaitMs = 2000;

// What a list knows of its folder entries: the stored folder of each shown text and the counts
// that came. The counts come to one window as kFolderCountedMessage, which hands them to Counted.
class CFolderEntryCells {
 public:
  // The plug-in folder whose plug-ins' patterns the counts take; set before the first cell.
  void SetPluginFolder(const std::string& pluginFolder) { m_counter.SetPluginFolder(pluginFolder); }

  // The text a picture cell shows for a stored entry: a folder entry with its count (asked of the
  // thread the first time, the answer going to window), any other entry as it is.
  std::wstring Shown(const std::string& stored, HWND window);
  // The stored entry a shown cell text stands for; false when it is no folder entry's text.
  bool StoredOf(const std::wstring& shown, std::string* stored) const;
  // What is known of a folder entry's count (kCounting until it came).
  FolderCount CountOf(const std::string& folder) const;
  // A count came (the message's lParam, owned from here on): it is kept, and *folder is the folder
  // whose cells are to be shown again. False for no result.
  bool Counted(LPARAM posted, std::string* folder);
  // Stops the thread and frees the counts already posted to window.
  void Stop(HWND window);

 private:
  std::map<std::wstring, std::string> m_storedFolders;
  std::map<std::string, FolderCount> m_counts;
  CFolderCountWorker m_counter;
  win::CWin32System m_system;  // the dialog thread's look at the disk: is a stored entry a folder
};

}  // namespace zel
