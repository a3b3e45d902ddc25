/*
 * Helpers that let the Wine tests run the built programs in throwaway folders and look at what
 * they leave behind. A scratch folder is created under the temp path, filled with programs,
 * plug-ins and data files, and deleted with its object; Start launches a program and hands back a
 * CProcess that kills it if it still runs at destruction. The waiting functions poll a condition,
 * since the programs act in their own time. The rest builds or decodes file contents as byte
 * strings: settings, loop files and pictures. Folder paths end in a backslash throughout, because
 * names are simply appended to them.
 */
#include "support/bench.h"

#include "picture/decoder_handover.h"

#include <lmcons.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zel::bench {

// Keeps the final backslash: D:\out\tests.exe gives D:\out\.
std::string BinFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

namespace {

// The folder must end in a backslash. Depth first, because RemoveDirectoryA only removes an empty
// folder; failures are ignored, so a file still in use leaves its folder behind.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA((folder + "*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = data.cFileName;
      // Following these entries would recurse without end or climb into the parent folder.
      if (name == "." || name == "..") continue;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // DeleteFileA refuses read-only files, so plain files get their attributes reset first;
        // folders are emptied by the recursion.
        RemoveTree(folder + name + "\\");
      } else {
        ::SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA((folder + name).c_str());
      }
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
  }
  ::RemoveDirectoryA(folder.c_str());
}

}  // namespace

CScratchFolder::CScratchFolder() {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  // Shared by the whole process, so several scratch folders alive at once get different names.
  static unsigned counter = 0;
  for (;;) {
    char name[64];
    std::snprintf(name, sizeof name, "zeltest-%lu-%u\\", ::GetCurrentProcessId(), ++counter);
    m_strPath = std::string(temp) + name;
    // Creation fails when the name exists, for instance left over from an earlier process with the
    // same id; the next counter value is then tried.
    if (::CreateDirectoryA(m_strPath.c_str(), nullptr)) break;
  }
}

CScratchFolder::~CScratchFolder() { RemoveTree(m_strPath); }

void CScratchFolder::CopyProgram(const std::string& name) const {
  ::CopyFileA((BinFolder() + name).c_str(), (m_strPath + name).c_str(), FALSE);
  // Both programs start the decoder from their own folder, so it travels with them. A test of an
  // installation without it deletes the copy afterwards.
  if (name == "ZEL.exe" || name == "ZEL_setup.exe") CopyProgram(kDecoderProgramName);
}

bool CScratchFolder::CopyTestPlugin(const std::string& built, const std::string& name) const {
  return ::CopyFileA((BinFolder() + "testplugins\\" + built).c_str(), (m_strPath + name).c_str(), FALSE) != FALSE;
}

// Makes a folder search meet the plug-ins in the order of built, whatever order the file system
// lists names in. Placeholder copies settle the names, the listing is read, and then each plug-in
// is copied over the name at its position. If plugin2.spi is listed before plugin1.spi, built[0]
// ends up in plugin2.spi. Returns the names in listed order, or an empty list on failure.
std::vector<std::string> CScratchFolder::CopyTestPluginsInOrder(const std::vector<std::string>& built,
                                                                const std::string& folder) const {
  for (std::size_t i = 0; i < built.size(); ++i) {
    if (!CopyTestPlugin(built[i], folder + "plugin" + std::to_string(i + 1) + ".spi")) return {};
  }
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA((m_strPath + folder + "*.spi").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return {};
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(data.cFileName);
  } while (::FindNextFileA(find, &data));
  ::FindClose(find);
  // Other .spi files already in the folder would shift the positions, and a shorter listing would
  // make names[i] run past its end.
  if (names.size() != built.size()) return {};
  for (std::size_t i = 0; i < built.size(); ++i) {
    if (!CopyTestPlugin(built[i], folder + names[i])) return {};
  }
  return names;
}

bool CScratchFolder::CopyTestDecoder(const std::string& built, const std::string& name) const {
  return ::CopyFileA((BinFolder() + "testdecoders\\" + built).c_str(), (m_strPath + name).c_str(), FALSE) != FALSE;
}

