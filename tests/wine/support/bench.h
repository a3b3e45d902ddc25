// The Wine test bench: scratch installation folders, starting the real programs in them and
// waiting for them, and reading what they left in the registry and on disk.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "win/unique_handle.h"

namespace zel::bench {

// The folder win_tests.exe runs from: the build's bin folder, ending in "\".
std::string BinFolder();

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class CScratchFolder {
 public:
  CScratchFolder();
  ~CScratchFolder();
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;

  const std::string& Path() const { return m_strPath; }  // ends in "\"
  std::string operator/(const std::string& name) const { return m_strPath + name; }

  // Copies a program of the build (by file name, "ZEL.exe") into the folder. The programs that
  // decode pictures (ZEL.exe, ZEL_setup.exe) come with the decoder program beside them, as a
  // release installs them; a test of an installation without it deletes it.
  void CopyProgram(const std::string& name) const;
  // Copies a test plug-in of the build (bin\testplugins\, by file name) to name in the folder
  // ("plugins\\ztp_decode.spi"); false when that failed.
  bool CopyTestPlugin(const std::string& built, const std::string& name) const;
  // Copies the test plug-ins built into the folder named folder ("spi\\") so that the folder lists
  // them in this order: the order of a listing is the file system's, so the files are named and
  // listed first and then filled in listed order. The names they got, names[i] holding built[i];
  // empty when a copy failed.
  std::vector<std::string> CopyTestPluginsInOrder(const std::vector<std::string>& built,
                                                  const std::string& folder) const;
  // Copies a stand-in for the decoder program (bin\testdecoders\, by file name) to name in the
  // folder ("ZEL_decode.exe"); false when that failed.
  bool CopyTestDecoder(const std::string& built, const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;
  void MakeFolder(const std::string& name) const;

 private:
  std::string m_strPath;
};

// A started program; ended by force when the object goes away while it still runs.
class CProcess {
 public:
  CProcess() = default;
  explicit CProcess(win::UniqueKernelHandle handle) : m_handle(std::move(handle)) {}
  ~CProcess();
  CProcess(CProcess&&) = default;
  CProcess& operator=(CProcess&&) = default;

  bool IsRunning() const;
  // The exit code, or -1 when the program has not ended within timeoutMs.
  int Wait(DWORD timeoutMs);
  void Terminate();
  bool IsValid() const { return m_handle.IsValid(); }

 private:
  win::UniqueKernelHandle m_handle;
};

// Starts program (a path) with the given current folder and no command line.
CProcess Start(const std::string& program, const std::string& currentFolder, const std::string& arguments = "");

// The ids of the processes of this file name ("ZEL_decode.exe", any case) that run in the prefix;
// *listed (where given) is false when the processes could not be listed.
std::vector<DWORD> ProcessIds(const char* fileName, bool* listed = nullptr);
// How many of them there are; -1 when the processes could not be listed.
inline int CountProcesses(const char* fileName) {
  bool listed = false;
  const std::size_t count = ProcessIds(fileName, &listed).size();
  return listed ? static_cast<int>(count) : -1;
}

// Polls condition every 50 ms until it holds or timeoutMs has passed; true when it held.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// Runs this thread's messages until condition holds; false when timeoutMs passed first. For
// tests whose windows (or a modal loop started from them) live on the test's own thread.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs);

// A REG_SZ value under HKEY_CURRENT_USER; empty when missing. found tells whether it exists.
std::string ReadUserRegistryString(const char* key, const char* name, bool* found = nullptr);

// Deletes every reference of a global atom (no waiting between deletions).
void ClearAtom(const char* name);
// How many times an atom must be deleted before it is gone (it is deleted in the process).
int CountAndClearAtom(const char* name);

// The user name as the programs see it, and a per-user file name.
std::string UserName();
// Seconds since 1970 UTC by the system clock, as the changer's clock seam counts from.
std::int64_t NowUtcSeconds();

std::string UserFile(const std::string& base);

// Little-endian bytes of a 32-bit value.
std::string Int32Bytes(std::int32_t value);

// The bytes of a settings file.
struct SettingsFile {
  std::int32_t stamp = 1;
  std::int32_t position = 2;
  std::int32_t interval = 200;
  std::int32_t brightness = 100;
  std::int32_t reserved = 0;
  std::int32_t shutdownBase = 0;
  std::int32_t mode = 0;
  std::string baseWallpaper;
  std::string workFolder;    // ends in "\"
  std::string pluginFolder;  // ends in "\"
  std::string Bytes() const;
  // False when bytes is not a whole settings file.
  static bool Parse(const std::string& bytes, SettingsFile* file);
};

// Bytes as a file written in text mode holds them: every LF stored as CR LF.
std::string OnDisk(const std::string& bytes);

// The bytes of a loop list as the editor writes it in text mode: the exit-after-change flag, the
// random flag, the update interval in seconds and the row count (the pictures' number when count
// is negative), then a picture a line; every LF byte, in the header too, stored as CR LF.
std::string LoopFile(const std::vector<std::string>& pictures, std::int32_t interval = 3600,
                     std::int32_t exitAfterChange = 0, std::int32_t random = 0, std::int32_t count = -1);

// A 24-bit bottom-up BMP file with a 40-byte header; pixels are given top row first, 0xRRGGBB.
std::string Bmp24(int width, int height, const std::vector<std::uint32_t>& topDownPixels);
// A picture in the test plug-ins' own format: "ZTP1", the width and the height, then the rows from
// the top, 3 bytes a pixel in blue, green, red; pixel gives 0xRRGGBB at (x, y), y from the top.
std::string ZtpPicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& pixel);

// The 0xRRGGBB pixel at (x, y), y counted from the top, of a 24- or 32-bit bottom-up BMP (alpha
// left out); its width and height through the pointers. -1 when bytes is no such BMP.
std::int64_t BmpPixel(const std::string& bytes, int x, int y, int* width = nullptr, int* height = nullptr);

}  // namespace zel::bench
