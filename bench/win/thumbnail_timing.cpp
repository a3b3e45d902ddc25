// thumbnail_timing.exe CAMERA PLAIN SMALL [RUNS]: how long the editor's thumbnail of a camera photo
// takes under Wine, against the full decode of the same photo measured in the same run. Prints
// figures; checks nothing. CAMERA is a large JPEG with an embedded Exif thumbnail, PLAIN the same
// photo without one, SMALL a JPEG of the thumbnail's size (Windows paths; tools/bench-thumbnail.sh
// makes them with ImageMagick).
//  - The reference: the bundled zel_wic.spi's GetPicture of CAMERA, called in this process (the
//    plug-in's whole decode of the photo).
//  - The editor's thumbnail of CAMERA through a list page's worker (CThumbnailWorker: the decoder
//    process, the plug-in's GetPreview, the conversion and the scaling into the frame, posted to
//    a window), as a ratio to the reference (goal: at most 0.10 each): the page's first
//    thumbnail, whose decoder process the worker started as the page opened (half a second
//    before the first row is chosen), and a later one, whose process the worker started after
//    the thumbnail before (half a second before it is asked for, as a user moves to the next
//    row). Beside them, a first thumbnail asked for without a process started ahead (its
//    process starts with it): what a page's first thumbnail cost before the page started one.
//  - Where the thumbnail's time goes: the plug-in's GetPreview of CAMERA in this process, and the
//    editor's thumbnail of SMALL, which is mostly the decoder process's start and end.
//  - The editor's thumbnail of PLAIN, which has no preview to give: what every photo cost before.
// Each figure is the median of RUNS (default 5) wall-clock times, all measured in turn.
#include "win/windows_api.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setup/thumbnail_worker.h"
#include "win/susie_interface.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

using susie::GetPictureProc;
using susie::IsSupportedProc;

double NowMs() {
  LARGE_INTEGER frequency, counter;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

int WINAPI KeepGoing(int, int, LONG) { return 0; }

constexpr UINT kResultMessage = WM_APP + 1;
std::unique_ptr<ThumbnailResult> g_posted;  // the worker's last result, taken by the window

LRESULT CALLBACK ResultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kResultMessage) {
    g_posted.reset(reinterpret_cast<ThumbnailResult*>(lParam));
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

// A message-only window that receives the worker's results.
HWND MakeResultWindow() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = ResultWindowProc;
  windowClass.hInstance = ::GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "ZelThumbnailTiming";
  ::RegisterClassA(&windowClass);
  return ::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
}

// Asks the worker for the thumbnail and runs this thread's messages until it has come; the time
// it took, or a negative value when it was not shown.
double TimeWorkerThumbnail(CThumbnailWorker& worker, const ThumbnailRequest& request, HWND window) {
  g_posted.reset();
  const double begun = NowMs();
  if (worker.Request(request, window, kResultMessage) == 0) return -1;
  MSG msg;
  while (g_posted == nullptr && ::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
  const double ms = NowMs() - begun;
  return g_posted != nullptr && g_posted->outcome == ThumbnailOutcome::kShown ? ms : -1;
}

// Runs this thread's messages for ms milliseconds.
void PumpFor(DWORD ms) {
  const DWORD begun = ::GetTickCount();
  while (::GetTickCount() - begun < ms) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  }
}

// The plug-in's GetPicture of the picture, with the blocks freed after it; false when it failed.
bool DecodeWithGetPicture(GetPictureProc getPicture, const std::string& picture, int* width, int* height) {
  std::vector<char> path(picture.begin(), picture.end());
  path.push_back('\0');
  HLOCAL info = nullptr, pixels = nullptr;
  if (getPicture(path.data(), 0, 0, &info, &pixels, KeepGoing, 0) != 0) return false;
  win::UniqueLocalMemory infoOwner(info), pixelOwner(pixels);
  const win::CLocalLockGuard lock(info);
  if (lock.Data() == nullptr) return false;
  const auto* header = static_cast<const BITMAPINFOHEADER*>(lock.Data());
  *width = header->biWidth;
  *height = header->biHeight;
  return pixelOwner.IsValid();
}

