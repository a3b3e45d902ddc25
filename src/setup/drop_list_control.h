// The list view of a schedule list page, which holds the page's rows and takes dropped files.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "setup/folder_count_worker.h"
#include "setup/folder_entries.h"
#include "setup/schedule_list_model.h"
#include "win/controls.h"
#include "win/win32_system.h"

namespace zel {

// The message that brings a folder's count to the list (lParam: FolderCountResult*).
constexpr UINT kFolderCountedMessage = WM_APP + 0x56;
// How long closing the list waits for a count under way.
constexpr DWORD kFolderCountStopWaitMs = 2000;

// The page's list view (report view, single selection). It holds the page's rows: the page keeps
// no other copy. The picture column shows the stored path; the label columns show each label in
// the words of the user interface (ShownRowLabel) and give back the stored label. Its window
// accepts dropped files; only with the drop-enabled flag set (the loop page) does a drop add rows.
// A folder entry's picture cell shows the folder with the number of its pictures, counted on the
// control's own thread (FolderEntryShown), and gives back the stored folder.
class CDropListCtrl : public win::CSubclassedControl, public IRowList {
 public:
  // Takes over the list view with this id and lets its window accept dropped files.
  bool Attach(HWND dialog, int id);

  // The page's mode, which says which columns are labels; set before the rows.
  void SetMode(ChangeMode mode) { m_nMode = mode; }
  void SetDropEnabled(bool enabled) { m_bDropEnabled = enabled; }
  // The plug-in folder whose plug-ins' patterns the folder counts take; set before the rows.
  void SetPluginFolder(const std::string& pluginFolder) { m_counter.SetPluginFolder(pluginFolder); }
  // What the control knows of a folder entry's count (kCounting until it came).
  FolderCount CountOf(const std::string& folder) const;
  bool IsDropEnabled() const { return m_bDropEnabled; }

  // Replaces the columns and turns on full-row selection.
  void SetColumns(const std::vector<ListColumn>& columns) const;
  // Widens each label column that is too narrow for its heading or one of its labels (the English
  // weekdays are longer than their column's width).
  void FitLabelColumns() const;

  int RowCount() const override;
  int SelectionMark() const override;
  void SetSelectionMark(int row) override;
  std::string CellText(int row, int column) const override;
  void SetCellText(int row, int column, const std::string& text) override;
  void InsertRow(int index, const std::vector<std::string>& texts) override;
  void DeleteRow(int index) override;
  void DeleteAllRows() override;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnDropFiles(HDROP drop);
  // A count came: every row of that folder shows it.
  void OnFolderCounted(FolderCountResult* result);
  // Stops the counting thread and frees the counts already posted.
  void StopCounting();
  // The text a cell shows for a stored one; a label's stored text is remembered.
  std::wstring ShownText(int column, const std::string& text);
  bool IsLabelColumn(int column) const { return column < PictureColumn(m_nMode); }

  bool m_bDropEnabled = false;
  ChangeMode m_nMode = kLoop;
  // The stored label of each shown one.
  std::map<std::wstring, std::string> m_storedLabels;
  // The stored folder of each shown folder entry, and the counts known.
  std::map<std::wstring, std::string> m_storedFolders;
  std::map<std::string, FolderCount> m_folderCounts;
  CFolderCountWorker m_counter;
  win::CWin32System m_system;  // the dialog thread's look at the disk: is a stored path a folder
};

}  // namespace zel
