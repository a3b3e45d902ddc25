/*
 * Finds the editor's windows from outside, by caption and control id, in the order SetUp,
 * StartEditor, OpenModeDialog, each step building on the one before.
 */
#include "support/editor_fixture.h"

#include "setup/dialog_driver.h"
#include "setup/resource.h"
#include "win/named_objects.h"

namespace zel::bench {

bool WaitForNoEditor(DWORD timeoutMs) {
  return WaitUntil([] { return !win::MutexExists(kEditorMutexName); }, timeoutMs);
}

CProcess StartEditor(const CScratchFolder& folder, HWND* dialog) {
  CProcess editor = Start(folder / "ZEL_setup.exe", folder.Path());
  *dialog = editor.IsValid() ? WaitForDialog(kMainCaption) : nullptr;
  return editor;
}

std::vector<HWND> ModePages(HWND tabs) {
  std::vector<HWND> pages;
  for (HWND child : Children(tabs)) {
    // "#32770" is the system's window class for dialogs; other children are skipped, so they do
    // not shift the tab index that Page uses.
    if (ClassName(child) == "#32770") pages.push_back(child);
  }
  return pages;
}

void CEditorFixture::SetUp() {
  ASSERT_TRUE(WaitForNoEditor());
  ASSERT_TRUE(DialogsWithCaption(kMainCaption).empty()) << "an editor of an earlier test is still open";
  m_scratch.CopyProgram("ZEL_setup.exe");
}

void CEditorFixture::StartEditor() {
  // The bench:: prefix is needed, as the member function of the same name hides the free one.
  m_editor = bench::StartEditor(m_scratch, &m_hMain);
  ASSERT_TRUE(m_editor.IsValid());
  ASSERT_NE(m_hMain, nullptr) << "the settings dialog did not open";
}

void CEditorFixture::OpenModeDialog() {
  Click(::GetDlgItem(m_hMain, IDC_MODE_DETAILS));
  m_hMode = WaitForDialog(kModeCaption);
  ASSERT_NE(m_hMode, nullptr) << "the mode dialog did not open";
  m_hTabs = ::GetDlgItem(m_hMode, IDC_MODE_TABS);
  ASSERT_NE(m_hTabs, nullptr);
}

}  // namespace zel::bench
