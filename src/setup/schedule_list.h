// The schedule list page of the mode dialog: one change mode's schedule as a list with one row per
// entry, and the buttons that edit it. The calendar pages have fixed rows whose pictures can be
// edited, a dropped folder too; the loop page's rows are a free list that can also be filled by
// dropping files and folders.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "setup/drop_list_control.h"
#include "setup/interval_dialog.h"
#include "setup/schedule_list_model.h"
#include "setup/thumbnail_view.h"
#include "shared/settings.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace zel {

class ISystem;

// A list page (IDD_SCHEDULE_LIST), a child window of the mode dialog's tab control. The page's
// change mode is set before the window is made and stays for the page's life.
class CScheduleListDlg : public win::CDialog {
 public:
  explicit CScheduleListDlg(ISystem& system);

  void SetMode(ChangeMode mode) { m_nMode = mode; }
  ChangeMode GetMode() const { return m_nMode; }

  // Columns and fixed rows for the page's mode, filled from its schedule file; the loop page also
  // takes the header values into its update interval dialog and accepts dropped files (a calendar
  // page takes dropped folders only).
  void LoadSchedule();
  // Writes the rows (and the loop header) into the per-user schedule file of the page's mode and
  // ends the page. When the file cannot be written the page says so and stays; false then.
  bool SaveSchedule();
  // Enables the seven buttons from the mode, the row count and the selection mark.
  void UpdateButtons();
  // 編集 and double-click: the marked row's picture through the wallpaper entry dialog.
  void EditRow();

  // The rows as they stand, with the loop page's update interval values: what SaveSchedule writes.
  ScheduleRows CurrentRows() const;

  CDropListCtrl& List() { return m_lstSchedule; }
  CIntervalDlg& IntervalDialog() { return m_dlgInterval; }

  // The thumbnail of the selected row's picture, made with these settings; set them before the
  // page's window is made.
  void SetThumbnailSettings(const ThumbnailSettings& settings) { m_thumbnailSettings = settings; }
  CThumbnailView& Thumbnail() { return m_thumbnail; }
  // Shows the selected row's picture in the thumbnail, or nothing without a selected row.
  void UpdateThumbnail();

 protected:
  bool OnInitDialog() override;
  bool OnButtonClicked(int id) override;
  bool OnNotify(int id, NMHDR* header, LRESULT* result) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  void AddRow();
  // フォルダ追加: the folder chooser, then the folder as an entry (AddFolderEntry).
  void AddFolder();
  void DeleteRow();
  void DeleteAllRows();
  void MoveUp();
  void MoveDown();
  // Runs the wallpaper entry dialog; true on OK with *picture the choice.
  bool RunEntryDialog(const EntryRequest& request, std::string* picture);

  ISystem& m_system;
  ChangeMode m_nMode = kDaily;
  CDropListCtrl m_lstSchedule;
  CIntervalDlg m_dlgInterval;
  // While the list is filled its many notifications leave the buttons alone.
  bool m_bFilling = false;
  ThumbnailSettings m_thumbnailSettings;
  CThumbnailView m_thumbnail;
};

}  // namespace zel
