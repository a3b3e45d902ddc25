// The edit field of the editor that takes a dropped file.
#pragma once

#include <windows.h>

#include "win/controls.h"

namespace zel {

// An edit field that accepts dropped files: the first dropped file's full path, in the form
// StorablePaths gives, replaces its text; the others are ignored. A field for a schedule entry
// also takes a dropped folder, as a folder entry (StorableEntries).
class CDropEdit : public win::CSubclassedControl {
 public:
  // Takes over the edit field with this id and lets its window accept dropped files.
  bool Attach(HWND dialog, int id);
  void SetTakesFolders(bool takesFolders) { m_bTakesFolders = takesFolders; }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool m_bTakesFolders = false;
};

}  // namespace zel