int Run(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: thumbnail_timing CAMERA PLAIN SMALL [RUNS]\n");
    return 2;
  }
  const std::string camera = argv[1], plain = argv[2], small = argv[3];
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
  const std::string pluginFolder = ProgramFolder() + "plugins\\";

  win::UniqueModule plugin(::LoadLibraryA((pluginFolder + "zel_wic.spi").c_str()));
  if (!plugin) {
    std::fprintf(stderr, "thumbnail_timing: cannot load %szel_wic.spi\n", pluginFolder.c_str());
    return 1;
  }
  const auto getPicture =
      reinterpret_cast<GetPictureProc>(reinterpret_cast<void (*)()>(::GetProcAddress(plugin.Get(), "GetPicture")));
  const auto getPreview =
      reinterpret_cast<GetPictureProc>(reinterpret_cast<void (*)()>(::GetProcAddress(plugin.Get(), "GetPreview")));
  if (getPicture == nullptr || getPreview == nullptr) return 1;

  ThumbnailRequest request;
  request.settings.pluginFolder = pluginFolder;
  request.settings.brightness = 100;
  request.settings.position = 2;  // stretched, the default row
  request.control = {192, 144};   // about a list page's view
  request.monitor = {1024, 768};

  const HWND window = MakeResultWindow();
  if (window == nullptr) return 1;
  std::vector<double> decode, pluginPreview, opened, preview, warmPreview, smallPicture, full;
  int width = 0, height = 0, previewWidth = 0, previewHeight = 0;
  for (int run = 0; run < runs; ++run) {
    double begun = NowMs();
    if (!DecodeWithGetPicture(getPicture, camera, &width, &height)) {
      std::fprintf(stderr, "thumbnail_timing: GetPicture failed on %s\n", camera.c_str());
      return 1;
    }
    decode.push_back(NowMs() - begun);
    begun = NowMs();
    if (!DecodeWithGetPicture(getPreview, camera, &previewWidth, &previewHeight)) {
      std::fprintf(stderr, "thumbnail_timing: GetPreview failed on %s\n", camera.c_str());
      return 1;
    }
    pluginPreview.push_back(NowMs() - begun);
    request.picture = camera;
    {
      // A page's worker as the page opens: its decoder process starts now, the first row is
      // chosen half a second later, and the next row half a second after its thumbnail.
      CThumbnailWorker worker;
      worker.KeepDecoderReady(true);
      PumpFor(500);
      const double first = TimeWorkerThumbnail(worker, request, window);
      PumpFor(500);
      const double later = TimeWorkerThumbnail(worker, request, window);
      worker.Stop(5000);
      g_posted.reset();
      if (first < 0 || later < 0) {
        std::fprintf(stderr, "thumbnail_timing: the worker showed no thumbnail of %s\n", camera.c_str());
        return 1;
      }
      opened.push_back(first);
      warmPreview.push_back(later);
    }
    {
      // A worker asked at once, no process started ahead: the first thumbnail's process starts with it.
      CThumbnailWorker worker;
      const double first = TimeWorkerThumbnail(worker, request, window);
      worker.Stop(5000);
      g_posted.reset();
      if (first < 0) {
        std::fprintf(stderr, "thumbnail_timing: the worker showed no thumbnail of %s\n", camera.c_str());
        return 1;
      }
      preview.push_back(first);
    }
    for (const std::string* picture : {&small, &plain}) {
      request.picture = *picture;
      begun = NowMs();
      const std::unique_ptr<ThumbnailResult> result = MakeThumbnail(request);
      const double ms = NowMs() - begun;
      if (result->outcome != ThumbnailOutcome::kShown) {
        std::fprintf(stderr, "thumbnail_timing: no thumbnail of %s\n", picture->c_str());
        return 1;
      }
      (picture == &small ? smallPicture : full).push_back(ms);
    }
  }
  plugin.Reset();

  const double reference = Median(decode), withPreview = Median(preview), withoutPreview = Median(full);
  const double pluginPart = Median(pluginPreview), smallPart = Median(smallPicture), later = Median(warmPreview);
  const double first = Median(opened);
  std::printf("Thumbnail of a %d x %d camera photo (embedded thumbnail %d x %d) in the editor, median of %d runs "
              "(wall clock):\n",
              width, height, previewWidth, previewHeight, runs);
  // One figure: its label, its time and its ratio to the reference, with the goal where it has one.
  const auto line = [reference](const std::string& label, double ms, bool goal) {
    std::printf("  %-76s %8.1f ms   %.3f of the reference%s\n", label.c_str(), ms, ms / reference,
                goal ? " (goal <= 0.10)" : "");
  };
  std::printf("  %-76s %8.1f ms\n", "reference: zel_wic.spi's GetPicture of the photo, in process", reference);
  std::printf("  editor's thumbnail of the photo (its embedded thumbnail):\n");
  line("  a page's first thumbnail (decoder process started as the page opened)", first, true);
  line("  a page's later thumbnail (decoder process started after the one before)", later, true);
  line("  a first thumbnail, no decoder process started ahead (a page before)", withPreview, false);
  line("  of which zel_wic.spi's GetPreview, in process", pluginPart, false);
  line("  a " + std::to_string(previewWidth) + " x " + std::to_string(previewHeight) +
           " JPEG's first thumbnail, no process ahead (its start and end)",
       smallPart, false);
  line("editor's thumbnail of the same photo without an embedded one", withoutPreview, false);
  std::printf("  a later embedded thumbnail's time against the photo without one  %.3f\n", later / withoutPreview);
  return 0;
}

}  // namespace
}  // namespace zel

int main(int argc, char** argv) {
  // The plug-in and the thumbnail's decoder process find COM set up, as on the editor's threads.
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int result = zel::Run(argc, argv);
  ::CoUninitialize();
  return result;
}
