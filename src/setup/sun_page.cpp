/*
 * Runs the sun schedule's page: a place given as latitude and longitude, and a list of entries
 * that each pair a phase of the day with a picture or a folder. The list control is the only store
 * of the entries while the page is open. OnInitDialog fills it from the saved schedule, the
 * buttons change its rows, and EntryAt and CurrentSchedule read them back for editing and saving.
 * Folder rows get their text from m_folders, which reports a finished count by a window message,
 * and then the row is written again. Nothing reaches the disk until SaveSchedule is called.
 */
#include "setup/sun_page.h"

#include <commctrl.h>

#include <cstdlib>
#include <vector>

#include "schedule/selection_core.h"
#include "schedule/sun_calendar.h"
#include "setup/editor_program_name.h"
#include "setup/folder_chooser.h"
#include "setup/folder_entries.h"
#include "setup/resource.h"
#include "setup/resource_texts.h"
#include "setup/schedule_list_model.h"
#include "setup/sun_page_model.h"
#include "setup/wallpaper_entry_dialog.h"
#include "shared/system.h"
#include "win/code_page_path.h"
#include "win/message_box.h"
#include "win/resource_text.h"

namespace zel {

namespace {

// Indexed by the SunPhase value. The combo box is filled in this order as well, so its selection
// index can be cast straight to a phase.
constexpr int kPhaseNames[kSunPhaseCount] = {IDS_SUN_DAWN, IDS_SUN_DAY, IDS_SUN_DUSK, IDS_SUN_NIGHT};

std::wstring Widened(const std::string& text) {
  // The extra element keeps the buffer non-empty for an empty text. The call then returns 0, as it
  // does on failure, and the result is an empty string. The length is passed explicitly, so no
  // terminator is counted in n.
  std::wstring wide(text.size() + 1, L'\0');
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                      static_cast<int>(wide.size()));
  wide.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return wide;
}

// A geographic value the system gives as text ("35.69"), read with "." whatever the locale.
bool GeoValue(GEOID geo, GEOTYPE type, double* value) {
  char text[64] = {};
  if (::GetGeoInfoA(geo, type, text, sizeof text, 0) <= 0) return false;
  // One range serves both values, so a latitude is held here only to the wider limits of a
  // longitude.
  return ParseCoordinate(text, -180.0, 180.0, value);
}

}  // namespace

bool NationPlace(SunPlace* place) {
  double latitude = 0.0;
  double longitude = 0.0;
  bool answered = false;
  char seam[128] = {};
  // When this variable is set the system is not asked at all. It holds two numbers separated by a
  // space: the second strtod goes on where the first stopped, so "35.7 139.7" gives both. A text
  // that does not begin with a number counts as no answer.
  if (::GetEnvironmentVariableA("ZEL_TEST_GEO", seam, sizeof seam) > 0) {
    char* end = nullptr;
    latitude = std::strtod(seam, &end);
    longitude = std::strtod(end, nullptr);
    answered = end != seam;
  } else {
    const GEOID geo = ::GetUserGeoID(GEOCLASS_NATION);
    // Both values must be read; a nation with only one of them counts as no answer.
    answered = geo != GEOID_NOT_AVAILABLE && GeoValue(geo, GEO_LATITUDE, &latitude) &&
               GeoValue(geo, GEO_LONGITUDE, &longitude);
  }
  return UsablePrefill(answered, latitude, longitude, place);
}

CSunPageDlg::CSunPageDlg(ISystem& system) : win::CDialog(IDD_SUN_PAGE, win::DialogKind::kChildPage), m_system(system) {}

CSunPageDlg::~CSunPageDlg() { m_folders.Stop(Handle()); }

