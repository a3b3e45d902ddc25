#include "setup/thumbnail_worker.h"

#include <objbase.h>
#include <process.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "picture/display_position.h"
#include "picture/bitmap_file.h"
#include "picture/isolated_plugin_decoder.h"
#include "picture/wallpaper_converter.h"
#include "schedule/folder_entry.h"
#include "schedule/period_number.h"
#include "schedule/picture_folder.h"
#include "setup/file_chooser.h"
#include "shared/unique_file.h"
#include "win/gdi_scope.h"
#include "win/scoped_com_init.h"
#include "win/unique_handle.h"
#include "win/win32_system.h"

namespace zel {

namespace {

// A worker dropped without Stop waits this long for its thread.
constexpr DWORD kWorkerStopWaitMs = 2000;

// A uniquely named file in the system's temporary folder, removed with this object.
class CTempFile {
 public:
  CTempFile() {
    char folder[MAX_PATH] = {};
    const DWORD length = ::GetTempPathA(sizeof folder, folder);
    char name[MAX_PATH] = {};
    if (length > 0 && length < sizeof folder && ::GetTempFileNameA(folder, "ZTN", 0, name) != 0) m_strPath = name;
  }
  ~CTempFile() {
    if (!m_strPath.empty()) ::DeleteFileA(m_strPath.c_str());
  }
  CTempFile(const CTempFile&) = delete;
  CTempFile& operator=(const CTempFile&) = delete;
  const std::string& Path() const { return m_strPath; }

 private:
  std::string m_strPath;
};

std::uint32_t Get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  const CUniqueFile owner(std::fopen(path.c_str(), "rb"));
  std::FILE* file = owner.Get();
  if (file == nullptr) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long length = ok ? std::ftell(file) : -1;
  ok = length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes->resize(static_cast<std::size_t>(length));
    ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
  }
  return ok;
}