// Binary mode keeps each newline a single byte; contents that need CR LF go through OnDisk first.
// An existing file is replaced.
void CScratchFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream out(m_strPath + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty string; use Exists to tell the two apart.
std::string CScratchFolder::ReadFile(const std::string& name) const {
  std::ifstream in(m_strPath + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool CScratchFolder::Exists(const std::string& name) const {
  return ::GetFileAttributesA((m_strPath + name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void CScratchFolder::MakeFolder(const std::string& name) const { ::CreateDirectoryA((m_strPath + name).c_str(), nullptr); }

CProcess::~CProcess() {
  if (IsRunning()) Terminate();
}

bool CProcess::IsRunning() const {
  // A process handle is signalled once the process ends, so a zero wait that times out means it is
  // still running.
  return m_handle.IsValid() && ::WaitForSingleObject(m_handle.Get(), 0) == WAIT_TIMEOUT;
}

// Returns the exit code, or -1 without a process or when the time runs out. A timeout leaves the
// process running.
int CProcess::Wait(DWORD timeoutMs) {
  if (!m_handle.IsValid()) return -1;
  if (::WaitForSingleObject(m_handle.Get(), timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  ::GetExitCodeProcess(m_handle.Get(), &code);
  return static_cast<int>(code);
}

// Termination is asynchronous, hence the wait that follows it. A later Wait returns 99.
void CProcess::Terminate() {
  if (!m_handle.IsValid()) return;
  ::TerminateProcess(m_handle.Get(), 99);
  ::WaitForSingleObject(m_handle.Get(), 5000);
}

// The child inherits this process's environment, which is how tests pass it variables set just
// before the call. On failure the returned CProcess holds no handle, so its Wait gives -1.
CProcess Start(const std::string& program, const std::string& currentFolder, const std::string& arguments) {
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info;
  ZeroMemory(&info, sizeof info);
  std::string commandLine = "\"" + program + "\"" + (arguments.empty() ? "" : " " + arguments);
  if (!::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        currentFolder.c_str(), &startup, &info)) {
    return CProcess();
  }
  ::CloseHandle(info.hThread);
  return CProcess(win::UniqueKernelHandle(info.hProcess));
}

// The name is compared without regard to case. An empty result means either no such process or no
// snapshot; listed tells which.
std::vector<DWORD> ProcessIds(const char* fileName, bool* listed) {
  std::vector<DWORD> ids;
  const win::UniqueKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (listed != nullptr) *listed = snapshot.IsValid();
  if (!snapshot) return ids;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32First(snapshot.Get(), &entry); more; more = ::Process32Next(snapshot.Get(), &entry)) {
    if (::lstrcmpiA(entry.szExeFile, fileName) == 0) ids.push_back(entry.th32ProcessID);
  }
  return ids;
}

// The condition is tested before the clock, so it runs at least once even with a timeout of 0.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (condition()) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (::GetTickCount() - start >= timeoutMs) return false;
    ::Sleep(50);
  }
}

// Like WaitUntil, but keeps dispatching this thread's messages, for conditions that depend on
// windows the thread owns; sleeping would stall them.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  while (!condition()) {
    if (::GetTickCount() - start > timeoutMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  return true;
}

// A missing value and an empty one both return an empty string; found tells them apart. Data over
// 2047 bytes counts as not found.
std::string ReadUserRegistryString(const char* key, const char* name, bool* found) {
  if (found) *found = false;
  HKEY raw = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &raw) != ERROR_SUCCESS) return std::string();
  win::UniqueRegKey opened(raw);
  char value[2048] = {};
  // The spare byte stays zero, since registry strings may be stored without a terminator.
  DWORD size = sizeof value - 1;
  DWORD type = 0;
  if (::RegQueryValueExA(opened.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) {
    return std::string();
  }
  if (found) *found = true;
  return value;
}

// Each delete only lowers the atom's reference count by one, so it repeats until the name is gone.
void ClearAtom(const char* name) {
  for (ATOM atom = ::GlobalFindAtomA(name); atom != 0; atom = ::GlobalFindAtomA(name)) ::GlobalDeleteAtom(atom);
}

// The count is the number of references held: an atom added three times gives 3. The limit ends
// the loop if the name never disappears.
int CountAndClearAtom(const char* name) {
  int count = 0;
  for (ATOM atom = ::GlobalFindAtomA(name); atom != 0 && count < 100000; atom = ::GlobalFindAtomA(name)) {
    ::GlobalDeleteAtom(atom);
    ++count;
  }
  return count;
}

std::string UserName() {
  char name[UNLEN + 1] = {};
  DWORD size = sizeof name;
  ::GetUserNameA(name, &size);
  return name;
}

std::int64_t NowUtcSeconds() {
  FILETIME file;
  ::GetSystemTimeAsFileTime(&file);
  const unsigned long long ticks = (static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  // File times count 100 ns steps from 1601; the subtraction moves the origin to 1970.
  return static_cast<std::int64_t>((ticks - 116444736000000000ULL) / 10000000ULL);
}

std::string UserFile(const std::string& base) { return UserName() + "_" + base; }

// Low byte first: 1 gives 01 00 00 00. The unsigned cast makes -1 come out as four FF bytes.
std::string Int32Bytes(std::int32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));
  return bytes;
}

// Seven numbers (28 bytes), then three lines. Parse reads the same order, so change both together.
std::string SettingsFile::Bytes() const {
  std::string bytes;
  for (std::int32_t v : {stamp, position, interval, brightness, reserved, shutdownBase, mode}) bytes += Int32Bytes(v);
  return bytes + baseWallpaper + "\n" + workFolder + "\n" + pluginFolder + "\n";
}

// Under 28 bytes nothing is written to file; a later failure leaves it partly filled.
bool SettingsFile::Parse(const std::string& bytes, SettingsFile* file) {
  if (bytes.size() < 28) return false;
  std::int32_t* fields[] = {&file->stamp,    &file->position,     &file->interval, &file->brightness,
                            &file->reserved, &file->shutdownBase, &file->mode};
  for (int i = 0; i < 7; ++i) std::memcpy(fields[i], bytes.data() + 4 * i, 4);
  std::size_t at = 28;
  for (std::string* line : {&file->baseWallpaper, &file->workFolder, &file->pluginFolder}) {
    const std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) return false;
    *line = bytes.substr(at, end - at);
    at = end + 1;
  }
  // Bytes after the third line make the parse fail.
  return at == bytes.size();
}

// Works on every newline byte, including those inside binary numbers: the integer 10 becomes 0D 0A
// 00 00 00, as a text-mode stream writes it.
std::string OnDisk(const std::string& bytes) {
  std::string disk;
  for (char c : bytes) {
    if (c == '\n') disk += '\r';
    disk += c;
  }
  return disk;
}

// The numbers are stored in a different order from the parameters. A negative count means the real
// number of pictures; any other value is written as given, even if it disagrees with the list.
std::string LoopFile(const std::vector<std::string>& pictures, std::int32_t interval, std::int32_t exitAfterChange,
                     std::int32_t random, std::int32_t count) {
  std::string bytes = Int32Bytes(exitAfterChange) + Int32Bytes(random) + Int32Bytes(interval) +
                      Int32Bytes(count < 0 ? static_cast<std::int32_t>(pictures.size()) : count);
  for (const std::string& picture : pictures) bytes += picture + "\n";
  return OnDisk(bytes);
}

// Rows run from y = 0 down, low colour byte first, without padding: a 2x1 picture takes 12 + 6 =
// 18 bytes.
std::string ZtpPicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& pixel) {
  std::string bytes = "ZTP1" + Int32Bytes(width) + Int32Bytes(height);
  bytes.reserve(bytes.size() + static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = pixel(x, y);
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>((c >> 8) & 0xFF);
      bytes += static_cast<char>((c >> 16) & 0xFF);
    }
  }
  return bytes;
}

