#include "setup/preview_dialog.h"

#include <commctrl.h>

#include <optional>
#include <utility>

#include "schedule/selection_core.h"
#include "setup/file_chooser.h"
#include "setup/resource.h"
#include "setup/monitor_tiles.h"
#include "setup/resource_texts.h"
#include "setup/schedule_preview.h"
#include "win/local_time.h"
#include "win/resource_text.h"

namespace zel {

namespace {

// A picker changes without telling its dialog when a program sets it (DTM_SETSYSTEMTIME); the
// dialog looks at the pickers this often as well.
constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMs = 250;

// The moment of a local date and time (the date of one picker, the time of the other) in the
// system's current zone; nothing when the pickers hold no date.
std::optional<std::int64_t> LocalMoment(const SYSTEMTIME& date, const SYSTEMTIME& time) {
  SYSTEMTIME local = date;
  local.wHour = time.wHour;
  local.wMinute = time.wMinute;
  local.wSecond = time.wSecond;
  return win::MomentOfLocal(local);
}

void InsertRow(HWND list, int row, const PreviewChangeRow& change) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = const_cast<wchar_t*>(change.when.c_str());
  // The list reports where the row really landed; the second column is then written to that index
  // rather than to the one asked for.
  const int index = static_cast<int>(::SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  item.iItem = index;
  item.iSubItem = 1;
  item.pszText = const_cast<wchar_t*>(change.picture.c_str());
  ::SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// A random loop pick has no one picture to show.
void ShowSelection(CThumbnailView& view, const Selection& selection) {
  if (selection.outcome == SelectionOutcome::kRandomPick) {
    view.Clear();
  } else {
    view.ShowPicture(selection.picture);
  }
}

}  // namespace

CPreviewDlg::CPreviewDlg(ISystem& system, const CZelData& settings, IScheduleSource& source,
                         const ThumbnailSettings& thumbnails, std::vector<MonitorRect> monitors)
    : win::CDialog(IDD_SCHEDULE_PREVIEW),
      m_system(system),
      m_settings(settings),
      m_source(source),
      m_thumbnailSettings(thumbnails),
      m_monitors(std::move(monitors)) {
  // The thumbnail's decoder process starts while the dialog is made: its first picture, asked
  // for as it opens, then does not wait for a process to start.
  if (m_monitors.size() < 2) m_thumbnail.KeepDecoderReady(true);
}

void CPreviewDlg::MakeMonitorViews() {
  if (m_monitors.size() < 2) return;
  HWND dialog = Handle();
  HWND place = Item(IDC_PREVIEW_THUMBNAIL);
  RECT area = {};
  ::GetWindowRect(place, &area);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  const std::vector<MonitorTile> tiles =
      LayoutMonitorTiles(m_monitors, {area.right - area.left, area.bottom - area.top});
  if (tiles.empty()) return;
  ::ShowWindow(place, SW_HIDE);
  const WPARAM font = static_cast<WPARAM>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
  for (std::size_t i = 0; i < tiles.size() && IDC_PV_MONITOR_FIRST + static_cast<int>(i) <= IDC_PV_MONITOR_LAST; ++i) {
    const int id = IDC_PV_MONITOR_FIRST + static_cast<int>(i);
    const ThumbnailRect& r = tiles[i].rect;
    HWND view = ::CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_SUNKEN, area.left + r.x,
                                  area.top + r.y, r.width, r.height, dialog,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    if (view == nullptr) break;
    ::SendMessageW(view, WM_SETFONT, font, FALSE);
    auto thumbnail = std::make_unique<CThumbnailView>();
    if (!thumbnail->Attach(dialog, id)) break;
    thumbnail->SetSettings(m_thumbnailSettings);
    const MonitorRect& monitor = m_monitors[tiles[i].monitor];
    thumbnail->SetMonitorSize({static_cast<int>(monitor.Width()), static_cast<int>(monitor.Height())});
    thumbnail->KeepDecoderReady(true);
    m_monitorViews.push_back(std::move(thumbnail));
  }
}

bool CPreviewDlg::OnInitDialog() {
  m_thumbnail.Attach(Handle(), IDC_PREVIEW_THUMBNAIL);
  m_thumbnail.SetSettings(m_thumbnailSettings);
  MakeMonitorViews();
  HWND list = Item(IDC_PV_COMING);
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const struct {
    int headingId;
    int width;
  } columns[] = {{IDS_PV_WHEN_HEADING, 110}, {IDS_PV_PICTURE_HEADING, 440}};
  for (int i = 0; i < 2; ++i) {
    std::wstring heading = win::LoadResourceTextW(columns[i].headingId);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = columns[i].width;
    column.pszText = &heading[0];
    column.iSubItem = i;
    ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
  }
  // The changer counts time in 64-bit seconds: the pickers offer every year they can show, the
  // last day but one, so that the 24 hours after the chosen moment stay within the calendar.
  SYSTEMTIME range[2] = {};
  range[0].wYear = 1971;
  range[0].wMonth = 1;
  range[0].wDay = 1;
  range[1].wYear = 9999;
  range[1].wMonth = 12;
  range[1].wDay = 30;
  range[1].wHour = 23;
  range[1].wMinute = 59;
  range[1].wSecond = 59;
  for (int id : {IDC_PV_DATE, IDC_PV_TIME}) {
    ::SendMessageA(Item(id), DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
  }
  // Both pickers start at the current local time, which they take when they are made.
  ShowAnswer(true);
  ::SetTimer(Handle(), kPollTimer, kPollMs, nullptr);
  return true;
}

void CPreviewDlg::ShowAnswer(bool force) {
  SYSTEMTIME date = {}, time = {};
  ::SendMessageA(Item(IDC_PV_DATE), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&date));
  ::SendMessageA(Item(IDC_PV_TIME), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
  const std::optional<std::int64_t> chosen = LocalMoment(date, time);
  if (!chosen) return;  // the answer shown stays
  Moment moment;
  moment.time = *chosen;
  if (!force && moment.time == m_nShownMoment) return;
  m_nShownMoment = moment.time;
  moment.local = m_system.LocalTime(moment.time);

  CSystemLocalClock clock(m_system);
  const std::size_t monitors = m_monitors.size() < 2 ? 1 : m_monitors.size();
  if (!m_folders) {
    m_folders = std::make_unique<CListedFolderPictures>(m_system, EditorPicturePatterns(m_thumbnailSettings.pluginFolder));
  }
  const PreviewAnswer answer =
      AnswerPreview(m_system, CResourceTexts(), m_settings, m_source, moment, clock, monitors, m_folders.get());
  SetItemText(IDC_PV_PICTURE, answer.picture);
  SetItemText(IDC_PV_REASON, answer.reason);
  SetItemText(IDC_PV_SCHEDULE, answer.schedule);
  // The thumbnail shows what the changer would install: the scheduled picture or the base
  // wallpaper standing in; on several monitors each monitor's thumbnail shows its picture.
  if (m_monitorViews.empty()) ShowSelection(m_thumbnail, answer.selection);
  for (std::size_t i = 0; i < m_monitorViews.size() && i < answer.monitors.size(); ++i) {
    ShowSelection(*m_monitorViews[i], answer.monitors[i]);
  }

  HWND list = Item(IDC_PV_COMING);
  ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (std::size_t row = 0; row < answer.coming.size(); ++row) InsertRow(list, static_cast<int>(row), answer.coming[row]);
  ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
}

bool CPreviewDlg::OnNotify(int id, NMHDR* header, LRESULT* result) {
  if ((id == IDC_PV_DATE || id == IDC_PV_TIME) && header->code == DTN_DATETIMECHANGE) {
    // Not forced: a notification that leaves the chosen second as it was costs only the reading of
    // the pickers.
    ShowAnswer(false);
    *result = 0;
    return true;
  }
  return false;
}

bool CPreviewDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR* result) {
  if (message == WM_TIMER && wParam == kPollTimer) {
    ShowAnswer(false);
    *result = 0;
    return true;
  }
  // The timer ends with the window, and the message still counts as unhandled so that the usual
  // processing of WM_DESTROY goes on.
  if (message == WM_DESTROY) ::KillTimer(Handle(), kPollTimer);
  return false;
}

}  // namespace zel
