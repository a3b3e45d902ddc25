// The sun page of the mode dialog (IDD_SUN_PAGE): the place, today's moments there, and the
// entries of zel_Sun.dat with their phases, added, edited, moved and deleted as on the loop page,
// with the selected entry's thumbnail.
#pragma once

#include <windows.h>

#include <string>

#include "setup/thumbnail_view.h"
#include "shared/sun_schedule.h"
#include "win/dialog.h"

namespace zel {

class ISystem;

class CSunPageDlg : public win::CDialog {
 public:
  explicit CSunPageDlg(ISystem& system);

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
  void Move(int by);

  ISystem& m_system;
  HWND m_hList = nullptr;
  ThumbnailSettings m_thumbnailSettings;
  CThumbnailView m_thumbnail;
};

// The place Windows' geographic data gives for the user's nation (GetUserGeoID, GetGeoInfo with
// GEO_LATITUDE and GEO_LONGITUDE); false when it gives none or 0/0. The Wine tests put an answer
// into ZEL_TEST_GEO ("<latitude> <longitude>"), since Wine has no coordinates.
bool NationPlace(SunPlace* place);

}  // namespace zel
