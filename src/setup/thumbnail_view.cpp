#include "setup/thumbnail_view.h"

#include <memory>

#include "win/gdi_scope.h"
#include "win/resource_text.h"

namespace zel {

CThumbnailView::~CThumbnailView() { Shutdown(); }

bool CThumbnailView::Attach(HWND dialog, int id) {
  if (!Subclass(dialog, id)) return false;
  SetOutcome(ThumbnailOutcome::kEmpty);
  return true;
}

void CThumbnailView::ShowPicture(const std::string& picture) {
  if (Handle() == nullptr) return;
  if (picture == m_strPicture && m_outcome != ThumbnailOutcome::kEmpty) return;
  m_strPicture = picture;
  m_bitmap.Reset();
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
  request.settings = m_settings;
  request.control = {client.right - client.left, client.bottom - client.top};
  request.monitor = m_monitor.width > 0 && m_monitor.height > 0
                        ? m_monitor
                        : ThumbnailSize{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  m_nGeneration = m_worker.Request(request, Handle(), kThumbnailReadyMessage);
  SetOutcome(m_nGeneration != 0 ? ThumbnailOutcome::kLoading : ThumbnailOutcome::kUndecodable);
}

void CThumbnailView::Clear() {
  m_worker.Cancel();
  m_nGeneration = 0;
  m_strPicture.clear();
  m_bitmap.Reset();
  SetOutcome(ThumbnailOutcome::kEmpty);
}

void CThumbnailView::FollowPage(UINT message, LPARAM lParam) {
  if (message != WM_WINDOWPOSCHANGED || lParam == 0) return;
  // ShowWindow and SetWindowPos both say a change of visibility here.
  const UINT flags = reinterpret_cast<const WINDOWPOS*>(lParam)->flags;
  if ((flags & SWP_SHOWWINDOW) != 0) {
    m_worker.KeepDecoderReady(true);
  } else if ((flags & SWP_HIDEWINDOW) != 0) {
    m_worker.KeepDecoderReady(false);
  }
}

void CThumbnailView::SetOutcome(ThumbnailOutcome outcome) {
  m_outcome = outcome;
  if (Handle() == nullptr) return;
  ::SetWindowTextW(Handle(), win::LoadResourceTextW(ThumbnailText(outcome)).c_str());
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

void CThumbnailView::Accept(ThumbnailResult* posted) {
  std::unique_ptr<ThumbnailResult> result(posted);
  if (result == nullptr || result->generation != m_nGeneration || m_nGeneration == 0) return;  // superseded
  m_nGeneration = 0;
  m_layout = result->layout;
  m_bitmap = std::move(result->bitmap);
  SetOutcome(result->outcome);  // kShown always comes with its bitmap
}

void CThumbnailView::Paint(HDC dc) const {
  RECT client = {};
  ::GetClientRect(Handle(), &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_3DFACE));
  if (m_outcome == ThumbnailOutcome::kShown && m_bitmap) {
    win::UniqueMemoryDc memory(::CreateCompatibleDC(dc));
    if (!memory) return;
    const win::CScopedSelectObject selected(memory.Get(), m_bitmap.Get());
    ::BitBlt(dc, m_layout.frame.x, m_layout.frame.y, m_layout.frame.width, m_layout.frame.height, memory.Get(), 0,
             0, SRCCOPY);
    return;
  }
  const std::wstring text = win::LoadResourceTextW(ThumbnailText(m_outcome));
  if (text.empty()) return;
  // The text in the dialog's font, centred both ways.
  HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(Handle(), WM_GETFONT, 0, 0));
  const win::CScopedSelectObject selectedFont(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  RECT measured = client;
  ::InflateRect(&measured, -4, 0);
  ::DrawTextW(dc, text.c_str(), -1, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  RECT placed = client;
  ::InflateRect(&placed, -4, 0);
  const int height = measured.bottom - measured.top;
  placed.top = client.top + ((client.bottom - client.top) - height) / 2;
  placed.bottom = placed.top + height;
  ::DrawTextW(dc, text.c_str(), -1, &placed, DT_CENTER | DT_WORDBREAK);
}

void CThumbnailView::Shutdown() {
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
    case WM_NCDESTROY:
      Shutdown();
      break;
    default:
      break;
  }
  return Default(message, wParam, lParam);
}

}  // namespace zel
