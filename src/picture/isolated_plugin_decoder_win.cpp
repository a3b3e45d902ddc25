// The host side of the decoder process: the shared record, the process in a job of its own, the
// bounded wait and the answer's blocks copied out of the waiting process.
#include "picture/isolated_plugin_decoder.h"

#include "win/windows_api.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "win/unique_handle.h"

namespace zel {

namespace {

constexpr DWORD kWaitSliceMs = 100;     // how often an abandoned decode is noticed
constexpr DWORD kEndWaitMs = 2000;      // how long a released process is given to end by itself
constexpr std::uint32_t kCopyPieceBytes = 4u << 20;  // the pixels are copied out this much at a time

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

// The started decoder process. However the decode ends, the process does not outlive this object:
// it is released to end by itself, and ended when it does not; the job (where the system gave one)
// ends it too should this program die first. Where the job ends it, nothing waits for its end;
// elsewhere the wait answers the thread's messages where the host pumps them, so the changer's
// window is never held by a process that does not end.
class CDecoderProcess {
 public:
  CDecoderProcess(HANDLE process, HANDLE job, HANDLE release, bool pumpMessages)
      : m_process(process), m_job(job), m_hRelease(release), m_bPumpMessages(pumpMessages) {}
  ~CDecoderProcess() { Kill(); }
  CDecoderProcess(const CDecoderProcess&) = delete;
  CDecoderProcess& operator=(const CDecoderProcess&) = delete;

  HANDLE Handle() const { return m_process.Get(); }

  // Releases the process and gives it kEndWaitMs to end by itself, then ends it. False when the
  // caller gave the wait up meanwhile (abandon, or WM_QUIT among the messages): the process is
  // then ended at once.
  bool Release(const std::function<bool()>& abandon) {
    if (!m_process) return true;
    ::SetEvent(m_hRelease);
    const Ended ended = WaitForEnd(kEndWaitMs, abandon);
    if (ended != Ended::kEnded) Kill();
    m_process.Reset();
    m_job.Reset();
    return ended != Ended::kAbandoned;
  }

  // Ends the process now: through its job without waiting, else by itself and a bounded wait for
  // its end.
  void Kill() {
    if (!m_process) return;
    if (m_job) {
      ::TerminateJobObject(m_job.Get(), 1);
    } else {
      ::TerminateProcess(m_process.Get(), 1);
      WaitForEnd(kEndWaitMs, nullptr);
    }
    m_process.Reset();
    m_job.Reset();
  }

 private:
  enum class Ended { kEnded, kTimedOut, kAbandoned };

  Ended WaitForEnd(DWORD limitMs, const std::function<bool()>& abandon) const {
    HANDLE process = m_process.Get();
    const DWORD begun = ::GetTickCount();
    for (;;) {
      if (abandon && abandon()) return Ended::kAbandoned;
      const DWORD elapsed = ::GetTickCount() - begun;
      if (elapsed >= limitMs) return Ended::kTimedOut;
      const DWORD slice = std::min<DWORD>(kWaitSliceMs, limitMs - elapsed);
      const DWORD result = m_bPumpMessages
                               ? ::MsgWaitForMultipleObjectsEx(1, &process, slice, QS_ALLINPUT, MWMO_INPUTAVAILABLE)
                               : ::WaitForSingleObject(process, slice);
      if (result == WAIT_OBJECT_0) return Ended::kEnded;
      if (result == WAIT_OBJECT_0 + 1 && !PumpMessages()) return Ended::kAbandoned;  // the program is closing
      if (result == WAIT_FAILED) ::Sleep(10);  // never a busy loop
    }
  }

