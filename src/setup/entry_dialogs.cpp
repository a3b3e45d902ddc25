/*
 * Runs three of the editor's dialogs: the wallpaper entry, the loop interval with its options, and
 * the page of combination flags. OnInitDialog fills the controls from the members in each of them.
 * The first two hand their results back in OnOK, which leaves the dialog open when the entry is
 * refused; the third saves through SaveConditions.
 */
#include "setup/entry_dialogs.h"

#include "setup/resource.h"
#include "setup/schedule_list_model.h"
#include "win/resource_text.h"

namespace zel {

namespace {

// The longest file name taken from the entry field.
constexpr int kMaxFileName = 1023;

// A message box with an OK button and the system's own caption.
void ShowPlainMessage(HWND owner, int textId) {
  ::MessageBoxA(owner, win::LoadResourceText(textId).c_str(), nullptr, MB_OK);
}

}  // namespace

CWallpaperEntryDlg::CWallpaperEntryDlg() : win::CDialog(IDD_WALLPAPER_ENTRY) {}

BOOL CWallpaperEntryDlg::OnInitDialog() {
  HWND dialog = Handle();
  m_chkUseBase.Attach(dialog, IDC_WE_USE_BASE);
  m_edtFileName.Attach(dialog, IDC_WE_NAME);
  CenterOnCursor();

  // OpenEntry decides the opening state from the two members, so they must be set before the
  // dialog runs.
  const EntryOpening opening = OpenEntry(m_bPictureRequired, m_strFileName);
  EnableItem(IDC_WE_USE_BASE, opening.useBaseEnabled);
  m_chkUseBase.SetCheck(opening.useBaseChecked);
  SetItemText(IDC_WE_PROMPT, m_strPrompt);
  EnableNameControls(opening.nameEnabled);
  m_edtFileName.SetText(m_strFileName);
  ::SetFocus(m_edtFileName.Handle());
  return FALSE;  // the focus is set
}

void CWallpaperEntryDlg::EnableNameControls(bool enable) const {
  for (int id : {IDC_WE_PROMPT, IDC_WE_NAME_LABEL, IDC_WE_NAME, IDC_WE_BROWSE}) EnableItem(id, enable);
}

bool CWallpaperEntryDlg::OnButtonClicked(int id) {
  // Ticking the box disables the prompt, label, field and browse button together; clearing it
  // enables them again.
  if (id == IDC_WE_USE_BASE) {
    // The field keeps its text either way.
    EnableNameControls(!m_chkUseBase.IsChecked());
    return true;
  }
  if (id == IDC_WE_BROWSE) {
    // The chooser works on a copy of the field's text, so a cancel leaves the field untouched.
    std::string path = m_edtFileName.Text(kMaxFileName);
    if (BrowseForWallpaper(Handle(), &path) == BrowseOutcome::kChosen) {
      m_edtFileName.SetText(path);
    }
    return true;
  }
  return false;
}

void CWallpaperEntryDlg::OnOK() {
  // A refused entry shows the message and returns without EndDialog, so the user can correct it.
  if (!AcceptEntry(m_bPictureRequired, m_chkUseBase.IsChecked(), m_edtFileName.Text(kMaxFileName),
                   &m_strFileName)) {
    ShowPlainMessage(Handle(), IDS_NO_PICTURE);
    return;
  }
  EndDialog(win::DialogOutcome::kOk);
}

CIntervalDlg::CIntervalDlg() : win::CDialog(IDD_LOOP_INTERVAL) {}

BOOL CIntervalDlg::OnInitDialog() {
  HWND dialog = Handle();
  m_chkRandom.Attach(dialog, IDC_IV_RANDOM);
  m_chkExitAfterChange.Attach(dialog, IDC_IV_EXIT_AFTER_CHANGE);
  m_spnHours.Attach(dialog, IDC_IV_HOURS_SPIN);
  m_spnMinutes.Attach(dialog, IDC_IV_MINUTES_SPIN);
  m_spnSeconds.Attach(dialog, IDC_IV_SECONDS_SPIN);

  m_chkExitAfterChange.SetCheck(m_bExitAfterChange != 0);
  m_chkRandom.SetCheck(m_bRandom != 0);
  // A stored interval of a day or more gives an hour beyond the spin's range: the field shows it
  // as it is, and the spin reports it only when it is moved back into the range.
  const IntervalParts parts = SplitInterval(m_nInterval);
  // Each spin gets its own buddy field and counts in base 10; the hours end at 23, the minutes and
  // seconds at 59.
  m_spnHours.SetUp(0, 23, parts.hours, Item(IDC_IV_HOURS), 10);
  m_spnMinutes.SetUp(0, 59, parts.minutes, Item(IDC_IV_MINUTES), 10);
  m_spnSeconds.SetUp(0, 59, parts.seconds, Item(IDC_IV_SECONDS), 10);
  return TRUE;
}

void CIntervalDlg::OnOK() {
  const bool exitAfterChange = m_chkExitAfterChange.IsChecked();
  const bool random = m_chkRandom.IsChecked();
  IntervalParts parts;
  parts.hours = m_spnHours.GetPos();
  parts.minutes = m_spnMinutes.GetPos();
  parts.seconds = m_spnSeconds.GetPos();
  const std::int32_t interval = JoinInterval(parts);
  // The zero check comes before any member is written, so a refused interval leaves the old
  // interval and both options as they were.
  if (interval == 0) {
    ShowPlainMessage(Handle(), IDS_ZERO_INTERVAL);
    return;
  }
  // The options are kept as 1 or 0, and OnInitDialog tests them against 0.
  m_bExitAfterChange = exitAfterChange ? 1 : 0;
  m_bRandom = random ? 1 : 0;
  m_nInterval = interval;
  EndDialog(win::DialogOutcome::kOk);
}

// Reading the flags here, not in OnInitDialog, gives CheckedFlags an answer even before the page
// has a window.
CConditionsDlg::CConditionsDlg(ISystem& system)
    : win::CDialog(IDD_CONDITIONS, win::DialogKind::kChildPage),
      m_nFlags(ReadCombinationFlags(system)),
      m_system(system) {}

BOOL CConditionsDlg::OnInitDialog() {
  // Flag and box are paired by index, here and in CheckedFlags, so the order of kConditionBoxIds
  // must match that of the flags.
  for (std::size_t flag = 0; flag < kConditionBoxIds.size(); ++flag) {
    CheckButton(kConditionBoxIds[flag], m_nFlags[flag] != 0);
  }
  return TRUE;
}

CombinationFlags CConditionsDlg::CheckedFlags() const {
  CombinationFlags flags = m_nFlags;
  if (Handle() != nullptr) {
    for (std::size_t flag = 0; flag < kConditionBoxIds.size(); ++flag) {
      flags[flag] = IsButtonChecked(kConditionBoxIds[flag]) ? 1 : 0;
    }
  }
  return flags;
}

void CConditionsDlg::SaveConditions() {
  // The boxes are read before EndDialog, while the page still has its window.
  m_nFlags = CheckedFlags();
  WriteCombinationFlags(m_system, m_nFlags);  // an unwritable file is skipped silently
  EndDialog(win::DialogOutcome::kOk);
}

}  // namespace zel
