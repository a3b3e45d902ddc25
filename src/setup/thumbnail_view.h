// A thumbnail of a picture in a dialog: a static control taken over to show the picture scaled to
// fit it, as the settings would put it on the desktop (brightness, mirror doubling, the display
// position's proportions). The picture is made on the view's own worker thread, so a large one
// never stalls the dialog; meanwhile, and when it cannot be shown, the view shows a text instead,
// which is also its window text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "setup/thumbnail_layout.h"
#include "setup/thumbnail_settings.h"
#include "setup/thumbnail_worker.h"
#include "win/controls.h"
#include "win/unique_handle.h"

namespace zel {

// The message that brings a finished thumbnail to the view's window (lParam: ThumbnailResult*).
constexpr UINT kThumbnailReadyMessage = WM_APP + 0x54;
// How long closing the view waits for a decode under way.
constexpr DWORD kThumbnailStopWaitMs = 2000;

class CThumbnailView : public win::CSubclassedControl {
 public:
  CThumbnailView() = default;
  ~CThumbnailView() override;

  // Takes over the static control with this id; it starts empty.
  bool Attach(HWND dialog, int id);

  void SetSettings(const ThumbnailSettings& settings) { m_settings = settings; }
  // The monitor whose shape the picture is laid out for; the primary monitor's until it is set.
  // Set it before the first picture.
  void SetMonitorSize(ThumbnailSize monitor) { m_monitor = monitor; }
  const ThumbnailSettings& Settings() const { return m_settings; }

  // Shows the picture at path, made anew unless it is the one shown or being made; an empty path
  // says the row names no picture. A folder entry shows its picture for folderTurn (its place in
  // the folder's order is folderTurn modulo the folder's count) and names it in a caption below
  // it, which is then the window's text: the folder's first picture (firstPicture, a loop entry)
  // or the one the row shows now.
  void ShowPicture(const std::string& picture, std::int64_t folderTurn = 0, bool firstPicture = true);
  // Shows nothing.
  void Clear();

  // Keeps a decoder process started for the view's next picture (true) or ends it and keeps none
  // (false); see CThumbnailWorker::KeepDecoderReady. The preview keeps one from its start.
  void KeepDecoderReady(bool ready) { m_worker.KeepDecoderReady(ready); }
  // Given each message of the page that holds the view: the page's decoder process is kept ready
  // while the page is shown and ended when it is hidden, so that of a dialog's pages only the one
  // shown holds one; it ends with the view in any case.
  void FollowPage(UINT message, LPARAM lParam);

  ThumbnailOutcome Outcome() const { return m_outcome; }
  const std::string& Picture() const { return m_strPicture; }
  // The full path of the folder entry's picture shown; empty for a picture entry.
  const std::string& FolderPicture() const { return m_strFolderPicture; }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetOutcome(ThumbnailOutcome outcome);
  void Accept(ThumbnailResult* result);
  void Paint(HDC dc) const;
  // The height of the caption's band below a folder entry's picture (two lines), in pixels.
  int CaptionHeight() const;
  // Stops the worker and frees the results already posted.
  void Shutdown();

  CThumbnailWorker m_worker;
  ThumbnailSettings m_settings;
  ThumbnailSize m_monitor;  // 0 by 0: the primary monitor
  std::string m_strPicture;
  std::int64_t m_nFolderTurn = 0;
  bool m_bFirstPicture = true;
  bool m_bFolder = false;        // the picture asked for is a folder entry
  std::string m_strFolderPicture;
  std::wstring m_strCaption;     // names the folder entry's picture shown
  unsigned m_nGeneration = 0;
  ThumbnailOutcome m_outcome = ThumbnailOutcome::kEmpty;
  ThumbnailLayout m_layout;
  win::UniqueGdiObject m_bitmap;
};

}  // namespace zel
