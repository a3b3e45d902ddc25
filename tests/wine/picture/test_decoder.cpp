// Stand-ins for ZEL_decode.exe that the decoder host's tests start in its place, one source built
// once per behaviour (ZTD_BEHAVIOUR). What a stand-in has to tell the test it writes into a file
// beside itself, named for what it tells and its process id ("handles_1234.txt").
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "picture/decoder_handover.h"

// Lists every inheritable handle it holds, first of all, into handles_<pid>.txt: a line "own N"
// (how many of the handles its command line and record name it holds) and a line "foreign N"
// (how many others), then one line per other handle with its value and what it opens. Handles
// a process is handed keep their inheritable flag in it; those the system and the runtime make
// for it have none, but for its standard handles (Wine gives a program that inherits nothing
// inheritable duplicates of its starter's), which are not counted. It then answers that no
// plug-in decoded the picture, when started by a host.
#define ZTD_LIST_HANDLES 1
// Answers a decoded picture of one blue pixel; once released it writes released_<pid>.txt and
// does not end for a minute (a decoder that ignores its release).
#define ZTD_IGNORE_RELEASE 2
// A decoder program of the hand-over before the version: it takes exactly four values after its
// argument and refuses anything else with the code that program refused with.
#define ZTD_BEFORE_VERSION 3
// A decoder program of another version, which refuses a host of this one before touching anything.
#define ZTD_OTHER_VERSION 4

#ifndef ZTD_BEHAVIOUR
#error ZTD_BEHAVIOUR must name the behaviour of the test decoder
#endif

namespace {

using namespace zel;

HANDLE HandleOf(std::uint32_t value) { return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(value)); }

[[maybe_unused]] void Report(const char* what, const std::string& text) {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string file = path;
  file.erase(file.find_last_of('\\') + 1);
  file += std::string(what) + "_" + std::to_string(::GetCurrentProcessId()) + ".txt";
  // Written under another name and moved into place, so that a reader never sees half of it.
  const std::string partial = file + ".part";
  FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fclose(out);
  ::MoveFileExA(partial.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
}

[[maybe_unused]] DecoderHandover* MapRecord(const DecoderHandles& handles) {
  return static_cast<DecoderHandover*>(
      ::MapViewOfFile(HandleOf(handles.record), FILE_MAP_WRITE, 0, 0, sizeof(DecoderHandover)));
}

#if ZTD_BEHAVIOUR == ZTD_LIST_HANDLES
// The handle values a process of the tests can hold.
constexpr std::uint32_t kLastHandleValue = 0x4000;

std::vector<std::uint32_t> InheritableHandles() {
  std::vector<std::uint32_t> found;
  for (std::uint32_t value = 4; value <= kLastHandleValue; value += 4) {
    DWORD flags = 0;
    if (::GetHandleInformation(HandleOf(value), &flags) && (flags & HANDLE_FLAG_INHERIT) != 0) found.push_back(value);
  }
  return found;
}

// What a handle that is no handle of this process's own opens, as far as a plug-in could find out.
std::string WhatItOpens(std::uint32_t value) {
  if (void* view = ::MapViewOfFile(HandleOf(value), FILE_MAP_READ, 0, 0, sizeof(DecoderHandover))) {
    const auto* record = static_cast<const DecoderHandover*>(view);
    std::string text = "a section";
    if (record->version == kDecoderHandoverVersion) {
      text += " (another decoder's record: \"" +
              std::string(record->picture, ::strnlen(record->picture, sizeof record->picture)) + "\")";
    }
    ::UnmapViewOfFile(view);
    return text;
  }
  const DWORD waited = ::WaitForSingleObject(HandleOf(value), 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_TIMEOUT) return "a waitable object";
  return "another object";
}
#endif

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  DecoderHandles handles;
  [[maybe_unused]] const bool fromHost = ParseDecoderArguments(commandLine != nullptr ? commandLine : "", &handles);
#if ZTD_BEHAVIOUR == ZTD_LIST_HANDLES
  const std::vector<std::uint32_t> inheritable = InheritableHandles();
  std::vector<std::uint32_t> own;
  std::vector<std::uint32_t> standard;
  for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    standard.push_back(static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(::GetStdHandle(which))));
  }
  DecoderHandover* record = nullptr;
  if (fromHost) {
    own = {handles.record, handles.done, handles.release, handles.host};
    record = MapRecord(handles);
    if (record != nullptr) {
      own.push_back(record->requestEvent);
      own.push_back(record->takenEvent);
    }
  }
  int ownHeld = 0;
  std::string foreign;
  int foreignCount = 0;
  for (const std::uint32_t value : inheritable) {
    bool isOwn = false;
    for (const std::uint32_t mine : own) isOwn = isOwn || mine == value;
    bool isStandard = false;
    for (const std::uint32_t given : standard) isStandard = isStandard || given == value;
    if (isStandard) continue;
    if (isOwn) {
      ++ownHeld;
    } else {
      ++foreignCount;
      foreign += std::to_string(value) + ": " + WhatItOpens(value) + "\n";
    }
  }
  Report("handles", "own " + std::to_string(ownHeld) + "\nforeign " + std::to_string(foreignCount) + "\n" + foreign);
  if (record == nullptr) return 0;
  HANDLE waited[2] = {HandleOf(record->requestEvent), HandleOf(handles.release)};
  ::WaitForMultipleObjects(2, waited, FALSE, kDecodeTimeLimitMs);
  record->answer = static_cast<std::uint32_t>(DecoderAnswer::kNotDecoded);
  ::SetEvent(HandleOf(handles.done));
  return 0;
#elif ZTD_BEHAVIOUR == ZTD_IGNORE_RELEASE
  if (!fromHost) return static_cast<int>(kDecoderExitRefused);
  DecoderHandover* record = MapRecord(handles);
  if (record == nullptr) return static_cast<int>(kDecoderExitRefused);
  HANDLE waited[2] = {HandleOf(record->requestEvent), HandleOf(handles.release)};
  if (::WaitForMultipleObjects(2, waited, FALSE, kDecodeTimeLimitMs) != WAIT_OBJECT_0) return 0;
  // One blue pixel, bottom-up, 24 bits; its row padded to four bytes.
  static BITMAPINFOHEADER info;
  info.biSize = sizeof info;
  info.biWidth = 1;
  info.biHeight = 1;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  static std::uint8_t pixels[4] = {0xFF, 0x00, 0x00, 0x00};
  record->infoAddress = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(&info));
  record->infoBytes = sizeof info;
  record->pixelAddress = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(pixels));
  record->pixelBytes = sizeof pixels;
  record->answer = static_cast<std::uint32_t>(DecoderAnswer::kDecoded);
  ::SetEvent(HandleOf(handles.done));
  ::WaitForSingleObject(HandleOf(handles.release), kDecodeTimeLimitMs);
  Report("released", "released\n");
  ::Sleep(60000);
  return 0;
#elif ZTD_BEHAVIOUR == ZTD_BEFORE_VERSION
  // "/zel-decode" and exactly four values, as that program took them.
  std::istringstream words(commandLine != nullptr ? commandLine : "");
  std::string word;
  int values = 0;
  if (words >> word && word == kDecoderArgument) {
    while (words >> word) ++values;
  }
  return values == 4 ? 0 : static_cast<int>(kDecoderExitRefused);
#elif ZTD_BEHAVIOUR == ZTD_OTHER_VERSION
  return static_cast<int>(fromHost ? kDecoderExitOtherVersion : kDecoderExitRefused);
#endif
}
