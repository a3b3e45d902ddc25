// The worker threads do every part of a job exactly once, with more or fewer threads than parts,
// and return only when all of them have ended.
#include "picture/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace zel {
namespace {

TEST(WorkerThreads, RunsEveryPartOnceAndWaitsForAll) {
  struct Case {
    unsigned threads, parts;
  } cases[] = {{1, 5}, {4, 100}, {8, 3}, {0, 7}, {100, 9}, {4, 0}};
  for (const Case& c : cases) {
    std::vector<std::atomic<int>> runs(c.parts);
    CWorkerThreads::Run(
        c.threads, c.parts,
        [](void* context, unsigned index) {
          // Long enough that a caller which did not wait would see parts not yet done.
          volatile unsigned spin = 0;
          for (unsigned i = 0; i < 200000; ++i) spin = spin + i;
          (*static_cast<std::vector<std::atomic<int>>*>(context))[index].fetch_add(1);
        },
        &runs);
    for (unsigned i = 0; i < c.parts; ++i) EXPECT_EQ(runs[i].load(), 1) << c.threads << " threads, part " << i;
  }
}

}  // namespace
}  // namespace zel
