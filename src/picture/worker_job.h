// The parts of one job of CWorkerThreads still to take, shared by its threads; both platforms'
// thread starts hand it to their threads.
#pragma once

#include <atomic>

namespace zel {

struct WorkerJob {
  std::atomic<unsigned> next{0};
  unsigned parts = 0;
  void (*part)(void*, unsigned) = nullptr;
  void* context = nullptr;

  // Takes parts until none is left.
  void Work() {
    for (unsigned i = next.fetch_add(1); i < parts; i = next.fetch_add(1)) part(context, i);
  }
};

}  // namespace zel
