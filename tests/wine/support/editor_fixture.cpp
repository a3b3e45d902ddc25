#include "support/editor_fixture.h"

#include "setup/dialog_driver.h"
#include "setup/resource.h"
#include "win/named_objects.h"

namespace zel::bench {

bool WaitForNoEditor(DWORD timeoutMs) {
  return WaitUntil([] { return !win::MutexExists(kEditorMutexName); }, timeoutMs);
}

Process StartEditor(const ScratchFolder& folder, HWND* dialog) {
  Process editor = Start(folder / "ZEL_setup.exe", folder.Path());
  *dialog = editor.IsValid() ? WaitForDialog(kMainCaption) : nullptr;
  return editor;
}

std::vector<HWND> ModePages(HWND tabs) {
  std::vector<HWND> pages;
  for (HWND child : Children(tabs)) {
    if (ClassName(child) == "#32770") pages.push_back(child);
  }
  return pages;
}

void EditorFixture::SetUp() {
  ASSERT_TRUE(WaitForNoEditor());
  ASSERT_TRUE(DialogsWithCaption(kMainCaption).empty()) << "an editor of an earlier test is still open";
  scratch_.CopyProgram("ZEL_setup.exe");
}

void EditorFixture::StartEditor() {
  editor_ = bench::StartEditor(scratch_, &main_);
  ASSERT_TRUE(editor_.IsValid());
  ASSERT_NE(main_, nullptr) << "the settings dialog did not open";
}

void EditorFixture::OpenModeDialog() {
  Click(::GetDlgItem(main_, IDC_MODE_DETAILS));
  mode_ = WaitForDialog(kModeCaption);
  ASSERT_NE(mode_, nullptr) << "the mode dialog did not open";
  tabs_ = ::GetDlgItem(mode_, IDC_MODE_TABS);
  ASSERT_NE(tabs_, nullptr);
}

}  // namespace zel::bench
