#include "setup/drop_list_control.h"

#include <commctrl.h>
#include <shellapi.h>

#include "setup/resource.h"
#include "setup/storable_paths.h"
#include "win/dropped_files.h"
#include "win/message_box.h"
#include "win/resource_text.h"

namespace zel {

namespace {

// The item points into text, which must outlive it.
LVITEMA TextItem(int row, int column, const std::string& text) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  return item;
}

}  // namespace

bool CDropListCtrl::Attach(HWND dialog, int id) {
  if (!Subclass(dialog, id)) return false;
  ::DragAcceptFiles(Handle(), TRUE);
  return true;
}

void CDropListCtrl::SetColumns(const std::vector<ListColumn>& columns) const {
  while (Send(LVM_DELETECOLUMN, 0) != FALSE) {
  }
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = columns[i].align == ColumnAlign::kCentre ? LVCFMT_CENTER : LVCFMT_LEFT;
    column.cx = columns[i].width;
    std::string heading = win::LoadResourceText(columns[i].headingId);
    column.pszText = &heading[0];
    column.iSubItem = static_cast<int>(i);
    Send(LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&column));
  }
}

int CDropListCtrl::RowCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }

int CDropListCtrl::SelectionMark() const { return static_cast<int>(Send(LVM_GETSELECTIONMARK)); }

void CDropListCtrl::SetSelectionMark(int row) { Send(LVM_SETSELECTIONMARK, 0, row); }

std::string CDropListCtrl::CellText(int row, int column) const {
  std::string buffer(512, '\0');
  for (;;) {
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = &buffer[0];
    item.cchTextMax = static_cast<int>(buffer.size());
    const int length = static_cast<int>(Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    // A text that fills the buffer may have been cut: try again with more room.
    if (length < static_cast<int>(buffer.size()) - 1 || buffer.size() >= 65536) {
      buffer.resize(static_cast<std::size_t>(length > 0 ? length : 0));
      return buffer;
    }
    buffer.assign(buffer.size() * 2, '\0');
  }
}

void CDropListCtrl::SetCellText(int row, int column, const std::string& text) {
  LVITEMA item = TextItem(row, column, text);
  Send(LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void CDropListCtrl::InsertRow(int index, const std::vector<std::string>& texts) {
  const std::string first = texts.empty() ? std::string() : texts[0];
  LVITEMA item = TextItem(index, 0, first);
  const int row = static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return;
  for (std::size_t column = 1; column < texts.size(); ++column) SetCellText(row, static_cast<int>(column), texts[column]);
}

void CDropListCtrl::DeleteRow(int index) { Send(LVM_DELETEITEM, static_cast<WPARAM>(index)); }

void CDropListCtrl::DeleteAllRows() { Send(LVM_DELETEALLITEMS); }

LRESULT CDropListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) OnDropFiles(reinterpret_cast<HDROP>(wParam));
  return Default(message, wParam, lParam);
}

void CDropListCtrl::OnDropFiles(HDROP drop) {
  // Reading the drop releases it, whether or not the page takes its files.
  const std::vector<std::wstring> dropped = win::DroppedFiles(drop);
  if (m_bDropEnabled) {
    // The paths as the shell gives them, in its order, with no look at their type; a name the
    // code page cannot hold comes as its short name, or is named in a message and left out.
    const std::vector<std::string> paths = StorablePaths(::GetParent(Handle()), dropped);
    if (!paths.empty()) InsertDroppedFiles(*this, paths);
  } else {
    win::ShowMessageBox(::GetParent(Handle()), IDS_DROP_REFUSED, IDS_DROP_REFUSED_CAPTION);
  }
}

}  // namespace zel
