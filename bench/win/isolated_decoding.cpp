// With BIG and SMALL (a large JPEG and a small PNG, as Windows paths; tools/bench-changer.sh makes
// them with ImageMagick), decoding through the bundled zel_wic.spi in the decoder process
// (ZEL_decode.exe beside ZEL.exe) against in the changer's own process (the same installation
// without it): the time per change of each picture on both paths, alternating in one changer, as
// a ratio (goal for the big one: at most 1.15x) and as the overhead in ms, where the first big
// change's time goes, and the changer's working set after the big change against its idle level
// (goal: within 2 MiB).
//
// Time per change is wall-clock time from the write of a settings save (its folder's change
// notification starts the changer's tick at once) to the new wallpaper's value in the registry.
// It holds everything a change does on both paths (the decode through the plug-in, the decoded
// blocks converted in memory, the desktop values) and, on the isolated path, the decoder
// process's start under Wine, the hand-over of the request (a small shared section) and of the
// decoded blocks (copied out of the waiting decoder process's memory; no file in the work folder)
// and the process's end, which the changer waits for. The changer's own CPU time would leave out
// the decoder process and the time spent waiting for the system to start and end it, so it is no
// honest measure of what isolation costs.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/changer_bench.h"

namespace zel::bench {
namespace {

constexpr int kBigPairs = 10;    // timed changes on each path: the big picture
constexpr int kSmallPairs = 10;  // and the small one
constexpr int kBareStarts = 10;  // starts of the decoder program with nothing to do

using Timeline = CChangerInstallation::Timeline;

// Times per change on each path: one untimed change on each first (so that the in-process path
// has the plug-in's libraries warm, as a resident changer has), then pairs of settings saves, the
// order swapped from pair to pair so that a drift of the machine's pace falls on both alike.
// False when a change did not come or did not install the picture itself.
bool TimeChanges(CChangerInstallation& installation, int pairs, std::int32_t width, std::int32_t height,
                 std::vector<double>* isolated, std::vector<double>* inProcess) {
  for (int round = -1; round < pairs; ++round) {
    for (int side = 0; side < 2; ++side) {
      const bool isolate = (side == 0) == (round % 2 == 0);
      const char* path = isolate ? "isolated" : "in-process";
      Timeline timeline;
      std::int32_t w = 0, h = 0;
      if (!installation.SetIsolated(isolate)) {
        std::printf("  the decoder program could not be renamed\n");
        return false;
      }
      if (!installation.SaveChange(&timeline)) {
        std::printf("  a change (%s) did not come after a tick seen\n", path);
        return false;
      }
      if (!BitmapSize(installation.Installed(), &w, &h) || w != width || h != height) {
        std::printf("  a change (%s) installed a %d x %d bitmap, not the picture\n", path, static_cast<int>(w),
                    static_cast<int>(h));
        return false;
      }
      if (round >= 0) (isolate ? isolated : inProcess)->push_back(timeline.installed);
    }
  }
  if (installation.SameChanger()) return true;
  std::printf("  a hand-over to a new changer came between the changes\n");
  return false;
}

// The times of both paths, given in pairs (isolated[i] and inProcess[i] one after the other): the
// medians, the best and the worst, and the ratio as the median of the pairs' own ratios, which a
// change of the machine's pace over the rounds touches least, beside the ratios of the medians
// and of the best.
void PrintTimes(const char* what, const std::vector<double>& isolated, const std::vector<double>& inProcess,
                bool goal) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < isolated.size(); ++i) ratios.push_back(isolated[i] / inProcess[i]);
  const double isolatedMedian = Median(isolated), inProcessMedian = Median(inProcess);
  const auto isolatedRange = std::minmax_element(isolated.begin(), isolated.end());
  const auto inProcessRange = std::minmax_element(inProcess.begin(), inProcess.end());
  std::printf("  %s, %zu changes on each path, in pairs:\n", what, isolated.size());
  std::printf("    isolated   median %7.1f ms   best %7.1f ms   worst %7.1f ms\n", isolatedMedian,
              *isolatedRange.first, *isolatedRange.second);
  std::printf("    in-process median %7.1f ms   best %7.1f ms   worst %7.1f ms\n", inProcessMedian,
              *inProcessRange.first, *inProcessRange.second);
  std::printf("    isolated / in-process: %.2fx (median of the pairs' ratios; %.2fx at the medians, %.2fx at the best)%s\n",
              Median(ratios), isolatedMedian / inProcessMedian, *isolatedRange.first / *inProcessRange.first,
              goal ? "   goal <= 1.15x" : "");
  std::printf("    overhead of the decoder process: %+.1f ms per change at the medians, %+.1f ms at the best\n",
              isolatedMedian - inProcessMedian, *isolatedRange.first - *inProcessRange.first);
}

// The floor of the isolated path's cost under Wine: the decoder program started as the changer
// starts it (suspended, without a window, then resumed) and waited for, with nothing to do (without
// a host's arguments it ends at once). The median milliseconds from the start to its end.
double BareDecoderProcessMs(const std::string& program) {
  std::vector<double> times;
  for (int i = 0; i < kBareStarts; ++i) {
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    const double begun = NowMs();
    if (!::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                          CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
      return -1;
    }
    win::UniqueKernelHandle thread(info.hThread), process(info.hProcess);
    ::ResumeThread(thread.Get());
    ::WaitForSingleObject(process.Get(), 10000);
    times.push_back(NowMs() - begun);
  }
  return Median(times);
}

