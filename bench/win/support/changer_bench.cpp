/*
 * Drives a real changer from outside and reads what it costs. The two sides meet in the registry:
 * a sentinel goes into the desktop's wallpaper value before a change is caused, and the first
 * other value read there counts as the installation. The constructor lays out the folder, Start
 * launches the changer and ends in Open, and Open sets the window's process id, the process handle
 * and the Linux id that Take, SameChanger and FollowHandOver rely on. After a hand-over these
 * three still describe the old process until FollowHandOver runs. CPU figures come from text files
 * under /proc, where a failed read shows up as empty text.
 */
#include "support/changer_bench.h"

#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "changer/work_files.h"
#include "picture/decoder_handover.h"
#include "support/changer_process.h"
#include "win/named_objects.h"

namespace zel::bench {
namespace {

// Reads to the end of the stream instead of asking for a size, because files under /proc report a
// size of 0. A file that cannot be opened, such as that of a process that has just ended, gives an
// empty string, which the callers test for.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 would become where char is signed.
std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ProcFolder(unsigned long id) { return "Z:\\proc\\" + std::to_string(id); }

// The first Linux process whose command line (lower-cased, its arguments separated by NULs)
// matches; 0 when there is none.
unsigned long FindLinuxProcess(const std::function<bool(const std::string&)>& matches) {
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA("Z:\\proc\\*", &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  win::UniqueFindHandle owned(find);
  do {
    char* end = nullptr;
    const unsigned long id = std::strtoul(data.cFileName, &end, 10);
    // Only names that are a number to their last character are processes: "4711" passes, while
    // "self" parses as 0 and a name with letters after its digits leaves end short of the
    // terminator.
    if (id == 0 || *end != '\0') continue;
    if (matches(Lowered(ReadWhole(ProcFolder(id) + "\\cmdline")))) return id;
  } while (::FindNextFileA(find, &data));
  return 0;
}

// Calls visit with the folder of each thread of a Linux process (/proc/<pid>/task/<tid>); false
// when the threads cannot be listed.
bool ForEachThread(unsigned long id, const std::function<void(const std::string&)>& visit) {
  const std::string tasks = ProcFolder(id) + "\\task\\";
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA((tasks + "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  win::UniqueFindHandle owned(find);
  do {
    // Leaves out "." and ".."; the other entries are named by thread id.
    if (data.cFileName[0] != '.') visit(tasks + data.cFileName);
  } while (::FindNextFileA(find, &data));
  return true;
}

}  // namespace

unsigned long LinuxProcessId(const std::string& program, const std::string& argument) {
  const std::string wanted = Lowered(program);
  // The command line arrives lower-cased and only program is lowered to match it, so argument has
  // to be passed in lower case here, unlike in LinuxProcessIds.
  return FindLinuxProcess([&](const std::string& commandLine) {
    return commandLine.find(wanted) != std::string::npos &&
           (argument.empty() || commandLine.find(argument) != std::string::npos);
  });
}

// The ids come in the order the folder lists them, which callers must not take for age. Both texts
// are matched as substrings anywhere in the command line, so a process that merely has the
// program's path as an argument is listed too.
std::vector<unsigned long> LinuxProcessIds(const std::string& program, const std::string& anyCaseArgument) {
  const std::string wanted = Lowered(program);
  const std::string argument = Lowered(anyCaseArgument);
  std::vector<unsigned long> ids;
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA("Z:\\proc\\*", &data);
  if (find == INVALID_HANDLE_VALUE) return ids;
  win::UniqueFindHandle owned(find);
  do {
    char* end = nullptr;
    const unsigned long id = std::strtoul(data.cFileName, &end, 10);
    if (id == 0 || *end != '\0') continue;
    const std::string commandLine = Lowered(ReadWhole(ProcFolder(id) + "\\cmdline"));
    if (commandLine.find(wanted) != std::string::npos &&
        (argument.empty() || commandLine.find(argument) != std::string::npos)) {
      ids.push_back(id);
    }
  } while (::FindNextFileA(find, &data));
  return ids;
}

// An unreadable figure is -1 and so loses to a real one; the result is -1 only when both readings
// fail.
double FinalCpuSeconds(unsigned long id) {
  // A process that has ended but not yet been reaped keeps its stat line with every thread's time.
  return std::max(LinuxCpuSeconds(id), ProcessStatCpuSeconds(id));
}

unsigned long OwnLinuxProcessId() {
  // This program's path as Linux spells it: drive Z: is the root.
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string program = path;
  // A program that was not started from drive Z: has no Linux spelling that can be derived here,
  // so the answer is 0, as for a process that was not found.
  if (program.size() < 2 || (program[0] != 'Z' && program[0] != 'z') || program[1] != ':') return 0;
  program.erase(0, 2);
  // Lower-cased because FindLinuxProcess hands over lowered command lines: "Z:\home\Bench.exe"
  // becomes "/home/bench.exe".
  for (char& c : program) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return FindLinuxProcess(
      [&](const std::string& commandLine) { return commandLine.substr(0, commandLine.find('\0')) == program; });
}

double ProcessStatCpuSeconds(unsigned long id) {
  // User and system time are fields 14 and 15 of the stat line, in clock ticks of 1/100 s; the
  // fields are counted past the command's name in parentheses, which may hold spaces.
  const std::string stat = ReadWhole(ProcFolder(id) + "\\stat");
  // Searches from the end because the name may itself contain a closing parenthesis; the last one
  // on the line is the one that ends the name.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  // The text after the parenthesis and its space starts at field 3, the state letter, so counting
  // starts at 3. With 150 in field 14 and 25 in field 15 the result is 1.75 s.
  for (int k = 3; k <= 15 && (fields >> field); ++k) {
    if (k == 14) user = std::strtoull(field.c_str(), nullptr, 10);
    if (k == 15) system = std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(user + system) / 100.0;
}

// Sums over the threads listed at this moment. A thread that ends between the listing and the read
// gives an empty line and is skipped; the stat line is used only when no thread could be read at
// all.
double LinuxCpuSeconds(unsigned long id) {
  unsigned long long nanoseconds = 0;
  bool any = false;
  ForEachThread(id, [&](const std::string& thread) {
    const std::string line = ReadWhole(thread + "\\schedstat");  // its first field: the run time
    if (line.empty()) return;
    nanoseconds += std::strtoull(line.c_str(), nullptr, 10);
    any = true;
  });
  return any ? static_cast<double>(nanoseconds) / 1e9 : ProcessStatCpuSeconds(id);
}

long long WakeUps(unsigned long id) {
  // The leading newline ties the match to the start of a line; without it the search could also
  // hit the tail of "nonvoluntary_ctxt_switches:".
  constexpr char kField[] = "\nvoluntary_ctxt_switches:";
  long long wakeUps = 0;
  bool any = false;
  ForEachThread(id, [&](const std::string& thread) {
    const std::string status = ReadWhole(thread + "\\status");
    const std::size_t at = status.find(kField);
    if (at == std::string::npos) return;
    // sizeof counts the terminating NUL of kField, hence the - 1 to land just behind the colon;
    // strtoll then skips the white space before the number.
    wakeUps += std::strtoll(status.c_str() + at + sizeof kField - 1, nullptr, 10);
    any = true;
  });
  return any ? wakeUps : -1;
}

// Fetches the handle list of the whole system and counts the entries owned by processId. It
// answers 0 when the query is not available or fails, so 0 can also mean that nothing was
// measured.
DWORD HandleCount(DWORD processId) {
  struct Entry {
    ULONG processId;
    UCHAR objectType;
    UCHAR flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
  };
  using Query = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) return 0;
  constexpr ULONG kSystemHandleInformation = 16;
  constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
  std::vector<char> buffer(1 << 16);
  ULONG length = 0;
  LONG status;
  // The needed size is not known beforehand and the list may grow between two calls, so the buffer
  // doubles from 64 KiB until the list fits.
  while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &length)) ==
         kInfoLengthMismatch) {
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0) return 0;
  const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
  // The count is a ULONG, but the entries hold a pointer and are aligned to it, so they start at
  // offset 8 in a 64-bit build and at offset 4 in a 32-bit one.
  const Entry* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(void*));
  DWORD held = 0;
  for (ULONG i = 0; i < count; ++i) held += entries[i].processId == processId ? 1 : 0;
  return held;
}

