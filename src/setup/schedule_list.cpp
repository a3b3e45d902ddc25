#include "setup/schedule_list.h"

#include <commctrl.h>
#include <shellapi.h>

#include "setup/editor_controls.h"
#include "setup/resource.h"
#include "setup/resource_texts.h"
#include "shared/schedule_files.h"
#include "win/dropped_files.h"
#include "win/resource_text.h"

namespace zel {

namespace {

// The item points into text, which must outlive it.
LVITEMA TextItem(int row, int column, const std::string& text) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  return item;
}

}  // namespace

bool CDropListCtrl::Attach(HWND dialog, int id) {
  if (!Subclass(dialog, id)) return false;
  ::DragAcceptFiles(Handle(), TRUE);
  return true;
}

void CDropListCtrl::SetColumns(const std::vector<ListColumn>& columns) const {
  while (Send(LVM_DELETECOLUMN, 0) != FALSE) {
  }
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = columns[i].align == ColumnAlign::kCentre ? LVCFMT_CENTER : LVCFMT_LEFT;
    column.cx = columns[i].width;
    std::string heading = win::LoadResourceText(columns[i].headingId);
    column.pszText = &heading[0];
    column.iSubItem = static_cast<int>(i);
    Send(LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

int CDropListCtrl::RowCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }

int CDropListCtrl::SelectionMark() const { return static_cast<int>(Send(LVM_GETSELECTIONMARK)); }

void CDropListCtrl::SetSelectionMark(int row) { Send(LVM_SETSELECTIONMARK, 0, row); }

std::string CDropListCtrl::CellText(int row, int column) const {
  std::string buffer(512, '\0');
  for (;;) {
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = &buffer[0];
    item.cchTextMax = static_cast<int>(buffer.size());
    const int length = static_cast<int>(Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    // A text that fills the buffer may have been cut: try again with more room.
    if (length < static_cast<int>(buffer.size()) - 1 || buffer.size() >= 65536) {
      buffer.resize(static_cast<std::size_t>(length > 0 ? length : 0));
      return buffer;
    }
    buffer.assign(buffer.size() * 2, '\0');
  }
}

void CDropListCtrl::SetCellText(int row, int column, const std::string& text) {
  LVITEMA item = TextItem(row, column, text);
  Send(LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void CDropListCtrl::InsertRow(int index, const std::vector<std::string>& texts) {
  const std::string first = texts.empty() ? std::string() : texts[0];
  LVITEMA item = TextItem(index, 0, first);
  const int row = static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return;
  for (std::size_t column = 1; column < texts.size(); ++column) SetCellText(row, static_cast<int>(column), texts[column]);
}

void CDropListCtrl::DeleteRow(int index) { Send(LVM_DELETEITEM, static_cast<WPARAM>(index)); }

void CDropListCtrl::DeleteAllRows() { Send(LVM_DELETEALLITEMS); }

LRESULT CDropListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) OnDropFiles(reinterpret_cast<HDROP>(wParam));
  return Default(message, wParam, lParam);
}

void CDropListCtrl::OnDropFiles(HDROP drop) {
  // Reading the drop releases it, whether or not the page takes its files.
  const std::vector<std::wstring> dropped = win::DroppedFiles(drop);
  if (m_bDropEnabled) {
    // The paths as the shell gives them, in its order, with no look at their type; a name the
    // code page cannot hold comes as its short name, or is named in a message and left out.
    const std::vector<std::string> paths = StorablePaths(::GetParent(Handle()), dropped);
    if (!paths.empty()) InsertDroppedFiles(*this, paths);
  } else {
    ::MessageBoxA(::GetParent(Handle()), win::LoadResourceText(IDS_DROP_REFUSED).c_str(),
                  win::LoadResourceText(IDS_DROP_REFUSED_CAPTION).c_str(), MB_OK);
  }
}

CScheduleListDlg::CScheduleListDlg(ISystem& system)
    : win::CDialog(IDD_SCHEDULE_LIST, win::DialogKind::kChildPage), m_system(system) {}

BOOL CScheduleListDlg::OnInitDialog() {
  m_lstSchedule.Attach(Handle(), IDC_SL_LIST);
  m_thumbnail.Attach(Handle(), IDC_SL_THUMBNAIL);
  m_thumbnail.SetSettings(m_thumbnailSettings);
  LoadSchedule();
  UpdateButtons();
  UpdateThumbnail();
  return TRUE;
}

void CScheduleListDlg::UpdateThumbnail() {
  const int selected = static_cast<int>(::SendMessageA(m_lstSchedule.Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                       MAKELPARAM(LVNI_SELECTED, 0)));
  if (selected < 0 || selected >= m_lstSchedule.RowCount()) {
    m_thumbnail.Clear();
    return;
  }
  m_thumbnail.ShowPicture(m_lstSchedule.CellText(selected, PictureColumn(m_nMode)));
}

void CScheduleListDlg::LoadSchedule() {
  m_lstSchedule.SetColumns(ScheduleColumns(m_nMode));
  const ScheduleRows rows = LoadScheduleRows(m_system, m_nMode);
  m_bFilling = true;
  FillList(m_lstSchedule, rows);
  m_bFilling = false;
  if (m_nMode == kLoop) {
    m_dlgInterval.m_bExitAfterChange = rows.exitAfterChange;
    m_dlgInterval.m_bRandom = rows.random;
    m_dlgInterval.m_nInterval = rows.interval;
    m_lstSchedule.SetDropEnabled(true);
  }
}

bool CScheduleListDlg::SaveSchedule() {
  const SaveResult saved = SaveScheduleRows(m_system, CurrentRows());
  if (saved.outcome != SaveOutcome::kSaved) {
    if (saved.outcome == SaveOutcome::kWriteFailed) {
      win::ShowMessage(Handle(), CResourceTexts().Text(IDS_SCHEDULE_WRITE_FAILED, {saved.path}), kEditorProgramName);
    }
    return false;
  }
  EndDialog(win::DialogOutcome::kOk);
  return true;
}

ScheduleRows CScheduleListDlg::CurrentRows() const {
  ScheduleRows rows;
  rows.mode = m_nMode;
  rows.rows = ListRows(m_nMode, m_lstSchedule);
  rows.exitAfterChange = m_dlgInterval.m_bExitAfterChange;
  rows.random = m_dlgInterval.m_bRandom;
  rows.interval = m_dlgInterval.m_nInterval;
  return rows;
}

void CScheduleListDlg::UpdateButtons() {
  const ListButtons buttons = EnabledButtons(m_nMode, m_lstSchedule.RowCount(), m_lstSchedule.SelectionMark());
  const struct {
    int id;
    bool enabled;
  } states[] = {
      {IDC_SL_ADD, buttons.add},           {IDC_SL_EDIT, buttons.edit},
      {IDC_SL_DELETE, buttons.remove},     {IDC_SL_DELETE_ALL, buttons.removeAll},
      {IDC_SL_MOVE_UP, buttons.moveUp},    {IDC_SL_MOVE_DOWN, buttons.moveDown},
      {IDC_SL_INTERVAL, buttons.interval},
  };
  for (const auto& state : states) EnableItem(state.id, state.enabled);
}

bool CScheduleListDlg::RunEntryDialog(const EntryRequest& request, std::string* picture) {
  CWallpaperEntryDlg entry;
  entry.SetFileName(request.picture);
  entry.SetPrompt(request.prompt);
  entry.m_bPictureRequired = request.pictureRequired;
  if (entry.DoModal(::GetAncestor(Handle(), GA_ROOT)) != win::DialogOutcome::kOk) return false;
  *picture = entry.GetFileName();
  return true;
}

void CScheduleListDlg::AddRow() {
  if (m_nMode != kLoop) return;
  const int index = AddIndex(m_lstSchedule);
  std::string picture;
  if (RunEntryDialog(AddRequest(CResourceTexts()), &picture)) InsertPicture(m_lstSchedule, index, picture);
  UpdateButtons();
  UpdateThumbnail();
}

void CScheduleListDlg::EditRow() {
  const int mark = m_lstSchedule.SelectionMark();
  if (mark < 0 || mark >= m_lstSchedule.RowCount()) {
    win::ShowMessage(Handle(), win::LoadResourceText(IDS_NOT_SELECTED), kEditorProgramName);
    return;
  }
  std::string picture;
  if (RunEntryDialog(EditRequest(CResourceTexts(), m_nMode, m_lstSchedule, mark), &picture)) {
    SetPicture(m_nMode, m_lstSchedule, mark, picture);
  }
  UpdateButtons();
  UpdateThumbnail();  // the row's new picture
}

void CScheduleListDlg::DeleteRow() {
  if (!DeleteMarkedRow(m_lstSchedule)) {
    win::ShowMessage(Handle(), win::LoadResourceText(IDS_NOT_SELECTED), kEditorProgramName);
    return;
  }
  UpdateButtons();
  UpdateThumbnail();
}

void CScheduleListDlg::DeleteAllRows() {
  m_lstSchedule.DeleteAllRows();
  UpdateButtons();
  UpdateThumbnail();
}

void CScheduleListDlg::MoveUp() {
  MovePictureUp(m_nMode, m_lstSchedule);
  UpdateThumbnail();
  ::SetFocus(m_lstSchedule.Handle());
}

void CScheduleListDlg::MoveDown() {
  MovePictureDown(m_nMode, m_lstSchedule);
  UpdateThumbnail();
  ::SetFocus(m_lstSchedule.Handle());
}

bool CScheduleListDlg::OnButtonClicked(int id) {
  switch (id) {
    case IDC_SL_ADD:
      AddRow();
      return true;
    case IDC_SL_EDIT:
      EditRow();
      return true;
    case IDC_SL_DELETE:
      DeleteRow();
      return true;
    case IDC_SL_DELETE_ALL:
      DeleteAllRows();
      return true;
    case IDC_SL_MOVE_UP:
      MoveUp();
      return true;
    case IDC_SL_MOVE_DOWN:
      MoveDown();
      return true;
    case IDC_SL_INTERVAL:
      m_dlgInterval.DoModal(::GetAncestor(Handle(), GA_ROOT));  // its fields change only on OK
      return true;
    default:
      return false;
  }
}

bool CScheduleListDlg::OnNotify(int id, NMHDR* header, LRESULT* result) {
  if (id != IDC_SL_LIST) return false;
  switch (header->code) {
    case NM_DBLCLK:
      EditRow();
      *result = 0;
      return true;
    case NM_CLICK:
    case LVN_INSERTITEM:
    case LVN_ITEMCHANGED:
      if (!m_bFilling) UpdateButtons();
      if (!m_bFilling) UpdateThumbnail();  // a new selection, or the selected row's new picture
      *result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace zel
