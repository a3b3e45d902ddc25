/*
 * Keeps, for one list, the folder counts known so far and the way back from a shown text to its
 * stored folder. Shown requests a missing count from the worker, whose answer is posted to the
 * window and reaches Counted; calling Shown again then gives the text with the number.
 */
#include "setup/folder_entry_cells.h"

#include <memory>

#include "schedule/folder_entry.h"
#include "setup/resource_texts.h"

namespace zel {

std::wstring CFolderEntryCells::Shown(const std::string& stored, HWND window) {
  const CResourceTexts texts;
  if (stored.empty() || !IsFolderEntry(m_system, stored)) return texts.Shown(stored);
  auto known = m_counts.find(stored);
  if (known == m_counts.end()) {
    // Counted once for the list's life; a folder the thread cannot take stays "counting".
    known = m_counts.emplace(stored, FolderCount()).first;
    m_counter.Request(stored, window, kFolderCountedMessage);
  }
  std::wstring shown = FolderEntryShown(texts, stored, known->second);
  // Texts shown earlier stay in the map, so a cell still showing the "counting" text finds its
  // folder after the count has come.
  m_storedFolders[shown] = stored;
  return shown;
}

bool CFolderEntryCells::StoredOf(const std::wstring& shown, std::string* stored) const {
  const auto found = m_storedFolders.find(shown);
  if (found == m_storedFolders.end()) return false;
  *stored = found->second;
  return true;
}

FolderCount CFolderEntryCells::CountOf(const std::string& folder) const {
  const auto known = m_counts.find(folder);
  return known != m_counts.end() ? known->second : FolderCount();
}

bool CFolderEntryCells::Counted(LPARAM posted, std::string* folder) {
  // Ownership is taken at once, so the result is freed on every way out.
  std::unique_ptr<FolderCountResult> result(reinterpret_cast<FolderCountResult*>(posted));
  if (result == nullptr) return false;
  m_counts[result->folder] = result->count;
  *folder = result->folder;
  return true;
}

void CFolderEntryCells::Stop(HWND window) {
  // The thread is stopped before the queue is emptied, or a late count could be posted after the
  // loop and leak.
  m_counter.Stop(kFolderCountStopWaitMs);
  if (window == nullptr || !::IsWindow(window)) return;
  MSG message;
  while (::PeekMessageA(&message, window, kFolderCountedMessage, kFolderCountedMessage, PM_REMOVE)) {
    delete reinterpret_cast<FolderCountResult*>(message.lParam);
  }
}

}  // namespace zel