// Every figure is filled in on its own: where a call fails or an id is 0, the field keeps the
// default from Sample and the others are still taken.
Sample TakeSample(HANDLE process, unsigned long linuxId, unsigned long serverId) {
  Sample s;
  if (linuxId != 0) s.linuxCpuSeconds = LinuxCpuSeconds(linuxId);
  if (serverId != 0) s.serverCpuSeconds = LinuxCpuSeconds(serverId);
  s.ticks = ::GetTickCount();
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    auto seconds = [](const FILETIME& t) {
      // A FILETIME counts units of 100 ns in two 32-bit halves, so 25,000,000 units are 2.5 s.
      return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    s.cpuSeconds = seconds(kernel) + seconds(user);
  }
  PROCESS_MEMORY_COUNTERS_EX memory;
  ZeroMemory(&memory, sizeof memory);
  memory.cb = sizeof memory;
  if (::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
    s.workingSetMiB = static_cast<double>(memory.WorkingSetSize) / kMiB;
    // Wine fills in the commit charge only as PagefileUsage, which Windows gives the same value.
    const SIZE_T committed = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    s.privateMiB = static_cast<double>(committed) / kMiB;
  }
  s.handles = HandleCount(::GetProcessId(process));
  return s;
}

void PrintMemory(const char* label, const Sample& sample) {
  std::printf("  %-22s handles %4lu   working set %7.2f MiB   private bytes %7.2f MiB\n", label, sample.handles,
              sample.workingSetMiB, sample.privateMiB);
}

