/*
 * Runs the main settings dialog around one settings record, m_pZelData. OnInitDialog binds the
 * controls, fills the fixed lists, loads the record and shows it; OnOK reads the controls back
 * into the record and saves it. A SettingsControls value carries everything between record and
 * controls in both directions, so WriteControls and ReadControls must cover the same fields. The
 * shortcut key stands apart: its state is read from the shortcut itself and its buttons act
 * immediately, outside the record. The mode dialog works on a copy of the record that includes
 * unsaved input.
 */
#include "setup/settings_dialog.h"

#include <commctrl.h>

#include "setup/about_dialog.h"
#include "setup/editor_program_name.h"
#include "setup/file_chooser.h"
#include "setup/folder_chooser.h"
#include "setup/mode_dialog.h"
#include "setup/mode_names.h"
#include "setup/next_shortcut.h"
#include "setup/resource.h"
#include "setup/resource_texts.h"
#include "shared/monitor_option.h"
#include "win/code_page_path.h"
#include "win/message_box.h"
#include "win/resource_text.h"

namespace zel {

namespace {

// The longest text taken from an edit field.
constexpr int kMaxFieldText = 1023;

// Combo boxes report focus with the CBN_ codes and edit fields with the EN_ codes, which have
// different values, so OnCommand must know which kind it is dealing with.
bool IsComboBoxField(int id) { return id == IDC_POSITION || id == IDC_MIRROR || id == IDC_MODE; }

}  // namespace

CZEL_setupDlg::CZEL_setupDlg(ISystem& system)
    : win::CDialog(IDD_ZEL_SETUP_DIALOG), m_system(system), m_pZelData(std::make_unique<CZelData>(system)) {
  // An icon from LoadIcon is shared and belongs to the system, so it is not destroyed with the
  // dialog.
  m_hIcon = ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
}

bool CZEL_setupDlg::OnInitDialog() {
  // The wrappers are attached first because everything below, ShowSettings included, reaches the
  // controls through them.
  HWND dialog = Handle();
  m_cmbPosition.Attach(dialog, IDC_POSITION);
  m_cmbMirror.Attach(dialog, IDC_MIRROR);
  m_spnInterval.Attach(dialog, IDC_INTERVAL_SPIN);
  m_edtInterval.Attach(dialog, IDC_INTERVAL);
  m_spnBrightness.Attach(dialog, IDC_BRIGHTNESS_SPIN);
  m_edtBrightness.Attach(dialog, IDC_BRIGHTNESS);
  m_edtBaseWallpaper.Attach(dialog, IDC_BASE_WALLPAPER);
  m_chkShutdownBase.Attach(dialog, IDC_SHUTDOWN_BASE);
  m_chkNoChangeOnBattery.Attach(dialog, IDC_NO_CHANGE_ON_BATTERY);
  m_chkNoChangeInFullScreen.Attach(dialog, IDC_NO_CHANGE_IN_FULL_SCREEN);
  m_edtWorkFolder.Attach(dialog, IDC_WORK_FOLDER);
  m_edtPluginFolder.Attach(dialog, IDC_PLUGIN_FOLDER);
  m_cmbMode.Attach(dialog, IDC_MODE);
  m_stcHelp.Attach(dialog, IDC_HELP_TEXT);
  m_hkyNext.Attach(dialog, IDC_NEXT_KEY);
  // A key without Ctrl or Alt would take a letter from every program: the control adds Ctrl+Alt
  // to a plain or shifted key, as the shell's own shortcut key field does.
  ::SendMessageW(m_hkyNext.Handle(), HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));

  // The about box on the system menu.
  const std::wstring aboutItem = win::LoadResourceTextW(IDS_ABOUTBOX);
  // With FALSE the call returns this window's own copy of the system menu, so the added item
  // appears in no other window.
  if (HMENU systemMenu = ::GetSystemMenu(dialog, FALSE); systemMenu != nullptr && !aboutItem.empty()) {
    ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, aboutItem.c_str());
  }
  ::SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  ::SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  // Both lists must have their items before ShowSettings, which selects by index. The order of the
  // items is therefore what gives an index its meaning. The mode list is filled in WriteControls
  // instead.
  for (int item : kPositionItems) m_cmbPosition.AddString(win::LoadResourceTextW(item));
  for (int item : kMirrorItems) m_cmbMirror.AddString(win::LoadResourceTextW(item));
  CenterOnCursor();

  m_pZelData->LoadSettings();  // without a file the record keeps its defaults
  ShowSettings();
  ShowNextShortcut();
  // The system puts the focus on the first control in tab order, the display-position list,
  // whose help text thereby shows at once.
  return true;
}

void CZEL_setupDlg::ShowSettings() { WriteControls(ControlsFromRecord(*m_pZelData)); }