  win::UniqueKernelHandle m_process;
  win::UniqueKernelHandle m_job;
  HANDLE m_hRelease;  // not owned: CStartedDecoder closes it after this object has gone
  bool m_bPumpMessages;
};

// A block of this process's own pages (VirtualAlloc).
struct VirtualBlockTraits {
  using Handle = void*;
  static Handle Empty() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::VirtualFree(h, 0, MEM_RELEASE); }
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

// Whether the decoder program is missing from the installation (one updated by copying the
// changer alone): the one case in which the plug-ins are asked in this process. A decoder program
// that is there but cannot be looked at, started or served by is no such case.
bool ProgramMissing(const std::string& program) {
  if (program.empty() || ::GetFileAttributesA(program.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// An inheritable duplicate of this process's handle source, for one start's handle list alone;
// null when none could be made. access 0 keeps the source's access.
HANDLE InheritableDuplicate(HANDLE source, DWORD access) {
  HANDLE duplicate = nullptr;
  if (::DuplicateHandle(::GetCurrentProcess(), source, ::GetCurrentProcess(), &duplicate, access, TRUE,
                        access == 0 ? DUPLICATE_SAME_ACCESS : 0) == FALSE) {
    return nullptr;
  }
  return duplicate;
}

// Starts program suspended and without a window, inheriting the count handles listed (each
// inheritable) and no other handle of this process; false when the system refuses the list or
// the start.
bool StartWithOnly(const std::string& program, std::string commandLine, HANDLE* handles, std::size_t count,
                   PROCESS_INFORMATION* created) {
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  if (size == 0) return false;
  std::vector<std::uint8_t> storage(size);
  const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  if (::InitializeProcThreadAttributeList(list, 1, 0, &size) == FALSE) return false;
  bool started = ::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                             count * sizeof(HANDLE), nullptr, nullptr) != FALSE;
  if (started) {
    STARTUPINFOEXA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = list;
    started = ::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE,
                               CREATE_SUSPENDED | CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                               &startup.StartupInfo, created) != FALSE;
  }
  ::DeleteProcThreadAttributeList(list);
  return started;
}

void CopyPath(const std::string& path, char (&target)[DecoderHandover::kPathBytes]) {
  std::memset(target, 0, sizeof target);
  std::memcpy(target, path.data(), path.size());
}

enum class Wake { kAnswered, kEnded, kTimedOut, kAbandoned };

// Copies bytes bytes at address of process into target; false unless all of them were there.
bool CopyFromProcess(HANDLE process, std::uint32_t address, std::uint32_t bytes, std::uint8_t* target) {
  SIZE_T copied = 0;
  return ::ReadProcessMemory(process, reinterpret_cast<const void*>(static_cast<UINT_PTR>(address)), target, bytes,
                             &copied) != FALSE &&
         copied == bytes;
}


// Waits for "done", the process's end, the time limit or the caller giving the wait up.
Wake WaitForAnswer(HANDLE done, HANDLE process, unsigned timeLimitMs, bool pumpMessages,
                   const std::function<bool()>& abandoned) {
  const DWORD begun = ::GetTickCount();
  HANDLE waited[2] = {done, process};
  for (;;) {
    if (abandoned()) return Wake::kAbandoned;
    const DWORD elapsed = ::GetTickCount() - begun;
    if (elapsed >= timeLimitMs) return Wake::kTimedOut;
    const DWORD slice = std::min<DWORD>(kWaitSliceMs, timeLimitMs - elapsed);
    const DWORD result = pumpMessages
                             ? ::MsgWaitForMultipleObjectsEx(2, waited, slice, QS_ALLINPUT, MWMO_INPUTAVAILABLE)
                             : ::WaitForMultipleObjects(2, waited, FALSE, slice);
    if (result == WAIT_OBJECT_0) return Wake::kAnswered;
    if (result == WAIT_OBJECT_0 + 1) {
      return ::WaitForSingleObject(done, 0) == WAIT_OBJECT_0 ? Wake::kAnswered : Wake::kEnded;
    }
    if (result == WAIT_OBJECT_0 + 2 && !PumpMessages()) return Wake::kAbandoned;  // the program is closing
    if (result == WAIT_FAILED) ::Sleep(10);  // never a busy loop
  }
}

}  // namespace

// One started decoder process and this process's own objects for it: the shared record and the
// events (the process was handed duplicates of them and of this process's handle).
class CStartedDecoder {
 public:
  CStartedDecoder() = default;
  // Ends the process (where it was not released) and closes this process's objects for it, in
  // this order whatever the order of the members below: the process first, because its object
  // holds the "release" event's handle without owning it (it sets that event to release the
  // process) and because the process is not to outlive this object; then the view of the
  // record, the events, and last the record the view mapped.
  ~CStartedDecoder() {
    process.reset();
    view.Reset();
    taken.Reset();
    request.Reset();
    release.Reset();
    done.Reset();
    record.Reset();
  }
  CStartedDecoder(const CStartedDecoder&) = delete;
  CStartedDecoder& operator=(const CStartedDecoder&) = delete;

