// The host side of the decoder process: the shared record, the process in a job of its own, the
// bounded wait and the answer's blocks copied out of the waiting process.
#include "picture/isolated_plugin_decoder.h"

#include "win/windows_api.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "win/unique_handle.h"

namespace zel {

namespace {

constexpr DWORD kWaitSliceMs = 100;     // how often an abandoned decode is noticed
constexpr DWORD kEndWaitMs = 2000;      // how long a released process is given to end by itself

// The started decoder process. However the decode ends, the process does not outlive this object:
// it is released to end by itself, and ended when it does not; the job (where the system gave one)
// ends it too should this program die first.
class CDecoderProcess {
 public:
  CDecoderProcess(HANDLE process, HANDLE job, HANDLE release) : m_process(process), m_job(job), m_hRelease(release) {}
  ~CDecoderProcess() { End(false); }
  CDecoderProcess(const CDecoderProcess&) = delete;
  CDecoderProcess& operator=(const CDecoderProcess&) = delete;

  HANDLE Handle() const { return m_process.Get(); }
  // Ends the process: at once when kill, else after letting it end on its own for a moment.
  void End(bool kill) {
    if (!m_process) return;
    if (!kill) {
      ::SetEvent(m_hRelease);
      kill = ::WaitForSingleObject(m_process.Get(), kEndWaitMs) != WAIT_OBJECT_0;
    }
    if (kill) {
      ::TerminateProcess(m_process.Get(), 1);
      ::WaitForSingleObject(m_process.Get(), kEndWaitMs);
    }
    m_process.Reset();
    m_job.Reset();
  }

 private:
  win::UniqueKernelHandle m_process;
  win::UniqueKernelHandle m_job;
  HANDLE m_hRelease;
};

std::uint32_t HandleValue(HANDLE handle) { return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(handle)); }

// A job that ends its processes when its last handle closes; null where the system refuses one.
HANDLE CreateKillOnCloseJob() {
  HANDLE job = ::CreateJobObjectA(nullptr, nullptr);
  if (job == nullptr) return nullptr;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
  std::memset(&limits, 0, sizeof limits);
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  ::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  return job;
}

void CopyPath(const std::string& path, char (&target)[DecoderHandover::kPathBytes]) {
  std::memset(target, 0, sizeof target);
  std::memcpy(target, path.data(), path.size());
}

// Dispatches the thread's waiting messages; false when one of them was WM_QUIT (put back for the
// message loop).
bool PumpMessages() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return true;
}

enum class Wake { kAnswered, kEnded, kTimedOut, kAbandoned };

// Copies bytes bytes at address of process into target; false unless all of them were there.
bool CopyFromProcess(HANDLE process, std::uint32_t address, std::uint32_t bytes, std::uint8_t* target) {
  SIZE_T copied = 0;
  return ::ReadProcessMemory(process, reinterpret_cast<const void*>(static_cast<UINT_PTR>(address)), target, bytes,
                             &copied) != FALSE &&
         copied == bytes;
}

}  // namespace

// One started decoder process and what it was handed: the shared record, the events and this
// process's handle. The process goes first (released, else ended), then the handles it used.
class CStartedDecoder {
 public:
  DecoderHandover* Handover() const { return static_cast<DecoderHandover*>(view.Get()); }
  // True while the process has not ended.
  bool Running() const { return process != nullptr && ::WaitForSingleObject(process->Handle(), 0) == WAIT_TIMEOUT; }

  win::UniqueKernelHandle record;
  win::UniqueKernelHandle done;
  win::UniqueKernelHandle release;
  win::UniqueKernelHandle request;
  win::UniqueKernelHandle host;
  win::UniqueMappedView view;
  std::unique_ptr<CDecoderProcess> process;
};

CIsolatedPluginDecoder::~CIsolatedPluginDecoder() = default;

CIsolatedPluginDecoder::CIsolatedPluginDecoder(ISystem& system, std::string decoderProgram, DecoderWait wait,
                                               PictureWanted wanted)
    : m_system(system),
      m_inProcess(system, wanted),
      m_strProgram(std::move(decoderProgram)),
      m_wait(std::move(wait)),
      m_wanted(wanted) {}

std::string CIsolatedPluginDecoder::DecoderProgramPath() {
  char path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
  if (length == 0 || length >= sizeof path) return std::string();
  std::string folder(path, length);
  folder.erase(folder.find_last_of('\\') + 1);  // program paths always hold a backslash
  return folder + kDecoderProgramName;
}

bool CIsolatedPluginDecoder::Abandoned(unsigned ticket) const {
  return ticket <= m_nAbandonedUpTo || (m_wait.abandon && m_wait.abandon());
}

bool CIsolatedPluginDecoder::Decode(const std::string& picture, const std::vector<char>& head,
                                    const std::string& pluginFolder, const BlockSink& sink) {
  bool started = false;
  const IsolatedDecode outcome = RunTries(picture, head, pluginFolder, sink, &started);
  if (!started) {
    // An installation without the decoder program: the plug-ins are asked here, as before.
    m_lastOutcome = IsolatedDecode::kInProcess;
    return m_inProcess.Decode(picture, head, pluginFolder, sink);
  }
  m_lastOutcome = outcome;
  return outcome == IsolatedDecode::kDecoded;
}