// Scales the converted bitmap file into a bitmap of the frame. The converter wrote the file, so
// its header agrees with its pixels; only the sizes the drawing needs are checked again here.
bool ScaleIntoFrame(const std::vector<std::uint8_t>& file, const ThumbnailRequest& request, ThumbnailResult* result) {
  constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
  if (file.size() < kFileHeader + kInfoHeader) return false;
  const std::uint32_t pixelOffset = Get32(file, 10);
  if (pixelOffset < kFileHeader + kInfoHeader || pixelOffset >= file.size()) return false;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(file.data() + kFileHeader);
  const LONG width = info->bmiHeader.biWidth;
  const LONG height = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
  if (width <= 0 || height <= 0) return false;
  if (info->bmiHeader.biCompression == BI_RGB) {
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * info->bmiHeader.biBitCount + 31) / 32 * 4;
    if (stride * static_cast<std::uint64_t>(height) > file.size() - pixelOffset) return false;
  }

  result->layout = LayoutThumbnail(request.settings.position, {static_cast<int>(width), static_cast<int>(height)},
                                   request.monitor, request.control);
  const ThumbnailRect& frame = result->layout.frame;
  const ThumbnailRect& source = result->layout.source;
  const ThumbnailRect& target = result->layout.picture;

  BITMAPINFO frameInfo = {};
  frameInfo.bmiHeader.biSize = sizeof frameInfo.bmiHeader;
  frameInfo.bmiHeader.biWidth = frame.width;
  frameInfo.bmiHeader.biHeight = -frame.height;  // top-down
  frameInfo.bmiHeader.biPlanes = 1;
  frameInfo.bmiHeader.biBitCount = 32;
  frameInfo.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  win::UniqueGdiObject bitmap(::CreateDIBSection(nullptr, &frameInfo, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return false;

  win::UniqueMemoryDc memory(::CreateCompatibleDC(nullptr));
  if (!memory) return false;
  int drawn = 0;
  {
    // The bitmap is selected out again before it leaves with the result.
    const win::CScopedSelectObject selected(memory.Get(), bitmap.Get());
    ::PatBlt(memory.Get(), 0, 0, frame.width, frame.height, BLACKNESS);
    ::SetStretchBltMode(memory.Get(), HALFTONE);
    ::SetBrushOrgEx(memory.Get(), 0, 0, nullptr);
    // A bottom-up bitmap counts its source rows from the bottom; the cut is centred, so the same
    // offset serves both ways up to a row.
    drawn = ::StretchDIBits(memory.Get(), target.x, target.y, target.width, target.height, source.x, source.y,
                            source.width, source.height, file.data() + pixelOffset, info, DIB_RGB_COLORS, SRCCOPY);
    ::GdiFlush();
  }
  if (drawn == 0 || drawn == static_cast<int>(GDI_ERROR)) return false;
  result->bitmap = std::move(bitmap);
  return true;
}

ThumbnailOutcome Produce(const ThumbnailRequest& request, ISystem& system, IPictureDecoder& decoder,
                         ThumbnailResult* result) {
  if (request.picture.empty()) return ThumbnailOutcome::kNoPicture;
  CWallpaperConverter converter(system, decoder);

  // A folder entry shows one of its pictures, listed as the changer lists the folder.
  std::string wanted = request.picture;
  if (IsFolderEntry(system, wanted)) {
    const PictureFolder listed = ListPictureFolder(system, wanted, EditorPicturePatterns(request.settings.pluginFolder));
    if (listed.outcome != FolderListing::kListed) return ThumbnailOutcome::kMissing;
    if (listed.pictures.Empty()) return ThumbnailOutcome::kFolderEmpty;
    wanted = listed.pictures.At(TurnOf(request.folderTurn, listed.pictures.Size()));
    result->folderPicture = wanted;
  }

  // The file the changer would show for this name, without a base wallpaper to stand in.
  const std::optional<std::string> found = converter.ResolvePicture(wanted, std::string());
  if (!found) return ThumbnailOutcome::kMissing;
  const std::string& picture = *found;

  CTempFile converted;
  if (converted.Path().empty()) return ThumbnailOutcome::kUndecodable;
  converter.SetTempPath(converted.Path());
  const DisplayRow row = DisplayRowFor(request.settings.position);
  if (CWallpaperConverter::IsBitmapFile(picture)) {
    if (!converter.ConvertBitmap(picture, row.doubling, row.mirrorFirst, request.settings.brightness)) {
      return ThumbnailOutcome::kUndecodable;
    }
  } else {
    // The plug-in's blocks are converted where they are, as the changer converts them: no
    // bitmap file of the whole decoded picture is written and read again.
    const auto convert = [&](SourceBitmap& source) {
      return converter.ConvertSource(source, row.doubling, row.mirrorFirst, request.settings.brightness);
    };
    if (converter.DecodeWithPlugin(picture, request.settings.pluginFolder, convert) != PluginDecode::kWritten) {
      return ThumbnailOutcome::kUndecodable;
    }
  }
  std::vector<std::uint8_t> file;
  if (!ReadWholeFile(converted.Path(), &file)) return ThumbnailOutcome::kUndecodable;
  return ScaleIntoFrame(file, request, result) ? ThumbnailOutcome::kShown : ThumbnailOutcome::kUndecodable;
}

class CLock {
 public:
  explicit CLock(CRITICAL_SECTION& section) : m_section(section) { ::EnterCriticalSection(&m_section); }
  ~CLock() { ::LeaveCriticalSection(&m_section); }
  CLock(const CLock&) = delete;
  CLock& operator=(const CLock&) = delete;

 private:
  CRITICAL_SECTION& m_section;
};

// The thumbnails' plug-in decoder. This thread has no window: it only waits for the decoder
// process. A plug-in is asked for its preview first (a camera's embedded thumbnail comes at
// once), the picture itself otherwise.
std::unique_ptr<CIsolatedPluginDecoder> ThumbnailDecoder(ISystem& system, const std::function<bool()>& abandon) {
  return std::make_unique<CIsolatedPluginDecoder>(system, CIsolatedPluginDecoder::DecoderProgramPath(),
                                                  DecoderWait{false, abandon}, PictureWanted::kPreview);
}

std::unique_ptr<ThumbnailResult> MakeThumbnailWith(const ThumbnailRequest& request, ISystem& system,
                                                   IPictureDecoder& decoder) {
  auto result = std::make_unique<ThumbnailResult>();
  try {
    result->outcome = Produce(request, system, decoder, result.get());
  } catch (...) {  // out of memory for a huge picture
    result->outcome = ThumbnailOutcome::kUndecodable;
  }
  if (result->outcome != ThumbnailOutcome::kShown) {
    result->bitmap.Reset();
    result->folderPicture.clear();
  }
  return result;
}

}  // namespace

std::unique_ptr<ThumbnailResult> MakeThumbnail(const ThumbnailRequest& request,
                                               const std::function<bool()>& abandon) {
  win::CWin32System system;  // this thread's own: the dialog thread's is not shared
  const std::unique_ptr<CIsolatedPluginDecoder> decoder = ThumbnailDecoder(system, abandon);
  return MakeThumbnailWith(request, system, *decoder);
}

