// The thumbnails' decoding thread. A picture is resolved on disk as the changer does it, decoded by
// the plug-ins of the plug-in folder when it is no bitmap (each asked for its preview first, such as
// a photo's embedded thumbnail, then for the picture itself), converted with the settings' brightness
// and mirror doubling, and scaled into a small bitmap of the thumbnail's frame. Every file this
// makes is a uniquely named temporary file in the system's temporary folder, removed when done:
// the work folder, where a running changer keeps its own bitmaps, is never touched.
#pragma once

#include "win/windows_api.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "setup/thumbnail_layout.h"
#include "setup/thumbnail_settings.h"
#include "win/unique_handle.h"

namespace zel {

struct ThumbnailRequest {
  std::string picture;  // a picture, or a folder entry
  // A folder entry's picture: its place in the folder's order is this turn number modulo the
  // folder's number of pictures (0, the first, for a loop entry; a timed row's period number).
  std::int64_t folderTurn = 0;
  ThumbnailSettings settings;
  ThumbnailSize control;  // the view's client area
  ThumbnailSize monitor;  // the monitor the picture goes on (the primary unless told)
};

// A finished thumbnail. With kShown, bitmap is a DIB section of the frame's size holding the
// picture as it lies in the frame.
struct ThumbnailResult {
  unsigned generation = 0;
  ThumbnailOutcome outcome = ThumbnailOutcome::kUndecodable;
  ThumbnailLayout layout;
  win::UniqueGdiObject bitmap;
  // For a folder entry, the full path of its picture that was made (empty for a picture entry,
  // and when the folder held none).
  std::string folderPicture;
};

// Makes the thumbnail of one request on the calling thread (it may take seconds). A picture that
// needs a plug-in is decoded in a decoder process, waited for at most its time limit; abandon,
// asked while it waits, gives the decode up (the picture then cannot be shown).
std::unique_ptr<ThumbnailResult> MakeThumbnail(const ThumbnailRequest& request,
                                               const std::function<bool()>& abandon = {});

// One thread that makes thumbnails one at a time, started at the first request (or when a decoder
// is to be kept ready). Only the newest request counts: one asked for while another is made
// replaces any still waiting, and the result of one that was superseded is dropped. A finished
// result is posted to the requesting window as message with the result's address in lParam; the
// window takes ownership of it. After each picture a plug-in decoded the thread starts the next
// decode's process ahead (it waits for its request), unless told to keep none.
class CThumbnailWorker {
 public:
  CThumbnailWorker();
  ~CThumbnailWorker();
  CThumbnailWorker(const CThumbnailWorker&) = delete;
  CThumbnailWorker& operator=(const CThumbnailWorker&) = delete;

  // Queues the request; its generation number, which the posted result carries. 0 when the
  // thread cannot be started (nothing will be posted then).
  unsigned Request(const ThumbnailRequest& request, HWND window, UINT message);
  // Drops the waiting request and the result of the one being made.
  void Cancel();
  // true: starts the thread where it has not started and has it start a decoder process now,
  // before any request, so that the first picture a plug-in decodes does not wait for a process
  // to start (a page or the preview opening); one is started again after each picture a plug-in
  // decoded.
  // false: ends the process waiting for a request and keeps none until told true again (a page
  // hidden: only the page shown holds one). Neither waits; nothing is posted for either.
  void KeepDecoderReady(bool ready);
  // Ends the thread: nothing is posted after this returns. A decode under way is given up and its
  // decoder process ended; waits at most waitMs for the thread, which then finishes on its own
  // and drops its result.
  void Stop(DWORD waitMs);

 private:
  struct State;
  static unsigned __stdcall Run(void* argument);
  // Starts the thread where it has not started; false when it cannot be started.
  bool StartThread();

  std::shared_ptr<State> m_state;
  win::UniqueKernelHandle m_thread;
};

}  // namespace zel