// Only a failed write is reported, and the caller gets no result, so the record holds the new
// values even when the file does not.
void CZEL_setupDlg::StoreSettings() {
  StoreControlsInRecord(m_system, ReadControls(), m_pZelData.get());
  const SaveResult saved = m_pZelData->SaveSettings();
  if (saved.outcome == SaveOutcome::kWriteFailed) {
    const CResourceTexts texts;
    win::ShowMessageBox(nullptr, texts.Text(IDS_SETTINGS_WRITE_FAILED, {texts.Shown(saved.path)}), kEditorProgramName);
  }
}

// Used for the first display and again by both defaults buttons, so it has to work on controls
// that are already filled. The spin ranges, 200 to 9999 and 1 to 100, are set anew along with the
// values.
void CZEL_setupDlg::WriteControls(const SettingsControls& controls) {
  m_cmbPosition.SetCurSel(controls.positionIndex);
  m_cmbMirror.SetCurSel(controls.mirrorIndex);
  m_spnInterval.SetUp(200, 9999, controls.interval, m_edtInterval.Handle(), 10);
  m_spnBrightness.SetUp(1, 100, controls.brightness, m_edtBrightness.Handle(), 10);
  m_edtBaseWallpaper.SetText(controls.baseWallpaper);
  m_chkShutdownBase.SetCheck(controls.shutdownBase);
  m_chkNoChangeOnBattery.SetCheck(controls.noChangeOnBattery);
  m_chkNoChangeInFullScreen.SetCheck(controls.noChangeInFullScreen);
  m_edtWorkFolder.SetText(controls.workFolder);
  m_edtPluginFolder.SetText(controls.pluginFolder);
  // Without the reset each further call would add the modes to the list a second time.
  m_cmbMode.ResetContent();
  for (ChangeMode mode : kModeItems) m_cmbMode.AddString(win::LoadResourceTextW(ModeNameId(mode)));
  m_cmbMode.SetCurSel(controls.modeIndex);
}

// Changes neither the record nor the controls, so it also serves to look at unsaved input. The two
// numbers come from the spin controls, not from the edit fields' text.
SettingsControls CZEL_setupDlg::ReadControls() const {
  SettingsControls controls;
  controls.positionIndex = m_cmbPosition.GetCurSel();
  controls.mirrorIndex = m_cmbMirror.GetCurSel();
  controls.interval = m_spnInterval.GetPos();
  controls.brightness = m_spnBrightness.GetPos();
  controls.baseWallpaper = m_edtBaseWallpaper.Text(kMaxFieldText);
  controls.shutdownBase = m_chkShutdownBase.IsChecked();
  controls.noChangeOnBattery = m_chkNoChangeOnBattery.IsChecked();
  controls.noChangeInFullScreen = m_chkNoChangeInFullScreen.IsChecked();
  controls.workFolder = m_edtWorkFolder.Text(kMaxFieldText);
  controls.pluginFolder = m_edtPluginFolder.Text(kMaxFieldText);
  controls.modeIndex = m_cmbMode.GetCurSel();
  return controls;
}

// Passes both selections through CompletePositionLists and writes both back, since a choice in one
// list can call for a change in the other. Setting a combo box selection from code sends no
// CBN_SELCHANGE, so this does not call itself again through OnCommand.
void CZEL_setupDlg::CompletePositionChoice() {
  const PositionLists lists = CompletePositionLists({m_cmbPosition.GetCurSel(), m_cmbMirror.GetCurSel()});
  m_cmbPosition.SetCurSel(lists.positionIndex);
  m_cmbMirror.SetCurSel(lists.mirrorIndex);
}

void CZEL_setupDlg::ChooseBaseWallpaper() {
  std::string path = m_edtBaseWallpaper.Text(kMaxFieldText);
  // The plug-in folder as the field shows it, completed as storing would complete it.
  const std::string pluginFolder = ThumbnailSettingsFromControls(m_system, ReadControls(), *m_pZelData).pluginFolder;
  // The path goes in as the present choice and comes back as the new one; any outcome other than
  // kChosen leaves the field alone.
  if (BrowseForWallpaper(Handle(), &path, pluginFolder) == BrowseOutcome::kChosen) {
    m_edtBaseWallpaper.SetText(path);
  }
}

// Serves both folder fields; fieldId names the edit field that is read and, after a choice,
// written. The new folder reaches the record only when the settings are stored.
void CZEL_setupDlg::ChooseFolder(int fieldId, int titleId) {
  std::string path = ItemText(fieldId, kMaxFieldText);
  if (BrowseForFolder(m_system, Handle(), win::LoadResourceTextW(titleId), &path) == BrowseOutcome::kChosen) {
    SetItemText(fieldId, path);
  }
}

// Reads the shortcut afresh each time, so the key field and the remove button follow what really
// exists and not what was typed.
void CZEL_setupDlg::ShowNextShortcut() {
  const NextShortcutState state = ReadNextShortcut(ShortcutFileName(win::LoadResourceTextW(IDS_NEXT_SHORTCUT_NAME)));
  ::SendMessageW(m_hkyNext.Handle(), HKM_SETHOTKEY, state.key, 0);
  EnableItem(IDC_NEXT_KEY_REMOVE, state.exists);
}

