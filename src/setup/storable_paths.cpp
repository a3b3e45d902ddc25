#include "setup/storable_paths.h"

#include "setup/editor_program_name.h"
#include "setup/resource.h"
#include "win/code_page_path.h"
#include "win/message_box.h"

namespace zel {

std::vector<std::string> StorablePaths(HWND owner, const std::vector<std::wstring>& paths) {
  std::vector<std::string> stored;
  std::wstring refused;
  for (const std::wstring& path : paths) {
    std::string converted;
    if (win::ToCodePagePath(path, &converted) == win::CodePagePath::kNoShortName) {
      refused += L"\n" + path;
    } else {
      stored.push_back(std::move(converted));
    }
  }
  // The box is a wide one so that it can show the names the code page cannot.
  if (!refused.empty()) {
    // The message says why; the files' names follow, one a line.
    const std::wstring text = win::CMessageText(IDS_UNUSABLE_NAMES).Resolve() + refused;
    win::ShowMessageBox(owner, text, kEditorProgramName, win::MessageButtons::kOk, win::MessageIcon::kWarning);
  }
  return stored;
}

}  // namespace zel
