// decode_alone.exe PLUGIN PICTURE REPORT [mta]: one picture decoded by a Susie plug-in in a fresh
// process, as the decoder process decodes it, with this process's CPU time read from Linux
// around each step. The report (one line, milliseconds) holds, in order: this process's Linux
// id, its CPU up to main (the process's start, less the time spent finding its own id), COM set
// up on this thread (an apartment, as the decoder process sets it up for a plug-in that uses COM;
// a multithreaded one with "mta"), the plug-in loaded and its IsSupported, GetPictureInfo,
// GetPicture, the pixel block copied out of this process by another one as the changer copies it
// out of the decoder process (CopyPixelsOutOfProcess into a fresh block, that process's CPU), the
// blocks freed and the plug-in unloaded, the total at the report (the copies not in it: they are
// the other process's), the same copy once more into the block already touched, and the block
// copied in one read into a fresh block locked first and into a fresh block not locked (as the
// changer copied it before). The copying process is this program again, started with
// "/copy PROCESS ADDRESS BYTES REPORT" (the handle of this process it inherits, the block, its
// own report's path). The bench reads the process's CPU again after its end, where Linux keeps
// it, for the end's share.
#include "win/windows_api.h"

#include <objbase.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "picture/isolated_plugin_decoder.h"
#include "support/changer_bench.h"
#include "win/susie_interface.h"
#include "win/unique_handle.h"

namespace {

using zel::bench::FinalCpuSeconds;

template <typename Proc>
Proc Find(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

// This process's Linux id: its Linux command line names its Windows path and the report's path,
// which the bench gives each run afresh; 0 when not found.
unsigned long OwnId(const std::string& report) {
  char ownPath[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, ownPath, MAX_PATH);
  const std::vector<unsigned long> ids = zel::bench::LinuxProcessIds(ownPath, report);
  return ids.size() == 1 ? ids[0] : 0;
}

// A fresh block of this process's pages (VirtualAlloc), as the changer copies into.
struct FreshBlock {
  explicit FreshBlock(SIZE_T bytes)
      : data(static_cast<std::uint8_t*>(::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))) {}
  ~FreshBlock() {
    if (data != nullptr) ::VirtualFree(data, 0, MEM_RELEASE);
  }
  std::uint8_t* data;
};

// The copying side: the block of the process named on the command line copied as the changer
// copies it, into a fresh block and once more into the same block, then in one read into a fresh
// block locked first and into a fresh block not locked; each copy's CPU of this process.
int CopyOut(char** argv) {
  HANDLE process = reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(std::strtoul(argv[2], nullptr, 10)));
  const auto address = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
  const auto bytes = static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 10));
  const std::string report = argv[5];
  const unsigned long self = OwnId(report);
  if (self == 0) return 3;
  const void* source = reinterpret_cast<const void*>(static_cast<UINT_PTR>(address));
  SIZE_T copied = 0;
  double piecewise = -1, touched = -1, wholeLocked = -1, whole = -1;
  {
    const double begun = FinalCpuSeconds(self);
    FreshBlock block(bytes);
    if (block.data == nullptr || !zel::CopyPixelsOutOfProcess(process, address, bytes, block.data)) return 8;
    const double first = FinalCpuSeconds(self);
    if (!zel::CopyPixelsOutOfProcess(process, address, bytes, block.data)) return 8;
    const double second = FinalCpuSeconds(self);
    piecewise = first - begun;
    touched = second - first;
  }
  {
    const double begun = FinalCpuSeconds(self);
    FreshBlock block(bytes);
    const bool locked = block.data != nullptr && ::VirtualLock(block.data, bytes) != FALSE;
    const bool read = block.data != nullptr && ::ReadProcessMemory(process, source, block.data, bytes, &copied) != FALSE;
    if (locked) ::VirtualUnlock(block.data, bytes);
    if (read && locked) wholeLocked = FinalCpuSeconds(self) - begun;
  }
  {
    const double begun = FinalCpuSeconds(self);
    FreshBlock block(bytes);
    if (block.data != nullptr && ::ReadProcessMemory(process, source, block.data, bytes, &copied) != FALSE) {
      whole = FinalCpuSeconds(self) - begun;
    }
  }
  FILE* out = std::fopen(report.c_str(), "w");
  if (out == nullptr) return 9;
  const auto ms = [](double seconds) { return seconds < 0 ? -1.0 : seconds * 1000; };
  std::fprintf(out, "%.2f %.2f %.2f %.2f\n", ms(piecewise), ms(touched), ms(wholeLocked), ms(whole));
  std::fclose(out);
  return 0;
}

