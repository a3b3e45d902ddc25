// The sun page of the mode dialog (IDD_SUN_PAGE): the place, today's moments there, and the
// entries of zel_Sun.dat with their phases, added (a picture, or a folder through フォルダ追加),
// edited, moved and deleted as on the loop page, with the selected entry's thumbnail. A folder
// entry reads as on the list pages, with the number of its pictures counted in the background.
#pragma once

#include <windows.h>

#include <string>

#include "setup/folder_entry_cells.h"
#include "setup/thumbnail_view.h"
#include "shared/sun_schedule.h"
#include "win/dialog.h"

namespace zel {

class ISystem;

class CSunPageDlg : public win::CDialog {
 public:
  explicit CSunPageDlg(ISystem& system);
  // The counting thread ends, and the counts it posted are freed, before the window goes.
  ~CSunPageDlg() override;

  void SetThumbnailSettings(const ThumbnailSettings& settings) { m_thumbnailSettings = settings; }

  // The schedule as the page shows it: the place when both fields read, and every entry.
  SunSchedule CurrentSchedule() const;
  // Writes it in the editor's form; a failure is told in a message box. False when not written.
  bool SaveSchedule();

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int notifyCode, HWND control) override;
  bool OnButtonClicked(int id) override;
  bool OnNotify(int id, NMHDR* header, LRESULT* result) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  void FillList(const SunSchedule& schedule);
  void InsertEntry(int index, const SunEntry& entry);
  SunEntry EntryAt(int index) const;
  int Selected() const;
  int Count() const;
  void Select(int index);
  void UpdateToday();
  void UpdateButtons();
  void UpdateThumbnail();
  void AddOrEdit(bool add);
  // フォルダ追加: the folder chooser, then the folder as a new entry where 追加 puts one.
  void AddFolder();
  // The phase chosen in the phase box into *entry, when one is chosen.
  void TakeChosenPhase(SunEntry* entry) const;
  // The entry at index, a new one there or (replace) in place of the one there, selected.
  void PutEntry(int index, bool replace, const SunEntry& entry);
  // The text the picture cell of a row shows for its stored picture.
  void SetPictureCell(int row, const std::string& picture);
  // A count came: every entry of that folder shows it.
  void OnFolderCounted(LPARAM result);
  void Move(int by);

  ISystem& m_system;
  HWND m_hList = nullptr;
  ThumbnailSettings m_thumbnailSettings;
  CThumbnailView m_thumbnail;
  // The folder entries' shown texts and counts; the counts come to the page's window.
  CFolderEntryCells m_folders;
};

// The place Windows' geographic data gives for the user's nation (GetUserGeoID, GetGeoInfo with
// GEO_LATITUDE and GEO_LONGITUDE); false when it gives none or 0/0. The Wine tests put an answer
// into ZEL_TEST_GEO ("<latitude> <longitude>"), since Wine has no coordinates.
bool NationPlace(SunPlace* place);

}  // namespace zel
