/*
 * Shows the combination flags as check boxes: the constructor reads the flags, OnInitDialog checks
 * the boxes from them, and SaveConditions takes the boxes back and writes the file.
 */
#include "setup/conditions_dialog.h"

#include "setup/resource.h"
#include "setup/schedule_list_model.h"

namespace zel {

// m_nFlags is declared before m_system and so is initialized first, which is why the read uses the
// parameter, not the member.
CConditionsDlg::CConditionsDlg(ISystem& system)
    : win::CDialog(IDD_CONDITIONS, win::DialogKind::kChildPage),
      m_nFlags(ReadCombinationFlags(system)),
      m_system(system) {}

bool CConditionsDlg::OnInitDialog() {
  for (std::size_t flag = 0; flag < kConditionBoxIds.size(); ++flag) {
    CheckButton(kConditionBoxIds[flag], m_nFlags[flag] != 0);
  }
  return true;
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
  m_nFlags = CheckedFlags();
  WriteCombinationFlags(m_system, m_nFlags);  // an unwritable file is skipped silently
  EndDialog(win::DialogOutcome::kOk);
}

}  // namespace zel