// Runs the copying side on this process's block; false when it failed. Its figures go to *copies.
bool CopiedByAnother(const void* pixels, SIZE_T bytes, const std::string& report, double copies[4]) {
  HANDLE self = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &self,
                         PROCESS_VM_READ | PROCESS_QUERY_INFORMATION | SYNCHRONIZE, TRUE, 0)) {
    return false;
  }
  const zel::win::UniqueKernelHandle owned(self);
  char program[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, program, MAX_PATH);
  const std::string copyReport = report + ".copy";
  std::string commandLine = "\"" + std::string(program) + "\" /copy " +
                            std::to_string(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(self))) + " " +
                            std::to_string(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(pixels))) + " " +
                            std::to_string(static_cast<unsigned long>(bytes)) + " \"" + copyReport + "\"";
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info;
  ZeroMemory(&info, sizeof info);
  ::DeleteFileA(copyReport.c_str());
  if (!::CreateProcessA(program, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &info)) {
    return false;
  }
  const zel::win::UniqueKernelHandle thread(info.hThread), process(info.hProcess);
  DWORD code = 1;
  if (::WaitForSingleObject(process.Get(), 60000) != WAIT_OBJECT_0 || !::GetExitCodeProcess(process.Get(), &code) ||
      code != 0) {
    return false;
  }
  FILE* in = std::fopen(copyReport.c_str(), "r");
  const bool read = in != nullptr && std::fscanf(in, "%lf %lf %lf %lf", &copies[0], &copies[1], &copies[2], &copies[3]) == 4;
  if (in != nullptr) std::fclose(in);
  ::DeleteFileA(copyReport.c_str());
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::string(argv[1]) == "/copy") return CopyOut(argv);
  if (argc < 4) return 2;
  const std::string plugin = argv[1];
  std::string picture = argv[2];
  const bool mta = argc > 4 && std::string(argv[4]) == "mta";
  const auto findSelf = [&]() { return OwnId(argv[3]); };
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
  // The copy out, by another process (its CPU, not this one's).
  double copies[4] = {-1, -1, -1, -1};
  if (pixels == nullptr || !CopiedByAnother(pixels, bytes, argv[3], copies)) return 8;
  const double afterCopies = FinalCpuSeconds(self);

  ::LocalUnlock(pixelBlock);
  ::LocalFree(infoBlock);
  ::LocalFree(pixelBlock);
  ::FreeLibrary(module);
  if (SUCCEEDED(com)) ::CoUninitialize();
  const double afterRelease = FinalCpuSeconds(self);

  FILE* report = std::fopen(argv[3], "w");
  if (report == nullptr) return 9;
  const auto ms = [](double seconds) { return seconds * 1000; };
  // The copies' waits cost this process nothing worth counting; its total leaves them out.
  std::fprintf(report, "%lu %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", self, ms(start),
               ms(afterCom - found), ms(afterLoad - afterCom), ms(afterInfo - afterLoad), ms(afterPicture - afterInfo),
               copies[0], ms(afterRelease - afterCopies), ms(FinalCpuSeconds(self) - (afterCopies - afterPicture)),
               copies[1], copies[2], copies[3]);
  std::fclose(report);
  return 0;
}
