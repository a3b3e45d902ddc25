// changer_resources.exe [SECONDS]: what the resident changer costs while it runs, measured on the
// real ZEL.exe under Wine. Prints figures; checks nothing.
//  1. Idle ticks in the combination mode, over SECONDS (default 120) each: once with all seven
//     schedule files full (the minute schedule answers, so a tick reads the combination flags and
//     one schedule), once with only the month-day schedule holding pictures (every lookup is
//     asked, seven files per tick). CPU time of the changer per tick, its working set and private
//     bytes.
//  2. 50 changes driven by settings saves (a new stamp each), fewer than the 60 after which the
//     changer hands over: handle count and memory before, half-way and after, and the time from a
//     save to the installed wallpaper.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_process.h"
#include "win/named_objects.h"

namespace zel {
namespace {

constexpr char kDesktop[] = "Control Panel\\desktop";
constexpr char kSentinel[] = "untouched by the changer";
constexpr std::int32_t kCheckInterval = 500;  // the settings' default
constexpr int kChanges = 50;

std::string Registry(const char* name) { return bench::ReadUserRegistryString(kDesktop, name); }

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The handles a process holds, counted in the system's handle list (Wine answers
// GetProcessHandleCount with 0 for every process; the list is right there and on Windows).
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
  while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &length)) ==
         kInfoLengthMismatch) {
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0) return 0;
  const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
  const Entry* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(void*));
  DWORD held = 0;
  for (ULONG i = 0; i < count; ++i) held += entries[i].processId == processId ? 1 : 0;
  return held;
}

// Under Wine every Windows process is a Linux process, and drive Z: is the Linux root. Wine's
// GetProcessTimes answers for another process with far less than the time it used, so the CPU
// time is read where Linux keeps it: /proc/<pid>/stat of the process whose command line names the
// program. 0 when there is no such process (or no /proc, as on Windows).
unsigned long LinuxProcessId(const std::string& program) {
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA("Z:\\proc\\*", &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  unsigned long found = 0;
  do {
    char* end = nullptr;
    const unsigned long id = std::strtoul(data.cFileName, &end, 10);
    if (id == 0 || *end != '\0') continue;
    std::string commandLine = ReadWhole(std::string("Z:\\proc\\") + data.cFileName + "\\cmdline");
    for (char& c : commandLine) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string wanted = program;
    for (char& c : wanted) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (commandLine.find(wanted) != std::string::npos) found = id;
  } while (found == 0 && ::FindNextFileA(find, &data));
  ::FindClose(find);
  return found;
}

// User + system time of a Linux process in seconds (fields 14 and 15 of its stat line, in clock
// ticks of 1/100 s); -1 when it cannot be read.
double LinuxCpuSeconds(unsigned long id) {
  const std::string stat = ReadWhole("Z:\\proc\\" + std::to_string(id) + "\\stat");
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int k = 3; k <= 15 && (fields >> field); ++k) {
    if (k == 14) user = std::strtoull(field.c_str(), nullptr, 10);
    if (k == 15) system = std::strtoull(field.c_str(), nullptr, 10);
  }
  return static_cast<double>(user + system) / 100.0;
}

struct Sample {
  double cpuSeconds = 0;       // kernel + user time of the process so far, as Windows reports it
  double linuxCpuSeconds = -1; // the same from Linux; -1 when not known
  double workingSetMiB = 0;
  double privateMiB = 0;
  DWORD handles = 0;
  DWORD ticks = 0;  // GetTickCount when taken
};

Sample Take(HANDLE process, unsigned long linuxId) {
  Sample s;
  if (linuxId != 0) s.linuxCpuSeconds = LinuxCpuSeconds(linuxId);
  s.ticks = ::GetTickCount();
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    auto seconds = [](const FILETIME& t) {
      return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    s.cpuSeconds = seconds(kernel) + seconds(user);
  }
  PROCESS_MEMORY_COUNTERS_EX memory;
  ZeroMemory(&memory, sizeof memory);
  memory.cb = sizeof memory;
  if (::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
    s.workingSetMiB = static_cast<double>(memory.WorkingSetSize) / (1024.0 * 1024.0);
    // Wine fills in the commit charge only as PagefileUsage, which Windows gives the same value.
    const SIZE_T committed = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    s.privateMiB = static_cast<double>(committed) / (1024.0 * 1024.0);
  }
  s.handles = HandleCount(::GetProcessId(process));
  return s;
}