double NowMs() {
  // The counter's frequency is fixed while the system runs, so it is asked for once, on the first
  // call.
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Takes its own copy because it sorts. The middle is indexed directly, so at least one value is
// required: {7, 3, 5} gives 5, and {8, 2, 4, 6} gives (4 + 6) / 2 = 5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The 26 bytes cover the 14-byte file header and the start of the info header, with the width at
// offset 18 and the height at 22. A negative height marks rows stored from the top down, so its
// sign is dropped. When false is returned, the outputs are untouched.
bool BitmapSize(const std::string& path, std::int32_t* width, std::int32_t* height) {
  std::ifstream in(path, std::ios::binary);
  char header[26] = {};
  if (!in.read(header, sizeof header) || header[0] != 'B' || header[1] != 'M') return false;
  std::memcpy(width, header + 18, 4);
  std::memcpy(height, header + 22, 4);
  *height = std::abs(*height);
  return true;
}

std::string InstalledWallpaper() { return ReadUserRegistryString(kDesktop, "WallPaper"); }

InstallationSetup IdleSetup(std::int32_t mode, bool folderLoop) {
  InstallationSetup setup;
  setup.mode = mode;
  setup.interval = kCheckInterval;
  setup.everyScheduleFull = true;
  setup.folderLoop = folderLoop;
  return setup;
}

InstallationSetup DecodingSetup(std::int32_t position) {
  InstallationSetup setup;
  setup.mode = 5;  // every minute
  setup.position = position;
  setup.interval = kDecodeCheckInterval;
  setup.wicPlugin = true;
  return setup;
}

// Only files are written here and nothing is started, so SetSchedule and SetIsolated can still
// alter the folder before Start.
CChangerInstallation::CChangerInstallation(const InstallationSetup& setup) {
  for (const char* program : {"ZEL.exe", "ZEL_STOP.exe", "ZEL_REB.exe"}) m_scratch.CopyProgram(program);
  if (setup.wicPlugin) {
    ::CopyFileA((BinFolder() + "plugins\\zel_wic.spi").c_str(), (m_scratch / "zel_wic.spi").c_str(), FALSE);
  }
  m_scratch.MakeFolder("work");
  m_scratch.WriteFile("base.bmp", Bmp24(1, 1, {0x808080}));
  if (setup.everyScheduleFull) {
    std::vector<std::uint32_t> pixels(1024u * 768u);
    // Multiplying the index scatters the colours, so neighbouring pixels differ: pixel 0 is
    // 0x000000 and pixel 1 is 0x3779B1. The mask keeps the 24 bits that a pixel has.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    m_scratch.WriteFile("wall.bmp", Bmp24(1024, 768, pixels));
    const std::string picture = m_scratch / "wall.bmp";
    auto slots = [&](const char* base, int count) {
      std::string lines;
      for (int i = 0; i < count; ++i) lines += picture + "\r\n";
      m_scratch.WriteFile(UserFile(base), lines);
    };
    slots("zel_DayByDay.dat", 31);
    slots("zel_DayOfTheWeek.dat", 7);
    slots("zel_EveryMon.dat", 12);
    slots("zel_EveryHour.dat", 24);
    SetSchedule(picture);
    // February has 29 days so that the leap day has a line too, which makes 366 lines with keys
    // from "0101" to "1231".
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::string daily;
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= kDays[month - 1]; ++day) {
        char key[8];
        std::snprintf(key, sizeof key, "%02d%02d", month, day);
        daily += key + picture + "\r\n";
      }
    }
    m_scratch.WriteFile(UserFile("zel_Daily.dat"), daily);
    // The loop list takes no part in the combination; it is full all the same.
    std::string loop = Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(3600) + Int32Bytes(1);
    m_scratch.WriteFile(UserFile("zel_Loop.dat"), loop + picture + "\r\n");
    if (setup.folderLoop) {
      // One folder entry of 1,000 small pictures in ten subfolders instead of the picture.
      const std::string small = Bmp24(1, 1, {0x406080});
      for (int folder = 0; folder < 10; ++folder) {
        const std::string sub = "photos\\day " + std::to_string(folder) + "\\";
        m_scratch.MakeFolder("photos");
        m_scratch.MakeFolder(sub);
        for (int n = 0; n < 100; ++n) m_scratch.WriteFile(sub + "IMG_" + std::to_string(n) + ".bmp", small);
      }
      // Replaces the loop file written just above, with the same four leading numbers and the
      // folder in place of the picture.
      m_scratch.WriteFile(UserFile("zel_Loop.dat"), loop + (m_scratch / "photos\\") + "\r\n");
    }
    std::string flags;
    for (int i = 0; i < 6; ++i) flags += Int32Bytes(1);
    m_scratch.WriteFile(UserFile("zel_Combination.dat"), flags);
  } else {
    SetSchedule(Base());
  }
  m_settings.mode = setup.mode;
  m_settings.position = setup.position;
  m_settings.interval = setup.interval;
  m_settings.baseWallpaper = Base();
  m_settings.workFolder = m_scratch / "work\\";
  m_settings.pluginFolder = m_scratch.Path();
  // m_settings stays in use after this: WriteNewStamp counts its stamp on and writes just that
  // into the file, so the other settings stay as they are here.
  m_scratch.WriteFile(UserFile("zel_set.dat"), m_settings.Bytes());
}

