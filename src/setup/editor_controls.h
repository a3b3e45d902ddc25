// The small pieces the settings editor's dialogs share: the spin control with its set-up
// routine, the edit field that takes a dropped file, and the file and folder choosers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win/controls.h"

namespace zel {

class ISystem;

// An up-down control (arrow keys move it, it writes its position into its buddy as a whole
// number without thousands separators; the style comes from the dialog template).
class CBuddySpin : public win::CUpDown {
 public:
  // In this order: the number base, the position (its low 16 bits), the range low..high, and,
  // when a buddy is given, the buddy and its text (the position written with "%d"). The
  // position is shown as given even when it lies outside the range.
  void SetUp(int low, int high, int position, HWND buddy, int base);
};

// Paths the shell gave in wide characters, in the code page the editor stores them in: as
// written when the code page holds every character, otherwise the file's short (8.3) name. A
// file that has neither is left out and named, with the reason, in one message owned by owner.
std::vector<std::string> StorablePaths(HWND owner, const std::vector<std::wstring>& paths);

// An edit field that accepts dropped files: the first dropped file's full path, in the form
// StorablePaths gives, replaces its text; the others are ignored.
class CDropEdit : public win::CSubclassedControl {
 public:
  // Takes over the edit field with this id and lets its window accept dropped files.
  bool Attach(HWND dialog, int id);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// How a file or folder chooser ended: with a name taken into *path, or with *path unchanged (the
// user cancelled, the chooser could not run, or the chosen name was refused with a message).
enum class BrowseOutcome { kChosen, kCancelled };

// Runs an open-file dialog owned by owner. path is the initial file name (the wildcard is
// appended when it is empty or ends with ':' or '\'); when chosen it holds the chosen file's full
// path, in the form StorablePaths gives (a file it refuses counts as cancelled). filter is
// "description|pattern|...|". The process's current folder is the same afterwards, whatever the
// outcome.
BrowseOutcome BrowseForFile(HWND owner, const std::string& title, std::string* path, const std::string& filter,
                            const std::string& wildcard);

// BrowseForFile for a wallpaper, as every wallpaper field of the editor chooses one: bitmaps
// listed first, all files as the second filter.
BrowseOutcome BrowseForWallpaper(HWND owner, std::string* path);

// Runs the shell's folder browser owned by owner, opened on the full path of *path. When a folder
// was chosen *path holds it, ending in a backslash.
BrowseOutcome BrowseForFolder(ISystem& system, HWND owner, const std::string& title, std::string* path);

}  // namespace zel
