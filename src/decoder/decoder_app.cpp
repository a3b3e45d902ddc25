// ZEL_decode.exe: decodes one picture with the Susie plug-ins of a folder on behalf of the changer
// or the editor, which start it and wait for it with a time limit. A plug-in that crashes or hangs
// takes only this process down. It reads the request from the shared record it was handed, puts
// the decoded blocks into a section of its own, answers, and waits until the host has taken the
// section before it ends. It ends at once when its host does, and when started by anyone else.
#include "win/windows_api.h"

#include <cstring>
#include <string>
#include <vector>

#include "changer/decoder_handover.h"
#include "changer/susie_plugin_decoder.h"
#include "win/library_search.h"
#include "win/scoped_com_init.h"
#include "win/unique_handle.h"
#include "win/win32_system.h"

namespace zel {

namespace {

constexpr UINT kNotStartedByHost = 2;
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

std::string Terminated(const char* text, std::size_t size) { return std::string(text, ::strnlen(text, size)); }

// The answer's section: the information block, then the pixels; kept open until the process
// ends so that the host can take it over.
class CAnswer {
 public:
  void Take(ByteBlock info, ByteBlock pixels) {
    if (info.size > kMaxInfoBlockBytes || pixels.size > kMaxPixelBlockBytes ||
        !AnswerSizesAcceptable(static_cast<std::uint32_t>(info.size), static_cast<std::uint32_t>(pixels.size))) {
      return;
    }
    const std::uint64_t total = static_cast<std::uint64_t>(info.size) + pixels.size;
    m_section.Reset(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                         static_cast<DWORD>(total), nullptr));
    if (!m_section) return;
    void* view = ::MapViewOfFile(m_section.Get(), FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(total));
    if (view == nullptr) {
      m_section.Reset();
      return;
    }
    auto* bytes = static_cast<std::uint8_t*>(view);
    std::memcpy(bytes, info.data, info.size);
    std::memcpy(bytes + info.size, pixels.data, pixels.size);
    ::UnmapViewOfFile(view);
    m_nInfoBytes = static_cast<std::uint32_t>(info.size);
    m_nPixelBytes = static_cast<std::uint32_t>(pixels.size);
  }
  void WriteInto(DecoderHandover& handover) const {
    if (!m_section) {
      handover.answer = static_cast<std::uint32_t>(DecoderAnswer::kNotDecoded);
      return;
    }
    handover.infoBytes = m_nInfoBytes;
    handover.pixelBytes = m_nPixelBytes;
    handover.section = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(m_section.Get()));
    handover.answer = static_cast<std::uint32_t>(DecoderAnswer::kDecoded);
  }

 private:
  win::UniqueKernelHandle m_section;
  std::uint32_t m_nInfoBytes = 0;
  std::uint32_t m_nPixelBytes = 0;
};

UINT Run(const char* commandLine) {
  DecoderHandles handles;
  if (!ParseDecoderArguments(commandLine != nullptr ? commandLine : "", &handles)) return kNotStartedByHost;
  void* view = ::MapViewOfFile(HandleOf(handles.record), FILE_MAP_WRITE, 0, 0, sizeof(DecoderHandover));
  if (view == nullptr) return kNotStartedByHost;
  HANDLE watcher = ::CreateThread(nullptr, 0, WatchHost, HandleOf(handles.host), 0, nullptr);
  if (watcher == nullptr) return kNotStartedByHost;
  ::CloseHandle(watcher);
  auto& handover = *static_cast<DecoderHandover*>(view);
  const std::string picture = Terminated(handover.picture, sizeof handover.picture);
  const std::string pluginFolder = Terminated(handover.pluginFolder, sizeof handover.pluginFolder);
  const std::vector<char> head(handover.head, handover.head + sizeof handover.head);

  CAnswer answer;
  {
    // Plug-ins that decode through COM find it set up.
    const win::CScopedComInit com;
    win::CWin32System system;
    CSusiePluginDecoder decoder(system);
    decoder.Decode(picture, head, pluginFolder, [&](ByteBlock info, ByteBlock pixels) { answer.Take(info, pixels); });
  }
  answer.WriteInto(handover);
  ::UnmapViewOfFile(view);
  ::SetEvent(HandleOf(handles.done));
  // The host takes the section over and then releases this process; it ends it when it does not.
  ::WaitForSingleObject(HandleOf(handles.release), kDecodeTimeLimitMs);
  return 0;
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
