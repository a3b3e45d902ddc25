// changer_resources.exe [SECONDS [CHANGES [SERVER]]]: what the resident changer costs while it
// runs, measured on the real ZEL.exe under Wine. Prints figures; checks nothing.
//  1. Idle ticks in the combination mode, over SECONDS (default 120) each: once with all seven
//     schedule files full (the minute schedule answers), once with only the month-day schedule
//     holding pictures (every lookup is asked when the tick reads). CPU time per tick of the
//     changer and of the Wine server (Linux process id SERVER, found by tools/bench-changer.sh;
//     0 leaves it out; the server's pace without a changer, half before and half after, is
//     taken off), against the goal of 200 us for both together, beside idle_waiter.exe with a
//     500 ms window timer as a reference. The changer's working set beside those of the kinds of
//     idle_waiter.exe, trivial programs that only wait, measured the same way at the same time;
//     goal: at most 4 MiB above.
//  2. CHANGES changes (default 1000) driven by settings saves (a new stamp each), with the
//     hand-over to a fresh process after every 60: handle count and memory of each process after
//     its 50th change, and the time from a save to the installed wallpaper.
#include "win/windows_api.h"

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
constexpr double kMiB = 1024.0 * 1024.0;

unsigned long g_serverId = 0;  // the Wine server's Linux process id; 0: not known

// The kinds of idle_waiter.exe, by their command-line argument.
constexpr int kWaiterKinds = 4;
constexpr const char* kWaiterArguments[kWaiterKinds] = {"sleep", "messages", "window", "timer"};
constexpr int kTimerWaiter = 3;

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
unsigned long LinuxProcessId(const std::string& program, const std::string& argument = std::string()) {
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
    if (commandLine.find(wanted) != std::string::npos &&
        (argument.empty() || commandLine.find(argument) != std::string::npos)) {
      found = id;
    }
  } while (found == 0 && ::FindNextFileA(find, &data));
  ::FindClose(find);
  return found;
}

