// The CPU per change of the big JPEG filled to the screen (position 9) through the bundled
// zel_wic.spi, against the plug-in's GetPicture on it measured in this process, and the ratio of
// the changer's own work to it (goal: at most 0.25); and beside that GetPicture, the plug-in's
// GetPictureInfo on the JPEG and its first GetPluginInfo call after a load past the fixed texts,
// which gathers the installed imaging decoders (goal: at most 0.1x GetPicture), with the time of a
// later call.
//
// The changer's own work on a change is its CPU time per change less the plug-in's GetPicture.
// GetPicture is measured here, in this process: zel_wic.spi loaded once, then the big JPEG
// decoded from its file several times, the CPU time of this process around each call (the mean;
// the blocks are freed after each). The changer runs position 9 (Fill, rendered at the screen's
// size by the changer) on both paths, in turn:
//  - in-process (no decoder program): the changer's CPU per change holds the decode, so its own
//    work is that less GetPicture's;
//  - isolated (ZEL_decode.exe): the changer's CPU per change is its own work (the blocks copied
//    out of the decoder process, rendered and written, the desktop values); the decoder process's
//    CPU, followed while it runs, holds GetPicture and its own start and end.
// CPU times come from /proc/<pid>/stat, exited threads included, in 10 ms steps: the mean over
// kFillChanges changes. The Wine server's share is not counted on either side.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "picture/picture_renderer.h"
#include "picture/worker_threads.h"
#include "support/changer_bench.h"
#include "win/susie_interface.h"

namespace zel::bench {
namespace {

constexpr int kFillChanges = 8;
constexpr int kGetPictureRuns = 5;

// What the renderer alone costs here on a decoded picture: Fill to the screen, on the threads
// CWorkerThreads offers and on one.
struct RenderAlone {
  double cpuMs = -1, wallMs = -1;  // on the threads offered
  double oneThreadCpuMs = -1, oneThreadWallMs = -1;
};

// The plug-in's calls timed in this process, by this process's own CPU time from Linux
// (ProcessStatCpuSeconds: the renderer's ended worker threads included).
class CPluginTimer {
 public:
  explicit CPluginTimer(std::string plugin) : m_strPlugin(std::move(plugin)), m_nOwnId(OwnLinuxProcessId()) {}

  // This process's CPU seconds so far; -1 when not readable.
  double OwnCpuSeconds() const { return m_nOwnId != 0 ? ProcessStatCpuSeconds(m_nOwnId) : -1; }

  // The mean CPU milliseconds of the plug-in's GetPicture on picture; -1 when it failed. The
  // renderer is timed on the last decode's blocks.
  double GetPictureCpuMs(const std::string& picture, double* wallMs, RenderAlone* alone) const {
    using GetPictureProc = int(WINAPI*)(LPSTR, LONG, unsigned int, HLOCAL*, HLOCAL*, FARPROC, LONG);
    win::UniqueModule module(::LoadLibraryA(m_strPlugin.c_str()));
    if (!module) return -1;
    const auto getPicture = reinterpret_cast<GetPictureProc>(
        reinterpret_cast<void (*)()>(::GetProcAddress(module.Get(), "GetPicture")));
    double cpu = 0, wall = 0;
    bool ok = getPicture != nullptr;
    ok = ok && OwnCpuSeconds() >= 0;
    for (int i = 0; ok && i < kGetPictureRuns; ++i) {
      std::string path = picture;
      HLOCAL info = nullptr, pixels = nullptr;
      const double cpuBefore = OwnCpuSeconds();
      const double begun = NowMs();
      ok = getPicture(&path[0], 0, 0, &info, &pixels, nullptr, 0) == 0 && info != nullptr && pixels != nullptr;
      wall += NowMs() - begun;
      cpu += OwnCpuSeconds() - cpuBefore;
      win::UniqueLocalMemory ownedInfo(info), ownedPixels(pixels);
      if (ok && i == kGetPictureRuns - 1) TimeRenderer(info, pixels, alone);
    }
    module.Reset();
    *wallMs = wall / kGetPictureRuns;
    return ok ? cpu * 1000 / kGetPictureRuns : -1;
  }