IsolatedDecode CIsolatedPluginDecoder::RunTries(const std::string& picture, const std::vector<char>& head,
                                                const std::string& pluginFolder, const BlockSink& sink,
                                                bool* started) {
  // One time limit for all tries of the decode.
  const DWORD begun = ::GetTickCount();
  m_crashed.Begin(picture, pluginFolder);
  std::string crashed;
  IsolatedDecode outcome = RunDecoderProcess(picture, head, pluginFolder, sink, started, m_crashed.LeftOut(),
                                             m_wait.timeLimitMs, &crashed);
  while (*started && outcome == IsolatedDecode::kCrashed) {
    if (Abandoned(m_nStarted)) return IsolatedDecode::kAbandoned;  // given up as the process ended
    if (!m_crashed.Crashed(crashed, ListPluginFiles(m_system, pluginFolder))) break;
    const DWORD elapsed = ::GetTickCount() - begun;
    if (elapsed >= m_wait.timeLimitMs) return IsolatedDecode::kTimedOut;
    bool again = false;
    const IsolatedDecode next = RunDecoderProcess(picture, head, pluginFolder, sink, &again, m_crashed.LeftOut(),
                                                  m_wait.timeLimitMs - elapsed, &crashed);
    // A program that cannot be started again leaves the crash as it was: the plug-ins never
    // run in this process after one of them has crashed.
    if (!again) break;
    outcome = next;
  }
  return outcome;
}

std::unique_ptr<CStartedDecoder> CIsolatedPluginDecoder::StartDecoder(const RequestWriter& writeRequest) const {
  if (m_strProgram.empty() || ::GetFileAttributesA(m_strProgram.c_str()) == INVALID_FILE_ATTRIBUTES) return nullptr;
  auto decoder = std::make_unique<CStartedDecoder>();
  // The record, the three events and this process's own handle are inherited by the decoder process.
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  decoder->record.Reset(
      ::CreateFileMappingA(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, 0, sizeof(DecoderHandover), nullptr));
  decoder->done.Reset(::CreateEventA(&inherited, TRUE, FALSE, nullptr));
  decoder->release.Reset(::CreateEventA(&inherited, TRUE, FALSE, nullptr));
  decoder->request.Reset(::CreateEventA(&inherited, TRUE, FALSE, nullptr));
  HANDLE self = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &self, SYNCHRONIZE, TRUE, 0);
  decoder->host.Reset(self);
  if (!decoder->record || !decoder->done || !decoder->release || !decoder->request || !decoder->host) return nullptr;
  decoder->view.Reset(::MapViewOfFile(decoder->record.Get(), FILE_MAP_WRITE, 0, 0, sizeof(DecoderHandover)));
  DecoderHandover* handover = decoder->Handover();
  if (handover == nullptr) return nullptr;
  std::memset(handover, 0, sizeof *handover);
  handover->requestEvent = HandleValue(decoder->request.Get());
  // A request known now is there before the process looks (as a decoder program that reads it
  // at once expects).
  if (writeRequest) {
    writeRequest(handover);
    ::SetEvent(decoder->request.Get());
  }

  DecoderHandles handles;
  handles.record = HandleValue(decoder->record.Get());
  handles.done = HandleValue(decoder->done.Get());
  handles.release = HandleValue(decoder->release.Get());
  handles.host = HandleValue(decoder->host.Get());
  std::string commandLine = DecoderCommandLine(m_strProgram, handles);
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created;
  std::memset(&created, 0, sizeof created);
  // Suspended until it is in its job, so that nothing of it runs outside.
  if (::CreateProcessA(m_strProgram.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &created) == FALSE) {
    return nullptr;
  }
  const win::UniqueKernelHandle thread(created.hThread);
  win::UniqueKernelHandle job(CreateKillOnCloseJob());
  if (job && ::AssignProcessToJobObject(job.Get(), created.hProcess) == FALSE) job.Reset();
  decoder->process = std::make_unique<CDecoderProcess>(created.hProcess, job.Release(), decoder->release.Get());
  ::ResumeThread(thread.Get());
  return decoder;
}

void CIsolatedPluginDecoder::Prepare() {
  if (m_spare == nullptr || !m_spare->Running()) m_spare = StartDecoder({});
}