void PrintMemory(const char* label, const Sample& s) {
  std::printf("  %-22s handles %4lu   working set %7.2f MiB   private bytes %7.2f MiB\n", label, s.handles,
              s.workingSetMiB, s.privateMiB);
}

// One installation folder with a 1024 x 768 picture and the schedule files of the combination mode.
class Installation {
 public:
  explicit Installation(bool everyScheduleFull) {
    for (const char* program : {"ZEL.exe", "ZEL_STOP.exe"}) scratch_.CopyProgram(program);
    scratch_.MakeFolder("work");
    std::vector<std::uint32_t> pixels(1024u * 768u);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    scratch_.WriteFile("wall.bmp", bench::Bmp24(1024, 768, pixels));
    scratch_.WriteFile("base.bmp", bench::Bmp24(1, 1, {0x808080}));
    const std::string picture = scratch_ / "wall.bmp";

    auto slots = [&](const char* base, int count, bool full) {
      std::string lines;
      for (int i = 0; i < count; ++i) lines += (full ? picture : std::string()) + "\r\n";
      scratch_.WriteFile(bench::UserFile(base), lines);
    };
    slots("zel_DayByDay.dat", 31, everyScheduleFull);
    slots("zel_DayOfTheWeek.dat", 7, everyScheduleFull);
    slots("zel_EveryMon.dat", 12, everyScheduleFull);
    slots("zel_EveryHour.dat", 24, everyScheduleFull);
    slots("zel_EveryMin.dat", 60, everyScheduleFull);
    static const int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::string daily;
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= kDays[month - 1]; ++day) {
        char key[8];
        std::snprintf(key, sizeof key, "%02d%02d", month, day);
        daily += key + picture + "\r\n";
      }
    }
    scratch_.WriteFile(bench::UserFile("zel_Daily.dat"), daily);
    // The loop list takes no part in the combination; it is full all the same.
    std::string loop = bench::Int32Bytes(0) + bench::Int32Bytes(0) + bench::Int32Bytes(3600) + bench::Int32Bytes(1);
    scratch_.WriteFile(bench::UserFile("zel_Loop.dat"), loop + picture + "\r\n");
    std::string flags;
    for (int i = 0; i < 6; ++i) flags += bench::Int32Bytes(1);
    scratch_.WriteFile(bench::UserFile("zel_Combination.dat"), flags);

    settings_.mode = 6;
    settings_.interval = kCheckInterval;
    settings_.baseWallpaper = scratch_ / "base.bmp";
    settings_.workFolder = scratch_ / "work\\";
    settings_.pluginFolder = scratch_.Path();
    scratch_.WriteFile(bench::UserFile("zel_set.dat"), settings_.Bytes());
  }
  ~Installation() { bench::EndChangersAndRestarters(scratch_); }

  // Starts the changer and waits for its first installation; false when it did not come.
  bool Start() {
    win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel);
    changer_ = bench::Start(scratch_ / "ZEL.exe", scratch_.Path());
    if (!bench::WaitUntil([] { return Registry("WallPaper") != kSentinel; }, 20000)) return false;
    handle_ = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, bench::ChangerProcessId());
    linuxId_ = LinuxProcessId(scratch_ / "ZEL.exe");
    return handle_ != nullptr;
  }

  // A settings save with only a new stamp; the milliseconds until it was installed, -1 if never.
  long Save() {
    win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel);
    ++settings_.stamp;
    const DWORD start = ::GetTickCount();
    bench::OverwriteBytes(scratch_ / bench::UserFile("zel_set.dat"), 0, bench::Int32Bytes(settings_.stamp));
    if (!bench::WaitUntil([] { return Registry("WallPaper") != kSentinel; }, 10000)) return -1;
    return static_cast<long>(::GetTickCount() - start);
  }

  void Stop() {
    bench::Start(scratch_ / "ZEL_STOP.exe", scratch_.Path()).Wait(10000);
    changer_.Wait(15000);
    if (handle_ != nullptr) ::CloseHandle(handle_);
    handle_ = nullptr;
  }

  Sample Take() const { return zel::Take(handle_, linuxId_); }

 private:
  bench::ScratchFolder scratch_;
  bench::SettingsFile settings_;
  bench::Process changer_;
  HANDLE handle_ = nullptr;
  unsigned long linuxId_ = 0;
};

