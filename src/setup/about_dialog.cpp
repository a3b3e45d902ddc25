/*
 * Ties the about box to its dialog template, IDD_ABOUTBOX.
 */
#include "setup/about_dialog.h"

#include "setup/resource.h"

namespace zel {

CAboutDlg::CAboutDlg() : win::CDialog(IDD_ABOUTBOX) {}

}  // namespace zel
