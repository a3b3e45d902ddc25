/*
 * Runs one list page of the schedule editor: the rows of a single change mode, with a thumbnail of
 * the selected row's picture. OnInitDialog fills the list from the mode's stored schedule, so the
 * mode and the thumbnail settings have to be in place before the page's window is made. From then
 * on the list holds the working copy, which CurrentRows gathers with the interval dialog's values
 * and SaveSchedule writes. Clicks and list notifications arrive in OnButtonClicked and OnNotify,
 * which lead to the row operations and to the refresh of buttons and thumbnail.
 */
#include "setup/schedule_list.h"

#include <commctrl.h>

#include "setup/editor_program_name.h"
#include "setup/folder_chooser.h"
#include "setup/folder_entries.h"
#include "setup/resource.h"
#include "setup/resource_texts.h"
#include "setup/wallpaper_entry_dialog.h"
#include "shared/schedule_files.h"
#include "win/code_page_path.h"
#include "win/message_box.h"
#include "win/resource_text.h"

namespace zel {

CScheduleListDlg::CScheduleListDlg(ISystem& system)
    : win::CDialog(IDD_SCHEDULE_LIST, win::DialogKind::kChildPage), m_system(system) {}

bool CScheduleListDlg::OnInitDialog() {
  m_lstSchedule.Attach(Handle(), IDC_SL_LIST);
  m_thumbnail.Attach(Handle(), IDC_SL_THUMBNAIL);
  m_thumbnail.SetSettings(m_thumbnailSettings);
  LoadSchedule();
  UpdateButtons();
  UpdateThumbnail();
  return true;
}

// Goes by the selected row, whereas the buttons and the row operations go by the list's selection
// mark; the two can be different rows. The search starts at -1, before the first row, and gives -1
// when nothing is selected, which clears the thumbnail.
void CScheduleListDlg::UpdateThumbnail() {
  const int selected = static_cast<int>(::SendMessageA(m_lstSchedule.Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                       MAKELPARAM(LVNI_SELECTED, 0)));
  if (selected < 0 || selected >= m_lstSchedule.RowCount()) {
    m_thumbnail.Clear();
    return;
  }
  // A folder entry of the loop shows its first picture; a timed row's, the one for its period
  // that stands now or comes next.
  const bool loop = m_nMode == kLoop;
  const std::int64_t turn = loop ? 0 : RowTurnNear(m_nMode, selected, m_system.LocalTime(m_system.Now()));
  m_thumbnail.ShowPicture(m_lstSchedule.CellText(selected, PictureColumn(m_nMode)), turn, loop);
}

// The mode and the columns are set before the rows go in, since a list view keeps text for a
// further column only once that column exists.
void CScheduleListDlg::LoadSchedule() {
  m_lstSchedule.SetMode(m_nMode);
  m_lstSchedule.SetPluginFolder(m_thumbnailSettings.pluginFolder);
  m_lstSchedule.SetColumns(ScheduleColumns(m_nMode));
  const ScheduleRows rows = LoadScheduleRows(m_system, m_nMode);
  // Filling the list sends insert and change notifications back to this page while the calls run.
  // The flag makes OnNotify pass over them; otherwise each row would refresh the buttons and the
  // thumbnail of a half-filled list.
  m_bFilling = true;
  FillList(m_lstSchedule, rows);
  m_lstSchedule.FitLabelColumns();
  m_bFilling = false;
  // The interval values belong to the loop alone; on the other pages the interval dialog keeps the
  // values it was made with.
  if (m_nMode == kLoop) {
    m_dlgInterval.m_bExitAfterChange = rows.exitAfterChange;
    m_dlgInterval.m_bRandom = rows.random;
    m_dlgInterval.m_nInterval = rows.interval;
    m_lstSchedule.SetDropEnabled(true);
  }
}

// Closes the page and returns true only when the rows were saved. On any other outcome the page
// stays open with its edits, and only a failed write is reported here.
bool CScheduleListDlg::SaveSchedule() {
  const SaveResult saved = SaveScheduleRows(m_system, CurrentRows());
  if (saved.outcome != SaveOutcome::kSaved) {
    if (saved.outcome == SaveOutcome::kWriteFailed) {
      const CResourceTexts texts;
      win::ShowMessageBox(Handle(), texts.Text(IDS_SCHEDULE_WRITE_FAILED, {texts.Shown(saved.path)}),
                          kEditorProgramName);
    }
    return false;
  }
  EndDialog(win::DialogOutcome::kOk);
  return true;
}

// Takes the rows from the list, unsaved edits included. The interval values are copied in every
// mode, though only the loop page loads them.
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
      {IDC_SL_INTERVAL, buttons.interval}, {IDC_SL_ADD_FOLDER, buttons.addFolder},
  };
  for (const auto& state : states) EnableItem(state.id, state.enabled);
}

