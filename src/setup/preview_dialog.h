// The schedule preview "表示予定の確認", opened from the mode dialog: for a moment chosen with a
// date and a time picker it shows what the changer would install then, from the schedules as they
// stand in the editor (nothing is saved), why the base wallpaper stands in where it does, the
// schedule that gave the picture and the changes in the 24 hours that follow. On a desktop of
// several monitors the thumbnail's place shows the whole desktop, each monitor in its place with
// its picture: its own where the loop shows a different picture on each monitor.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "schedule/picture_folder.h"
#include "setup/row_schedule_source.h"
#include "setup/thumbnail_settings.h"
#include "setup/thumbnail_view.h"
#include "shared/monitor_rect.h"
#include "shared/settings.h"
#include "win/dialog.h"

namespace zel {

class ISystem;

class CPreviewDlg : public win::CDialog {
 public:
  // settings: the change mode and base wallpaper as the main dialog shows them; source: the rows
  // and condition boxes of the mode dialog's pages. Both are read while the dialog runs. The
  // thumbnail of the answer's picture is made with thumbnails, as the list pages make theirs.
  // monitors: the desktop's (win::EnumerateMonitors); with fewer than two the preview shows one
  // thumbnail.
  CPreviewDlg(ISystem& system, const CZelData& settings, IScheduleSource& source, const ThumbnailSettings& thumbnails,
              std::vector<MonitorRect> monitors = {});

 protected:
  bool OnInitDialog() override;
  bool OnNotify(int id, NMHDR* header, LRESULT* result) override;
  // The timer that takes up a moment set without a notification.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  // Reads the moment from the pickers and, when it differs from the one shown (or force), shows
  // its answer.
  void ShowAnswer(bool force);
  // On several monitors: one thumbnail per monitor (IDC_PV_MONITOR_FIRST on, the loop's order)
  // in the thumbnail's place, which is hidden.
  void MakeMonitorViews();

  ISystem& m_system;
  const CZelData& m_settings;
  IScheduleSource& m_source;
  ThumbnailSettings m_thumbnailSettings;
  CThumbnailView m_thumbnail;
  std::vector<MonitorRect> m_monitors;
  std::vector<std::unique_ptr<CThumbnailView>> m_monitorViews;  // monitor 1's first
  std::int64_t m_nShownMoment = 0;
  // Folder entries' pictures, with the patterns of the plug-ins (asked at the first answer).
  std::unique_ptr<CListedFolderPictures> m_folders;
};

}  // namespace zel