namespace {
std::string Int16Bytes(std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::uint32_t Le32(const std::string& b, std::size_t at) {
  // The casts stop bytes from 80 up being sign-extended. The caller must make sure four bytes
  // exist at this position.
  return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8) |
         (static_cast<std::uint8_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24);
}
}  // namespace

std::string Bmp24(int width, int height, const std::vector<std::uint32_t>& topDownPixels) {
  // BMP rows are padded to a multiple of 4 bytes: width 2 needs 6 and takes 8, width 4 takes
  // exactly 12.
  const int stride = (width * 3 + 3) & ~3;
  std::string pixels;
  // A positive height means the bottom row is stored first.
  for (int row = height - 1; row >= 0; --row) {
    std::string line;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = topDownPixels[static_cast<std::size_t>(row * width + x)];
      line += static_cast<char>(rgb & 0xFF);
      line += static_cast<char>((rgb >> 8) & 0xFF);
      line += static_cast<char>((rgb >> 16) & 0xFF);
    }
    line.resize(static_cast<std::size_t>(stride), '\0');
    pixels += line;
  }
  std::string info = Int32Bytes(40) + Int32Bytes(width) + Int32Bytes(height) + Int16Bytes(1) + Int16Bytes(24) +
                     Int32Bytes(0) + Int32Bytes(static_cast<std::int32_t>(pixels.size())) + Int32Bytes(2835) +
                     Int32Bytes(2835) + Int32Bytes(0) + Int32Bytes(0);
  return "BM" + Int32Bytes(static_cast<std::int32_t>(14 + info.size() + pixels.size())) + Int32Bytes(0) +
         Int32Bytes(54) + info + pixels;
}

// Returns the colour as 0xRRGGBB, or -1 for an unsupported file or a point outside it. Width and
// height are filled in before the point is checked, so they are set even then.
std::int64_t BmpPixel(const std::string& bytes, int x, int y, int* width, int* height) {
  if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0) return -1;
  const std::uint32_t offset = Le32(bytes, 10);
  const int w = static_cast<int>(Le32(bytes, 18));
  const int h = static_cast<int>(Le32(bytes, 22));
  if (width) *width = w;
  if (height) *height = h;
  const int bits = static_cast<std::uint8_t>(bytes[28]);
  if ((bits != 24 && bits != 32) || w <= 0 || h <= 0 || x < 0 || y < 0 || x >= w || y >= h) return -1;
  const std::size_t pixelBytes = static_cast<std::size_t>(bits / 8);
  const std::size_t stride = (static_cast<std::size_t>(w) * pixelBytes + 3) & ~static_cast<std::size_t>(3);
  // For x = 1, y = 0 in a 2x2 24-bit file from Bmp24: 54 + 1 * 8 + 1 * 3 = 65.
  const std::size_t at = offset + static_cast<std::size_t>(h - 1 - y) * stride + static_cast<std::size_t>(x) * pixelBytes;
  if (at + 3 > bytes.size()) return -1;
  return static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint8_t>(bytes[at + 2]) << 16);
}

}  // namespace zel::bench
