// The about box on the main settings dialog's system menu.
#pragma once

#include "win/dialog.h"

namespace zel {

// The about box (IDD_ABOUTBOX).
class CAboutDlg : public win::CDialog {
 public:
  CAboutDlg();
};

}  // namespace zel
