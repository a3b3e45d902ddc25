// Thin wrappers over the standard controls of a dialog: each holds the window of one control
// (attached after the dialog has created it) and sends it the control's own messages. A text is
// either a value stored in the multibyte code page (a path: std::string, ANSI calls) or a text the
// program shows (std::wstring, wide calls, right whatever the code page).
#pragma once

#include <windows.h>

#include <string>

namespace zel::win {

class CControl {
 public:
  CControl() = default;
  virtual ~CControl() = default;
  CControl(const CControl&) = delete;
  CControl& operator=(const CControl&) = delete;

  // Takes the control with this id from a dialog; false when there is none.
  bool Attach(HWND dialog, int id) {
    m_hWnd = ::GetDlgItem(dialog, id);
    return m_hWnd != nullptr;
  }
  HWND Handle() const { return m_hWnd; }

  // The control's text, at most maxChars bytes.
  std::string Text(int maxChars = 1023) const;
  void SetText(const std::string& text) const { ::SetWindowTextA(m_hWnd, text.c_str()); }
  void SetText(const std::wstring& text) const { ::SetWindowTextW(m_hWnd, text.c_str()); }

 protected:
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  LRESULT SendW(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
  }

 private:
  HWND m_hWnd = nullptr;
};

// A drop-down list.
class CComboBox : public CControl {
 public:
  void ResetContent() const { Send(CB_RESETCONTENT); }
  int AddString(const std::string& item) const {
    return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
  }
  int AddString(const std::wstring& item) const {
    return static_cast<int>(SendW(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())));
  }
  int InsertString(int index, const std::string& item) const {
    return static_cast<int>(Send(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.c_str())));
  }
  // -1 selects nothing.
  void SetCurSel(int index) const { Send(CB_SETCURSEL, static_cast<WPARAM>(index)); }
  // -1 when nothing is selected.
  int GetCurSel() const { return static_cast<int>(Send(CB_GETCURSEL)); }
  int GetCount() const { return static_cast<int>(Send(CB_GETCOUNT)); }
};

// A push button, check box or radio button.
class CButton : public CControl {
 public:
  void SetCheck(bool checked) const { Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }
  bool IsChecked() const { return Send(BM_GETCHECK) == BST_CHECKED; }
};

// An up-down (spin) control.
class CUpDown : public CControl {
 public:
  void SetBase(int base) const;
  // The low 16 bits of position, as the control keeps it.
  void SetPos(int position) const;
  void SetRange(int low, int high) const;
  void SetBuddy(HWND buddy) const;
  // The current position as a signed 16-bit value; the control first takes it from its buddy's
  // text when that holds a number within the range.
  int GetPos() const;
};

// A control whose window procedure is replaced, so that a derived class can handle messages
// before the control's own procedure (which Default calls). The replacement is a wide-character
// procedure, so the control stays a wide window and its texts pass unchanged.
class CSubclassedControl : public CControl {
 public:
  ~CSubclassedControl() override;
  // Attaches and subclasses the control; false when there is none.
  bool Subclass(HWND dialog, int id);

 protected:
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) { return Default(message, wParam, lParam); }
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC m_pfnOriginal = nullptr;
};

}  // namespace zel::win