// Stop does nothing when Start never got as far as opening a process, so the folder is swept for
// remaining programs as well. Both happen in the body, while m_scratch still exists.
CChangerInstallation::~CChangerInstallation() {
  Stop();
  EndChangersAndRestarters(m_scratch);
}

std::string CChangerInstallation::DecoderProgram() const { return m_scratch / kDecoderProgramName; }

std::string CChangerInstallation::Installed() const {
  return m_scratch / (std::string("work\\") + kTempWallpaperName);
}

bool CChangerInstallation::Ready() const {
  return m_scratch.Exists("zel_wic.spi") && m_scratch.Exists(kDecoderProgramName);
}

// With the same picture on all 60 lines, the passing of a minute does not call for a different
// picture, so a measured change comes from the bench.
void CChangerInstallation::SetSchedule(const std::string& picture) const {
  std::string lines;
  for (int i = 0; i < 60; ++i) lines += picture + "\r\n";
  m_scratch.WriteFile(UserFile("zel_EveryMin.dat"), lines);
}

bool CChangerInstallation::SetIsolated(bool isolated) const {
  const std::string present = DecoderProgram(), away = m_scratch / "ZEL_decode.away";
  // Nothing is renamed when the program is already where it is wanted, so repeated calls with the
  // same value succeed.
  if (m_scratch.Exists(kDecoderProgramName) == isolated) return true;
  return isolated ? ::MoveFileA(away.c_str(), present.c_str()) != FALSE
                  : ::MoveFileA(present.c_str(), away.c_str()) != FALSE;
}

