// Reading and driving the list views and tab controls of another process's dialogs. Their
// messages take pointers, which must point into the process that owns the control: the
// structures and text buffers are written into a block of that process's memory, the message
// is sent with the block's address, and the answer is read back from there (the way tools that
// read other programs' lists do it on Windows). Texts go through the wide messages and are
// converted to CP932 here.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "setup/dialog_driver.h"

namespace zel::bench {

// A block of memory inside the process that owns a window, freed at the end.
class CRemoteBlock {
 public:
  CRemoteBlock(HWND window, std::size_t size) : m_nSize(size) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    m_hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (m_hProcess != nullptr) {
      m_pAddress = ::VirtualAllocEx(m_hProcess, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    }
  }
  ~CRemoteBlock() {
    if (m_pAddress != nullptr) ::VirtualFreeEx(m_hProcess, m_pAddress, 0, MEM_RELEASE);
    if (m_hProcess != nullptr) ::CloseHandle(m_hProcess);
  }
  CRemoteBlock(const CRemoteBlock&) = delete;
  CRemoteBlock& operator=(const CRemoteBlock&) = delete;

  bool IsValid() const { return m_pAddress != nullptr; }
  // The address of a byte of the block, as the other process sees it.
  LPARAM At(std::size_t offset = 0) const { return reinterpret_cast<LPARAM>(static_cast<char*>(m_pAddress) + offset); }
  bool Write(const void* data, std::size_t size, std::size_t offset = 0) const {
    SIZE_T written = 0;
    return offset + size <= m_nSize &&
           ::WriteProcessMemory(m_hProcess, static_cast<char*>(m_pAddress) + offset, data, size, &written) &&
           written == size;
  }
  bool Read(void* data, std::size_t size, std::size_t offset = 0) const {
    SIZE_T read = 0;
    return offset + size <= m_nSize &&
           ::ReadProcessMemory(m_hProcess, static_cast<char*>(m_pAddress) + offset, data, size, &read) && read == size;
  }

 private:
  HANDLE m_hProcess = nullptr;
  void* m_pAddress = nullptr;
  std::size_t m_nSize;
};

constexpr int kRemoteTextChars = 2048;

// The root item of a tree view and the children of one of its items, in their order.
inline HTREEITEM TreeRoot(HWND tree) {
  return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

inline std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent) {
  std::vector<HTREEITEM> children;
  auto next = [tree](UINT relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
  };
  for (HTREEITEM item = next(TVGN_CHILD, parent); item != nullptr; item = next(TVGN_NEXT, item)) children.push_back(item);
  return children;
}

// The text of a tree view item.
inline std::string TreeItemText(HWND tree, HTREEITEM item) {
  CRemoteBlock block(tree, sizeof(TVITEMW) + kRemoteTextChars * sizeof(wchar_t));
  if (!block.IsValid()) return "<no access>";
  TVITEMW record = {};
  record.mask = TVIF_TEXT;
  record.hItem = item;
  record.pszText = reinterpret_cast<LPWSTR>(block.At(sizeof(TVITEMW)));
  record.cchTextMax = kRemoteTextChars;
  block.Write(&record, sizeof record);
  if (::SendMessageW(tree, TVM_GETITEMW, 0, block.At()) == 0) return std::string();
  std::wstring text(kRemoteTextChars, L'\0');
  block.Read(&text[0], text.size() * sizeof(wchar_t), sizeof(TVITEMW));
  text.resize(std::wcslen(text.c_str()));
  return Narrow(text);
}

// The text of a list view cell.
inline std::string ListCellText(HWND list, int row, int column) {
  CRemoteBlock block(list, sizeof(LVITEMW) + kRemoteTextChars * sizeof(wchar_t));
  if (!block.IsValid()) return "<no access>";
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = reinterpret_cast<LPWSTR>(block.At(sizeof(LVITEMW)));
  item.cchTextMax = kRemoteTextChars;
  block.Write(&item, sizeof item);
  const LRESULT length = ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), block.At());
  std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) block.Read(&text[0], text.size() * sizeof(wchar_t), sizeof(LVITEMW));
  return Narrow(text);
}

