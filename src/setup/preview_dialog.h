// The schedule preview "表示予定の確認", opened from the mode dialog: for a moment chosen with a
// date and a time picker it shows what the changer would install then, from the schedules as they
// stand in the editor (nothing is saved), why the base wallpaper stands in where it does, the
// schedule that gave the picture and the changes in the 24 hours that follow.
#pragma once

#include <windows.h>

#include "setup/row_schedule_source.h"
#include "setup/thumbnail_settings.h"
#include "setup/thumbnail_view.h"
#include "shared/settings.h"
#include "win/dialog.h"

namespace zel {

class ISystem;

class CPreviewDlg : public win::CDialog {
 public:
  // settings: the change mode and base wallpaper as the main dialog shows them; source: the rows
  // and condition boxes of the mode dialog's pages. Both are read while the dialog runs. The
  // thumbnail of the answer's picture is made with thumbnails, as the list pages make theirs.
  CPreviewDlg(ISystem& system, const CZelData& settings, IScheduleSource& source, const ThumbnailSettings& thumbnails);

 protected:
  bool OnInitDialog() override;
  bool OnNotify(int id, NMHDR* header, LRESULT* result) override;
  // The timer that takes up a moment set without a notification.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  // Reads the moment from the pickers and, when it differs from the one shown (or force), shows
  // its answer.
  void ShowAnswer(bool force);

  ISystem& m_system;
  const CZelData& m_settings;
  IScheduleSource& m_source;
  ThumbnailSettings m_thumbnailSettings;
  CThumbnailView m_thumbnail;
  std::int32_t m_nShownMoment = 0;
};

}  // namespace zel