// What the view and the thread share. The thread holds its own reference, so a thread that
// outlives a stopped worker still finds it.
struct CThumbnailWorker::State {
  State() : wake(::CreateEventA(nullptr, FALSE, FALSE, nullptr)) { ::InitializeCriticalSection(&lock); }
  ~State() { ::DeleteCriticalSection(&lock); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  CRITICAL_SECTION lock;
  win::UniqueKernelHandle wake;  // set when there is a request or the thread is to end
  // Below under lock.
  bool quit = false;
  bool pending = false;
  bool keepReady = true;      // a decoder process is started ahead for the next request
  bool prepareNow = false;    // one is to be started now, before any request
  bool releaseReady = false;  // the waiting one is to be ended
  ThumbnailRequest request;
  unsigned generation = 0;  // of the newest request
  HWND window = nullptr;
  UINT message = 0;
};

CThumbnailWorker::CThumbnailWorker() : m_state(std::make_shared<State>()) {}

CThumbnailWorker::~CThumbnailWorker() { Stop(kWorkerStopWaitMs); }

unsigned CThumbnailWorker::Request(const ThumbnailRequest& request, HWND window, UINT message) {
  if (!m_state->wake) return 0;
  unsigned generation = 0;
  {
    CLock lock(m_state->lock);
    if (m_state->quit) return 0;
    m_state->request = request;
    m_state->pending = true;
    generation = ++m_state->generation;
    if (generation == 0) generation = ++m_state->generation;  // 0 stands for "none"
    m_state->window = window;
    m_state->message = message;
  }
  if (!StartThread()) {
    CLock lock(m_state->lock);
    m_state->pending = false;
    return 0;
  }
  ::SetEvent(m_state->wake.Get());
  return generation;
}

bool CThumbnailWorker::StartThread() {
  if (m_thread) return true;
  auto* reference = new std::shared_ptr<State>(m_state);
  const std::uintptr_t thread = ::_beginthreadex(nullptr, 0, &CThumbnailWorker::Run, reference, 0, nullptr);
  if (thread == 0) {
    delete reference;
    return false;
  }
  m_thread.Reset(reinterpret_cast<HANDLE>(thread));
  return true;
}

void CThumbnailWorker::KeepDecoderReady(bool ready) {
  if (!m_state->wake) return;
  {
    CLock lock(m_state->lock);
    if (m_state->quit) return;
    m_state->keepReady = ready;
    if (ready) {
      m_state->prepareNow = true;
    } else {
      m_state->releaseReady = true;
    }
  }
  // A thread not yet started holds no process to end; one to be kept ready starts it now.
  if (!m_thread && (!ready || !StartThread())) return;
  ::SetEvent(m_state->wake.Get());
}

void CThumbnailWorker::Cancel() {
  CLock lock(m_state->lock);
  m_state->pending = false;
  ++m_state->generation;
}

void CThumbnailWorker::Stop(DWORD waitMs) {
  {
    CLock lock(m_state->lock);
    m_state->quit = true;
    m_state->pending = false;
    m_state->window = nullptr;
  }
  if (m_state->wake) ::SetEvent(m_state->wake.Get());
  if (m_thread) ::WaitForSingleObject(m_thread.Get(), waitMs);
  m_thread.Reset();
}

unsigned __stdcall CThumbnailWorker::Run(void* argument) {
  std::unique_ptr<std::shared_ptr<State>> reference(static_cast<std::shared_ptr<State>*>(argument));
  State& state = **reference;
  // The dialog's thread comes first when both want the processor.
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
  // Plug-ins that decode through COM find it set up on this thread.
  const win::CScopedComInit com;
  win::CWin32System system;  // this thread's own: the dialog thread's is not shared
  // A decode is given up when the worker stops or a newer request supersedes the one it is for.
  unsigned current = 0;
  const std::function<bool()> abandon = [&state, &current] {
    CLock lock(state.lock);
    return state.quit || state.generation != current;
  };
  std::unique_ptr<CIsolatedPluginDecoder> decoder = ThumbnailDecoder(system, abandon);
  for (;;) {
    ::WaitForSingleObject(state.wake.Get(), INFINITE);
    ThumbnailRequest request;
    unsigned generation = 0;
    bool pending = false, keepReady = false, prepareNow = false, releaseReady = false;
    {
      CLock lock(state.lock);
      if (state.quit) break;
      pending = state.pending;
      keepReady = state.keepReady;
      prepareNow = state.prepareNow;
      releaseReady = state.releaseReady;
      state.prepareNow = false;
      state.releaseReady = false;
      if (pending) {
        request = state.request;
        generation = state.generation;
        state.pending = false;
      }
    }
    if (releaseReady) {
      decoder.reset();  // ends the process it kept waiting
      decoder = ThumbnailDecoder(system, abandon);
    }
    if (pending) {
      current = generation;
      std::unique_ptr<ThumbnailResult> result = MakeThumbnailWith(request, system, *decoder);
      result->generation = generation;
      CLock lock(state.lock);
      if (state.quit) break;
      if (generation == state.generation && state.window != nullptr &&
          ::PostMessageA(state.window, state.message, 0, reinterpret_cast<LPARAM>(result.get())) != FALSE) {
        result.release();  // the window's now
      }
      keepReady = state.keepReady;  // it may have changed during the decode
    }
    // The next picture's decoder process starts now, where none waits yet: as the page opens,
    // and after a picture a plug-in decoded (not after a crash, a time-out or a decode given up),
    // so that the next row of such pictures does not wait for a process to start. It ends with
    // this thread, or when the page no longer wants one.
    const bool decoded = pending && decoder->LastOutcome() == IsolatedDecode::kDecoded;
    if (keepReady && (prepareNow || decoded)) decoder->Prepare();
  }
  return 0;
}

}  // namespace zel
