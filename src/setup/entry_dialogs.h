// The small dialogs of the schedule editor: the wallpaper entry dialog (the picture of one row, or
// the base wallpaper), the loop's update interval dialog and the display-conditions page of the
// combination mode.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "setup/editor_controls.h"
#include "shared/schedule_files.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace zel {

class ISystem;

// The name the editor's own message boxes carry as caption.
constexpr const char kEditorProgramName[] = "ZEL_setup";

// The wallpaper entry dialog (resource 131), made afresh for every add or edit. After OK the file
// name holds the user's choice as typed, chosen or dropped (an empty name means the base
// wallpaper); after cancel it is unchanged.
class CWallpaperEntryDlg : public win::CDialog {
 public:
  CWallpaperEntryDlg();

  void SetFileName(const std::string& fileName) { m_strFileName = fileName; }
  std::string GetFileName() const { return m_strFileName; }
  void SetPrompt(const std::string& prompt) { m_strPrompt = prompt; }

  // True: the base wallpaper cannot be chosen and OK wants a file name.
  bool m_bPictureRequired = false;

 protected:
  BOOL OnInitDialog() override;
  bool OnButtonClicked(int id) override;
  void OnOK() override;

 private:
  void EnableNameControls(bool enable) const;

  std::string m_strPrompt;
  std::string m_strFileName;
  win::CButton m_chkUseBase;
  CDropEdit m_edtFileName;
};

// The update interval dialog (resource 143). Its fields are the first three values of the loop
// file's header; the loop page fills them when it loads and writes them when it saves. They
// change only on OK, so a second run opens with what the first stored.
class CIntervalDlg : public win::CDialog {
 public:
  CIntervalDlg();

  // The two flags stay the file's 32-bit values: one the dialog is not run over is written back
  // as it was read.
  std::int32_t m_bExitAfterChange = 0;  // hidden check box 1110, carried from file to file
  std::int32_t m_bRandom = 0;
  std::int32_t m_nInterval = kDefaultLoopInterval;  // seconds

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  win::CButton m_chkRandom;
  win::CButton m_chkExitAfterChange;
  CBuddySpin m_spnHours;
  CBuddySpin m_spnMinutes;
  CBuddySpin m_spnSeconds;
};

// The display-conditions page (resource 140), the mode dialog's last tab: which timed schedules
// the combination mode consults. The flags are read when the page object is made (with the mode
// dialog) and written only by SaveConditions.
class CConditionsDlg : public win::CDialog {
 public:
  explicit CConditionsDlg(ISystem& system);

  // Takes the boxes into the flags, writes the combination flags file (a file that cannot be
  // written is skipped without a word) and ends the page.
  void SaveConditions();
  // The flags as the boxes are checked now; the stored flags while the page has no window.
  CombinationFlags CheckedFlags() const;

  CombinationFlags m_nFlags;

 protected:
  BOOL OnInitDialog() override;

 private:
  ISystem& m_system;
};

}  // namespace zel
