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
// kFillChanges changes. The Wine server's share is not counted on either side; it is printed
// beside the whole change, read on changes of their own whose decoder processes are not followed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// One run of decode_alone.exe: its report's figures in milliseconds, and the end's share where
// Linux kept the ended process long enough to read it (-1 where not).
struct AloneRun {
  double start = 0, com = 0, load = 0, info = 0, picture = 0, release = 0, total = 0, end = -1;
  // The pixels copied out of that process by another one (its CPU): as the changer copies them
  // (CopyPixelsOutOfProcess into a fresh block), once more into that block already touched, and
  // in one read, as before, into a fresh block locked first (-1 where the lock was refused) and
  // into one not locked.
  double copy = 0, touchedCopy = 0, lockedCopy = -1, wholeCopy = -1;
};

constexpr int kAloneRuns = 5;

// decode_alone.exe on the big picture, kAloneRuns times, each in a fresh process (mta: COM in a
// multithreaded apartment); false when a run failed.
bool RunAlone(const CChangerInstallation& installation, const std::string& big, bool mta, std::vector<AloneRun>* runs) {
  const std::string report = installation.Folder() / "alone.txt";
  for (int i = 0; i < kAloneRuns; ++i) {
    ::DeleteFileA(report.c_str());
    CProcess process = Start(BinFolder() + "decode_alone.exe", installation.Folder().Path(),
                             "\"" + BinFolder() + "plugins\\zel_wic.spi\" \"" + big + "\" \"" + report + "\"" +
                                 (mta ? " mta" : ""));
    const int code = process.Wait(60000);
    if (code != 0) {
      std::printf("  decode_alone.exe ended with %d\n", code);
      return false;
    }
    AloneRun run;
    unsigned long id = 0;
    FILE* in = std::fopen(report.c_str(), "r");
    const bool read = in != nullptr && std::fscanf(in, "%lu %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &id, &run.start,
                                                   &run.com, &run.load, &run.info, &run.picture, &run.copy,
                                                   &run.release, &run.total, &run.touchedCopy, &run.lockedCopy,
                                                   &run.wholeCopy) == 12;
    if (in != nullptr) std::fclose(in);
    if (!read) {
      std::printf("  decode_alone.exe wrote no report\n");
      return false;
    }
    const double final = FinalCpuSeconds(id) * 1000;
    if (final > 0) run.end = std::max(0.0, final - run.total);
    runs->push_back(run);
  }
  return true;
}

double MedianOf(const std::vector<AloneRun>& runs, double AloneRun::*field) {
  std::vector<double> values;
  for (const AloneRun& run : runs) values.push_back(run.*field);
  return Median(values);
}

// ImageMagick's CPU milliseconds for the same fill of the same file, measured by
// tools/bench-changer.sh in this run; -1 when not given.
double ImageMagickFillMs() {
  char text[64] = {};
  const DWORD length = ::GetEnvironmentVariableA("ZEL_BENCH_IMAGEMAGICK_FILL_MS", text, sizeof text);
  return length > 0 && length < sizeof text ? std::atof(text) : -1;
}

const char* Goal(bool met) { return met ? "" : "   MISSED"; }