  // GetPictureInfo is called before every GetPicture: the mean CPU and wall milliseconds of one
  // call on picture, runs times in a row (many, as the header's answer takes well under the 10 ms
  // steps of the CPU time), answered from the header or, with the plug-in's switch set, by the
  // imaging component as before; -1 when it failed.
  double GetPictureInfoCpuMs(const std::string& picture, bool fromDecoder, int runs, double* wallMs) const {
    using GetPictureInfoProc = int(WINAPI*)(LPCSTR, LONG, unsigned int, susie::PictureInfo*);
    win::UniqueModule module(::LoadLibraryA(m_strPlugin.c_str()));
    if (!module) return -1;
    const auto getPictureInfo = reinterpret_cast<GetPictureInfoProc>(
        reinterpret_cast<void (*)()>(::GetProcAddress(module.Get(), "GetPictureInfo")));
    ::SetEnvironmentVariableA("ZEL_WIC_INFO_FROM_DECODER", fromDecoder ? "1" : nullptr);
    bool ok = getPictureInfo != nullptr && OwnCpuSeconds() >= 0;
    const double cpuBefore = OwnCpuSeconds();
    const double begun = NowMs();
    for (int i = 0; ok && i < runs; ++i) {
      susie::PictureInfo info = {};
      ok = getPictureInfo(picture.c_str(), 0, 0, &info) == 0 && info.width > 0;
    }
    *wallMs = (NowMs() - begun) / runs;
    const double cpu = OwnCpuSeconds() - cpuBefore;
    ::SetEnvironmentVariableA("ZEL_WIC_INFO_FROM_DECODER", nullptr);
    module.Reset();
    return ok ? cpu * 1000 / runs : -1;
  }

  // GetPluginInfo past the fixed texts: the first call after the plug-in is loaded gathers the
  // installed imaging decoders, later calls answer from what it gathered. The plug-in is loaded
  // runs times; the mean CPU and wall milliseconds of each load's first call (number 4, the first
  // decoder's patterns), and the mean wall milliseconds of one later call (every text from 0 to the
  // end, 100 times over, on the last load); -1 when the plug-in gave no text past the fixed ones.
  double FirstPluginInfoCpuMs(int runs, double* wallMs, double* laterWallMs) const {
    using GetPluginInfoProc = int(WINAPI*)(int, LPSTR, int);
    double cpu = 0, wall = 0;
    bool ok = OwnCpuSeconds() >= 0;
    *laterWallMs = 0;
    for (int run = 0; ok && run < runs; ++run) {
      win::UniqueModule module(::LoadLibraryA(m_strPlugin.c_str()));
      if (!module) return -1;
      const auto getPluginInfo = reinterpret_cast<GetPluginInfoProc>(
          reinterpret_cast<void (*)()>(::GetProcAddress(module.Get(), "GetPluginInfo")));
      char text[256];
      const double cpuBefore = OwnCpuSeconds();
      const double begun = NowMs();
      ok = getPluginInfo != nullptr && getPluginInfo(4, text, sizeof text) > 0;
      wall += NowMs() - begun;
      cpu += OwnCpuSeconds() - cpuBefore;
      if (ok && run == runs - 1) {
        int calls = 0;
        const double laterBegun = NowMs();
        for (int round = 0; round < 100; ++round) {
          for (int number = 0; number < 64 && getPluginInfo(number, text, sizeof text) > 0; ++number) ++calls;
        }
        *laterWallMs = (NowMs() - laterBegun) / (calls > 0 ? calls : 1);
      }
    }
    *wallMs = wall / runs;
    return ok ? cpu * 1000 / runs : -1;
  }