bool CChangerInstallation::Start(DWORD settleMs) {
  // Must come before the launch: any other value seen later was then written after this point,
  // even if the wallpaper is the same as in an earlier run.
  win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel);
  m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  if (!WaitUntil([] { return InstalledWallpaper() != kSentinel; }, 20000)) return false;
  const bool opened = Open(ChangerProcessId());
  ::Sleep(settleMs);
  return opened;
}

bool CChangerInstallation::StartOnPath(bool isolated) {
  SetSchedule(Base());
  // The order counts: the schedule and the decoder program are in place before the launch, and a
  // failed rename means that no changer is started.
  return SetIsolated(isolated) && Start(1000) && m_nLinuxId != 0;
}

bool CChangerInstallation::FollowHandOver() {
  const DWORD id = ChangerProcessId();
  // An id of 0 means that no changer process was found just now, as may happen in the middle of a
  // hand-over; the process measured so far is kept and a later call can pick up the new one.
  if (id == 0 || id == m_nId) return false;
  return Open(id);
}

bool CChangerInstallation::SameChanger() const { return ChangerProcessId() == m_nId; }

// The open process handle doubles as the mark of a started changer, so a second call returns at
// once. m_changer is the process that Start launched, which may have handed over to another since;
// the stop program is therefore run and waited for first.
void CChangerInstallation::Stop() {
  if (!m_process) return;
  bench::Start(m_scratch / "ZEL_STOP.exe", m_scratch.Path()).Wait(70000);
  m_changer.Wait(15000);
  m_process.Reset();
}

unsigned long CChangerInstallation::LinuxId() {
  if (m_nLinuxId == 0) m_nLinuxId = LinuxProcessId(m_scratch / "ZEL.exe");
  return m_nLinuxId;
}

// Uses the Linux id as it stands and does not look for it again as LinuxId does; while that id is
// 0, linuxCpuSeconds stays -1.
Sample CChangerInstallation::Take(unsigned long serverId) const {
  return TakeSample(m_process.Get(), m_nLinuxId, serverId);
}

long CChangerInstallation::Save() {
  // The sentinel goes in before the new stamp. The other way round, it could overwrite a wallpaper
  // the changer had already installed, and the wait would run out.
  win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel);
  const DWORD start = ::GetTickCount();
  WriteNewStamp();
  if (!WaitUntil([] { return InstalledWallpaper() != kSentinel; }, 10000)) return -1;
  // The subtraction is unsigned, so it stays right when the tick count wraps round to 0 in
  // between.
  return static_cast<long>(::GetTickCount() - start);
}

