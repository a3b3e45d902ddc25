// Base of the programs' dialogs, built from dialog templates in the resources, in the resource
// language (win/resource_text.h) and as wide-character windows, so that every text shows whatever
// the code page. A dialog runs
// modally (DoModal: data in, result out) or as a modeless child page of another dialog (Create).
// The static dialog procedure binds `this` to the window (win/window_binding.h) from
// WM_INITDIALOG on and hands the messages to the virtual handlers below; nothing thrown by a handler unwinds through the
// system: it is caught and the message gets the default processing.
#pragma once

#include <windows.h>

#include <string>

namespace zel::win {

// A dialog of its own, or a child page inside another dialog (a tab's page), which has no OK or
// cancel of its own: Enter and Escape there belong to the dialog around it.
enum class DialogKind { kOwnWindow, kChildPage };

// How a modal dialog ended: confirmed, cancelled (Escape, the close box, the cancel button), or
// never shown because it could not be created.
enum class DialogOutcome { kOk, kCancelled, kNotShown };

class CDialog {
 public:
  explicit CDialog(int templateId, DialogKind kind = DialogKind::kOwnWindow) : m_nTemplateId(templateId), m_kind(kind) {}
  virtual ~CDialog();
  CDialog(const CDialog&) = delete;
  CDialog& operator=(const CDialog&) = delete;

  // Runs the dialog modally; the outcome passed to EndDialog, or kNotShown when it cannot be created.
  DialogOutcome DoModal(HWND parent);
  // Creates the dialog as a modeless window (a child page when the template says WS_CHILD).
  bool Create(HWND parent);

  HWND Handle() const { return m_hWnd; }
  HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

  // Ends a modal dialog with outcome (kOk or kCancelled; kNotShown ends it as cancelled); a
  // modeless one is destroyed.
  void EndDialog(DialogOutcome outcome);

  // Moves the dialog so that its centre is at the mouse position, kept inside the work area of
  // the monitor under the mouse.
  void CenterOnCursor() const;

  // The text of a control in the multibyte code page, at most maxChars bytes: for paths and
  // other values that are stored in the code page.
  std::string ItemText(int id, int maxChars = 1023) const;
  // A value in the code page (a path), or a shown text in wide characters.
  void SetItemText(int id, const std::string& text) const;
  void SetItemText(int id, const std::wstring& text) const;
  void EnableItem(int id, bool enable) const;
  // Check boxes and radio buttons.
  void CheckButton(int id, bool checked) const;
  bool IsButtonChecked(int id) const;

 protected:
  // True lets the system put the focus on the first control in tab order; false says the
  // dialog has set the focus itself.
  virtual bool OnInitDialog() { return true; }
  // A WM_COMMAND; true when it was handled. The default sends IDOK to OnOK and IDCANCEL to
  // OnCancel (buttons 1 and 2, Enter on the default button 1, Escape, the close box; a child
  // page takes both without acting) and every other BN_CLICKED to OnButtonClicked. A dialog that
  // answers other notifications overrides this and leaves the rest to it.
  virtual bool OnCommand(int id, int notifyCode, HWND control);
  // A click on button id other than OK and cancel; true when handled.
  virtual bool OnButtonClicked(int id);
  // A WM_NOTIFY; true when handled, *result is the answer.
  virtual bool OnNotify(int id, NMHDR* header, LRESULT* result);
  virtual void OnOK() { EndDialog(DialogOutcome::kOk); }
  virtual void OnCancel() { EndDialog(DialogOutcome::kCancelled); }
  // Every other message; true when handled (then *result is the dialog procedure's answer).
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

 private:
  static INT_PTR CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

  int m_nTemplateId;
  DialogKind m_kind;
  HWND m_hWnd = nullptr;
  bool m_bModal = false;
};

}  // namespace zel::win
