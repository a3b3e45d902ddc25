// The loop page's update interval dialog.
#pragma once

#include <windows.h>

#include <cstdint>

#include "setup/buddy_spin.h"
#include "shared/schedule_files.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace zel {

// The update interval dialog (IDD_LOOP_INTERVAL), where the loop's settings are set. Its first
// fields are the first three values of the loop file's header; the loop page fills them when it loads and writes them when it saves. They
// change only on OK, so a second run opens with what the first stored.
class CIntervalDlg : public win::CDialog {
 public:
  CIntervalDlg();

  // The two flags stay the file's 32-bit values: one the dialog is not run over is written back
  // as it was read. The hidden check box IDC_IV_EXIT_AFTER_CHANGE, carried from file to file.
  std::int32_t m_bExitAfterChange = 0;
  std::int32_t m_bRandom = 0;
  std::int32_t m_nInterval = kDefaultLoopInterval;  // seconds
  // The loop's "a different picture on each monitor" option, which the settings record keeps
  // (not the loop file): the mode dialog sets it before the dialog runs and takes it back on 更新.
  bool m_bPicturePerMonitor = false;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  win::CButton m_chkRandom;
  win::CButton m_chkExitAfterChange;
  win::CButton m_chkPerMonitor;
  CBuddySpin m_spnHours;
  CBuddySpin m_spnMinutes;
  CBuddySpin m_spnSeconds;
};

}  // namespace zel
