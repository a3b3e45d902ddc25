#include "setup/mode_dialog.h"

#include <commctrl.h>

#include "setup/editor_program_name.h"
#include "setup/mode_names.h"
#include "setup/preview_dialog.h"
#include "setup/resource.h"
#include "setup/resource_texts.h"
#include "setup/row_schedule_source.h"
#include "setup/settings_form.h"
#include "shared/monitor_option.h"
#include "shared/sun_schedule.h"
#include "win/display_monitors.h"
#include "win/message_box.h"
#include "win/resource_text.h"

namespace zel {

namespace {

// The part of the tab control under its tabs, in the control's own coordinates: where the pages go.
// The list pages and the conditions page, then the sun's.
constexpr int kTabCount = kModeTabCount + 1;
constexpr int kSunTab = kModeTabCount;

RECT PageArea(HWND tabs) {
  RECT area = {};
  ::GetClientRect(tabs, &area);
  ::SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  return area;
}

}  // namespace

CModeDlg::CModeDlg(ISystem& system, const CZelData& settings)
    : win::CDialog(IDD_MODE), m_system(system), m_settings(settings), m_dlgConditions(system), m_dlgSun(system) {
  for (auto& page : m_pages) page = std::make_unique<CScheduleListDlg>(system);
}

bool CModeDlg::OnInitDialog() {
  m_hTabs = Item(IDC_MODE_TABS);
  // The tab control is the pages' parent; the dialog manager looks into it for their controls.
  ::SetWindowLongW(m_hTabs, GWL_EXSTYLE, ::GetWindowLongW(m_hTabs, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  ::ShowWindow(m_hTabs, SW_HIDE);
  for (int tab = 0; tab < kModeTabCount; ++tab) {
    std::wstring label = win::LoadResourceTextW(ModeNameId(kModeTabs[tab]));
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = &label[0];
    ::SendMessageW(m_hTabs, TCM_INSERTITEMW, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
  }
  {
    std::wstring label = win::LoadResourceTextW(ModeNameId(kSun));
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    item.pszText = &label[0];
    ::SendMessageW(m_hTabs, TCM_INSERTITEMW, static_cast<WPARAM>(kSunTab), reinterpret_cast<LPARAM>(&item));
  }
  // With its tabs in place the control knows the room under them. A list page fills it; the
  // display-conditions page keeps its own size, centred across it.
  const RECT area = PageArea(m_hTabs);
  for (int tab = 0; tab < kModeTabCount; ++tab) {
    if (tab < kListPageCount) {
      CScheduleListDlg& page = *m_pages[static_cast<std::size_t>(tab)];
      page.SetMode(kModeTabs[tab]);
      page.SetThumbnailSettings(m_thumbnailSettings);
      page.Create(m_hTabs);  // loads its schedule
      ::SetWindowPos(page.Handle(), nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE | (tab == 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    } else {
      m_dlgConditions.Create(m_hTabs);
      RECT own = {};
      ::GetWindowRect(m_dlgConditions.Handle(), &own);
      const int width = own.right - own.left;
      ::SetWindowPos(m_dlgConditions.Handle(), nullptr, area.left + (area.right - area.left - width) / 2, area.top, 0, 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE | SWP_HIDEWINDOW);
    }
  }
  // The sun page fills the room as a list page does.
  m_dlgSun.SetThumbnailSettings(m_thumbnailSettings);
  m_dlgSun.Create(m_hTabs);
  ::SetWindowPos(m_dlgSun.Handle(), nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  // The loop's per-monitor option is the settings record's, shown with the loop's other settings.
  if (CScheduleListDlg* loop = LoopPage()) loop->IntervalDialog().m_bPicturePerMonitor = PerMonitorOptionSet(m_settings);
  // Tab 0 whatever change mode the main settings dialog shows.
  ::SendMessageW(m_hTabs, TCM_SETCURSEL, 0, 0);
  ::ShowWindow(m_hTabs, SW_SHOW);
  return true;
}

HWND CModeDlg::PageWindow(int tab) const {
  if (tab < kListPageCount) return m_pages[static_cast<std::size_t>(tab)]->Handle();
  if (tab == kSunTab) return m_dlgSun.Handle();
  return m_dlgConditions.Handle();
}

CScheduleListDlg* CModeDlg::LoopPage() const {
  for (const auto& page : m_pages) {
    if (page->GetMode() == kLoop) return page.get();
  }
  return nullptr;
}

bool CModeDlg::PicturePerMonitorShown() const {
  CScheduleListDlg* loop = LoopPage();
  return loop != nullptr ? loop->IntervalDialog().m_bPicturePerMonitor : PerMonitorOptionSet(m_settings);
}

void CModeDlg::ShowPage(int tab) {
  for (int other = 0; other < kTabCount; ++other) {
    if (other != tab && PageWindow(other) != nullptr) ::ShowWindow(PageWindow(other), SW_HIDE);
  }
  if (tab >= 0 && tab < kTabCount && PageWindow(tab) != nullptr) ::ShowWindow(PageWindow(tab), SW_SHOW);
}

bool CModeDlg::OnNotify(int id, NMHDR* header, LRESULT* result) {
  if (id == IDC_MODE_TABS && header->code == TCN_SELCHANGE) {
    ShowPage(static_cast<int>(::SendMessageW(m_hTabs, TCM_GETCURSEL, 0, 0)));
    *result = 0;
    return true;
  }
  return false;
}

bool CModeDlg::OnButtonClicked(int id) {
  if (id != IDC_MODE_PREVIEW) return false;
  OpenPreview();
  return true;
}

void CModeDlg::OpenPreview() {
  CRowScheduleSource source;
  for (const auto& page : m_pages) source.SetRows(page->CurrentRows());
  // The boxes as they are checked now; the page takes them into its flags only when saving.
  source.SetFlags(m_dlgConditions.CheckedFlags());
  // The sun page's place and entries as they stand.
  source.SetSun(m_dlgSun.CurrentSchedule());
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_DATE_CLASSES};
  ::InitCommonControlsEx(&controls);
  // The per-monitor option as the update interval dialog last took it, saved or not.
  CZelData shown = m_settings;
  SetPerMonitorOption(shown, PicturePerMonitorShown());
  CPreviewDlg preview(m_system, shown, source, m_thumbnailSettings, win::EnumerateMonitors());
  preview.DoModal(Handle());
}

void CModeDlg::OnOK() {
  if (win::ShowMessageBox(Handle(), IDS_CONFIRM_UPDATE, IDS_CONFIRM_UPDATE_CAPTION, win::MessageButtons::kYesNo,
                          win::MessageIcon::kWarning) != win::MessageAnswer::kYes) {
    return;  // the dialog stays open with every edit
  }
  // Every page writes its file, visited or not; a page that cannot write says so, and the others
  // are saved all the same.
  for (auto& page : m_pages) page->SaveSchedule();
  m_dlgConditions.SaveConditions();
  m_dlgSun.SaveSchedule();
  // The per-monitor option goes into the settings file with the loop's other settings; only when
  // it changed, so that an untouched option leaves the file alone.
  const bool perMonitor = PicturePerMonitorShown();
  if (perMonitor != PerMonitorOptionSet(m_settings)) {
    const SaveResult saved = SavePicturePerMonitor(m_system, perMonitor);
    if (saved.outcome == SaveOutcome::kWriteFailed) {
      const CResourceTexts texts;
      win::ShowMessageBox(Handle(), texts.Text(IDS_SETTINGS_WRITE_FAILED, {texts.Shown(saved.path)}), kEditorProgramName);
    }
  }
  m_savedPicturePerMonitor = perMonitor;
  EndDialog(win::DialogOutcome::kOk);
}

// The mode dialog and its pages are made afresh, and every page reads its file again, each time.
std::optional<bool> OpenModeDialog(ISystem& system, HWND owner, const CZelData& settings,
                                   const ThumbnailSettings& thumbnails) {
  CModeDlg dialog(system, settings);
  dialog.SetThumbnailSettings(thumbnails);
  dialog.DoModal(owner);
  return dialog.SavedPicturePerMonitor();
}

}  // namespace zel
