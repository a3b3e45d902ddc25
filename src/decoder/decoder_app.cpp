// ZEL_decode.exe: decodes pictures with the Susie plug-ins of a folder on behalf of the changer
// or the editor, which start it and wait for it with a time limit. A plug-in that crashes or hangs
// takes only this process down; the record names the plug-in being asked, and the host's next
// process leaves a plug-in that crashed out. It reads the request from the shared record it was handed,
// answers where the decoded blocks lie in its memory, and keeps them there until the host has
// copied them and releases it. It ends at once when its host does, when started by anyone else, and
// when its host speaks another version of the hand-over. Asked for the patterns the plug-ins of a
// folder declare, it asks each plug-in's GetPluginInfo instead and answers them as one block.
// It reads the request once the host has set the request's event: at once where the host wrote
// it before the start, and set up as far as it can be where the host started it ahead of the
// picture. A host that hands it a "taken" event asks the pictures of one change in turn of this
// one process: after each it frees the blocks the host has copied and waits for the next request.
#include "win/windows_api.h"

#include <cstring>
#include <string>
#include <vector>

#include <objbase.h>

#include "picture/decoder_handover.h"
#include "picture/susie_plugin_decoder.h"
#include "win/library_search.h"
#include "win/unique_handle.h"
#include "win/win32_system.h"

namespace zel {

namespace {

constexpr UINT kNotStartedByHost = kDecoderExitRefused;
constexpr UINT kOtherVersion = kDecoderExitOtherVersion;
constexpr UINT kCrashed = 3;
constexpr UINT kHostEnded = 4;

// A crash inside a plug-in ends the process quietly: no error box waits for a user, and the host
// sees the process end without an answer.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS*) {
  ::TerminateProcess(::GetCurrentProcess(), kCrashed);
  return EXCEPTION_EXECUTE_HANDLER;
}

HANDLE HandleOf(std::uint32_t value) { return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(value)); }

// Ends this process when the host ends, whatever a plug-in is doing.
DWORD WINAPI WatchHost(void* host) {
  ::WaitForSingleObject(static_cast<HANDLE>(host), INFINITE);
  ::TerminateProcess(::GetCurrentProcess(), kHostEnded);
  return 0;
}

[[noreturn]] void EndNow() {
  ::TerminateProcess(::GetCurrentProcess(), 0);
  ::ExitProcess(0);  // not reached
}

std::string Terminated(const char* text, std::size_t size) { return std::string(text, ::strnlen(text, size)); }

// COM on this process's one thread, a single-threaded apartment as a plug-in that sets it up
// itself asks for, set up only where it is used: a plug-in that decodes through COM imports the
// COM library (ole32.dll, or combase.dll beneath it on later systems, itself or through a library
// it imports), so COM is set up once a plug-in's library has been
// loaded with it, before the plug-in is asked anything, and stays for the process's life (a
// plug-in that sets it up and takes it down again in each call then finds it in place). A
// process started ahead of its request sets it up while it waits, where it costs no waiting.
// This program itself does not import the COM library: a process whose plug-ins do not use COM
// never loads it (nor the window system it loads), and never creates the window a
// single-threaded apartment makes under Wine.
class CProcessCom {
 public:
  // Sets COM up where a loaded library uses it.
  void WhereUsed() {
    if (!m_bSetUp && (::GetModuleHandleA("ole32.dll") != nullptr || ::GetModuleHandleA("combase.dll") != nullptr)) {
      SetUp();
    }
  }
  void SetUp() {
    if (m_bSetUp) return;
    m_bSetUp = true;
    HMODULE ole = ::LoadLibraryExA("ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (ole == nullptr) ole = ::LoadLibraryA("ole32.dll");  // a system without that flag: a known library
    if (ole == nullptr) return;
    using Initialize = HRESULT(WINAPI*)(void*, DWORD);
    const auto initialize =
        reinterpret_cast<Initialize>(reinterpret_cast<void (*)()>(::GetProcAddress(ole, "CoInitializeEx")));
    if (initialize != nullptr) initialize(nullptr, COINIT_APARTMENTTHREADED);
    // Neither undone nor unloaded: the process ends at once when it is released.
  }

 private:
  bool m_bSetUp = false;
};

// Serves the request in the record: answers it, signals "done" once, and keeps decoded blocks in
// place until the host has taken them. True when the host wants this process for another request
// (it set "taken"); false when it released it, or did not answer in time, or names no "taken".
bool Serve(DecoderHandover& handover, const DecoderHandles& handles, std::uint32_t takenEvent, CProcessCom& com) {
  const std::string picture = Terminated(handover.picture, sizeof handover.picture);
  const std::string pluginFolder = Terminated(handover.pluginFolder, sizeof handover.pluginFolder);
  const std::vector<char> head(handover.head, handover.head + sizeof handover.head);
  const PictureWanted wanted = WantedOf(handover.wanted);
  // The plug-ins that crashed on this picture before are not asked; the one asked is named in
  // the record, so that the host knows which one it was should this process end without an answer.
  PluginAsking asking;
  asking.leftOut = ReadNameList(handover.leftOut, sizeof handover.leftOut);
  asking.asking = [&handover](const std::string& plugin) { WriteName(plugin, handover.asking, sizeof handover.asking); };
  asking.loaded = [&com] { com.WhereUsed(); };
  // After an answer: "taken" (the next request follows) or "release" (the end), at most the time
  // limit; without a "taken" event only "release".
  const auto waitForHost = [&]() {
    if (takenEvent == 0) {
      ::WaitForSingleObject(HandleOf(handles.release), kDecodeTimeLimitMs);
      return false;
    }
    HANDLE waited[2] = {HandleOf(takenEvent), HandleOf(handles.release)};
    return ::WaitForMultipleObjects(2, waited, FALSE, kDecodeTimeLimitMs) == WAIT_OBJECT_0;
  };
  handover.infoAddress = handover.infoBytes = handover.pixelAddress = handover.pixelBytes = 0;

  if (RequestOf(handover.kind) == DecoderRequest::kDeclared) {
    // The pairs of every plug-in of the folder, as one block in this process's memory that the
    // host copies out before it releases this process.
    win::CWin32System system;
    std::string block;
    WriteDeclaredBlock(CollectDeclaredPatterns(system, pluginFolder, asking), &block);  // what fits
    handover.declaredAddress = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(block.data()));
    handover.declaredBytes = static_cast<std::uint32_t>(block.size());
    handover.answer = static_cast<std::uint32_t>(DecoderAnswer::kDeclared);
    ::SetEvent(HandleOf(handles.done));
    return waitForHost();
  }