// The buttons act on the Start menu at once; the dialog's 取り消し does not undo them. A failure
// changes nothing and leaves the key as typed.
void CZEL_setupDlg::ChangeNextShortcut(bool create) {
  const CResourceTexts texts;
  // The key control answers with the virtual key in the low byte and the modifiers in the high
  // byte of the low word: Ctrl+Alt+N is 0x064E.
  const auto key = static_cast<ShortcutKey>(LOWORD(::SendMessageW(m_hkyNext.Handle(), HKM_GETHOTKEY, 0, 0)));
  const ShortcutChangeResult result =
      create ? SaveNextShortcut(ShortcutFileName(texts.Text(IDS_NEXT_SHORTCUT_NAME)), key,
                                texts.Text(IDS_NEXT_SHORTCUT_COMMENT))
             : RemoveNextShortcuts();
  const bool failed = IsShortcutFailure(result.outcome);
  win::ShowMessageBox(Handle(), ShortcutChangeMessage(texts, result), kEditorProgramName, win::MessageButtons::kOk,
                      failed ? win::MessageIcon::kWarning : win::MessageIcon::kNone);
  // After a success the state is read again, which also switches the remove button on or off.
  if (!failed) ShowNextShortcut();
}

bool CZEL_setupDlg::OnCommand(int id, int notifyCode, HWND control) {
  // Zero means the control has no help text. For one that has, only the focus codes end here;
  // others go on, so the position list's CBN_SELCHANGE still reaches the test below.
  if (const int help = HelpTextFor(id)) {
    const bool combo = IsComboBoxField(id);
    if (notifyCode == (combo ? CBN_SETFOCUS : EN_SETFOCUS)) {
      m_stcHelp.SetText(win::LoadResourceTextW(help));
      return true;
    }
    if (notifyCode == (combo ? CBN_KILLFOCUS : EN_KILLFOCUS)) {
      m_stcHelp.SetText(std::wstring());
      return true;
    }
  }
  if ((id == IDC_POSITION || id == IDC_MIRROR) && notifyCode == CBN_SELCHANGE) {
    CompletePositionChoice();
    return true;
  }
  return win::CDialog::OnCommand(id, notifyCode, control);
}

bool CZEL_setupDlg::OnButtonClicked(int id) {
  switch (id) {
    case IDC_BROWSE_BASE_WALLPAPER:
      ChooseBaseWallpaper();
      return true;
    case IDC_BROWSE_WORK_FOLDER:
      ChooseFolder(IDC_WORK_FOLDER, IDS_WORK_FOLDER_TITLE);
      return true;
    case IDC_BROWSE_PLUGIN_FOLDER:
      ChooseFolder(IDC_PLUGIN_FOLDER, IDS_PLUGIN_FOLDER_TITLE);
      return true;
    case IDC_BASIC_DEFAULTS:
      // The reset is given the record itself, and the controls it returns are written to the whole
      // dialog, not just to this group.
      WriteControls(ResetBasicGroup(m_pZelData.get()));
      return true;
    case IDC_EXTENDED_DEFAULTS:
      WriteControls(ResetExtendedGroup(m_pZelData.get()));
      return true;
    case IDC_NEXT_KEY_CREATE:
      ChangeNextShortcut(true);
      return true;
    case IDC_NEXT_KEY_REMOVE:
      ChangeNextShortcut(false);
      return true;
    case IDC_MODE_DETAILS: {
      // The settings as the dialog shows them, saved or not, for the preview and the thumbnails.
      const SettingsControls controls = ReadControls();
      // The unsaved input goes into a copy, so opening the details does not alter the record.
      CZelData shown = *m_pZelData;
      StoreControlsInRecord(m_system, controls, &shown);
      // 更新 in it saves the loop's per-monitor option; the record keeps it for 更新して閉じる.
      const std::optional<bool> perMonitor =
          OpenModeDialog(m_system, Handle(), shown, ThumbnailSettingsFromControls(m_system, controls, *m_pZelData));
      // The option is not among the values ReadControls collects. If it were not set here, a later
      // StoreSettings would save the record's older value over it. An empty result means there is
      // nothing to take over.
      if (perMonitor.has_value()) SetPerMonitorOption(*m_pZelData, *perMonitor);
      return true;
    }
    default:
      return false;
  }
}

// 更新して閉じる: the dialog closes with OK also when the file could not be written.
void CZEL_setupDlg::OnOK() {
  // Storing comes first because it reads the controls, and a failure message then appears before
  // the dialog is ended.
  StoreSettings();
  EndDialog(win::DialogOutcome::kOk);
}

bool CZEL_setupDlg::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR* result) {
  // Windows uses the low four bits of a WM_SYSCOMMAND wParam internally, so they are masked off.
  // IDM_ABOUTBOX must have those bits zero to match.
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal(Handle());
    *result = TRUE;
    return true;
  }
  return false;
}

}  // namespace zel