// Returns true and sets the picture only when the entry dialog ends with OK; after a cancel the
// caller's string is untouched.
bool CScheduleListDlg::RunEntryDialog(const EntryRequest& request, std::string* picture) {
  CWallpaperEntryDlg entry;
  entry.SetFileName(request.picture);
  entry.SetPrompt(request.prompt);
  entry.SetPluginFolder(m_thumbnailSettings.pluginFolder);
  entry.m_bPictureRequired = request.pictureRequired;
  // The page is a child window, so the top-level window around it is made the owner: that is the
  // one to block while the entry dialog is open.
  if (entry.DoModal(::GetAncestor(Handle(), GA_ROOT)) != win::DialogOutcome::kOk) return false;
  *picture = entry.GetFileName();
  return true;
}

// Only the loop's list can grow by a row here. The new row's place is settled before the entry
// dialog opens.
void CScheduleListDlg::AddRow() {
  if (m_nMode != kLoop) return;
  const int index = AddIndex(m_lstSchedule);
  std::string picture;
  if (RunEntryDialog(AddRequest(CResourceTexts()), &picture)) InsertPicture(m_lstSchedule, index, picture);
  UpdateButtons();
  UpdateThumbnail();
}

// The loop can take a folder without a marked row; a timed page needs one, because its rows stand
// for fixed periods and the folder becomes the marked row's picture.
void CScheduleListDlg::AddFolder() {
  const int mark = m_lstSchedule.SelectionMark();
  const bool marked = mark >= 0 && mark < m_lstSchedule.RowCount();
  if (m_nMode != kLoop && !marked) {
    win::ShowMessageBox(Handle(), IDS_NOT_SELECTED, kEditorProgramName);
    return;
  }
  // The chooser opens on the marked row's folder, or the folder of its picture.
  std::string folder = marked ? m_lstSchedule.CellText(mark, PictureColumn(m_nMode)) : std::string();
  if (BrowseForFolder(m_system, ::GetAncestor(Handle(), GA_ROOT), win::LoadResourceTextW(IDS_FOLDER_CHOOSER_TITLE),
                      &folder) == BrowseOutcome::kChosen) {
    AddFolderEntry(m_nMode, m_lstSchedule, folder);
  }
  UpdateButtons();
  UpdateThumbnail();
}

// The mark is checked against the row count as well as for being negative, so that no row outside
// the list is read or set.
void CScheduleListDlg::EditRow() {
  const int mark = m_lstSchedule.SelectionMark();
  if (mark < 0 || mark >= m_lstSchedule.RowCount()) {
    win::ShowMessageBox(Handle(), IDS_NOT_SELECTED, kEditorProgramName);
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
    win::ShowMessageBox(Handle(), IDS_NOT_SELECTED, kEditorProgramName);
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

// The click on the button took the focus, so it is handed back to the list, where the arrow keys
// work on the rows again.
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
    case IDC_SL_ADD_FOLDER:
      AddFolder();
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

// Only looks on: returning false leaves each message to its usual handling.
bool CScheduleListDlg::OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR*) {
  // The thumbnail's decoder process starts as the page is shown, before a row is chosen.
  m_thumbnail.FollowPage(message, lParam);
  return false;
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
      // Selecting another row sends one change for the row that loses the selection and one for
      // the row that gains it, so this refresh can run several times for one click and has to bear
      // repetition.
      if (!m_bFilling) UpdateButtons();
      if (!m_bFilling) UpdateThumbnail();  // a new selection, or the selected row's new picture
      *result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace zel
