// The parts of one job of CWorkerThreads still to take, shared by its threads; both platforms'
// thread starts hand it to their threads.
#pragma once

#include <algorithm>
#include <atomic>

namespace zel {

struct WorkerJob {
  WorkerJob(unsigned partCount, void (*partFunction)(void*, unsigned), void* partContext)
      : parts(partCount), part(partFunction), context(partContext) {}

  // The threads to start besides the calling one: threads brought into 1..maxThreads, and no
  // more than there are parts.
  unsigned Helpers(unsigned threads, unsigned maxThreads) const {
    return std::min(std::clamp(threads, 1u, maxThreads), std::max(parts, 1u)) - 1;
  }

  std::atomic<unsigned> next{0};
  const unsigned parts;
  void (*const part)(void*, unsigned);
  void* const context;

  // Takes parts until none is left.
  void Work() {
    for (unsigned i = next.fetch_add(1); i < parts; i = next.fetch_add(1)) part(context, i);
  }
};

}  // namespace zel