  DecoderHandover* Handover() const { return static_cast<DecoderHandover*>(view.Get()); }
  // True while the process has not ended.
  bool Running() const { return process != nullptr && ::WaitForSingleObject(process->Handle(), 0) == WAIT_TIMEOUT; }

  win::UniqueKernelHandle record;
  win::UniqueKernelHandle done;
  win::UniqueKernelHandle release;
  win::UniqueKernelHandle request;
  win::UniqueKernelHandle taken;
  win::UniqueMappedView view;
  std::unique_ptr<CDecoderProcess> process;
};

// The pixels' block copied in pieces of kCopyPieceBytes (the last piece what is left): under
// Wine the Wine server reads the other process's memory for each read, and one read of a whole
// 24 MP block costs it (and the wait for it) about 75 ms more than the same bytes read in pieces
// of a few MB. The target has its pages brought in at once where the system lets this process
// lock them (under Wine a fresh page touched one at a time costs more than its copy; Windows
// refuses a lock past the working set's minimum, and the copy goes on unlocked). False unless
// every byte was there.
bool CopyPixelsOutOfProcess(void* process, std::uint32_t address, std::uint32_t bytes, std::uint8_t* target) {
  if (address > 0xFFFFFFFFu - bytes) return false;  // no block of that process runs past its last address
  const bool locked = ::VirtualLock(target, bytes) != FALSE;
  bool copied = true;
  for (std::uint32_t done = 0; copied && done < bytes;) {
    const std::uint32_t piece = std::min(kCopyPieceBytes, bytes - done);
    copied = CopyFromProcess(process, address + done, piece, target + done);
    done += piece;
  }
  if (locked) ::VirtualUnlock(target, bytes);
  return copied;
}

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
  const IsolatedDecode outcome = RunTries(picture, head, pluginFolder, sink);
  if (outcome == IsolatedDecode::kInProcess) {
    // An installation without the decoder program: the plug-ins are asked here, as before.
    m_lastOutcome = IsolatedDecode::kInProcess;
    return m_inProcess.Decode(picture, head, pluginFolder, sink);
  }
  m_lastOutcome = outcome;
  return outcome == IsolatedDecode::kDecoded;
}

IsolatedDecode CIsolatedPluginDecoder::RunTries(const std::string& picture, const std::vector<char>& head,
                                                const std::string& pluginFolder, const BlockSink& sink) {
  // One time limit for all tries of the decode.
  const DWORD begun = ::GetTickCount();
  m_crashed.Begin(picture, pluginFolder);
  std::string crashed;
  IsolatedDecode outcome =
      RunDecoderProcess(picture, head, pluginFolder, sink, m_crashed.LeftOut(), m_wait.timeLimitMs, &crashed);
  while (outcome == IsolatedDecode::kCrashed) {
    if (Abandoned(m_nStarted)) return IsolatedDecode::kAbandoned;  // given up as the process ended
    if (!m_crashed.Crashed(crashed, ListPluginFiles(m_system, pluginFolder))) break;
    const DWORD elapsed = ::GetTickCount() - begun;
    if (elapsed >= m_wait.timeLimitMs) return IsolatedDecode::kTimedOut;
    const IsolatedDecode next = RunDecoderProcess(picture, head, pluginFolder, sink, m_crashed.LeftOut(),
                                                  m_wait.timeLimitMs - elapsed, &crashed);
    // A program that cannot be started again (or has gone meanwhile) leaves the crash as it was:
    // the plug-ins never run in this process after one of them has crashed.
    if (next == IsolatedDecode::kNotStarted || next == IsolatedDecode::kInProcess) break;
    outcome = next;
  }
  return outcome;
}

std::unique_ptr<CStartedDecoder> CIsolatedPluginDecoder::StartDecoder(const RequestWriter& writeRequest) const {
  if (m_strProgram.empty()) return nullptr;
  auto decoder = std::make_unique<CStartedDecoder>();
  // The record and the four events are this process's own and not inheritable: a program that
  // another thread starts meanwhile (another decoder process) never gets them. "done", the
  // request's and "taken" reset themselves as they are waited for, once for each picture that
  // the process serves; "release" stays set.
  decoder->record.Reset(
      ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DecoderHandover), nullptr));
  decoder->done.Reset(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
  decoder->release.Reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  decoder->request.Reset(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
  decoder->taken.Reset(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
  if (!decoder->record || !decoder->done || !decoder->release || !decoder->request || !decoder->taken) return nullptr;
  // The decoder process gets inheritable duplicates of them and of this process's handle, made for
  // its start, listed as the only handles it inherits, and closed once it has started.
  win::UniqueKernelHandle handed[6] = {
      win::UniqueKernelHandle(InheritableDuplicate(decoder->record.Get(), 0)),
      win::UniqueKernelHandle(InheritableDuplicate(decoder->done.Get(), 0)),
      win::UniqueKernelHandle(InheritableDuplicate(decoder->release.Get(), 0)),
      win::UniqueKernelHandle(InheritableDuplicate(decoder->request.Get(), 0)),
      win::UniqueKernelHandle(InheritableDuplicate(::GetCurrentProcess(), SYNCHRONIZE)),
      win::UniqueKernelHandle(InheritableDuplicate(decoder->taken.Get(), 0)),
  };
  HANDLE listed[6];
  for (std::size_t i = 0; i < 6; ++i) {
    if (!handed[i]) return nullptr;
    listed[i] = handed[i].Get();
  }
  decoder->view.Reset(::MapViewOfFile(decoder->record.Get(), FILE_MAP_WRITE, 0, 0, sizeof(DecoderHandover)));
  DecoderHandover* handover = decoder->Handover();
  if (handover == nullptr) return nullptr;
  std::memset(handover, 0, sizeof *handover);
  handover->version = kDecoderHandoverVersion;
  handover->requestEvent = HandleValue(listed[3]);
  handover->takenEvent = HandleValue(listed[5]);
  // A request known now is written, and its event set, before the process starts; without one
  // the process sets itself up and waits for the event.
  if (writeRequest) {
    writeRequest(handover);
    ::SetEvent(decoder->request.Get());
  }

  DecoderHandles handles;
  handles.record = HandleValue(listed[0]);
  handles.done = HandleValue(listed[1]);
  handles.release = HandleValue(listed[2]);
  handles.host = HandleValue(listed[4]);
  PROCESS_INFORMATION created;
  std::memset(&created, 0, sizeof created);
  // Suspended until it is in its job, so that nothing of it runs outside.
  if (!StartWithOnly(m_strProgram, DecoderCommandLine(m_strProgram, handles), listed, 6, &created)) return nullptr;
  ++m_nProcessesStarted;
  const win::UniqueKernelHandle thread(created.hThread);
  win::UniqueKernelHandle job(CreateKillOnCloseJob());
  if (job && ::AssignProcessToJobObject(job.Get(), created.hProcess) == FALSE) job.Reset();
  decoder->process =
      std::make_unique<CDecoderProcess>(created.hProcess, job.Release(), decoder->release.Get(), m_wait.pumpMessages);
  ::ResumeThread(thread.Get());
  return decoder;
}

void CIsolatedPluginDecoder::BeginBatch() { ++m_nBatchDepth; }

void CIsolatedPluginDecoder::EndBatch() {
  if (m_nBatchDepth == 0 || --m_nBatchDepth > 0) return;
  std::unique_ptr<CStartedDecoder> kept = std::move(m_kept);
  if (kept == nullptr) return;
  // Released, it ends by itself; one that does not is ended. A stop meanwhile ends it at once.
  const unsigned ticket = m_nStarted;
  kept->process->Release([this, ticket] { return Abandoned(ticket); });
}

void CIsolatedPluginDecoder::Prepare() {
  if (m_spare == nullptr || !m_spare->Running()) m_spare = StartDecoder({});
}

IsolatedDecode CIsolatedPluginDecoder::RunDecoderProcess(const std::string& picture, const std::vector<char>& head,
                                                         const std::string& pluginFolder, const BlockSink& sink,
                                                         const std::vector<std::string>& leftOut, unsigned timeLimitMs,
                                                         std::string* crashed) {
  crashed->clear();
  // The process kept from this change's decode before, else one made ready by Prepare, serves
  // this decode, unless it has ended meanwhile.
  std::unique_ptr<CStartedDecoder> decoder = std::move(m_kept);
  if (decoder != nullptr && !decoder->Running()) decoder.reset();
  if (decoder == nullptr) decoder = std::move(m_spare);
  if (decoder != nullptr && !decoder->Running()) decoder.reset();
  if (decoder == nullptr && ProgramMissing(m_strProgram)) return IsolatedDecode::kInProcess;
  // Paths the record cannot hold are no paths the system opens either.
  if (picture.size() >= DecoderHandover::kPathBytes || pluginFolder.size() >= DecoderHandover::kPathBytes) {
    (m_nBatchDepth > 0 ? m_kept : m_spare) = std::move(decoder);  // still waiting for a request it can take
    return IsolatedDecode::kNotDecoded;
  }
  const RequestWriter writeRequest = [&](DecoderHandover* record) {
    record->answer = static_cast<std::uint32_t>(DecoderAnswer::kNone);
    WriteName(std::string(), record->asking, sizeof record->asking);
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
    // A decoder program that is there but cannot be started is a picture no plug-in reads; the
    // next decode tries again.
    decoder = StartDecoder(writeRequest);
    if (decoder == nullptr) return IsolatedDecode::kNotStarted;
  }
  DecoderHandover* handover = decoder->Handover();
  CDecoderProcess& process = *decoder->process;
  HANDLE done = decoder->done.Get();

  // Waits for the answer, the process's end, the time limit or the caller giving the decode up.
  const unsigned ticket = ++m_nStarted;
  const Wake wake = WaitForAnswer(done, process.Handle(), timeLimitMs, m_wait.pumpMessages,
                                  [this, ticket] { return Abandoned(ticket); });
  switch (wake) {
    case Wake::kAnswered:
      break;
    case Wake::kEnded: {
      // A decoder program that refused the request before touching it (one of another version)
      // could not serve; anything else is a crash, while the plug-in named in the record was asked.
      DWORD exitCode = 0;
      ::GetExitCodeProcess(process.Handle(), &exitCode);
      if (RefusedToServe(exitCode)) return IsolatedDecode::kNotStarted;
      *crashed = ReadName(handover->asking, sizeof handover->asking);
      return IsolatedDecode::kCrashed;
    }
    case Wake::kTimedOut:
      process.Kill();
      return IsolatedDecode::kTimedOut;
    case Wake::kAbandoned:
      process.Kill();
      return IsolatedDecode::kAbandoned;
  }

  // The answer, read once: the process is still running and is trusted no further.
  const std::uint32_t answer = handover->answer;
  const std::uint32_t infoAddress = handover->infoAddress;
  const std::uint32_t infoBytes = handover->infoBytes;
  const std::uint32_t pixelAddress = handover->pixelAddress;
  const std::uint32_t pixelBytes = handover->pixelBytes;
  if (answer == static_cast<std::uint32_t>(DecoderAnswer::kNotDecoded)) {
    if (m_nBatchDepth > 0) m_kept = std::move(decoder);  // it waits for the next picture
    return IsolatedDecode::kNotDecoded;
  }
  if (answer != static_cast<std::uint32_t>(DecoderAnswer::kDecoded) || !AnswerSizesAcceptable(infoBytes, pixelBytes)) {
    return IsolatedDecode::kBadAnswer;
  }
  // The blocks are copied out of the waiting process into this one's memory: an address that
  // does not hold as many bytes there fails the copy. Once the process has gone, nothing can
  // change them while the converter checks and reads them.
  const std::unique_ptr<std::uint8_t[]> info(new (std::nothrow) std::uint8_t[infoBytes]);
  const win::CUniqueHandle<VirtualBlockTraits> pixelBlock(
      ::VirtualAlloc(nullptr, pixelBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  auto* const pixels = static_cast<std::uint8_t*>(pixelBlock.Get());
  const bool copied = info && pixels != nullptr && CopyFromProcess(process.Handle(), infoAddress, infoBytes, info.get()) &&
                      CopyPixelsOutOfProcess(process.Handle(), pixelAddress, pixelBytes, pixels);
  if (!copied) return IsolatedDecode::kBadAnswer;
  if (m_nBatchDepth > 0) {
    // The process frees its blocks and waits for the change's next picture meanwhile.
    ::SetEvent(decoder->taken.Get());
    m_kept = std::move(decoder);
  } else if (!process.Release([this, ticket] { return Abandoned(ticket); })) {
    return IsolatedDecode::kAbandoned;  // a stop or the end of the session while the process ends
  }
  sink(ByteBlock{info.get(), infoBytes}, ByteBlock{pixels, pixelBytes});
  return IsolatedDecode::kDecoded;
}

bool CIsolatedPluginDecoder::AskDeclaredPatterns(const std::string& pluginFolder,
                                                 std::vector<PluginPatterns>* plugins) {
  plugins->clear();
  // The plug-ins are never asked in this process, not even where the decoder program is missing.
  if (m_strProgram.empty() || ProgramMissing(m_strProgram)) return false;
  if (pluginFolder.size() >= DecoderHandover::kPathBytes) return false;
  std::vector<std::string> leftOut;  // the plug-ins that crashed in GetPluginInfo
  const DWORD begun = ::GetTickCount();
  for (;;) {
    const DWORD elapsed = ::GetTickCount() - begun;
    if (elapsed >= m_wait.timeLimitMs) return false;
    std::unique_ptr<CStartedDecoder> decoder = StartDecoder([&](DecoderHandover* record) {
      CopyPath(pluginFolder, record->pluginFolder);
      record->kind = static_cast<std::uint32_t>(DecoderRequest::kDeclared);
      WriteNameList(leftOut, record->leftOut, sizeof record->leftOut);
    });
    if (decoder == nullptr) return false;
    DecoderHandover* handover = decoder->Handover();
    CDecoderProcess& process = *decoder->process;
    const unsigned ticket = ++m_nStarted;
    const Wake wake = WaitForAnswer(decoder->done.Get(), process.Handle(), m_wait.timeLimitMs - elapsed,
                                    m_wait.pumpMessages, [this, ticket] { return Abandoned(ticket); });
    if (wake == Wake::kEnded) {
      DWORD exitCode = 0;
      ::GetExitCodeProcess(process.Handle(), &exitCode);
      if (RefusedToServe(exitCode)) return false;
      // A plug-in that crashed costs only its own pairs: the folder is asked again without it.
      const std::string crashed = ReadName(handover->asking, sizeof handover->asking);
      const std::vector<std::string> listed = ListPluginFiles(m_system, pluginFolder);
      if (crashed.empty() || std::find(listed.begin(), listed.end(), crashed) == listed.end() ||
          std::find(leftOut.begin(), leftOut.end(), crashed) != leftOut.end()) {
        return false;
      }
      leftOut.push_back(crashed);
      if (!NameListFits(leftOut, sizeof handover->leftOut)) return false;
      continue;
    }
    if (wake != Wake::kAnswered) {
      process.Kill();
      return false;
    }
    // The answer, read once: the process is still running and is trusted no further.
    const std::uint32_t answer = handover->answer;
    const std::uint32_t address = handover->declaredAddress;
    const std::uint32_t bytes = handover->declaredBytes;
    if (answer != static_cast<std::uint32_t>(DecoderAnswer::kDeclared) || bytes > kMaxDeclaredBlockBytes) return false;
    std::vector<char> block(bytes);
    if (bytes > 0 &&
        !CopyFromProcess(process.Handle(), address, bytes, reinterpret_cast<std::uint8_t*>(block.data()))) {
      return false;
    }
    if (!process.Release([this, ticket] { return Abandoned(ticket); })) return false;
    *plugins = ReadDeclaredBlock(block.data(), block.size());
    return true;
  }
}

}  // namespace zel
