// The set-up of the tests that run the editor's real schedule list page (the same class and
// dialog template as in ZEL_setup.exe, linked into win_tests.exe) in this process: the common
// controls, a scratch folder made the current folder (the page reads and writes its schedule
// files there, as the editor does in its installation folder), a host window and the page on it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "setup/schedule_list.h"
#include "setup/thumbnail_settings.h"
#include "support/bench.h"
#include "support/current_folder.h"
#include "win/win32_system.h"

namespace zel::bench {

class CSchedulePageFixture : public ::testing::Test {
 protected:
  // shown: the host and the page are visible on screen (for tests that read their pixels).
  explicit CSchedulePageFixture(bool shown = false) : m_bShown(shown) {}

  void SetUp() override;
  // The page goes before its host, then the current folder is the one before again.
  void TearDown() override;

  // A page of the mode on the host, its rows read from the mode's schedule file in the scratch
  // folder, its thumbnail made with m_thumbnailSettings; m_hList is its list.
  void CreatePage(ChangeMode mode);

  CScratchFolder m_scratch;
  win::CWin32System m_system;
  ThumbnailSettings m_thumbnailSettings;
  HWND m_hHost = nullptr;
  std::unique_ptr<CScheduleListDlg> m_page;
  HWND m_hList = nullptr;

 private:
  bool m_bShown;
  CCurrentFolder m_folder;
};

}  // namespace zel::bench
