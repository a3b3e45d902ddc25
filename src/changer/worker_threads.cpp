/*
 * Shares out a job's numbered parts between the calling thread and some helpers. Run keeps one Job
 * on its stack, and each thread loops in Work, drawing part numbers from the shared counter until
 * they run out. The caller works too, so the parts get done even when no helper can be started.
 * Run waits for its helpers before it returns, because they still use that Job.
 */
#include "changer/worker_threads.h"

#include <algorithm>
#include <atomic>

#ifdef _WIN32
#include <windows.h>

#include "win/unique_handle.h"
#else
#include <thread>
#include <vector>
#endif

namespace zel {

namespace {

// The parts still to take, shared by the threads of one job.
struct Job {
  std::atomic<unsigned> next{0};
  unsigned parts = 0;
  void (*part)(void*, unsigned) = nullptr;
  void* context = nullptr;

  void Work() {
    // fetch_add gives a number to one thread only. With 3 parts and 2 threads, 0 to 4 are drawn,
    // and 3 and 4 end the loops.
    for (unsigned i = next.fetch_add(1); i < parts; i = next.fetch_add(1)) part(context, i);
  }
};

#ifdef _WIN32
DWORD WINAPI WorkerMain(void* job) {
  static_cast<Job*>(job)->Work();
  return 0;
}
#endif

}  // namespace

unsigned CWorkerThreads::Available() {
#ifdef _WIN32
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  const unsigned cores = info.dwNumberOfProcessors;
#else
  const unsigned cores = std::thread::hardware_concurrency();
#endif
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
  return std::clamp(cores, 1u, kMaxThreads);
}

void CWorkerThreads::Run(unsigned threads, unsigned parts, void (*part)(void*, unsigned), void* context) {
  Job job;
  job.parts = parts;
  job.part = part;
  job.context = context;
  // The caller is one of the threads, hence the minus 1: a single part needs no helper, whatever
  // threads says.
  const unsigned helpers = std::min(std::clamp(threads, 1u, kMaxThreads), std::max(parts, 1u)) - 1;
#ifdef _WIN32
  win::UniqueKernelHandle started[kMaxThreads];
  HANDLE waits[kMaxThreads];
  DWORD count = 0;
  for (unsigned i = 0; i < helpers; ++i) {
    // A small stack: the parts are loops over pixels.
    started[count].Reset(::CreateThread(nullptr, 256 * 1024, WorkerMain, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    // A failed start leaves its slot to the next try, so waits has no gaps.
    if (started[count]) {
      waits[count] = started[count].Get();
      ++count;
    }
  }
  job.Work();
  if (count > 0) ::WaitForMultipleObjects(count, waits, TRUE, INFINITE);
#else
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
#endif
}

}  // namespace zel
