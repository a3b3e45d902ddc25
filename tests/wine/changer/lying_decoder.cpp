// A stand-in for ZEL_decode.exe that answers the host with lies, chosen by the picture name of
// the request: blocks at an address that holds nothing, lengths past the limits, an answer code
// the host does not know, and a "done" with no answer written. The isolated decoder's tests start
// it in place of the real decoder program to show that the host takes nothing on trust.
#include <windows.h>

#include <cstring>
#include <string>

#include "picture/decoder_handover.h"

namespace {

HANDLE HandleOf(std::uint32_t value) { return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(value)); }

bool EndsWith(const std::string& text, const char* end) {
  const std::size_t length = std::strlen(end);
  return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  using namespace zel;
  DecoderHandles handles;
  if (!ParseDecoderArguments(commandLine, &handles)) return 2;
  void* view = ::MapViewOfFile(HandleOf(handles.record), FILE_MAP_WRITE, 0, 0, sizeof(DecoderHandover));
  if (view == nullptr) return 2;
  auto& handover = *static_cast<DecoderHandover*>(view);
  const std::string picture(handover.picture, ::strnlen(handover.picture, sizeof handover.picture));
  static std::uint8_t block[64];  // a real block of this process, for the lies that need one
  handover.answer = static_cast<std::uint32_t>(DecoderAnswer::kDecoded);
  handover.infoAddress = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(block));
  handover.infoBytes = 40;
  handover.pixelAddress = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(block));
  handover.pixelBytes = sizeof block;
  if (EndsWith(picture, "nowhere.ztp")) {
    handover.pixelAddress = 0x10;  // nothing is mapped there
  } else if (EndsWith(picture, "longer.ztp")) {
    handover.pixelBytes = 0x10000000;  // within the limits, but far more than the block holds
  } else if (EndsWith(picture, "huge.ztp")) {
    handover.pixelBytes = kMaxPixelBlockBytes + 1;
  } else if (EndsWith(picture, "unknown.ztp")) {
    handover.answer = 77;
  } else if (EndsWith(picture, "silent.ztp")) {
    handover.answer = static_cast<std::uint32_t>(DecoderAnswer::kNone);
  }
  ::SetEvent(HandleOf(handles.done));
  ::WaitForSingleObject(HandleOf(handles.release), kDecodeTimeLimitMs);
  return 0;
}
