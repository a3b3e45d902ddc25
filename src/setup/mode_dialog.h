// The mode dialog, opened by the main settings dialog's 詳細 button: the schedules of every change
// mode in eight tabs, seven list pages and the display-conditions page. Every page reads its file
// when the dialog opens; nothing is written until 更新 is confirmed, and then every page writes.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>

#include "setup/sun_page.h"
#include "setup/conditions_dialog.h"
#include "setup/schedule_list.h"
#include "setup/schedule_list_model.h"
#include "setup/thumbnail_settings.h"
#include "win/dialog.h"

namespace zel {

class ISystem;

// The mode dialog (IDD_MODE). It owns its nine pages (the sun's last); the display-conditions page reads the
// combination flags when the dialog object is made. settings is the record as the main settings
// dialog shows it (change mode, base wallpaper), for the schedule preview, and holds the loop's
// per-monitor option, which the loop page's update interval dialog shows and sets.
class CModeDlg : public win::CDialog {
 public:
  CModeDlg(ISystem& system, const CZelData& settings);

  // Shows the page of tab and hides all the others.
  void ShowPage(int tab);
  // The settings the list pages' thumbnails are made with; set before the dialog opens.
  void SetThumbnailSettings(const ThumbnailSettings& settings) { m_thumbnailSettings = settings; }
  // After 更新: the loop's per-monitor option as it was saved; none before, and after a cancel.
  std::optional<bool> SavedPicturePerMonitor() const { return m_savedPicturePerMonitor; }

 protected:
  bool OnInitDialog() override;
  bool OnNotify(int id, NMHDR* header, LRESULT* result) override;
  bool OnButtonClicked(int id) override;
  // 更新: asks, and on Yes saves every page in tab order and closes.
  void OnOK() override;

 private:
  HWND PageWindow(int tab) const;
  CScheduleListDlg* LoopPage() const;
  // The per-monitor option as the loop page's update interval dialog holds it now.
  bool PicturePerMonitorShown() const;
  // 表示予定...: the preview over the pages' rows and condition boxes as they stand.
  void OpenPreview();

  ISystem& m_system;
  CZelData m_settings;
  std::array<std::unique_ptr<CScheduleListDlg>, kListPageCount> m_pages;
  CConditionsDlg m_dlgConditions;
  CSunPageDlg m_dlgSun;
  HWND m_hTabs = nullptr;
  ThumbnailSettings m_thumbnailSettings;
  std::optional<bool> m_savedPicturePerMonitor;
};

// Runs the mode dialog modally, owned by owner, over the editor's one system. settings: the record
// as the main dialog shows it, which the schedule preview decides with; the list pages' thumbnails
// are made with thumbnails. The main settings dialog's 詳細 button opens it through this one call.
// Returns the loop's per-monitor option as 更新 saved it (the main dialog's record takes it up),
// none when the dialog was cancelled.
std::optional<bool> OpenModeDialog(ISystem& system, HWND owner, const CZelData& settings,
                                   const ThumbnailSettings& thumbnails);

}  // namespace zel
