// The editor's open-file dialog, and the wallpaper chooser every wallpaper field uses.
#pragma once

#include <windows.h>

#include <string>

#include "schedule/picture_folder.h"
#include "setup/browse_outcome.h"

namespace zel {

// Runs an open-file dialog owned by owner. path is the initial file name (the wildcard is
// appended when it is empty or ends with ':' or '\'); when chosen it holds the chosen file's full
// path, in the form StorablePaths gives (a file it refuses counts as cancelled). filter is
// "description|pattern|...|". The process's current folder is the same afterwards, whatever the
// outcome.
BrowseOutcome BrowseForFile(HWND owner, const std::wstring& title, std::string* path, const std::wstring& filter,
                            const std::string& wildcard);

// BrowseForFile for a wallpaper, as every wallpaper field of the editor chooses one: first the
// pictures (BMP and every pattern the plug-ins of pluginFolder, a full path ending in "\",
// declare), then BMP, each file type the plug-ins declare, and all files (WallpaperChooserFilter).
// The plug-ins are asked in a decoder process, once per folder and its plug-ins' listing, within
// kChooserAskLimitMs; where they cannot be asked only BMP and all files are offered.
BrowseOutcome BrowseForWallpaper(HWND owner, std::string* path, const std::string& pluginFolder);

// The pictures a folder entry takes in the editor: BMP and every pattern the plug-ins of
// pluginFolder declare, asked as the chooser asks them (and kept with its answer). Any thread.
CPicturePatterns EditorPicturePatterns(const std::string& pluginFolder);

// How long the chooser waits for the plug-ins' declarations before it opens without them.
constexpr unsigned kChooserAskLimitMs = 5000;

}  // namespace zel
