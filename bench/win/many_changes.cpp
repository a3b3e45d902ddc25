// CHANGES changes driven by settings saves (a new stamp each), with the hand-over to a fresh
// process after every 60: handle count and memory of each process after its 50th change, and the
// time from a save to the installed wallpaper.
#include <cstdio>
#include <vector>

#include "support/changer_bench.h"

namespace zel::bench {

bool MeasureChanges(int changes) {
  CChangerInstallation installation(IdleSetup());
  if (!installation.Start(1000)) {
    std::printf("changes: the changer did not install its first wallpaper\n");
    return false;
  }
  std::printf("%d changes by settings saves (1024 x 768 picture), a fresh process after every 60\n", changes);
  const Sample first = installation.Take();
  PrintMemory("process 1 at the start", first);
  long total = 0, slowest = 0;
  int process = 1, ofProcess = 1;  // the first installation was the process's first change
  std::vector<Sample> fiftieth;
  for (int i = 1; i <= changes; ++i) {
    const long took = installation.Save();
    if (took < 0) {
      std::printf("changes: change %d was not installed\n", i);
      return false;
    }
    total += took;
    if (took > slowest) slowest = took;
    if (installation.FollowHandOver()) {
      ++process;
      ofProcess = 0;
    }
    if (++ofProcess == 50) {
      fiftieth.push_back(installation.Take());
      char label[48];
      std::snprintf(label, sizeof label, "process %d, change 50", process);
      PrintMemory(label, fiftieth.back());
    }
  }
  ::Sleep(1000);
  const Sample last = installation.Take();
  installation.Stop();
  std::printf("  save to installed wallpaper: mean %ld ms, slowest %ld ms (includes waiting for the tick, up to %d ms,\n"
              "  and %d hand-overs)\n",
              total / changes, slowest, kCheckInterval, process - 1);
  PrintMemory("at the end", last);
  if (fiftieth.size() >= 2) {
    std::printf("  growth from the first to the last process at change 50: working set %+.2f MiB, private bytes "
                "%+.2f MiB, handles %+ld   goal: none\n",
                fiftieth.back().workingSetMiB - fiftieth.front().workingSetMiB,
                fiftieth.back().privateMiB - fiftieth.front().privateMiB,
                static_cast<long>(fiftieth.back().handles) - static_cast<long>(fiftieth.front().handles));
  }
  return true;
}

}  // namespace zel::bench
