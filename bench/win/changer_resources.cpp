// changer_resources.exe [SECONDS [CHANGES [SERVER [BIG SMALL [PHOTO_A PHOTO_B]]]]]: what the resident changer costs
// while it runs, measured on the real ZEL.exe under Wine. Prints figures; checks nothing. A
// SECONDS or CHANGES of 0 leaves that part out. The measurements, in the order they run, each in
// a file of its own beside this one (what they share is in support/changer_bench.h):
//  1. idle_modes.cpp: the idle changer in every change mode, SECONDS (default 120) each, beside
//     trivial programs that only wait; SERVER is the Wine server's Linux process id, found by
//     tools/bench-changer.sh, for the changer's share of its CPU (0 leaves it out).
//  2. many_changes.cpp: CHANGES changes (default 1000) by settings saves, with the hand-overs.
//  3. fill_cpu.cpp: with BIG (a large JPEG, as a Windows path), the changer's CPU per change of it
//     filled to the screen against the bundled plug-in's decode of it.
//  4. isolated_decoding.cpp: with BIG and SMALL (a small PNG), decoding in the decoder process
//     against in the changer itself. tools/bench-changer.sh makes both pictures with ImageMagick.
//  5. monitor_changes.cpp: with PHOTO_A and PHOTO_B (two JPEG photos), a change of a picture on
//     each of two monitors against one picture on one monitor.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/changer_bench.h"
#include "win/named_objects.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  const int changes = argc > 2 ? std::atoi(argv[2]) : 1000;
  const unsigned long serverId = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 0;
  const std::string big = argc > 4 ? argv[4] : "";
  const std::string small = argc > 5 ? argv[5] : "";
  const std::string photoA = argc > 6 ? argv[6] : "";
  const std::string photoB = argc > 7 ? argv[7] : "";
  if (seconds < 0 || changes < 0) {
    std::fprintf(stderr, "usage: changer_resources [SECONDS [CHANGES [SERVER [BIG.jpg SMALL.png]]]]\n");
    return 2;
  }
  if (zel::win::MutexExists(zel::kChangerMutexName)) {
    std::fprintf(stderr, "changer_resources: a changer is already running\n");
    return 1;
  }
  bool ok = true;
  if (seconds > 0) ok = zel::bench::MeasureIdleModes(seconds, serverId) && ok;
  if (changes > 0) ok = zel::bench::MeasureChanges(changes) && ok;
  if (!big.empty()) ok = zel::bench::MeasureFillCpu(big, serverId) && ok;
  if (!big.empty() && !small.empty()) {
    ok = zel::bench::MeasureDecoding(big, small) && ok;
  } else {
    std::printf("decoding: not measured (no pictures given)\n");
  }
  if (!photoA.empty() && !photoB.empty()) ok = zel::bench::MeasureMonitorChanges(photoA, photoB) && ok;
  std::fflush(stdout);
  return ok ? 0 : 1;
}
