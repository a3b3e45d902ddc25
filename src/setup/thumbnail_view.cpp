/*
 * Shows one picture's thumbnail in a static control and leaves the decoding to a worker thread.
 * ShowPicture files a request and remembers its generation number; the worker posts a result back,
 * and Accept takes it only if the number still matches. SetOutcome then records the state, sets
 * the window text and asks for a repaint, which Paint draws from the stored state. Shutdown has to
 * stop the worker before it drains the message queue.
 */
#include "setup/thumbnail_view.h"

#include <memory>

#include "schedule/folder_entry.h"
#include "setup/folder_entries.h"
#include "setup/resource_texts.h"
#include "win/gdi_scope.h"
#include "win/win32_system.h"
#include "win/resource_text.h"

namespace zel {

CThumbnailView::~CThumbnailView() { Shutdown(); }

bool CThumbnailView::Attach(HWND dialog, int id) {
  if (!Subclass(dialog, id)) return false;
  SetOutcome(ThumbnailOutcome::kEmpty);
  return true;
}

void CThumbnailView::ShowPicture(const std::string& picture, std::int64_t folderTurn, bool firstPicture) {
  if (Handle() == nullptr) return;
  // After Clear the stored picture is an empty string, which would match a row without a picture;
  // the kEmpty test lets that row still get its text. Settings and monitor size are not compared,
  // so changing them does not by itself remake the picture.
  if (picture == m_strPicture && folderTurn == m_nFolderTurn && firstPicture == m_bFirstPicture &&
      m_outcome != ThumbnailOutcome::kEmpty) {
    return;
  }
  m_strPicture = picture;
  m_nFolderTurn = folderTurn;
  m_bFirstPicture = firstPicture;
  m_strFolderPicture.clear();
  m_strCaption.clear();
  m_bitmap.Reset();
  win::CWin32System system;
  // Settled before the request, which needs the control height less the caption's band.
  m_bFolder = !picture.empty() && IsFolderEntry(system, picture);
  if (picture.empty()) {
    m_worker.Cancel();
    m_nGeneration = 0;
    SetOutcome(ThumbnailOutcome::kNoPicture);
    return;
  }
  RECT client = {};
  ::GetClientRect(Handle(), &client);
  ThumbnailRequest request;
  request.picture = picture;
  request.folderTurn = folderTurn;
  request.settings = m_settings;
  // A folder entry's picture leaves room for its caption below it.
  request.control = {client.right - client.left, client.bottom - client.top - (m_bFolder ? CaptionHeight() : 0)};
  request.monitor = m_monitor.width > 0 && m_monitor.height > 0
                        ? m_monitor
                        : ThumbnailSize{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  // The result comes as a posted message, handled after this returns, so the generation is stored
  // before Accept compares it. 0 means the request was not taken and no message will follow.
  m_nGeneration = m_worker.Request(request, Handle(), kThumbnailReadyMessage);
  SetOutcome(m_nGeneration != 0 ? ThumbnailOutcome::kLoading : ThumbnailOutcome::kUndecodable);
}

void CThumbnailView::Clear() {
  m_worker.Cancel();
  // Makes Accept drop a result that is already in the message queue.
  m_nGeneration = 0;
  m_strPicture.clear();
  m_strFolderPicture.clear();
  m_strCaption.clear();
  m_bitmap.Reset();
  SetOutcome(ThumbnailOutcome::kEmpty);
}

void CThumbnailView::FollowPage(UINT message, LPARAM lParam) {
  if (message != WM_WINDOWPOSCHANGED || lParam == 0) return;
  // ShowWindow and SetWindowPos both say a change of visibility here.
  const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
  // A plain move or resize carries neither flag and leaves the decoder as it is.
  if ((flags & SWP_SHOWWINDOW) != 0) {
    m_worker.KeepDecoderReady(true);
  } else if ((flags & SWP_HIDEWINDOW) != 0) {
    m_worker.KeepDecoderReady(false);
  }
}

void CThumbnailView::SetOutcome(ThumbnailOutcome outcome) {
  m_outcome = outcome;
  if (Handle() == nullptr) return;
  // For kShown the caption must already be stored when this runs.
  const std::wstring text = outcome == ThumbnailOutcome::kShown ? m_strCaption : win::LoadResourceTextW(ThumbnailText(outcome));
  ::SetWindowTextW(Handle(), text.c_str());
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void CThumbnailView::Accept(ThumbnailResult* posted) {
  // Owns the posted result from here on, so the early return frees a superseded one.
  std::unique_ptr<ThumbnailResult> result(posted);
  if (result == nullptr || result->generation != m_nGeneration || m_nGeneration == 0) return;  // superseded
  m_nGeneration = 0;
  m_layout = result->layout;
  m_bitmap = std::move(result->bitmap);
  m_strFolderPicture = result->folderPicture;
  m_strCaption = m_strFolderPicture.empty() ? std::wstring()
                                            : FolderThumbnailCaption(CResourceTexts(), m_bFirstPicture, m_strFolderPicture);
  SetOutcome(result->outcome);  // kShown always comes with its bitmap
}

void CThumbnailView::Paint(HDC dc) const {
  RECT client = {};
  ::GetClientRect(Handle(), &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_3DFACE));
  if (m_outcome == ThumbnailOutcome::kShown && m_bitmap) {
    // Declared before the selection, so the bitmap is selected out before this DC is deleted.
    win::UniqueMemoryDc memory(::CreateCompatibleDC(dc));
    if (!memory) return;
    const win::CScopedSelectObject selected(memory.Get(), m_bitmap.Get());
    ::BitBlt(dc, m_layout.frame.x, m_layout.frame.y, m_layout.frame.width, m_layout.frame.height, memory.Get(), 0,
             0, SRCCOPY);
    if (m_strCaption.empty()) return;
  }
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(Handle(), WM_GETFONT, 0, 0));
  const win::CScopedSelectObject selectedFont(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  if (m_outcome == ThumbnailOutcome::kShown) {
    // The folder entry's caption in its band below the picture: what the picture is, then its
    // file name on a line of its own, each cut with an ellipsis where the band is too narrow.
    const std::wstring name = CResourceTexts().Shown(FileNameOf(m_strFolderPicture));
    std::wstring what = m_strCaption;
    // Takes the file name off the caption's end, as it gets its own line; a caption that does not
    // end with it stays whole.
    if (what.size() >= name.size() && what.compare(what.size() - name.size(), name.size(), name) == 0) {
      what.resize(what.size() - name.size());
    }
    const int line = CaptionHeight() / 2;
    RECT band = client;
    band.top = client.bottom - 2 * line;
    band.bottom = band.top + line;
    ::InflateRect(&band, -2, 0);
    const std::wstring* lines[] = {&what, &name};
    for (const std::wstring* text : lines) {
      ::DrawTextW(dc, text->c_str(), -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      ::OffsetRect(&band, 0, line);
    }
    return;
  }
  const std::wstring text = win::LoadResourceTextW(ThumbnailText(m_outcome));
  if (text.empty()) return;
  // The text in the dialog's font, centred both ways.
  RECT measured = client;
  ::InflateRect(&measured, -4, 0);
  ::DrawTextW(dc, text.c_str(), -1, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  RECT placed = client;
  ::InflateRect(&placed, -4, 0);
  // The height includes wrapped lines: text 26 high in a client area 120 high is placed from 47 to
  // 73.
  const int height = measured.bottom - measured.top;
  placed.top = client.top + ((client.bottom - client.top) - height) / 2;
  placed.bottom = placed.top + height;
  ::DrawTextW(dc, text.c_str(), -1, &placed, DT_CENTER | DT_WORDBREAK);
}

int CThumbnailView::CaptionHeight() const {
  int height = 32;
  HDC dc = ::GetDC(Handle());
  if (dc != nullptr) {
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(Handle(), WM_GETFONT, 0, 0));
    {
      // The inner scope puts the old font back before the DC is released.
      const win::CScopedSelectObject selectedFont(dc, font);
      TEXTMETRICW metrics = {};
      if (::GetTextMetricsW(dc, &metrics)) height = 2 * (metrics.tmHeight + 2);  // two lines
    }
    ::ReleaseDC(Handle(), dc);
  }
  return height;
}

void CThumbnailView::Shutdown() {
  // Stop clears the worker's target window under its lock, so nothing is posted afterwards, even
  // by a thread that outlives the wait. Draining first could leave a later result unfreed.
  m_worker.Stop(kThumbnailStopWaitMs);
  if (Handle() == nullptr || !::IsWindow(Handle())) return;
  MSG message;
  while (::PeekMessageA(&message, Handle(), kThumbnailReadyMessage, kThumbnailReadyMessage, PM_REMOVE)) {
    delete reinterpret_cast<ThumbnailResult*>(message.lParam);
  }
}

LRESULT CThumbnailView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kThumbnailReadyMessage:
      Accept(reinterpret_cast<ThumbnailResult*>(lParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills every pixel
    case WM_PAINT: {
      const win::CPaintDc paint(Handle());
      if (paint.Get() != nullptr) Paint(paint.Get());
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wParam));
      return 0;
    // The window's last message, so posted results are freed while its handle can still be used to
    // fetch them.
    case WM_NCDESTROY:
      Shutdown();
      break;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace zel
