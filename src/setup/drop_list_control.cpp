#include "setup/drop_list_control.h"

#include <commctrl.h>
#include <shellapi.h>

#include "setup/editor_program_name.h"
#include "setup/folder_entries.h"
#include "setup/resource.h"
#include "setup/resource_texts.h"
#include "setup/storable_paths.h"
#include "win/code_page_path.h"
#include "win/dropped_files.h"
#include "win/message_box.h"
#include "win/resource_text.h"

namespace zel {

namespace {

// The item points into text, which must outlive it.
LVITEMW TextItem(int row, int column, const std::wstring& text) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<wchar_t*>(text.c_str());
  return item;
}

}  // namespace

bool CDropListCtrl::Attach(HWND dialog, int id) {
  if (!Subclass(dialog, id)) return false;
  ::DragAcceptFiles(Handle(), TRUE);
  return true;
}

void CDropListCtrl::SetColumns(const std::vector<ListColumn>& columns) const {
  // Deletes column 0 repeatedly, the others moving down each time, until the call fails because
  // none is left.
  while (Send(LVM_DELETECOLUMN, 0) != FALSE) {
  }
  // The first value is a mask: only the full-row bit changes, and the other extended styles stay
  // as they are.
  Send(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = columns[i].align == ColumnAlign::kCentre ? LVCFMT_CENTER : LVCFMT_LEFT;
    column.cx = columns[i].width;
    std::wstring heading = win::LoadResourceTextW(columns[i].headingId);
    column.pszText = &heading[0];
    column.iSubItem = static_cast<int>(i);
    SendW(LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

void CDropListCtrl::FitLabelColumns() const {
  // What the list keeps around a cell's text, in pixels.
  constexpr int kCellMargin = 12;
  // The label columns stand before the picture column, so its index is also their number.
  for (int column = 0; column < PictureColumn(m_nMode); ++column) {
    std::vector<wchar_t> heading(256, L'\0');
    LVCOLUMNW info = {};
    info.mask = LVCF_TEXT | LVCF_WIDTH;
    info.pszText = heading.data();
    info.cchTextMax = static_cast<int>(heading.size());
    if (!SendW(LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info))) continue;
    int needed = static_cast<int>(SendW(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(heading.data()))) + kCellMargin;
    // The map does not say which column a label came from, so each label column is measured
    // against all labels shown so far. Rows must therefore be filled in before this is called.
    for (const auto& label : m_storedLabels) {
      const int width = static_cast<int>(SendW(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(label.first.c_str())));
      if (width + kCellMargin > needed) needed = width + kCellMargin;
    }
    // Columns only grow here. With a heading 40 pixels wide and a widest label of 70, needed is
    // 82: a column of 60 becomes 82, and one of 100 is left alone.
    if (needed > info.cx) SendW(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(needed, 0));
  }
}

int CDropListCtrl::RowCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }

int CDropListCtrl::SelectionMark() const { return static_cast<int>(Send(LVM_GETSELECTIONMARK)); }

void CDropListCtrl::SetSelectionMark(int row) { Send(LVM_SETSELECTIONMARK, 0, row); }

std::string CDropListCtrl::CellText(int row, int column) const {
  std::wstring buffer(512, L'\0');
  for (;;) {
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = &buffer[0];
    item.cchTextMax = static_cast<int>(buffer.size());
    const int length = static_cast<int>(SendW(LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    // A text that fills the buffer may have been cut: try again with more room.
    if (length < static_cast<int>(buffer.size()) - 1 || buffer.size() >= 65536) {
      buffer.resize(static_cast<std::size_t>(length > 0 ? length : 0));
      break;
    }
    buffer.assign(buffer.size() * 2, L'\0');
  }
  if (IsLabelColumn(column)) {
    const auto stored = m_storedLabels.find(buffer);
    if (stored != m_storedLabels.end()) return stored->second;
  } else {
    std::string folder;
    if (m_folders.StoredOf(buffer, &folder)) return folder;
  }
  // A path was set from the code page, so it converts back without loss.
  std::string bytes;
  win::ToCodePageLossless(buffer, &bytes);
  return bytes;
}

std::wstring CDropListCtrl::ShownText(int column, const std::string& text) {
  if (!IsLabelColumn(column)) return m_folders.Shown(text, Handle());
  std::wstring shown = ShownRowLabel(CResourceTexts(), m_nMode, text);
  m_storedLabels[shown] = text;
  return shown;
}

void CDropListCtrl::SetCellText(int row, int column, const std::string& text) {
  // Kept in a named variable because the item holds only a pointer to the text, which must last
  // until the message has been sent.
  const std::wstring shown = ShownText(column, text);
  LVITEMW item = TextItem(row, column, shown);
  SendW(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void CDropListCtrl::InsertRow(int index, const std::vector<std::string>& texts) {
  // An empty list of texts still inserts a row, made from an empty first text.
  const std::wstring first = ShownText(0, texts.empty() ? std::string() : texts[0]);
  LVITEMW item = TextItem(index, 0, first);
  // An index beyond the end appends the row, so the other cells are set by the index the list
  // returns, not by the one asked for.
  const int row = static_cast<int>(SendW(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (row < 0) return;
  for (std::size_t column = 1; column < texts.size(); ++column) SetCellText(row, static_cast<int>(column), texts[column]);
}

void CDropListCtrl::DeleteRow(int index) { Send(LVM_DELETEITEM, static_cast<WPARAM>(index)); }

void CDropListCtrl::DeleteAllRows() { Send(LVM_DELETEALLITEMS); }

void CDropListCtrl::OnFolderCounted(LPARAM result) {
  std::string folder;
  if (!m_folders.Counted(result, &folder)) return;
  const int column = PictureColumn(m_nMode);
  for (int row = 0; row < RowCount(); ++row) {
    if (CellText(row, column) == folder) SetCellText(row, column, folder);
  }
}

LRESULT CDropListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      break;
    case kFolderCountedMessage:
      OnFolderCounted(lParam);
      return 0;
    case WM_NCDESTROY:
      m_folders.Stop(Handle());
      break;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

void CDropListCtrl::OnDropFiles(HDROP drop) {
  // Reading the drop releases it, whether or not the page takes its files.
  const std::vector<std::wstring> dropped = win::DroppedFiles(drop);
  if (m_bDropEnabled) {
    // The paths as the shell gives them, in its order; a folder becomes a folder entry (its path
    // with a final backslash), every other path a picture entry, with no look at its type. A
    // name the code page cannot hold comes as its short name, or is named in a message and left
    // out.
    const std::vector<std::string> paths = StorableEntries(::GetParent(Handle()), dropped);
    if (!paths.empty()) InsertDroppedFiles(*this, paths);
  } else {
    PlaceDroppedFolders(dropped);
  }
}

void CDropListCtrl::PlaceDroppedFolders(const std::vector<std::wstring>& dropped) {
  // A timed schedule's rows are fixed: a drop gives no new rows, and its files are refused as on
  // a page that takes no drop; its folders are taken as フォルダ追加 takes one.
  const HWND page = ::GetParent(Handle());
  std::vector<std::wstring> folders;
  bool files = false;
  for (const std::wstring& path : dropped) {
    if (IsFolderOnDisk(path)) {
      folders.push_back(path);
    } else {
      files = true;
    }
  }
  if (!folders.empty()) {
    const int mark = SelectionMark();
    if (mark < 0 || mark >= RowCount()) {
      win::ShowMessageBox(page, IDS_NOT_SELECTED, kEditorProgramName);
      return;
    }
    const std::vector<std::string> entries = StorableEntries(page, folders);
    if (!entries.empty()) PlaceFolderEntries(m_nMode, *this, entries);
  }
  if (files) win::ShowMessageBox(page, IDS_DROP_REFUSED, IDS_DROP_REFUSED_CAPTION);
}

}  // namespace zel
