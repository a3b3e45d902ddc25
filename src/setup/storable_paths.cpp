#include "setup/storable_paths.h"

#include "setup/editor_program_name.h"
#include "setup/resource.h"
#include "shared/mbcs.h"
#include "win/code_page_path.h"
#include "win/message_box.h"

namespace zel {

namespace {

// Names the refused paths, one a line, after the text of messageId, in one warning box; nothing
// when none was refused. The box is a wide one so that it can show the names the code page cannot.
void NameRefused(HWND owner, int messageId, const std::wstring& refused) {
  if (refused.empty()) return;
  const std::wstring text = win::CMessageText(messageId).Resolve() + refused;
  win::ShowMessageBox(owner, text, kEditorProgramName, win::MessageButtons::kOk, win::MessageIcon::kWarning);
}

// The paths in the code page, in their order; each folder (when folders) with a final backslash.
std::vector<std::string> Convert(HWND owner, const std::vector<std::wstring>& paths, bool folders) {
  std::vector<std::string> stored;
  std::wstring refusedFiles, refusedFolders;
  for (const std::wstring& path : paths) {
    const bool folder = folders && IsFolderOnDisk(path);
    std::string converted;
    if (win::ToCodePagePath(path, &converted) == win::CodePagePath::kNoShortName) {
      (folder ? refusedFolders : refusedFiles) += L"\n" + path;
    } else {
      stored.push_back(folder ? WithTrailingBackslash(converted) : std::move(converted));
    }
  }
  NameRefused(owner, IDS_UNUSABLE_NAMES, refusedFiles);
  NameRefused(owner, IDS_FOLDER_UNUSABLE, refusedFolders);
  return stored;
}

}  // namespace

std::vector<std::string> StorablePaths(HWND owner, const std::vector<std::wstring>& paths) {
  return Convert(owner, paths, false);
}

std::vector<std::string> StorableEntries(HWND owner, const std::vector<std::wstring>& paths) {
  return Convert(owner, paths, true);
}

bool IsFolderOnDisk(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace zel
