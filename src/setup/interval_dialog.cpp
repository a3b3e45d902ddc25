#include "setup/interval_dialog.h"

#include "setup/resource.h"
#include "setup/schedule_list_model.h"
#include "win/message_box.h"

namespace zel {

CIntervalDlg::CIntervalDlg() : win::CDialog(IDD_LOOP_INTERVAL) {}

bool CIntervalDlg::OnInitDialog() {
  HWND dialog = Handle();
  m_chkRandom.Attach(dialog, IDC_IV_RANDOM);
  m_chkExitAfterChange.Attach(dialog, IDC_IV_EXIT_AFTER_CHANGE);
  m_chkPerMonitor.Attach(dialog, IDC_IV_PER_MONITOR);
  m_spnHours.Attach(dialog, IDC_IV_HOURS_SPIN);
  m_spnMinutes.Attach(dialog, IDC_IV_MINUTES_SPIN);
  m_spnSeconds.Attach(dialog, IDC_IV_SECONDS_SPIN);

  m_chkExitAfterChange.SetCheck(m_bExitAfterChange != 0);
  m_chkRandom.SetCheck(m_bRandom != 0);
  m_chkPerMonitor.SetCheck(m_bPicturePerMonitor);
  // A stored interval of a day or more gives an hour beyond the spin's range: the field shows it
  // as it is, and the spin reports it only when it is moved back into the range.
  const IntervalParts parts = SplitInterval(m_nInterval);
  m_spnHours.SetUp(0, 23, parts.hours, Item(IDC_IV_HOURS), 10);
  m_spnMinutes.SetUp(0, 59, parts.minutes, Item(IDC_IV_MINUTES), 10);
  m_spnSeconds.SetUp(0, 59, parts.seconds, Item(IDC_IV_SECONDS), 10);
  return true;
}

void CIntervalDlg::OnOK() {
  const bool exitAfterChange = m_chkExitAfterChange.IsChecked();
  const bool random = m_chkRandom.IsChecked();
  const bool perMonitor = m_chkPerMonitor.IsChecked();
  IntervalParts parts;
  parts.hours = m_spnHours.GetPos();
  parts.minutes = m_spnMinutes.GetPos();
  parts.seconds = m_spnSeconds.GetPos();
  const std::int32_t interval = JoinInterval(parts);
  if (interval == 0) {
    win::ShowMessageBox(Handle(), IDS_ZERO_INTERVAL, std::nullopt);  // the system's own caption
    return;
  }
  m_bExitAfterChange = exitAfterChange ? 1 : 0;
  m_bRandom = random ? 1 : 0;
  m_bPicturePerMonitor = perMonitor;
  m_nInterval = interval;
  EndDialog(win::DialogOutcome::kOk);
}

}  // namespace zel
