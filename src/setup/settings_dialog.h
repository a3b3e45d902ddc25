// The settings editor's main settings dialog, in which the basic and extended settings of the
// record are edited.
#pragma once

#include <windows.h>

#include <memory>

#include "setup/buddy_spin.h"
#include "setup/settings_form.h"
#include "shared/settings.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace zel {

class ISystem;

// The main settings dialog (IDD_ZEL_SETUP_DIALOG). It owns the settings record, created with the
// dialog object (both default groups and the per-user settings path) and loaded when the dialog
// opens. Only 更新して閉じる writes the settings file.
class CZEL_setupDlg : public win::CDialog {
 public:
  explicit CZEL_setupDlg(ISystem& system);

  // Puts the record's values into the controls.
  void ShowSettings();
  // Takes the controls' values into the record and saves it.
  void StoreSettings();

 protected:
  bool OnInitDialog() override;
  bool OnCommand(int id, int notifyCode, HWND control) override;
  bool OnButtonClicked(int id) override;
  void OnOK() override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;

 private:
  SettingsControls ReadControls() const;
  void WriteControls(const SettingsControls& controls);
  // After a choice in one of the two display-position lists: the other one, if it shows nothing,
  // shows its default, so the dialog shows what saving will store.
  void CompletePositionChoice();
  void ChooseBaseWallpaper();
  void ChooseFolder(int fieldId, int titleId);
  // The next-picture row: the key read back from the Start menu's shortcut, and the shortcut
  // created (or updated) or removed at once, as its buttons are pressed.
  void ShowNextShortcut();
  void ChangeNextShortcut(bool create);

  ISystem& m_system;
  std::unique_ptr<CZelData> m_pZelData;
  HICON m_hIcon = nullptr;

  win::CComboBox m_cmbPosition;
  win::CComboBox m_cmbMirror;
  CBuddySpin m_spnInterval;
  win::CControl m_edtInterval;
  CBuddySpin m_spnBrightness;
  win::CControl m_edtBrightness;
  win::CControl m_edtBaseWallpaper;
  win::CButton m_chkShutdownBase;
  win::CButton m_chkNoChangeOnBattery;
  win::CButton m_chkNoChangeInFullScreen;
  win::CControl m_edtWorkFolder;
  win::CControl m_edtPluginFolder;
  win::CComboBox m_cmbMode;
  win::CControl m_stcHelp;
  win::CControl m_hkyNext;
};

}  // namespace zel
