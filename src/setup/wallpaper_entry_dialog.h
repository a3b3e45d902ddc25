// The wallpaper entry dialog of the schedule editor: the picture of one row, or the base
// wallpaper.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "setup/drop_edit.h"
#include "win/controls.h"
#include "win/dialog.h"

namespace zel {

// The wallpaper entry dialog (IDD_WALLPAPER_ENTRY), made afresh for every add or edit. After OK
// the file name holds the user's choice as typed, chosen or dropped (an empty name means the base
// wallpaper); after cancel it is unchanged.
class CWallpaperEntryDlg : public win::CDialog {
 public:
  CWallpaperEntryDlg();

  void SetFileName(const std::string& fileName) { m_strFileName = fileName; }
  std::string GetFileName() const { return m_strFileName; }
  void SetPrompt(const std::wstring& prompt) { m_strPrompt = prompt; }
  // The plug-in folder (a full path ending in "\") whose plug-ins' patterns the chooser offers.
  void SetPluginFolder(const std::string& pluginFolder) { m_strPluginFolder = pluginFolder; }

  // True: the base wallpaper cannot be chosen and OK wants a file name.
  bool m_bPictureRequired = false;

 protected:
  bool OnInitDialog() override;
  bool OnButtonClicked(int id) override;
  void OnOK() override;

 private:
  void EnableNameControls(bool enable) const;

  std::wstring m_strPrompt;
  std::string m_strFileName;
  std::string m_strPluginFolder;
  win::CButton m_chkUseBase;
  CDropEdit m_edtFileName;
};

}  // namespace zel