  // The blocks are answered where the plug-in put them, and kept there (locked, the plug-in
  // loaded) until the host has copied them and takes them or releases this process.
  handover.answer = static_cast<std::uint32_t>(DecoderAnswer::kNotDecoded);
  bool answered = false;
  bool next = true;
  {
    win::CWin32System system;
    CSusiePluginDecoder decoder(system, wanted);
    decoder.DecodeAsking(picture, head, pluginFolder, asking, [&](ByteBlock info, ByteBlock pixels) {
      if (answered || info.size > kMaxInfoBlockBytes || pixels.size > kMaxPixelBlockBytes) return;
      handover.infoAddress = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(info.data));
      handover.infoBytes = static_cast<std::uint32_t>(info.size);
      handover.pixelAddress = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(pixels.data));
      handover.pixelBytes = static_cast<std::uint32_t>(pixels.size);
      handover.answer = static_cast<std::uint32_t>(DecoderAnswer::kDecoded);
      answered = true;
      ::SetEvent(HandleOf(handles.done));
      next = waitForHost();
    });
  }
  if (answered) return next;
  // Not decoded: the answer stands; the host stops waiting at "done" and may ask the next picture.
  ::SetEvent(HandleOf(handles.done));
  return takenEvent != 0;
}

UINT Run(const char* commandLine) {
  DecoderHandles handles;
  if (!ParseDecoderArguments(commandLine != nullptr ? commandLine : "", &handles)) return kNotStartedByHost;
  // A host of another version: its values may mean other things, and nothing of them is touched.
  if (handles.version != kDecoderHandoverVersion) return kOtherVersion;
  const win::UniqueMappedView view(
      ::MapViewOfFile(HandleOf(handles.record), FILE_MAP_WRITE, 0, 0, sizeof(DecoderHandover)));
  if (!view) return kNotStartedByHost;
  // The record's version before anything else of it (its layout is that version's), and the
  // request's event, which every host of this version names.
  const auto* record = static_cast<const DecoderHandover*>(view.Get());
  if (record->version != kDecoderHandoverVersion) return kOtherVersion;
  const std::uint32_t requestEvent = record->requestEvent;
  if (requestEvent == 0) return kNotStartedByHost;
  HANDLE watcher = ::CreateThread(nullptr, 0, WatchHost, HandleOf(handles.host), 0, nullptr);
  if (watcher == nullptr) return kNotStartedByHost;
  ::CloseHandle(watcher);
  auto& handover = *static_cast<DecoderHandover*>(view.Get());
  // A host that names a "taken" event may ask several pictures of this one process in turn.
  const std::uint32_t takenEvent = record->takenEvent;
  // Plug-ins that decode through COM find it set up (CProcessCom); a process started ahead of
  // its request, whose request has not come yet, has that done while it waits.
  CProcessCom com;
  HANDLE waited[2] = {HandleOf(requestEvent), HandleOf(handles.release)};
  DWORD woken = ::WaitForMultipleObjects(2, waited, FALSE, 0);
  if (woken == WAIT_TIMEOUT) {
    com.SetUp();
    woken = ::WaitForMultipleObjects(2, waited, FALSE, INFINITE);
  }
  for (;;) {
    // Released (or no longer needed): every plug-in has been unloaded and every block freed by
    // now, so the process ends at once, without taking COM and the system's libraries down one
    // by one (what the host waits for at the end of each change).
    if (woken != WAIT_OBJECT_0) EndNow();
    if (!Serve(handover, handles, takenEvent, com)) EndNow();
    woken = ::WaitForMultipleObjects(2, waited, FALSE, INFINITE);
  }
}

}  // namespace

}  // namespace zel

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  ::SetUnhandledExceptionFilter(zel::EndOnCrash);
  zel::win::RestrictLibrarySearch();
  try {
    return static_cast<int>(zel::Run(commandLine));
  } catch (...) {  // out of memory for a huge picture
    return static_cast<int>(zel::kCrashed);
  }
}
