/*
 * Lets the user choose a picture, a folder or the base wallpaper for one entry. OpenEntry turns
 * the name set beforehand and m_bPictureRequired into the opening state, so the setters must run
 * before the dialog opens. The buttons change only the controls; m_strFileName is written on OK,
 * through AcceptEntry.
 */
#include "setup/wallpaper_entry_dialog.h"

#include "setup/file_chooser.h"
#include "setup/folder_chooser.h"
#include "setup/resource.h"
#include "setup/schedule_list_model.h"
#include "win/message_box.h"
#include "win/resource_text.h"
#include "win/win32_system.h"

namespace zel {

namespace {

// The longest file name taken from the entry field.
constexpr int kMaxFileName = 1023;

}  // namespace

CWallpaperEntryDlg::CWallpaperEntryDlg() : win::CDialog(IDD_WALLPAPER_ENTRY) {}

bool CWallpaperEntryDlg::OnInitDialog() {
  HWND dialog = Handle();
  m_chkUseBase.Attach(dialog, IDC_WE_USE_BASE);
  m_edtFileName.Attach(dialog, IDC_WE_NAME);
  m_edtFileName.SetTakesFolders(true);
  CenterOnCursor();

  const EntryOpening opening = OpenEntry(m_bPictureRequired, m_strFileName);
  EnableItem(IDC_WE_USE_BASE, opening.useBaseEnabled);
  m_chkUseBase.SetCheck(opening.useBaseChecked);
  SetItemText(IDC_WE_PROMPT, m_strPrompt);
  EnableNameControls(opening.nameEnabled);
  m_edtFileName.SetText(m_strFileName);
  ::SetFocus(m_edtFileName.Handle());
  return false;  // the focus is set
}

// The check box is not in this list, so it can still be cleared while the name controls are
// disabled.
void CWallpaperEntryDlg::EnableNameControls(bool enable) const {
  for (int id : {IDC_WE_PROMPT, IDC_WE_NAME_LABEL, IDC_WE_NAME, IDC_WE_BROWSE, IDC_WE_BROWSE_FOLDER}) {
    EnableItem(id, enable);
  }
}

bool CWallpaperEntryDlg::OnButtonClicked(int id) {
  if (id == IDC_WE_USE_BASE) {
    // The field keeps its text either way.
    EnableNameControls(!m_chkUseBase.IsChecked());
    return true;
  }
  if (id == IDC_WE_BROWSE) {
    std::string path = m_edtFileName.Text(kMaxFileName);
    // path goes in holding the field's text and comes back with the choice. Any outcome but
    // kChosen leaves the field as it was.
    if (BrowseForWallpaper(Handle(), &path, m_strPluginFolder) == BrowseOutcome::kChosen) {
      m_edtFileName.SetText(path);
    }
    return true;
  }
  if (id == IDC_WE_BROWSE_FOLDER) {
    // A folder entry: the chooser opens on the field's folder (or the folder of its picture).
    std::string path = m_edtFileName.Text(kMaxFileName);
    win::CWin32System system;
    if (BrowseForFolder(system, Handle(), win::LoadResourceTextW(IDS_FOLDER_CHOOSER_TITLE), &path) ==
        BrowseOutcome::kChosen) {
      m_edtFileName.SetText(path);
    }
    return true;
  }
  return false;
}

void CWallpaperEntryDlg::OnOK() {
  // The tick goes along with the text because a disabled field still holds its old name. On
  // refusal the return skips EndDialog, so the dialog stays open for another try.
  if (!AcceptEntry(m_bPictureRequired, m_chkUseBase.IsChecked(), m_edtFileName.Text(kMaxFileName),
                   &m_strFileName)) {
    win::ShowMessageBox(Handle(), IDS_NO_PICTURE, std::nullopt);  // the system's own caption
    return;
  }
  EndDialog(win::DialogOutcome::kOk);
}

}  // namespace zel