// A fresh changer on one path: its working set idle (after installing a 1 x 1 bitmap, before any
// decode) and a second after a new schedule named the big picture, and what the bench saw of that
// change, watched; false when it failed.
bool FreshBigChange(CChangerInstallation& installation, bool isolated, const std::string& big, Sample* idle,
                    Sample* after, Timeline* timeline) {
  if (!installation.StartOnPath(isolated)) return false;
  *idle = installation.Take();
  if (!installation.Change([&] { installation.SetSchedule(big); }, timeline, true)) return false;
  ::Sleep(1000);  // whatever the change left to the system has settled
  *after = installation.Take();
  return true;
}

void PrintTimeline(const char* path, const Timeline& t) {
  std::printf("    %-10s", path);
  if (t.decoderFirst >= 0) std::printf(" decoder process running %4.0f..%4.0f,", t.decoderFirst, t.decoderLast);
  std::printf(" in the registry at %4.0f ms\n", t.installed);
}

}  // namespace

bool MeasureDecoding(const std::string& big, const std::string& small) {
  std::printf("decoding through zel_wic.spi: isolated (ZEL_decode.exe beside ZEL.exe) against in-process (the same\n"
              "installation without it, so that the changer decodes in its own process), alternating in one changer;\n"
              "position 2 (stretched by the desktop), so the changer converts the whole decoded picture on both paths\n"
              "  time per change: wall-clock, from the write of a settings save to the new \"WallPaper\" value\n"
              "  in the registry: the decode, the decoded blocks converted in memory, and on the\n"
              "  isolated path the decoder process's start and end and the blocks copied out of it\n");
  CChangerInstallation installation(DecodingSetup(2));
  if (!installation.Ready()) {
    std::printf("  the build has no bin\\plugins\\zel_wic.spi or no ZEL_decode.exe\n");
    return false;
  }
  const double bare = BareDecoderProcessMs(installation.DecoderProgram());
  std::int32_t width = 0, height = 0, smallWidth = 0, smallHeight = 0;
  Sample idle, after, inProcessIdle, inProcessAfter;
  Timeline first, inProcessFirst, unused;
  if (!FreshBigChange(installation, true, big, &idle, &after, &first) ||
      !BitmapSize(installation.Installed(), &width, &height) || width <= 1 || first.decoderFirst < 0) {
    std::printf("  the big picture was not installed through the decoder process\n");
    return false;
  }
  std::vector<double> bigIsolated, bigInProcess, smallIsolated, smallInProcess;
  if (!TimeChanges(installation, kBigPairs, width, height, &bigIsolated, &bigInProcess)) return false;
  if (!installation.Change([&] { installation.SetSchedule(small); }, &unused) ||
      !BitmapSize(installation.Installed(), &smallWidth, &smallHeight) || smallWidth <= 1) {
    std::printf("  the small picture was not installed\n");
    return false;
  }
  if (!TimeChanges(installation, kSmallPairs, smallWidth, smallHeight, &smallIsolated, &smallInProcess)) return false;
  installation.Stop();
  if (!FreshBigChange(installation, false, big, &inProcessIdle, &inProcessAfter, &inProcessFirst)) {
    std::printf("  the big picture was not installed in-process\n");
    return false;
  }
  installation.Stop();

  char what[64];
  std::snprintf(what, sizeof what, "%d x %d JPEG", static_cast<int>(width), static_cast<int>(height));
  PrintTimes(what, bigIsolated, bigInProcess, true);
  std::snprintf(what, sizeof what, "%d x %d PNG", static_cast<int>(smallWidth), static_cast<int>(smallHeight));
  PrintTimes(what, smallIsolated, smallInProcess, false);
  std::printf("  where the time goes: the first big change of a fresh changer, watched (so a little slower), in ms\n"
              "  from its tick:\n");
  PrintTimeline("isolated", first);
  PrintTimeline("in-process", inProcessFirst);
  std::printf("    the decoder program alone, started and ended with nothing to do: %.1f ms (median of %d)\n", bare,
              kBareStarts);
  std::printf("  working set of ZEL.exe, a fresh changer idle and 1 s after that big change:\n");
  std::printf("    isolated   idle %6.2f MiB, after %6.2f MiB: %.2fx, %+.2f MiB   goal: within 2 MiB of idle\n",
              idle.workingSetMiB, after.workingSetMiB, after.workingSetMiB / idle.workingSetMiB,
              after.workingSetMiB - idle.workingSetMiB);
  std::printf("    in-process idle %6.2f MiB, after %6.2f MiB: %.2fx, %+.2f MiB\n", inProcessIdle.workingSetMiB,
              inProcessAfter.workingSetMiB, inProcessAfter.workingSetMiB / inProcessIdle.workingSetMiB,
              inProcessAfter.workingSetMiB - inProcessIdle.workingSetMiB);
  std::printf("    private bytes: isolated %+.2f MiB, in-process %+.2f MiB\n", after.privateMiB - idle.privateMiB,
              inProcessAfter.privateMiB - inProcessIdle.privateMiB);
  return true;
}

}  // namespace zel::bench