bool CSunPageDlg::OnInitDialog() {
  // Kept first, because the other methods send their messages to m_hList. Setting the coordinate
  // fields below raises EN_CHANGE, which can already read the list through UpdateToday.
  m_hList = Item(IDC_SUN_LIST);
  ::SendMessageW(m_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // The column order fixes the subitem numbers: 0 is the phase and 1 the picture, which
  // SetPictureCell and EntryAt rely on.
  const struct {
    int heading;
    int width;
  } columns[] = {{IDS_SUN_HEADING_PHASE, 60}, {IDS_HEADING_PICTURE, 400}};
  for (int c = 0; c < 2; ++c) {
    std::wstring heading = win::LoadResourceTextW(columns[c].heading);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = &heading[0];
    column.cx = columns[c].width;
    ::SendMessageW(m_hList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
  }
  HWND phases = Item(IDC_SUN_PHASE);
  for (int name : kPhaseNames) {
    const std::wstring text = win::LoadResourceTextW(name);
    ::SendMessageW(phases, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  ::SendMessageW(phases, CB_SETCURSEL, 1, 0);  // day
  m_thumbnail.Attach(Handle(), IDC_SUN_THUMBNAIL);
  m_thumbnail.SetSettings(m_thumbnailSettings);
  // Set before FillList, which asks m_folders for the text of each row.
  m_folders.SetPluginFolder(m_thumbnailSettings.pluginFolder);

  SunSchedule schedule;
  LoadSunSchedule(m_system, &schedule);
  SunPlace place = schedule.place;
  // A saved place wins, and the nation's is looked up only without one. When neither exists the
  // fields stay blank.
  if (schedule.hasLocation || NationPlace(&place)) {
    SetItemText(IDC_SUN_LATITUDE, Widened(FormatCoordinate(place.latitude)));
    SetItemText(IDC_SUN_LONGITUDE, Widened(FormatCoordinate(place.longitude)));
  }
  FillList(schedule);
  UpdateToday();
  UpdateButtons();
  UpdateThumbnail();
  return true;
}

void CSunPageDlg::FillList(const SunSchedule& schedule) {
  ::SendMessageW(m_hList, LVM_DELETEALLITEMS, 0, 0);
  int index = 0;
  for (const SunEntry& entry : schedule.entries) InsertEntry(index++, entry);
}

void CSunPageDlg::InsertEntry(int index, const SunEntry& entry) {
  std::wstring phase = win::LoadResourceTextW(kPhaseNames[static_cast<std::size_t>(entry.phase)]);
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = &phase[0];
  // The phase is kept as the item's data, so EntryAt need not interpret the translated name in the
  // cell.
  item.lParam = static_cast<LPARAM>(entry.phase);
  const int at = static_cast<int>(::SendMessageW(m_hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  // The control reports the row it used, or -1 when the insertion failed; then there is no row to
  // give a picture.
  if (at >= 0) SetPictureCell(at, entry.picture);
}

void CSunPageDlg::SetPictureCell(int row, const std::string& picture) {
  std::wstring shown = m_folders.Shown(picture, Handle());
  LVITEMW item = {};
  item.iSubItem = 1;
  item.pszText = &shown[0];
  ::SendMessageW(m_hList, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void CSunPageDlg::OnFolderCounted(LPARAM result) {
  std::string folder;
  if (!m_folders.Counted(result, &folder)) return;
  // Goes through all rows without stopping at the first match, since several entries may name the
  // same folder.
  for (int row = 0; row < Count(); ++row) {
    if (EntryAt(row).picture == folder) SetPictureCell(row, folder);
  }
}

SunEntry CSunPageDlg::EntryAt(int index) const {
  SunEntry entry;
  LVITEMW item = {};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  ::SendMessageW(m_hList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  // The remainder keeps the phase within kPhaseNames, which InsertEntry indexes with it.
  entry.phase = static_cast<SunPhase>(item.lParam % static_cast<LPARAM>(kSunPhaseCount));
  // The cell is read through a fixed buffer, so a text of more than 4095 characters would come
  // back cut.
  std::vector<wchar_t> text(4096, L'\0');
  LVITEMW picture = {};
  picture.iSubItem = 1;
  picture.pszText = text.data();
  picture.cchTextMax = static_cast<int>(text.size());
  ::SendMessageW(m_hList, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&picture));
  const std::wstring shown = text.data();
  // A folder entry's text gives back its folder; a picture was set from the code page, so it
  // converts back without loss.
  if (!m_folders.StoredOf(shown, &entry.picture)) win::ToCodePageLossless(shown, &entry.picture);
  return entry;
}

int CSunPageDlg::Count() const { return static_cast<int>(::SendMessageW(m_hList, LVM_GETITEMCOUNT, 0, 0)); }

int CSunPageDlg::Selected() const {
  return static_cast<int>(
      ::SendMessageW(m_hList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void CSunPageDlg::Select(int index) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageW(m_hList, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  ::SendMessageW(m_hList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

SunSchedule CSunPageDlg::CurrentSchedule() const {
  SunSchedule schedule;
  const std::string latitude = ItemText(IDC_SUN_LATITUDE);
  const std::string longitude = ItemText(IDC_SUN_LONGITUDE);
  schedule.hasLocation = ReadPlaceFields(latitude, longitude, &schedule.place);
  // The rows are taken from top to bottom, so the order made with the move buttons is the order
  // saved.
  for (int i = 0; i < Count(); ++i) schedule.entries.push_back(EntryAt(i));
  return schedule;
}

bool CSunPageDlg::SaveSchedule() {
  const SaveResult saved = SaveSunSchedule(m_system, CurrentSchedule());
  // On failure the user has been told, with the path, by the time false is returned, so a caller
  // need not show a message again.
  if (saved.outcome == SaveOutcome::kSaved) return true;
  const CResourceTexts texts;
  win::ShowMessageBox(Handle(), texts.Text(IDS_SCHEDULE_WRITE_FAILED, {texts.Shown(saved.path)}), kEditorProgramName);
  return false;
}

void CSunPageDlg::UpdateToday() {
  // Reads the fields as they stand, so a half-typed coordinate that does not parse shows the
  // no-place text until it becomes readable.
  const SunSchedule schedule = CurrentSchedule();
  if (!schedule.hasLocation) {
    SetItemText(IDC_SUN_TODAY, win::LoadResourceTextW(IDS_SUN_NO_PLACE));
    return;
  }
  CSunCalendar calendar(schedule.place);
  CSystemLocalClock clock(m_system);
  SetItemText(IDC_SUN_TODAY, TodaysMomentsText(CResourceTexts(), calendar, m_system.Now(), clock));
}

void CSunPageDlg::UpdateButtons() {
  const int selected = Selected();
  EnableItem(IDC_SUN_EDIT, selected >= 0);
  EnableItem(IDC_SUN_DELETE, selected >= 0);
  EnableItem(IDC_SUN_MOVE_UP, selected > 0);
  // The last row cannot move down: with three rows and row 2 selected, 3 < 3 is false. With no
  // selection, -1 fails every test here.
  EnableItem(IDC_SUN_MOVE_DOWN, selected >= 0 && selected + 1 < Count());
}

void CSunPageDlg::UpdateThumbnail() {
  const int selected = Selected();
  if (selected < 0) {
    m_thumbnail.Clear();
    return;
  }
  // A folder entry shows the picture of the day's turn, as the changer does in each part of a phase.
  m_thumbnail.ShowPicture(EntryAt(selected).picture, RowTurnNear(kSun, 0, m_system.LocalTime(m_system.Now())), false);
}

void CSunPageDlg::AddOrEdit(bool add) {
  const int selected = Selected();
  // Reached by a double click on the empty part of the list as well as by the edit button.
  if (!add && selected < 0) {
    win::ShowMessageBox(Handle(), IDS_NOT_SELECTED, kEditorProgramName);
    return;
  }
  SunEntry entry = add ? SunEntry() : EntryAt(selected);
  if (add) TakeChosenPhase(&entry);
  CWallpaperEntryDlg dialog;
  dialog.SetFileName(entry.picture);
  dialog.SetPrompt(AddRequest(CResourceTexts()).prompt);
  dialog.SetPluginFolder(m_thumbnailSettings.pluginFolder);  // its chooser offers what the plug-ins declare
  dialog.m_bPictureRequired = true;
  // The page is a child window, so its top-level window is passed as the owner. Any outcome but
  // kOk leaves the list as it was.
  if (dialog.DoModal(::GetAncestor(Handle(), GA_ROOT)) != win::DialogOutcome::kOk) return;
  entry.picture = dialog.GetFileName();
  // Applies to an edit too: the row takes the phase chosen in the combo box, which does not follow
  // the list's selection.
  TakeChosenPhase(&entry);
  // Added before the selected entry, or at the end, as on the loop page.
  PutEntry(add ? (selected >= 0 ? selected : Count()) : selected, !add, entry);
}

void CSunPageDlg::AddFolder() {
  const int selected = Selected();
  // The chooser opens on the selected entry's folder, or the folder of its picture.
  std::string folder = selected >= 0 ? EntryAt(selected).picture : std::string();
  // folder is both the starting point and the result, so it is used as the new entry only after
  // kChosen.
  if (BrowseForFolder(m_system, ::GetAncestor(Handle(), GA_ROOT), win::LoadResourceTextW(IDS_FOLDER_CHOOSER_TITLE),
                      &folder) != BrowseOutcome::kChosen) {
    return;
  }
  SunEntry entry;
  TakeChosenPhase(&entry);
  entry.picture = folder;
  PutEntry(selected >= 0 ? selected : Count(), false, entry);
}

void CSunPageDlg::TakeChosenPhase(SunEntry* entry) const {
  const int phase = static_cast<int>(::SendMessageW(Item(IDC_SUN_PHASE), CB_GETCURSEL, 0, 0));
  // With nothing chosen the combo box returns -1, and the entry keeps the phase it had.
  if (phase >= 0 && phase < static_cast<int>(kSunPhaseCount)) entry->phase = static_cast<SunPhase>(phase);
}

void CSunPageDlg::PutEntry(int index, bool replace, const SunEntry& entry) {
  // Deleting first frees the index, so the new row lands exactly where the old one stood.
  if (replace) ::SendMessageW(m_hList, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
  InsertEntry(index, entry);
  Select(index);
  UpdateButtons();
  UpdateThumbnail();
}

void CSunPageDlg::Move(int by) {
  const int selected = Selected();
  const int target = selected + by;
  if (selected < 0 || target < 0 || target >= Count()) return;
  // Read before the deletion, because the row is the only copy of the entry. The target needs no
  // correction afterwards: in A B C, moving B down deletes row 1 and inserts at 2, giving A C B;
  // moving it up inserts at 0, giving B A C.
  const SunEntry entry = EntryAt(selected);
  ::SendMessageW(m_hList, LVM_DELETEITEM, static_cast<WPARAM>(selected), 0);
  InsertEntry(target, entry);
  Select(target);
  // This can disable the very button just pressed, when the row reaches an end, so the focus is
  // then given to the list to keep the keyboard working.
  UpdateButtons();
  ::SetFocus(m_hList);
}

bool CSunPageDlg::OnCommand(int id, int notifyCode, HWND control) {
  if ((id == IDC_SUN_LATITUDE || id == IDC_SUN_LONGITUDE) && notifyCode == EN_CHANGE) {
    UpdateToday();
    return true;
  }
  // A new phase changes no row by itself; it is read when an entry is next added or edited.
  if (id == IDC_SUN_PHASE) return notifyCode == CBN_SELCHANGE;
  return win::CDialog::OnCommand(id, notifyCode, control);
}

bool CSunPageDlg::OnButtonClicked(int id) {
  switch (id) {
    case IDC_SUN_ADD: AddOrEdit(true); return true;
    case IDC_SUN_ADD_FOLDER: AddFolder(); return true;
    case IDC_SUN_EDIT: AddOrEdit(false); return true;
    case IDC_SUN_DELETE: {
      const int selected = Selected();
      if (selected < 0) {
        win::ShowMessageBox(Handle(), IDS_NOT_SELECTED, kEditorProgramName);
        return true;
      }
      ::SendMessageW(m_hList, LVM_DELETEITEM, static_cast<WPARAM>(selected), 0);
      // The row that moved up into the gap is selected, or the new last one: after deleting row 2
      // of three, Count() is 2 and row 1 is selected. An emptied list has no selection, and the
      // updates below disable the buttons and clear the thumbnail.
      if (Count() > 0) Select(selected < Count() ? selected : Count() - 1);
      UpdateButtons();
      UpdateThumbnail();
      return true;
    }
    case IDC_SUN_MOVE_UP: Move(-1); return true;
    case IDC_SUN_MOVE_DOWN: Move(1); return true;
    default: return false;
  }
}

bool CSunPageDlg::OnMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR* result) {
  if (message == kFolderCountedMessage) {
    OnFolderCounted(lParam);
    *result = 0;
    return true;
  }
  // Stopped here while the window handle still exists; the destructor stops it again. The message
  // is not consumed, so false is still returned for it.
  if (message == WM_DESTROY) m_folders.Stop(Handle());
  // The thumbnail's decoder process starts as the page is shown, before a row is chosen.
  m_thumbnail.FollowPage(message, lParam);
  return false;
}

bool CSunPageDlg::OnNotify(int id, NMHDR* header, LRESULT* result) {
  // Sent for a row losing the selection as well as for one gaining it. The updates ask the list
  // for its present selection, so the order of these notices does not matter.
  if (id == IDC_SUN_LIST && header->code == LVN_ITEMCHANGED) {
    UpdateButtons();
    UpdateThumbnail();
    *result = 0;
    return true;
  }
  if (id == IDC_SUN_LIST && header->code == NM_DBLCLK) {
    AddOrEdit(false);
    *result = 0;
    return true;
  }
  return false;
}

}  // namespace zel
