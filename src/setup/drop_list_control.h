// The list view of a schedule list page, which holds the page's rows and takes dropped files.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "setup/folder_entry_cells.h"
#include "setup/schedule_list_model.h"
#include "win/controls.h"

namespace zel {

// The page's list view (report view, single selection). It holds the page's rows: the page keeps
// no other copy. The picture column shows the stored path; the label columns show each label in
// the words of the user interface (ShownRowLabel) and give back the stored label. Its window
// accepts dropped files: with the drop-enabled flag set (the loop page) a drop adds rows, its
// folders as folder entries and its other files as pictures; without it (a timed schedule's
// page) a drop's folders become the pictures of the marked row and the rows after it
// (PlaceFolderEntries), and other files are refused with a message. A folder entry's picture cell
// shows the folder with the number of its pictures, counted on the control's own thread
// (CFolderEntryCells), and gives back the stored folder.
class CDropListCtrl : public win::CSubclassedControl, public IRowList {
 public:
  // Takes over the list view with this id and lets its window accept dropped files.
  bool Attach(HWND dialog, int id);

  // The page's mode, which says which columns are labels; set before the rows.
  void SetMode(ChangeMode mode) { m_nMode = mode; }
  void SetDropEnabled(bool enabled) { m_bDropEnabled = enabled; }
  // The plug-in folder whose plug-ins' patterns the folder counts take; set before the rows.
  void SetPluginFolder(const std::string& pluginFolder) { m_folders.SetPluginFolder(pluginFolder); }
  // What the control knows of a folder entry's count (kCounting until it came).
  FolderCount CountOf(const std::string& folder) const { return m_folders.CountOf(folder); }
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
  // A drop on a timed schedule's page: its folders into the marked row and the rows after it.
  void PlaceDroppedFolders(const std::vector<std::wstring>& dropped);
  // A count came: every row of that folder shows it.
  void OnFolderCounted(LPARAM result);
  // The text a cell shows for a stored one; a label's stored text is remembered.
  std::wstring ShownText(int column, const std::string& text);
  bool IsLabelColumn(int column) const { return column < PictureColumn(m_nMode); }

  bool m_bDropEnabled = false;
  ChangeMode m_nMode = kLoop;
  // The stored label of each shown one.
  std::map<std::wstring, std::string> m_storedLabels;
  CFolderEntryCells m_folders;
};

}  // namespace zel