 private:
  void TimeRenderer(HLOCAL infoHandle, HLOCAL pixelHandle, RenderAlone* alone) const {
    const auto* info = static_cast<const std::uint8_t*>(::LocalLock(infoHandle));
    const auto* pixels = static_cast<const std::uint8_t*>(::LocalLock(pixelHandle));
    if (info != nullptr && pixels != nullptr) {
      const std::vector<std::uint8_t> infoBlock(info, info + std::min<SIZE_T>(::LocalSize(infoHandle), 40));
      const ScreenLayout screen{static_cast<std::uint32_t>(::GetSystemMetrics(SM_CXSCREEN)),
                                static_cast<std::uint32_t>(::GetSystemMetrics(SM_CYSCREEN)), 0};
      for (unsigned threads : {0u, 1u}) {
        double cpu = 0, wall = 0;
        bool ok = true;
        for (int i = 0; ok && i < kGetPictureRuns; ++i) {
          RenderedPicture out;
          const double cpuBefore = OwnCpuSeconds();
          const double begun = NowMs();
          ok = CPictureRenderer::RenderBlocks(infoBlock, ByteBlock{pixels, ::LocalSize(pixelHandle)}, false, false,
                                              Placement::kFill, screen, &out, threads);
          wall += NowMs() - begun;
          cpu += OwnCpuSeconds() - cpuBefore;
        }
        if (!ok) break;
        (threads == 0 ? alone->cpuMs : alone->oneThreadCpuMs) = cpu * 1000 / kGetPictureRuns;
        (threads == 0 ? alone->wallMs : alone->oneThreadWallMs) = wall / kGetPictureRuns;
      }
    }
    if (info != nullptr) ::LocalUnlock(infoHandle);
    if (pixels != nullptr) ::LocalUnlock(pixelHandle);
  }