// CPU seconds between two samples: the Linux figure when both have it, else the Windows one.
double CpuBetween(const Sample& before, const Sample& after, const char** source) {
  if (before.linuxCpuSeconds >= 0 && after.linuxCpuSeconds >= 0) {
    *source = "Linux /proc, 10 ms steps";
    return after.linuxCpuSeconds - before.linuxCpuSeconds;
  }
  *source = "GetProcessTimes";
  return after.cpuSeconds - before.cpuSeconds;
}

bool MeasureIdle(const char* what, bool everyScheduleFull, int seconds) {
  Installation installation(everyScheduleFull);
  if (!installation.Start()) {
    std::printf("%s: the changer did not install its first wallpaper\n", what);
    return false;
  }
  ::Sleep(1000);  // past the first tick's installation
  const Sample before = installation.Take();
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
  const Sample after = installation.Take();
  installation.Stop();

  const double elapsed = static_cast<double>(after.ticks - before.ticks) / 1000.0;
  // One tick per check interval at most (each tick's own time comes on top), so this is an upper
  // bound of the ticks and the per-tick figure a lower bound of its cost.
  const double ticks = elapsed * 1000.0 / kCheckInterval;
  const char* source = "";
  const double cpu = CpuBetween(before, after, &source);
  std::printf("%s\n", what);
  std::printf("  %.1f s, about %.0f ticks at %d ms: CPU %.3f s in all = %.3f ms per tick (%.3f %% of one core; %s)\n",
              elapsed, ticks, kCheckInterval, cpu, cpu * 1000.0 / ticks, cpu * 100.0 / elapsed, source);
  std::printf("  GetProcessTimes says %.3f s\n", after.cpuSeconds - before.cpuSeconds);
  PrintMemory("at the start", before);
  PrintMemory("at the end", after);
  return true;
}

bool MeasureChanges() {
  Installation installation(true);
  if (!installation.Start()) {
    std::printf("changes: the changer did not install its first wallpaper\n");
    return false;
  }
  ::Sleep(1000);
  const Sample before = installation.Take();
  Sample halfway;
  long total = 0, slowest = 0;
  for (int i = 1; i <= kChanges; ++i) {
    const long took = installation.Save();
    if (took < 0) {
      std::printf("changes: change %d was not installed\n", i);
      return false;
    }
    total += took;
    if (took > slowest) slowest = took;
    if (i == kChanges / 2) halfway = installation.Take();
  }
  ::Sleep(1000);
  const Sample after = installation.Take();
  installation.Stop();
  std::printf("%d changes by settings saves (1024 x 768 picture, changes 2 to %d of the process)\n", kChanges, kChanges + 1);
  std::printf("  save to installed wallpaper: mean %ld ms, slowest %ld ms (includes waiting for the tick, up to %d ms)\n",
              total / kChanges, slowest, kCheckInterval);
  const char* source = "";
  const double cpu = CpuBetween(before, after, &source);
  std::printf("  CPU %.3f s in all = %.1f ms per change with the idle ticks between them (%s; GetProcessTimes says %.3f s)\n",
              cpu, cpu * 1000.0 / kChanges, source, after.cpuSeconds - before.cpuSeconds);
  PrintMemory("before", before);
  PrintMemory("after 25 changes", halfway);
  PrintMemory("after 50 changes", after);
  return true;
}

}  // namespace
}  // namespace zel

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: changer_resources [SECONDS]\n");
    return 2;
  }
  if (zel::win::MutexExists(zel::kChangerMutexName)) {
    std::fprintf(stderr, "changer_resources: a changer is already running\n");
    return 1;
  }
  std::printf("ZEL.exe under Wine, combination mode, check interval %d ms\n", zel::kCheckInterval);
  bool ok = zel::MeasureIdle("idle, every schedule full (the minute schedule answers: 2 files per tick)", true, seconds);
  ok = zel::MeasureIdle("idle, only the month-day schedule full (every lookup asked: 7 files per tick)", false,
                        seconds) && ok;
  ok = zel::MeasureChanges() && ok;
  std::fflush(stdout);
  return ok ? 0 : 1;
}
