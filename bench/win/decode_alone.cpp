// decode_alone.exe PLUGIN PICTURE REPORT [mta]: one picture decoded by a Susie plug-in in a fresh
// process, as the decoder process decodes it, with this process's CPU time read from Linux
// around each step. The report (one line, milliseconds) holds, in order: this process's Linux
// id, its CPU up to main (the process's start, less the time spent finding its own id), COM set
// up on this thread (an apartment, as the decoder process sets it up; a multithreaded one with
// "mta"), the plug-in loaded and its IsSupported, GetPictureInfo, GetPicture, the pixel block
// copied with ReadProcessMemory into a fresh block (as the changer copies it out of the decoder
// process), the blocks freed and the plug-in unloaded, the total at the report, the same copy once
// more into the block already touched, into a fresh block locked first (-1 where the lock was
// refused), and what those two extra copies cost together (to be left out of the total). The bench
// reads the process's CPU again after its end, where Linux keeps it, for the end's share.
#include "win/windows_api.h"

#include <objbase.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "support/changer_bench.h"
#include "win/susie_interface.h"
#include "win/unique_handle.h"

namespace {

using zel::bench::FinalCpuSeconds;

template <typename Proc>
Proc Find(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string plugin = argv[1];
  std::string picture = argv[2];
  const bool mta = argc > 4 && std::string(argv[4]) == "mta";
  // Started by a Windows program, this process's Linux command line names its Windows path; the
  // report's path, which the bench gives each run afresh, tells it from any other.
  char ownPath[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, ownPath, MAX_PATH);
  const auto findSelf = [&]() {
    const std::vector<unsigned long> ids = zel::bench::LinuxProcessIds(ownPath, argv[3]);
    return ids.size() == 1 ? ids[0] : 0;
  };
  const unsigned long self = findSelf();
  if (self == 0) return 3;
  const double atMain = FinalCpuSeconds(self);
  findSelf();  // once more: what finding the id costs
  const double found = FinalCpuSeconds(self);
  const double start = atMain - (found - atMain);

  const HRESULT com = ::CoInitializeEx(nullptr, mta ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED);
  const double afterCom = FinalCpuSeconds(self);

  using IsSupportedProc = int(WINAPI*)(LPSTR, DWORD);
  using GetPictureInfoProc = int(WINAPI*)(LPCSTR, LONG, unsigned int, zel::susie::PictureInfo*);
  using GetPictureProc = int(WINAPI*)(LPSTR, LONG, unsigned int, HLOCAL*, HLOCAL*, FARPROC, LONG);
  HMODULE module = ::LoadLibraryA(plugin.c_str());
  if (module == nullptr) return 4;
  const auto isSupported = Find<IsSupportedProc>(module, "IsSupported");
  const auto getPictureInfo = Find<GetPictureInfoProc>(module, "GetPictureInfo");
  const auto getPicture = Find<GetPictureProc>(module, "GetPicture");
  if (isSupported == nullptr || getPictureInfo == nullptr || getPicture == nullptr) return 4;
  std::vector<char> head(2048, 0);
  {
    std::ifstream in(picture, std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
  }
  if (isSupported(&picture[0], static_cast<DWORD>(reinterpret_cast<UINT_PTR>(head.data()))) == 0) return 5;
  const double afterLoad = FinalCpuSeconds(self);

  zel::susie::PictureInfo info = {};
  if (getPictureInfo(picture.c_str(), 0, 0, &info) != 0) return 6;
  const double afterInfo = FinalCpuSeconds(self);

  HLOCAL infoBlock = nullptr, pixelBlock = nullptr;
  if (getPicture(&picture[0], 0, 0, &infoBlock, &pixelBlock, nullptr, 0) != 0 || pixelBlock == nullptr) return 7;
  const double afterPicture = FinalCpuSeconds(self);

  const SIZE_T bytes = ::LocalSize(pixelBlock);
  const void* pixels = ::LocalLock(pixelBlock);
  const std::unique_ptr<std::uint8_t[]> copy(new (std::nothrow) std::uint8_t[bytes]);
  SIZE_T copied = 0;
  if (!copy || ::ReadProcessMemory(::GetCurrentProcess(), pixels, copy.get(), bytes, &copied) == FALSE) return 8;
  const double afterCopy = FinalCpuSeconds(self);
  // Once more into the same block, now touched: what the copy costs without the fresh pages.
  if (::ReadProcessMemory(::GetCurrentProcess(), pixels, copy.get(), bytes, &copied) == FALSE) return 8;
  const double afterSecondCopy = FinalCpuSeconds(self);

  // And into a fresh block whose pages are brought in at once (VirtualLock), not one fault at a time.
  double lockedCopy = -1;
  if (void* locked = ::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
    const bool pinned = ::VirtualLock(locked, bytes) != FALSE;
    if (::ReadProcessMemory(::GetCurrentProcess(), pixels, locked, bytes, &copied) != FALSE && pinned) {
      lockedCopy = FinalCpuSeconds(self) - afterSecondCopy;
    }
    if (pinned) ::VirtualUnlock(locked, bytes);
    ::VirtualFree(locked, 0, MEM_RELEASE);
  }
  const double afterLocked = FinalCpuSeconds(self);

  ::LocalUnlock(pixelBlock);
  ::LocalFree(infoBlock);
  ::LocalFree(pixelBlock);
  ::FreeLibrary(module);
  if (SUCCEEDED(com)) ::CoUninitialize();
  const double afterRelease = FinalCpuSeconds(self);

  FILE* report = std::fopen(argv[3], "w");
  if (report == nullptr) return 9;
  const auto ms = [](double seconds) { return seconds * 1000; };
  std::fprintf(report, "%lu %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", self, ms(start),
               ms(afterCom - found), ms(afterLoad - afterCom), ms(afterInfo - afterLoad), ms(afterPicture - afterInfo),
               ms(afterCopy - afterPicture), ms(afterRelease - afterLocked), ms(FinalCpuSeconds(self)),
               ms(afterSecondCopy - afterCopy), lockedCopy < 0 ? -1.0 : ms(lockedCopy),
               ms(afterLocked - afterCopy));
  std::fclose(report);
  return 0;
}
