// The display-conditions page of the mode dialog: which timed schedules the combination mode
// consults.
#pragma once

#include <windows.h>

#include "shared/schedule_files.h"
#include "win/dialog.h"

namespace zel {

class ISystem;

// The display-conditions page (IDD_CONDITIONS), the mode dialog's last tab. The flags are read
// when the page object is made (with the mode dialog) and written only by SaveConditions.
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
  bool OnInitDialog() override;

 private:
  ISystem& m_system;
};

}  // namespace zel
