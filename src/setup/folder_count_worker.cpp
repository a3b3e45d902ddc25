#include "setup/folder_count_worker.h"

#include <process.h>

#include <deque>
#include <mutex>

#include "schedule/folder_entry.h"
#include "schedule/picture_folder.h"
#include "setup/file_chooser.h"
#include "win/win32_system.h"

namespace zel {

namespace {

// A worker dropped without Stop waits this long for its thread.
constexpr DWORD kWorkerStopWaitMs = 2000;

}  // namespace

// What the page and the thread share. The thread holds its own reference, so a thread that
// outlives a stopped worker still finds it.
struct CFolderCountWorker::State {
  State() : wake(::CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

  win::UniqueKernelHandle wake;  // set when there is a request or the thread is to end
  std::mutex lock;
  // Below under lock.
  bool quit = false;
  std::string pluginFolder;
  std::deque<std::string> waiting;
  HWND window = nullptr;
  UINT message = 0;
};

CFolderCountWorker::CFolderCountWorker() : m_state(std::make_shared<State>()) {}

CFolderCountWorker::~CFolderCountWorker() { Stop(kWorkerStopWaitMs); }

void CFolderCountWorker::SetPluginFolder(const std::string& pluginFolder) {
  const std::lock_guard<std::mutex> held(m_state->lock);
  m_state->pluginFolder = pluginFolder;
}

bool CFolderCountWorker::Request(const std::string& folder, HWND window, UINT message) {
  if (!m_state->wake) return false;
  {
    const std::lock_guard<std::mutex> held(m_state->lock);
    if (m_state->quit) return false;
    bool queued = false;
    for (const std::string& waiting : m_state->waiting) queued = queued || waiting == folder;
    if (!queued) m_state->waiting.push_back(folder);
    m_state->window = window;
    m_state->message = message;
  }
  if (!m_thread) {
    auto* reference = new std::shared_ptr<State>(m_state);
    const std::uintptr_t thread = ::_beginthreadex(nullptr, 0, &CFolderCountWorker::Run, reference, 0, nullptr);
    if (thread == 0) {
      delete reference;
      const std::lock_guard<std::mutex> held(m_state->lock);
      m_state->waiting.clear();
      return false;
    }
    m_thread.Reset(reinterpret_cast<HANDLE>(thread));
  }
  ::SetEvent(m_state->wake.Get());
  return true;
}

void CFolderCountWorker::Stop(DWORD waitMs) {
  {
    const std::lock_guard<std::mutex> held(m_state->lock);
    m_state->quit = true;
    m_state->waiting.clear();
    m_state->window = nullptr;
  }
  if (m_state->wake) ::SetEvent(m_state->wake.Get());
  if (m_thread) ::WaitForSingleObject(m_thread.Get(), waitMs);
  m_thread.Reset();
}

unsigned __stdcall CFolderCountWorker::Run(void* argument) {
  std::unique_ptr<std::shared_ptr<State>> reference(static_cast<std::shared_ptr<State>*>(argument));
  State& state = **reference;
  // The dialog's thread comes first when both want the processor.
  ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
  win::CWin32System system;  // this thread's own
  for (;;) {
    ::WaitForSingleObject(state.wake.Get(), INFINITE);
    for (;;) {
      std::string folder;
      std::string pluginFolder;
      {
        const std::lock_guard<std::mutex> held(state.lock);
        if (state.quit) return 0;
        if (state.waiting.empty()) break;
        folder = state.waiting.front();
        state.waiting.pop_front();
        pluginFolder = state.pluginFolder;
      }
      auto result = std::make_unique<FolderCountResult>();
      result->folder = folder;
      try {
        const PictureFolder listed = ListPictureFolder(system, folder, EditorPicturePatterns(pluginFolder));
        if (listed.outcome == FolderListing::kListed) {
          result->count.state = FolderCountState::kCounted;
          result->count.pictures = listed.pictures.Size();
          result->count.leftOut = listed.leftOut;
        } else {
          result->count.state = FolderCountState::kUnreadable;
        }
      } catch (...) {  // out of memory for a tree too large
        result->count.state = FolderCountState::kUnreadable;
      }
      const std::lock_guard<std::mutex> held(state.lock);
      if (state.quit) return 0;
      if (state.window != nullptr &&
          ::PostMessageA(state.window, state.message, 0, reinterpret_cast<LPARAM>(result.get())) != FALSE) {
        result.release();  // the window's now
      }
    }
  }
}

}  // namespace zel
