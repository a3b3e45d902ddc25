// The set-up of the tests that drive the real ZEL_setup.exe from outside: a scratch installation
// folder with the editor in it, no editor of an earlier test left (its mutex outlives its process
// for a moment, and an editor started while it is there takes itself for a second copy), and the
// steps every such test takes: the editor started and its settings dialog found, the mode dialog
// opened through 詳細 and its pages found.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/bench.h"

namespace zel::bench {

// The captions of the editor's windows, as its resource scripts give them.
constexpr const char kMainCaption[] = "Zelmora 動作設定";
constexpr const char kModeCaption[] = "ﾀﾞｲｱﾛｸﾞ";
constexpr const char kEntryCaption[] = "壁紙設定入力";

// Waits until the editor's mutex is gone; false when it is still there after timeoutMs.
bool WaitForNoEditor(DWORD timeoutMs = 15000);

// Starts ZEL_setup.exe from folder and waits for its settings dialog, which *dialog receives
// (nullptr when none opened within the usual bound).
CProcess StartEditor(const CScratchFolder& folder, HWND* dialog);

// The pages of the mode dialog: its tab control's dialog children, in tab order.
std::vector<HWND> ModePages(HWND tabs);

class CEditorFixture : public ::testing::Test {
 protected:
  // The mode dialog's tabs in order; the list pages are the first seven.
  enum ModeTab { kDailyTab, kWeekdayTab, kMonthTab, kDayTab, kHourTab, kMinuteTab, kLoopTab, kConditionsTab };

  void SetUp() override;

  // Starts the editor and waits for its settings dialog, m_hMain.
  void StartEditor();
  // Presses 詳細 in the settings dialog and waits for the mode dialog, m_hMode, and its tabs, m_hTabs.
  void OpenModeDialog();
  // The editor's per-user data files in the installation folder, by their base name ("zel_Loop.dat").
  void WriteUserFile(const std::string& base, const std::string& bytes) const {
    m_scratch.WriteFile(UserFile(base), bytes);
  }
  std::string UserFileBytes(const std::string& base) const { return m_scratch.ReadFile(UserFile(base)); }
  bool UserFileExists(const std::string& base) const { return m_scratch.Exists(UserFile(base)); }

  // A page of the mode dialog by its tab.
  HWND Page(int tab) const { return ModePages(m_hTabs).at(static_cast<std::size_t>(tab)); }

  CScratchFolder m_scratch;
  CProcess m_editor;
  HWND m_hMain = nullptr;
  HWND m_hMode = nullptr;
  HWND m_hTabs = nullptr;
};

}  // namespace zel::bench