IsolatedDecode CIsolatedPluginDecoder::RunDecoderProcess(const std::string& picture, const std::vector<char>& head,
                                                         const std::string& pluginFolder, const BlockSink& sink,
                                                         bool* started, const std::vector<std::string>& leftOut,
                                                         unsigned timeLimitMs, std::string* crashed) {
  *started = false;
  crashed->clear();
  // A process made ready by Prepare serves this decode, unless it has ended meanwhile.
  std::unique_ptr<CStartedDecoder> decoder = std::move(m_spare);
  if (decoder != nullptr && !decoder->Running()) decoder.reset();
  if (decoder == nullptr) {
    if (m_strProgram.empty() || ::GetFileAttributesA(m_strProgram.c_str()) == INVALID_FILE_ATTRIBUTES) {
      return IsolatedDecode::kInProcess;
    }
  }
  // Paths the record cannot hold are no paths the system opens either.
  if (picture.size() >= DecoderHandover::kPathBytes || pluginFolder.size() >= DecoderHandover::kPathBytes) {
    *started = true;
    m_spare = std::move(decoder);  // still waiting for a request it can take
    return IsolatedDecode::kNotDecoded;
  }
  const RequestWriter writeRequest = [&](DecoderHandover* record) {
    CopyPath(picture, record->picture);
    CopyPath(pluginFolder, record->pluginFolder);
    std::memset(record->head, 0, sizeof record->head);
    std::memcpy(record->head, head.data(), std::min(head.size(), sizeof record->head));
    record->wanted = ValueOf(m_wanted);
    WriteNameList(leftOut, record->leftOut, sizeof record->leftOut);
  };
  if (decoder != nullptr) {
    // A prepared process waits for its request (or is still starting).
    writeRequest(decoder->Handover());
    ::SetEvent(decoder->request.Get());
  } else {
    decoder = StartDecoder(writeRequest);
    if (decoder == nullptr) return IsolatedDecode::kInProcess;
  }
  *started = true;
  DecoderHandover* handover = decoder->Handover();
  CDecoderProcess& process = *decoder->process;
  HANDLE done = decoder->done.Get();

  // Waits for the answer, the process's end, the time limit or the caller giving the decode up.
  const unsigned ticket = ++m_nStarted;
  const DWORD begun = ::GetTickCount();
  HANDLE waited[2] = {done, process.Handle()};
  Wake wake = Wake::kTimedOut;
  for (;;) {
    if (Abandoned(ticket)) {
      wake = Wake::kAbandoned;
      break;
    }
    const DWORD elapsed = ::GetTickCount() - begun;
    if (elapsed >= timeLimitMs) {
      wake = Wake::kTimedOut;
      break;
    }
    const DWORD slice = std::min<DWORD>(kWaitSliceMs, timeLimitMs - elapsed);
    const DWORD result = m_wait.pumpMessages
                             ? ::MsgWaitForMultipleObjectsEx(2, waited, slice, QS_ALLINPUT, MWMO_INPUTAVAILABLE)
                             : ::WaitForMultipleObjects(2, waited, FALSE, slice);
    if (result == WAIT_OBJECT_0) {
      wake = Wake::kAnswered;
      break;
    }
    if (result == WAIT_OBJECT_0 + 1) {
      wake = ::WaitForSingleObject(done, 0) == WAIT_OBJECT_0 ? Wake::kAnswered : Wake::kEnded;
      break;
    }
    if (result == WAIT_OBJECT_0 + 2 && !PumpMessages()) {
      wake = Wake::kAbandoned;  // the program is closing
      break;
    }
    if (result == WAIT_FAILED) ::Sleep(10);  // never a busy loop
  }
  switch (wake) {
    case Wake::kAnswered:
      break;
    case Wake::kEnded:
      *crashed = ReadName(handover->asking, sizeof handover->asking);
      return IsolatedDecode::kCrashed;
    case Wake::kTimedOut:
      process.End(true);
      return IsolatedDecode::kTimedOut;
    case Wake::kAbandoned:
      process.End(true);
      return IsolatedDecode::kAbandoned;
  }

  // The answer, read once: the process is still running and is trusted no further.
  const std::uint32_t answer = handover->answer;
  const std::uint32_t infoAddress = handover->infoAddress;
  const std::uint32_t infoBytes = handover->infoBytes;
  const std::uint32_t pixelAddress = handover->pixelAddress;
  const std::uint32_t pixelBytes = handover->pixelBytes;
  if (answer == static_cast<std::uint32_t>(DecoderAnswer::kNotDecoded)) return IsolatedDecode::kNotDecoded;
  if (answer != static_cast<std::uint32_t>(DecoderAnswer::kDecoded) || !AnswerSizesAcceptable(infoBytes, pixelBytes)) {
    return IsolatedDecode::kBadAnswer;
  }
  // The blocks are copied out of the waiting process into this one's memory: an address that
  // does not hold as many bytes there fails the copy. Once the process has gone, nothing can
  // change them while the converter checks and reads them.
  const std::unique_ptr<std::uint8_t[]> info(new (std::nothrow) std::uint8_t[infoBytes]);
  const std::unique_ptr<std::uint8_t[]> pixels(new (std::nothrow) std::uint8_t[pixelBytes]);
  if (!info || !pixels || !CopyFromProcess(process.Handle(), infoAddress, infoBytes, info.get()) ||
      !CopyFromProcess(process.Handle(), pixelAddress, pixelBytes, pixels.get())) {
    return IsolatedDecode::kBadAnswer;
  }
  process.End(false);
  sink(ByteBlock{info.get(), infoBytes}, ByteBlock{pixels.get(), pixelBytes});
  return IsolatedDecode::kDecoded;
}

}  // namespace zel