  std::string m_strPlugin;  // the plug-in's path
  unsigned long m_nOwnId;
};

// The changer's CPU per change on one path (and the decoder process's, isolated), in ms.
bool FillChanges(CChangerInstallation& installation, bool isolated, const std::string& big,
                 std::vector<double>* changer, std::vector<double>* decoder, std::vector<double>* wall) {
  CChangerInstallation::Timeline timeline;
  const char* path = isolated ? "isolated" : "in-process";
  if (!installation.StartOnPath(isolated)) {
    std::printf("  the changer (%s) did not start\n", path);
    return false;
  }
  if (!installation.Change([&] { installation.SetSchedule(big); }, &timeline)) {  // untimed
    std::printf("  the first change (%s) did not come\n", path);
    return false;
  }
  for (int i = 0; i < kFillChanges; ++i) {
    double decoderCpu = 0;
    const double before = installation.ChangerCpuSeconds();
    if (!installation.SaveChange(&timeline, isolated ? &decoderCpu : nullptr)) {
      std::printf("  a change (%s) did not come\n", path);
      return false;
    }
    const double after = installation.ChangerCpuSeconds();
    if (before < 0 || after < 0) {
      std::printf("  the changer's CPU time (%s) cannot be read\n", path);
      return false;
    }
    changer->push_back((after - before) * 1000);
    if (isolated) decoder->push_back(decoderCpu * 1000);
    wall->push_back(timeline.installed);
  }
  const bool same = installation.SameChanger();
  installation.Stop();
  if (!same) std::printf("  a hand-over to a new changer (%s) came between the changes\n", path);
  return same;
}

}  // namespace

bool MeasureFillCpu(const std::string& big) {
  std::printf("CPU per change of the big JPEG filled to the screen (position 9) through zel_wic.spi, against the\n"
              "plug-in's GetPicture on the same file in the same run (called here, in the bench's own process);\n"
              "mean of %d changes on each path, CPU from /proc/<pid>/stat (10 ms steps, ended threads included)\n",
              kFillChanges);
  CChangerInstallation installation(DecodingSetup(9));
  if (!installation.Ready()) {
    std::printf("  the build has no bin\\plugins\\zel_wic.spi or no ZEL_decode.exe\n");
    return false;
  }
  const CPluginTimer timer(BinFolder() + "plugins\\zel_wic.spi");
  double getPictureWall = 0;
  RenderAlone alone;
  const double getPicture = timer.GetPictureCpuMs(big, &getPictureWall, &alone);
  if (getPicture <= 0) {
    std::printf("  GetPicture of zel_wic.spi failed on the big picture (this process's CPU time %s)\n",
                timer.OwnCpuSeconds() >= 0 ? "read" : "not readable");
    return false;
  }
  // GetPictureInfo on the same picture, beside GetPicture.
  constexpr int kHeaderInfoRuns = 500;
  double headerInfoWall = 0, decoderInfoWall = 0;
  const double headerInfo = timer.GetPictureInfoCpuMs(big, false, kHeaderInfoRuns, &headerInfoWall);
  const double decoderInfo = timer.GetPictureInfoCpuMs(big, true, kGetPictureRuns, &decoderInfoWall);
  constexpr int kPluginInfoLoads = 20;
  double firstInfoWall = 0, laterInfoWall = 0;
  const double firstInfo = timer.FirstPluginInfoCpuMs(kPluginInfoLoads, &firstInfoWall, &laterInfoWall);
  std::vector<double> inProcess, inProcessWall, isolatedChanger, isolatedDecoder, isolatedWall, unused;
  if (!FillChanges(installation, false, big, &inProcess, &unused, &inProcessWall) ||
      !FillChanges(installation, true, big, &isolatedChanger, &isolatedDecoder, &isolatedWall)) {
    return false;
  }
  std::int32_t width = 0, height = 0;
  BitmapSize(installation.Installed(), &width, &height);
  std::printf("  screen %d x %d; GetPicture: CPU %.1f ms (wall %.1f ms), mean of %d\n", static_cast<int>(width),
              static_cast<int>(height), getPicture, getPictureWall, kGetPictureRuns);
  if (headerInfo < 0 || decoderInfo < 0) {
    std::printf("  GetPictureInfo of zel_wic.spi failed on the big picture\n");
    return false;
  }
  std::printf("  GetPictureInfo from the header: CPU %.2f ms (wall %.2f ms), mean of %d;\n"
              "    GetPictureInfo / GetPicture = %.4f (CPU), %.4f (wall)\n",
              headerInfo, headerInfoWall, kHeaderInfoRuns, headerInfo / getPicture, headerInfoWall / getPictureWall);
  std::printf("  GetPictureInfo through the imaging component (as before): CPU %.1f ms (wall %.1f ms), mean of %d;\n"
              "    GetPictureInfo / GetPicture = %.3f (CPU), %.3f (wall)\n",
              decoderInfo, decoderInfoWall, kGetPictureRuns, decoderInfo / getPicture, decoderInfoWall / getPictureWall);
  if (firstInfo < 0) {
    std::printf("  GetPluginInfo of zel_wic.spi gave no text past the fixed ones\n");
    return false;
  }
  std::printf("  GetPluginInfo's first call past the fixed texts (gathering the installed decoders): CPU %.2f ms\n"
              "    (wall %.2f ms), mean of %d loads; first call / GetPicture = %.4f (CPU), %.4f (wall)   goal <= 0.1%s\n"
              "    later calls: wall %.4f ms each\n",
              firstInfo, firstInfoWall, kPluginInfoLoads, firstInfo / getPicture, firstInfoWall / getPictureWall,
              firstInfoWall / getPictureWall <= 0.1 && firstInfo / getPicture <= 0.1 ? "" : "   MISSED", laterInfoWall);
  std::printf("  the renderer alone on those blocks, here (CPictureRenderer::RenderBlocks, Fill): CPU %.1f ms (wall %.1f ms)\n"
              "    on up to %u threads, CPU %.1f ms (wall %.1f ms) on one\n",
              alone.cpuMs, alone.wallMs, CWorkerThreads::Available(), alone.oneThreadCpuMs, alone.oneThreadWallMs);
  const double own = Mean(inProcess) - getPicture;
  std::printf("  in-process: changer CPU %.1f ms per change (wall %.1f ms from the save to the registry); own work %.1f ms:\n"
              "    own work / GetPicture = %.2f   goal <= 0.25%s\n",
              Mean(inProcess), Median(inProcessWall), own, own / getPicture, own / getPicture <= 0.25 ? "" : "   MISSED");
  const double isolatedOwn = Mean(isolatedChanger);
  std::printf("  isolated: changer CPU %.1f ms per change (its own work; wall %.1f ms), decoder process CPU %.1f ms\n"
              "    (GetPicture, the process's start and end); own work / GetPicture = %.2f   goal <= 0.25%s\n",
              isolatedOwn, Median(isolatedWall), Mean(isolatedDecoder), isolatedOwn / getPicture,
              isolatedOwn / getPicture <= 0.25 ? "" : "   MISSED");
  return true;
}

}  // namespace zel::bench