// CPU time of a Linux process in seconds: the sum of its threads' run times in nanoseconds
// (/proc/<pid>/task/<tid>/schedstat, first field), else user + system time from its stat line
// (fields 14 and 15, in clock ticks of 1/100 s); -1 when neither can be read.
double LinuxCpuSeconds(unsigned long id) {
  const std::string process = "Z:\\proc\\" + std::to_string(id);
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA((process + "\\task\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    unsigned long long nanoseconds = 0;
    bool any = false;
    do {
      if (data.cFileName[0] == '.') continue;
      const std::string line = ReadWhole(process + "\\task\\" + data.cFileName + "\\schedstat");
      if (line.empty()) continue;
      nanoseconds += std::strtoull(line.c_str(), nullptr, 10);
      any = true;
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
    if (any) return static_cast<double>(nanoseconds) / 1e9;
  }
  const std::string stat = ReadWhole(process + "\\stat");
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
  double serverCpuSeconds = -1; // the Wine server's, from Linux; -1 when not known
  double workingSetMiB = 0;
  double privateMiB = 0;
  DWORD handles = 0;
  DWORD ticks = 0;  // GetTickCount when taken
};

Sample Take(HANDLE process, unsigned long linuxId) {
  Sample s;
  if (linuxId != 0) s.linuxCpuSeconds = LinuxCpuSeconds(linuxId);
  if (g_serverId != 0) s.serverCpuSeconds = LinuxCpuSeconds(g_serverId);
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
    s.workingSetMiB = static_cast<double>(memory.WorkingSetSize) / kMiB;
    // Wine fills in the commit charge only as PagefileUsage, which Windows gives the same value.
    const SIZE_T committed = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    s.privateMiB = static_cast<double>(committed) / kMiB;
  }
  s.handles = HandleCount(::GetProcessId(process));
  return s;
}

void PrintMemory(const char* label, const Sample& s) {
  std::printf("  %-22s handles %4lu   working set %7.2f MiB   private bytes %7.2f MiB\n", label, s.handles,
              s.workingSetMiB, s.privateMiB);
}

// One installation folder with a 1024 x 768 picture and the schedule files of the combination mode.
class CInstallation {
 public:
  explicit CInstallation(bool everyScheduleFull) {
    for (const char* program : {"ZEL.exe", "ZEL_STOP.exe", "ZEL_REB.exe", "idle_waiter.exe"}) {
      m_scratch.CopyProgram(program);
    }
    m_scratch.MakeFolder("work");
    std::vector<std::uint32_t> pixels(1024u * 768u);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
    m_scratch.WriteFile("wall.bmp", bench::Bmp24(1024, 768, pixels));
    m_scratch.WriteFile("base.bmp", bench::Bmp24(1, 1, {0x808080}));
    const std::string picture = m_scratch / "wall.bmp";

    auto slots = [&](const char* base, int count, bool full) {
      std::string lines;
      for (int i = 0; i < count; ++i) lines += (full ? picture : std::string()) + "\r\n";
      m_scratch.WriteFile(bench::UserFile(base), lines);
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
    m_scratch.WriteFile(bench::UserFile("zel_Daily.dat"), daily);
    // The loop list takes no part in the combination; it is full all the same.
    std::string loop = bench::Int32Bytes(0) + bench::Int32Bytes(0) + bench::Int32Bytes(3600) + bench::Int32Bytes(1);
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), loop + picture + "\r\n");
    std::string flags;
    for (int i = 0; i < 6; ++i) flags += bench::Int32Bytes(1);
    m_scratch.WriteFile(bench::UserFile("zel_Combination.dat"), flags);

    m_settings.mode = 6;
    m_settings.interval = kCheckInterval;
    m_settings.baseWallpaper = m_scratch / "base.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), m_settings.Bytes());
  }
  ~CInstallation() {
    StopWaiters();
    bench::EndChangersAndRestarters(m_scratch);
  }

  // Starts the changer and waits for its first installation; false when it did not come.
  bool Start() {
    win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel);
    m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
    if (!bench::WaitUntil([] { return Registry("WallPaper") != kSentinel; }, 20000)) return false;
    return Open(bench::ChangerProcessId());
  }

  // Follows a hand-over: when another process now has the frame window, measures that one.
  bool FollowHandOver() {
    const DWORD id = bench::ChangerProcessId();
    if (id == 0 || id == m_nId) return false;
    return Open(id);
  }

  // Starts the trivial programs that only wait, measured beside the changer: one that sleeps,
  // one in a message loop, one in a message loop with a hidden window.
  bool StartWaiters() {
    const std::string program = m_scratch / "idle_waiter.exe";
    for (int kind = 0; kind < kWaiterKinds; ++kind) {
      std::string commandLine = "\"" + program + "\" " + kWaiterArguments[kind];
      STARTUPINFOA startup;
      ZeroMemory(&startup, sizeof startup);
      startup.cb = sizeof startup;
      PROCESS_INFORMATION info;
      ZeroMemory(&info, sizeof info);
      if (!::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                            m_scratch.Path().c_str(), &startup, &info)) {
        return false;
      }
      ::CloseHandle(info.hThread);
      m_waiters[kind] = info.hProcess;
    }
    ::Sleep(3000);  // past their start, so that the server's pace has settled
    for (int kind = 0; kind < kWaiterKinds; ++kind) {
      m_waiterLinuxIds[kind] = LinuxProcessId(program, kWaiterArguments[kind]);
    }
    return true;
  }
  Sample TakeWaiter(int kind) const { return zel::Take(m_waiters[kind], m_waiterLinuxIds[kind]); }

  // A settings save with only a new stamp; the milliseconds until it was installed, -1 if never.
  long Save() {
    win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel);
    ++m_settings.stamp;
    const DWORD start = ::GetTickCount();
    bench::OverwriteBytes(m_scratch / bench::UserFile("zel_set.dat"), 0, bench::Int32Bytes(m_settings.stamp));
    if (!bench::WaitUntil([] { return Registry("WallPaper") != kSentinel; }, 10000)) return -1;
    return static_cast<long>(::GetTickCount() - start);
  }

  void Stop() {
    bench::Start(m_scratch / "ZEL_STOP.exe", m_scratch.Path()).Wait(70000);
    m_changer.Wait(15000);
    if (m_handle != nullptr) ::CloseHandle(m_handle);
    m_handle = nullptr;
  }

  void StopWaiters() {
    for (HANDLE& waiter : m_waiters) {
      if (waiter == nullptr) continue;
      ::TerminateProcess(waiter, 0);
      ::WaitForSingleObject(waiter, 5000);
      ::CloseHandle(waiter);
      waiter = nullptr;
    }
  }

  Sample Take() const { return zel::Take(m_handle, m_nLinuxId); }

 private:
  bool Open(DWORD id) {
    if (m_handle != nullptr) ::CloseHandle(m_handle);
    m_nId = id;
    m_handle = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
    m_nLinuxId = LinuxProcessId(m_scratch / "ZEL.exe");
    return m_handle != nullptr;
  }

  bench::CScratchFolder m_scratch;
  bench::SettingsFile m_settings;
  bench::CProcess m_changer;
  HANDLE m_handle = nullptr;
  HANDLE m_waiters[kWaiterKinds] = {};
  unsigned long m_waiterLinuxIds[kWaiterKinds] = {};
  DWORD m_nId = 0;
  unsigned long m_nLinuxId = 0;
};

