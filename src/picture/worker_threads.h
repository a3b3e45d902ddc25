// Spreads a job's parts over the processor's cores: the calling thread and a few threads of
// their own take the parts one after another until none is left. Window-free to its users; the
// threads themselves are the system's: std::thread in worker_threads.cpp, CreateThread in
// worker_threads_win.cpp for the Windows build, whose MinGW runtime has no std::thread.
#pragma once

namespace zel {

class CWorkerThreads {
 public:
  // The most threads one job uses.
  static constexpr unsigned kMaxThreads = 8;

  // The threads a job may use: the processor's logical cores, at least 1, at most kMaxThreads.
  static unsigned Available();

  // Runs part(context, i) once for every i below parts, on up to threads threads (the calling
  // one among them), and returns when every part has ended. A thread that cannot be started
  // leaves its parts to the others, so the job is always done. part must not throw.
  static void Run(unsigned threads, unsigned parts, void (*part)(void* context, unsigned index), void* context);
};

}  // namespace zel
