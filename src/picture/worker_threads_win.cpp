// The worker threads with CreateThread (the Windows build, whose MinGW runtime has no std::thread).
#include "picture/worker_threads.h"

#include <windows.h>

#include <algorithm>

#include "picture/worker_job.h"
#include "win/unique_handle.h"

namespace zel {

namespace {

DWORD WINAPI WorkerMain(void* job) {
  static_cast<WorkerJob*>(job)->Work();
  return 0;
}

}  // namespace

unsigned CWorkerThreads::Available() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return std::clamp(static_cast<unsigned>(info.dwNumberOfProcessors), 1u, kMaxThreads);
}

void CWorkerThreads::Run(unsigned threads, unsigned parts, void (*part)(void*, unsigned), void* context) {
  WorkerJob job(parts, part, context);
  const unsigned helpers = job.Helpers(threads, kMaxThreads);
  win::UniqueKernelHandle started[kMaxThreads];
  HANDLE waits[kMaxThreads];
  DWORD count = 0;
  for (unsigned i = 0; i < helpers; ++i) {
    // A small stack: the parts are loops over pixels.
    started[count].Reset(::CreateThread(nullptr, 256 * 1024, WorkerMain, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (started[count]) {
      waits[count] = started[count].Get();
      ++count;
    }
  }
  job.Work();
  if (count > 0) ::WaitForMultipleObjects(count, waits, TRUE, INFINITE);
}

}  // namespace zel