inline int ListRowCount(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

inline int ListColumnCount(HWND list) {
  HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
  return static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

// One column of the picture column of every row; column -1 is the last column.
inline std::vector<std::string> ListColumnTexts(HWND list, int column = -1) {
  if (column < 0) column = ListColumnCount(list) - 1;
  std::vector<std::string> texts;
  for (int row = 0; row < ListRowCount(list); ++row) texts.push_back(ListCellText(list, row, column));
  return texts;
}

struct ListColumnInfo {
  std::string heading;
  int format = -1;  // LVCFMT_LEFT, LVCFMT_CENTER, ...
  int width = -1;
};

inline ListColumnInfo ListColumn(HWND list, int column) {
  ListColumnInfo info;
  CRemoteBlock block(list, sizeof(LVCOLUMNW) + kRemoteTextChars * sizeof(wchar_t));
  if (!block.IsValid()) return info;
  LVCOLUMNW remote = {};
  remote.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
  remote.pszText = reinterpret_cast<LPWSTR>(block.At(sizeof(LVCOLUMNW)));
  remote.cchTextMax = kRemoteTextChars;
  block.Write(&remote, sizeof remote);
  if (!::SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), block.At())) return info;
  block.Read(&remote, sizeof remote);
  std::vector<wchar_t> text(kRemoteTextChars + 1, L'\0');
  block.Read(text.data(), kRemoteTextChars * sizeof(wchar_t), sizeof(LVCOLUMNW));
  info.heading = Narrow(text.data());
  info.format = remote.fmt & LVCFMT_JUSTIFYMASK;
  info.width = remote.cx;
  return info;
}

inline int ListSelectionMark(HWND list) { return static_cast<int>(::SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0)); }

// Selects a row as a click on it does: the selection mark, the focus and the highlight move to
// it (the list then tells its page that the row changed).
inline void SelectListRow(HWND list, int row) {
  ::SendMessageW(list, LVM_SETSELECTIONMARK, 0, row);
  CRemoteBlock block(list, sizeof(LVITEMW));
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  block.Write(&item, sizeof item);
  ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), block.At());
}

// The row that shows as selected; -1 when none does.
inline int ListSelectedRow(HWND list) {
  return static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Double-clicks a row: the mouse messages go to the list at the middle of the row.
inline void DoubleClickListRow(HWND list, int row) {
  CRemoteBlock block(list, sizeof(RECT));
  RECT rect = {};
  rect.left = LVIR_BOUNDS;
  block.Write(&rect, sizeof rect);
  ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), block.At());
  block.Read(&rect, sizeof rect);
  const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  ::PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, point);
  ::PostMessageW(list, WM_LBUTTONUP, 0, point);
}

inline int TabCount(HWND tabs) { return static_cast<int>(::SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0)); }

// A tab's label as the control holds it, in wide characters.
inline std::wstring TabLabelW(HWND tabs, int tab) {
  CRemoteBlock block(tabs, sizeof(TCITEMW) + kRemoteTextChars * sizeof(wchar_t));
  if (!block.IsValid()) return L"<no access>";
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = reinterpret_cast<LPWSTR>(block.At(sizeof(TCITEMW)));
  item.cchTextMax = kRemoteTextChars;
  block.Write(&item, sizeof item);
  ::SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(tab), block.At());
  std::vector<wchar_t> text(kRemoteTextChars + 1, L'\0');
  block.Read(text.data(), kRemoteTextChars * sizeof(wchar_t), sizeof(TCITEMW));
  return text.data();
}

inline std::string TabLabel(HWND tabs, int tab) { return Narrow(TabLabelW(tabs, tab)); }

inline int SelectedTab(HWND tabs) { return static_cast<int>(::SendMessageW(tabs, TCM_GETCURSEL, 0, 0)); }

// Clicks a tab: the mouse button goes down and up at the middle of its label.
inline void ClickTab(HWND tabs, int tab) {
  CRemoteBlock block(tabs, sizeof(RECT));
  RECT rect = {};
  ::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), block.At());
  block.Read(&rect, sizeof rect);
  const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  ::PostMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, point);
  ::PostMessageW(tabs, WM_LBUTTONUP, 0, point);
}

}  // namespace zel::bench
