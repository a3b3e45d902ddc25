/*
 * Turns a file drop on a subclassed edit field into its new text, passing the first path through a
 * converter chosen by m_bTakesFolders.
 */
#include "setup/drop_edit.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "setup/storable_paths.h"
#include "win/dropped_files.h"

namespace zel {

bool CDropEdit::Attach(HWND dialog, int id) {
  // Subclassing comes first because DragAcceptFiles needs the control's handle.
  if (!Subclass(dialog, id)) return false;
  ::DragAcceptFiles(Handle(), TRUE);
  return true;
}

LRESULT CDropEdit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) {
    const std::vector<std::wstring> dropped = win::DroppedFiles(reinterpret_cast<HDROP>(wParam));
    if (!dropped.empty()) {
      const std::vector<std::string> stored = m_bTakesFolders ? StorableEntries(::GetParent(Handle()), {dropped.front()})
                                                              : StorablePaths(::GetParent(Handle()), {dropped.front()});
      // The result is empty when the name was refused; the field then keeps its old text.
      if (!stored.empty()) SetText(stored.front());
    }
  }
  return Default(message, wParam, lParam);
}

}  // namespace zel