// The changer's CPU per change on one path and, isolated where decoder is given, every decoder
// process's, in ms. serverId: the Wine server's Linux id (0: not known); *serverMs its CPU per
// change over them (-1 where not read). Following the decoder processes (reading /proc every
// millisecond through Wine's file calls) costs the server far more than the change itself, so
// its share is read on changes whose decoder processes are not followed.
bool FillChanges(CChangerInstallation& installation, bool isolated, const std::string& big, unsigned long serverId,
                 std::vector<double>* changer, std::vector<double>* decoder, std::vector<double>* wall,
                 double* serverMs) {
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
  const double serverBefore = serverId != 0 ? ProcessStatCpuSeconds(serverId) : -1;
  double serverAfter = -1;
  for (int i = 0; i < kFillChanges; ++i) {
    double decoderCpu = 0;
    const double before = installation.ChangerCpuSeconds();
    if (!installation.SaveChange(&timeline, isolated && decoder != nullptr ? &decoderCpu : nullptr)) {
      std::printf("  a change (%s) did not come\n", path);
      return false;
    }
    const double after = installation.ChangerCpuSeconds();
    if (before < 0 || after < 0) {
      std::printf("  the changer's CPU time (%s) cannot be read\n", path);
      return false;
    }
    changer->push_back((after - before) * 1000);
    if (isolated && decoder != nullptr) decoder->push_back(decoderCpu * 1000);
    wall->push_back(timeline.installed);
    if (serverBefore >= 0) serverAfter = ProcessStatCpuSeconds(serverId);
  }
  *serverMs = serverBefore >= 0 && serverAfter >= 0 ? (serverAfter - serverBefore) * 1000 / kFillChanges : -1;
  const bool same = installation.SameChanger();
  installation.Stop();
  if (!same) std::printf("  a hand-over to a new changer (%s) came between the changes\n", path);
  return same;
}

}  // namespace

