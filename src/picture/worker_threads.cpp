// The worker threads with std::thread (the native build).
#include "picture/worker_threads.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "picture/worker_job.h"

namespace zel {

unsigned CWorkerThreads::Available() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxThreads);
}

void CWorkerThreads::Run(unsigned threads, unsigned parts, void (*part)(void*, unsigned), void* context) {
  WorkerJob job(parts, part, context);
  const unsigned helpers = job.Helpers(threads, kMaxThreads);
  std::vector<std::thread> started;
  for (unsigned i = 0; i < helpers; ++i) {
    try {
      started.emplace_back([&job] { job.Work(); });
    } catch (...) {
      break;  // no thread to be had: the others do its parts
    }
  }
  job.Work();
  for (std::thread& t : started) t.join();
}

}  // namespace zel
