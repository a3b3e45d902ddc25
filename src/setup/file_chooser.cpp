#include "setup/file_chooser.h"

#include <commdlg.h>

#include <mutex>
#include <vector>

#include "picture/declared_patterns.h"
#include "picture/isolated_plugin_decoder.h"
#include "schedule/picture_folder.h"
#include "setup/browse_paths.h"
#include "setup/chooser_filter.h"
#include "setup/resource.h"
#include "setup/resource_texts.h"
#include "setup/storable_paths.h"
#include "win/code_page_path.h"
#include "win/resource_text.h"
#include "win/win32_system.h"

namespace zel {

namespace {

// The wallpaper chooser's initial wildcard (its title is IDS_WALLPAPER_CHOOSER_TITLE).
constexpr const char kWallpaperWildcard[] = "*.bmp";

// The longest path the file chooser returns, in characters.
constexpr DWORD kMaxChosenPath = 32768;

// The editor's one owner of the patterns the plug-ins declare, kept for the life of the process;
// the plug-ins are asked in a decoder process, never in the editor's own.
// The dialog's thread, the thumbnails' and the folder counts' ask it, one at a time.
std::vector<PluginPatterns> DeclaredByPlugins(const std::string& pluginFolder) {
  static std::mutex lock;
  const std::lock_guard<std::mutex> held(lock);
  static win::CWin32System system;
  static CDeclaredPatterns declared(system, [](const std::string& folder, std::vector<PluginPatterns>* plugins) {
    DecoderWait wait;
    wait.timeLimitMs = kChooserAskLimitMs;
    CIsolatedPluginDecoder decoder(system, CIsolatedPluginDecoder::DecoderProgramPath(), wait);
    return decoder.AskDeclaredPatterns(folder, plugins);
  });
  std::vector<PluginPatterns> plugins;
  declared.Declared(pluginFolder, &plugins);  // none where they could not be asked
  return plugins;
}

}  // namespace

CPicturePatterns EditorPicturePatterns(const std::string& pluginFolder) {
  CPicturePatterns patterns;
  for (const PluginPatterns& plugin : DeclaredByPlugins(pluginFolder)) {
    for (const PatternPair& pair : plugin.pairs) patterns.AddDeclared(pair.patterns);
  }
  return patterns;
}

BrowseOutcome BrowseForFile(HWND owner, const std::wstring& title, std::string* path, const std::wstring& filter,
                            const std::string& wildcard) {
  // Run in wide characters, so that a chosen name the code page cannot hold arrives intact.
  std::wstring fileName = win::FromCodePage(InitialFileName(*path, wildcard));
  fileName.resize(kMaxChosenPath, L'\0');

  // The dialog moves the current folder to wherever the user browses; the full-path normaliser
  // and the defaults resolve against it, so it is put back afterwards.
  std::wstring currentFolder(::GetCurrentDirectoryW(0, nullptr), L'\0');
  const DWORD folderLength =
      currentFolder.empty() ? 0 : ::GetCurrentDirectoryW(static_cast<DWORD>(currentFolder.size()), &currentFolder[0]);

  const std::wstring systemFilter = FileDialogFilter(filter);
  OPENFILENAMEW dialog;
  ZeroMemory(&dialog, sizeof dialog);
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = systemFilter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = &fileName[0];
  dialog.nMaxFile = static_cast<DWORD>(fileName.size());
  dialog.lpstrTitle = title.c_str();
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  // FALSE is both a cancel and a chooser that could not run (CommDlgExtendedError tells them
  // apart); either way nothing was chosen.
  bool chosen = ::GetOpenFileNameW(&dialog) != FALSE;

  if (folderLength > 0 && folderLength < currentFolder.size()) ::SetCurrentDirectoryW(currentFolder.c_str());
  if (chosen) {
    const std::vector<std::string> stored = StorablePaths(owner, {fileName.c_str()});
    chosen = !stored.empty();
    if (chosen) *path = stored.front();
  }
  return chosen ? BrowseOutcome::kChosen : BrowseOutcome::kCancelled;
}

BrowseOutcome BrowseForWallpaper(HWND owner, std::string* path, const std::string& pluginFolder) {
  const std::wstring filter = WallpaperChooserFilter(CResourceTexts(), DeclaredByPlugins(pluginFolder));
  return BrowseForFile(owner, win::LoadResourceTextW(IDS_WALLPAPER_CHOOSER_TITLE), path, filter, kWallpaperWildcard);
}

}  // namespace zel