bool MeasureFillCpu(const std::string& big, unsigned long serverId) {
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
  std::vector<double> inProcess, inProcessWall, isolatedChanger, isolatedDecoder, isolatedWall;
  double inProcessServer = -1, isolatedServer = -1, followed = -1;
  std::vector<double> unfollowedChanger, unfollowedWall;
  if (!FillChanges(installation, false, big, serverId, &inProcess, nullptr, &inProcessWall, &inProcessServer) ||
      !FillChanges(installation, true, big, serverId, &isolatedChanger, &isolatedDecoder, &isolatedWall, &followed) ||
      (serverId != 0 &&
       !FillChanges(installation, true, big, serverId, &unfollowedChanger, nullptr, &unfollowedWall, &isolatedServer))) {
    return false;
  }
  const int decoderProcesses = installation.LastDecoderProcesses();
  std::vector<AloneRun> fresh, freshMta;
  if (!RunAlone(installation, big, false, &fresh) || !RunAlone(installation, big, true, &freshMta)) return false;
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

  // The whole change: the changer's CPU and every decoder process's, against GetPicture alone in a
  // fresh process (as the decoder process calls it) and ImageMagick's fill of the same file.
  const double alonePicture = MedianOf(fresh, &AloneRun::picture);
  const double decoderCpu = Mean(isolatedDecoder);
  const double whole = isolatedOwn + decoderCpu;
  const double magick = ImageMagickFillMs();
  std::printf("The whole photo change (isolated): the changer's CPU and every decoder process's (%d process%s on the\n"
              "last change), against GetPicture alone in a fresh process (decode_alone.exe, median of %d) and\n"
              "ImageMagick's fill of the same file to the screen (convert -resize WxH^ -extent WxH; CPU, median of 3)\n",
              decoderProcesses, decoderProcesses == 1 ? "" : "es", kAloneRuns);
  std::printf("  GetPicture alone: CPU %.1f ms (runs:", alonePicture);
  for (const AloneRun& run : fresh) std::printf(" %.0f", run.picture);
  std::printf("); GetPicture in the bench's own process above: %.1f ms\n", getPicture);
  std::printf("  whole change: CPU %.1f ms = changer %.1f + decoder processes %.1f\n", whole, isolatedOwn, decoderCpu);
  std::printf("    whole / GetPicture alone = %.2f   goal <= 1.4%s\n", whole / alonePicture, Goal(whole / alonePicture <= 1.4));
  std::printf("    changer's own / GetPicture alone = %.2f   goal <= 0.25%s\n", isolatedOwn / alonePicture,
              Goal(isolatedOwn / alonePicture <= 0.25));
  std::printf("    decoder process's own overhead (its CPU less GetPicture alone) / GetPicture alone = %.2f\n",
              (decoderCpu - alonePicture) / alonePicture);
  if (magick > 0) {
    std::printf("  ImageMagick's fill: CPU %.1f ms; whole change / ImageMagick = %.2f   goal < 1%s\n", magick,
                whole / magick, Goal(whole < magick));
  } else {
    std::printf("  ImageMagick's fill: not measured (ZEL_BENCH_IMAGEMAGICK_FILL_MS not given)\n");
  }
  // Not in the whole change: the Wine server works for every process of the prefix (and, on the
  // isolated path, reads the decoder process's memory for the copy out).
  if (isolatedServer >= 0 && inProcessServer >= 0) {
    std::printf("  not counted above: the Wine server's CPU per change (%d more changes on each path, no process\n"
                "    followed), isolated %.1f ms, in-process %.1f ms; with the isolated path's %.1f ms more the whole\n"
                "    change would be %.2fx GetPicture alone\n",
                kFillChanges, isolatedServer, inProcessServer, isolatedServer - inProcessServer,
                (whole + isolatedServer - inProcessServer) / alonePicture);
  }
  // Where the decoder process's CPU goes, step by step as decode_alone.exe measured them.
  const double start = MedianOf(fresh, &AloneRun::start), com = MedianOf(fresh, &AloneRun::com);
  const double load = MedianOf(fresh, &AloneRun::load), info = MedianOf(fresh, &AloneRun::info);
  const double copy = MedianOf(fresh, &AloneRun::copy), release = MedianOf(fresh, &AloneRun::release);
  std::vector<double> ends;
  for (const AloneRun& run : fresh) {
    if (run.end >= 0) ends.push_back(run.end);
  }
  const double end = ends.empty() ? -1 : Median(ends);
  const double steps = start + com + load + info + alonePicture + release + (end > 0 ? end : 0);
  std::printf("  the decoder process's share, by its steps in a fresh process (medians; / GetPicture alone):\n"
              "    start up to main %.1f ms (%.2f), COM set up %.1f ms (%.2f), plug-in loaded and IsSupported %.1f ms (%.2f),\n"
              "    GetPictureInfo %.1f ms (%.2f), GetPicture %.1f ms (1.00), blocks freed and plug-in unloaded %.1f ms (%.2f),\n",
              start, start / alonePicture, com, com / alonePicture, load, load / alonePicture, info, info / alonePicture,
              alonePicture, release, release / alonePicture);
  if (end >= 0) {
    std::printf("    the end after the last step %.1f ms (%.2f);", end, end / alonePicture);
  } else {
    std::printf("    the end after the last step: not readable (the ended process was reaped at once);");
  }
  std::printf(" the rest of the decoder process's CPU in the change (the\n"
              "    hand-over, the waits, the copy's share on its side) %.1f ms (%.2f)\n",
              decoderCpu - steps, (decoderCpu - steps) / alonePicture);
  std::printf("    the copy out (counted in the changer's CPU), by another process as the changer copies it (in pieces\n"
              "    of 4 MB into a fresh block locked first): %.1f ms (%.2f); into that block once touched\n"
              "    %.1f ms, so the fresh pages' first touch is %.1f ms of it; in one read, as before, into a fresh block\n"
              "    locked first %.1f ms (%.2f), into one not locked %.1f ms (%.2f)\n",
              copy, copy / alonePicture, MedianOf(fresh, &AloneRun::touchedCopy),
              copy - MedianOf(fresh, &AloneRun::touchedCopy), MedianOf(fresh, &AloneRun::lockedCopy),
              MedianOf(fresh, &AloneRun::lockedCopy) / alonePicture, MedianOf(fresh, &AloneRun::wholeCopy),
              MedianOf(fresh, &AloneRun::wholeCopy) / alonePicture);
  std::printf("    COM in a multithreaded apartment instead (no window): set up %.1f ms (%.2f), GetPicture %.1f ms,\n"
              "    the fresh process's total %.1f ms against %.1f ms in a single-threaded apartment\n",
              MedianOf(freshMta, &AloneRun::com), MedianOf(freshMta, &AloneRun::com) / alonePicture,
              MedianOf(freshMta, &AloneRun::picture), MedianOf(freshMta, &AloneRun::total), MedianOf(fresh, &AloneRun::total));
  return true;
}

}  // namespace zel::bench