// CPU seconds between two samples: the Linux figure when both have it, else the Windows one.
double CpuBetween(const Sample& before, const Sample& after, const char** source) {
  if (before.linuxCpuSeconds >= 0 && after.linuxCpuSeconds >= 0) {
    *source = "Linux /proc, the threads' run times";
    return after.linuxCpuSeconds - before.linuxCpuSeconds;
  }
  *source = "GetProcessTimes";
  return after.cpuSeconds - before.cpuSeconds;
}

bool MeasureIdle(const char* what, bool everyScheduleFull, int seconds) {
  CInstallation installation(everyScheduleFull);
  if (!installation.StartWaiters()) {
    std::printf("%s: the trivial programs did not start\n", what);
    return false;
  }
  // The Wine server's own pace with no changer running, half the time before the changer runs
  // and half after it: the reference that the changer's share is measured against.
  const DWORD half = static_cast<DWORD>(seconds) * 500;
  const double serverBefore = g_serverId != 0 ? LinuxCpuSeconds(g_serverId) : -1;
  ::Sleep(half);
  double idleServer = g_serverId != 0 ? LinuxCpuSeconds(g_serverId) - serverBefore : -1;
  if (!installation.Start()) {
    std::printf("%s: the changer did not install its first wallpaper\n", what);
    return false;
  }
  ::Sleep(1000);  // past the first tick's installation and the tick after it, which reads once more
  const Sample before = installation.Take();
  const Sample timerBefore = installation.TakeWaiter(kTimerWaiter);
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
  const Sample after = installation.Take();
  Sample waiters[kWaiterKinds];
  for (int kind = 0; kind < kWaiterKinds; ++kind) waiters[kind] = installation.TakeWaiter(kind);
  installation.Stop();
  const double timerCpu = waiters[kTimerWaiter].linuxCpuSeconds - timerBefore.linuxCpuSeconds;
  ::Sleep(2000);  // past the changer's end
  const double serverAfterBefore = g_serverId != 0 ? LinuxCpuSeconds(g_serverId) : -1;
  ::Sleep(half);
  if (g_serverId != 0) idleServer += LinuxCpuSeconds(g_serverId) - serverAfterBefore;
  installation.StopWaiters();

  const double elapsed = static_cast<double>(after.ticks - before.ticks) / 1000.0;
  // One tick per check interval at most (each tick's own time comes on top), so this is an upper
  // bound of the ticks and the per-tick figure a lower bound of its cost.
  const double ticks = elapsed * 1000.0 / kCheckInterval;
  const char* source = "";
  const double cpu = CpuBetween(before, after, &source);
  std::printf("%s\n", what);
  std::printf("  %.1f s, about %.0f ticks at %d ms: ZEL.exe CPU %.3f s in all = %.1f us per tick (%s)\n", elapsed,
              ticks, kCheckInterval, cpu, cpu * 1e6 / ticks, source);
  std::printf("  GetProcessTimes says %.3f s\n", after.cpuSeconds - before.cpuSeconds);
  if (timerBefore.linuxCpuSeconds >= 0 && waiters[kTimerWaiter].linuxCpuSeconds >= 0) {
    std::printf("  reference: idle_waiter timer (a hidden window, a 500 ms window timer, nothing else) %.1f us per tick;"
                " ZEL.exe %.2fx that\n",
                timerCpu * 1e6 / ticks, cpu / timerCpu);
  }
  if (before.serverCpuSeconds >= 0 && after.serverCpuSeconds >= 0 && idleServer >= 0) {
    const double server = after.serverCpuSeconds - before.serverCpuSeconds;
    // What the server did beyond its pace without a changer; both times are equally long.
    const double share = server - idleServer;
    std::printf("  Wine server CPU %.3f s with the changer, %.3f s in as long without it: the changer's share "
                "%.1f us per tick\n",
                server, idleServer, share * 1e6 / ticks);
    std::printf("  ZEL.exe and its share of the server together: %.1f us per tick   goal <= 200 us\n",
                (cpu + share) * 1e6 / ticks);
  } else {
    std::printf("  Wine server CPU not known (no server process id given)\n");
  }
  PrintMemory("at the start", before);
  PrintMemory("at the end", after);
  for (int kind = 0; kind < kWaiterKinds; ++kind) {
    const std::string label = std::string("idle_waiter ") + kWaiterArguments[kind];
    PrintMemory(label.c_str(), waiters[kind]);
  }
  std::printf("  working set above the trivial programs: %.2f MiB (sleep), %.2f MiB (messages), %.2f MiB (window)"
              "   goal <= 4 MiB\n",
              after.workingSetMiB - waiters[0].workingSetMiB, after.workingSetMiB - waiters[1].workingSetMiB,
              after.workingSetMiB - waiters[2].workingSetMiB);
  return true;
}