bool CChangerInstallation::Change(const std::function<void()>& cause, Timeline* timeline, bool watch,
                                  double* decoderCpu) {
  if (decoderCpu != nullptr) *decoderCpu = 0;
  // Every decoder process of the change, by its Linux process id, with its latest CPU reading:
  // followed while it runs and, where Linux keeps it a while after its end, past that.
  std::vector<std::pair<unsigned long, double>> decoders;
  // Each pass may add newly seen decoder processes and then refreshes all known ones. The maximum
  // keeps the best reading once a process is gone: 0.12, 0.31 and then -1 leaves 0.31.
  const auto follow = [&](bool lookForNew) {
    if (lookForNew) {
      for (const unsigned long id : LinuxProcessIds(DecoderProgram(), kDecoderArgument)) {
        if (std::none_of(decoders.begin(), decoders.end(), [id](const auto& d) { return d.first == id; })) {
          decoders.emplace_back(id, 0.0);
        }
      }
    }
    for (auto& decoder : decoders) decoder.second = std::max(decoder.second, FinalCpuSeconds(decoder.first));
  };
  *timeline = Timeline();
  win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel);
  cause();
  // The clock starts after cause has returned, so the time the write itself takes is not part of
  // the figures.
  const double taken = NowMs();
  for (;;) {
    // Read before the registry and the process list are looked at, so the cost of those looks in
    // this pass is not added to the times recorded from it.
    const double now = NowMs();
    if (InstalledWallpaper() != kSentinel) {
      timeline->installed = now - taken;
      break;
    }
    // On this way out, installed is still -1, *decoderCpu is 0 and m_nLastDecoderProcesses keeps
    // the count of an earlier change.
    if (now - taken > 30000) return false;
    if (decoderCpu != nullptr) follow(true);
    if (watch && CountProcesses(kDecoderProgramName) > 0) {
      // A negative value means not yet seen, so the first sighting is stored once, while
      // decoderLast moves on with every later one.
      if (timeline->decoderFirst < 0) timeline->decoderFirst = now - taken;
      timeline->decoderLast = now - taken;
    }
    ::Sleep(1);
  }
  // The wallpaper can be in place before the decoder process has ended, so its CPU time is
  // followed until none is left. The outcome of the wait is not checked: after 10 s the change
  // still counts as done.
  WaitUntil(
      [&] {
        if (decoderCpu != nullptr) follow(true);
        return CountProcesses(kDecoderProgramName) == 0;
      },
      10000);
  if (decoderCpu != nullptr) {
    // A last reading of the known processes only, to catch the final figure of one that has ended
    // but is still kept by Linux.
    follow(false);
    for (const auto& decoder : decoders) *decoderCpu += decoder.second;
    m_nLastDecoderProcesses = static_cast<int>(decoders.size());
  }
  ::Sleep(300);
  return true;
}

bool CChangerInstallation::SaveChange(Timeline* timeline, double* decoderCpu) {
  // Passes false for watch, so decoderFirst and decoderLast stay -1 in the timeline.
  return Change([&] { WriteNewStamp(); }, timeline, false, decoderCpu);
}

namespace {

// The Linux id of the running process of a program (its path in the command line): one that has
// not ended (a changer that handed over may linger as a zombie a moment), the newest where several
// run; 0 when none.
unsigned long RunningLinuxProcessId(const std::string& program) {
  unsigned long chosen = 0;
  for (const unsigned long id : LinuxProcessIds(program)) {
    const std::string stat = ReadWhole(ProcFolder(id) + "\\stat");
    const std::size_t close = stat.rfind(')');
    // The character two past the parenthesis is the state, as the S in "123 (ZEL.exe) S 1"; Z
    // marks a zombie. The length is checked first because the process may have gone since it was
    // listed, which leaves the text empty.
    if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') continue;
    chosen = std::max(chosen, id);
  }
  return chosen;
}

}  // namespace

// The Linux process is looked up by the program's path because id is a Windows process id, which
// /proc does not know. Not finding it does not make Open fail, since LinuxId can try again; only
// the process handle decides the result.
bool CChangerInstallation::Open(DWORD id) {
  m_nId = id;
  m_process.Reset(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
  m_nLinuxId = RunningLinuxProcessId(m_scratch / "ZEL.exe");
  return m_process.IsValid();
}

void CChangerInstallation::WriteNewStamp() {
  ++m_settings.stamp;
  // The stamp sits at offset 0 of the settings file, so it is overwritten in place and the bytes
  // behind it are left alone.
  OverwriteBytes(m_scratch / UserFile("zel_set.dat"), 0, Int32Bytes(m_settings.stamp));
}

}  // namespace zel::bench