// The Wine server's CPU time for one simple request (an atom look-up from this program), as the
// scale of the changer's share: an idle tick makes three requests (the stop request's atom, the
// queue mask and the wait), counted with strace on the running changer.
void MeasureServerRequest() {
  if (g_serverId == 0) return;
  constexpr int kRequests = 20000;
  const double before = LinuxCpuSeconds(g_serverId);
  for (int i = 0; i < kRequests; ++i) ::GlobalFindAtomA(kExitAtomName);
  const double server = LinuxCpuSeconds(g_serverId) - before;
  std::printf("Wine server CPU per request (%d atom look-ups from the bench): %.2f us; three requests: %.1f us\n",
              kRequests, server * 1e6 / kRequests, 3 * server * 1e6 / kRequests);
}

bool MeasureChanges(int changes) {
  CInstallation installation(true);
  if (!installation.Start()) {
    std::printf("changes: the changer did not install its first wallpaper\n");
    return false;
  }
  ::Sleep(1000);
  std::printf("%d changes by settings saves (1024 x 768 picture), a fresh process after every 60\n", changes);
  const Sample first = installation.Take();
  PrintMemory("process 1 at the start", first);
  long total = 0, slowest = 0;
  int process = 1, ofProcess = 1;  // the first installation was the process's first change
  std::vector<Sample> fiftieth;
  for (int i = 1; i <= changes; ++i) {
    const long took = installation.Save();
    if (took < 0) {
      std::printf("changes: change %d was not installed\n", i);
      return false;
    }
    total += took;
    if (took > slowest) slowest = took;
    if (installation.FollowHandOver()) {
      ++process;
      ofProcess = 0;
    }
    if (++ofProcess == 50) {
      fiftieth.push_back(installation.Take());
      char label[48];
      std::snprintf(label, sizeof label, "process %d, change 50", process);
      PrintMemory(label, fiftieth.back());
    }
  }
  ::Sleep(1000);
  const Sample last = installation.Take();
  installation.Stop();
  std::printf("  save to installed wallpaper: mean %ld ms, slowest %ld ms (includes waiting for the tick, up to %d ms,\n"
              "  and %d hand-overs)\n",
              total / changes, slowest, kCheckInterval, process - 1);
  PrintMemory("at the end", last);
  if (fiftieth.size() >= 2) {
    std::printf("  growth from the first to the last process at change 50: working set %+.2f MiB, private bytes "
                "%+.2f MiB, handles %+ld   goal: none\n",
                fiftieth.back().workingSetMiB - fiftieth.front().workingSetMiB,
                fiftieth.back().privateMiB - fiftieth.front().privateMiB,
                static_cast<long>(fiftieth.back().handles) - static_cast<long>(fiftieth.front().handles));
  }
  return true;
}

}  // namespace
}  // namespace zel

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  const int changes = argc > 2 ? std::atoi(argv[2]) : 1000;
  zel::g_serverId = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 0;
  if (seconds <= 0 || changes <= 0) {
    std::fprintf(stderr, "usage: changer_resources [SECONDS [CHANGES [SERVER]]]\n");
    return 2;
  }
  if (zel::win::MutexExists(zel::kChangerMutexName)) {
    std::fprintf(stderr, "changer_resources: a changer is already running\n");
    return 1;
  }
  std::printf("ZEL.exe under Wine, combination mode, check interval %d ms\n", zel::kCheckInterval);
  bool ok = zel::MeasureIdle("idle, every schedule full (the minute schedule answers)", true, seconds);
  ok = zel::MeasureIdle("idle, only the month-day schedule full (every lookup asked when the tick reads)", false,
                        seconds) && ok;
  zel::MeasureServerRequest();
  ok = zel::MeasureChanges(changes) && ok;
  std::fflush(stdout);
  return ok ? 0 : 1;
}
