// changer_resources.exe [SECONDS [CHANGES [SERVER [BIG SMALL]]]]: what the resident changer costs
// while it runs, measured on the real ZEL.exe under Wine. Prints figures; checks nothing. A
// SECONDS or CHANGES of 0 leaves that part out.
//  1. The idle changer in every change mode (all seven schedule files full, check interval
//     500 ms), SECONDS (default 120) each: its wake-ups a minute, the voluntary context switches
//     of all its threads (/proc/<pid>/task/*/status), beside idle_waiter.exe that only sleeps
//     (goal: at most 6 more) and idle_waiter.exe with a 500 ms window timer; its CPU per idle
//     minute, ZEL.exe's own and its share of the Wine server (Linux process id SERVER, found by
//     tools/bench-changer.sh; 0 leaves it out; the server's pace without a changer but with the
//     trivial programs, half the time before the modes and half after, is taken off). In the combination mode also the working set
//     beside those of the kinds of idle_waiter.exe, trivial programs that only wait, measured the
//     same way at the same time; goal: at most 4 MiB above.
//  2. CHANGES changes (default 1000) driven by settings saves (a new stamp each), with the
//     hand-over to a fresh process after every 60: handle count and memory of each process after
//     its 50th change, and the time from a save to the installed wallpaper.
//  3. With BIG and SMALL (a large JPEG and a small PNG, as Windows paths; tools/bench-changer.sh
//     makes them with ImageMagick), decoding through the bundled zel_wic.spi in the decoder
//     process (ZEL_decode.exe beside ZEL.exe) against in the changer's own process (the same
//     installation without it): the time per change of each picture on both paths, alternating
//     in one changer, as a ratio (goal for the big one: at most 1.15x) and as the overhead in ms,
//     where the first big change's time goes, and the changer's working set after the big change
//     against its idle level (goal: within 2 MiB). Before that, the CPU per change of the big JPEG
//     filled to the screen (position 9) on both paths, against the plug-in's GetPicture on it
//     measured in this process, and the ratio of the changer's own work to it (goal: at most 0.25);
//     and beside that GetPicture, the plug-in's GetPictureInfo on the JPEG and its first GetPluginInfo
//     call after a load past the fixed texts, which gathers the installed imaging decoders (goal: at
//     most 0.1x GetPicture), with the time of a later call.
#include "win/windows_api.h"

#include <psapi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "picture/decoder_handover.h"
#include "picture/picture_renderer.h"
#include "picture/worker_threads.h"
#include "changer/main_frame.h"
#include "changer/work_files.h"
#include "support/bench.h"
#include "support/changer_process.h"
#include "win/named_objects.h"
#include "win/susie_interface.h"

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

// The CPU time of a Linux process from /proc/<pid>/stat alone: in 10 ms steps, but with the time of
// threads that have ended (the renderer's workers), which the per-thread figures leave out. -1
// when not readable.
double ProcessStatCpuSeconds(unsigned long id) {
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
  explicit CInstallation(bool everyScheduleFull, std::int32_t mode = 6) {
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

    m_settings.mode = mode;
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
  unsigned long WaiterLinuxId(int kind) const { return m_waiterLinuxIds[kind]; }
  // The changer's Linux process id; looked for again when it was not found at the start.
  unsigned long LinuxId() {
    if (m_nLinuxId == 0) m_nLinuxId = LinuxProcessId(m_scratch / "ZEL.exe");
    return m_nLinuxId;
  }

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

long long WakeUps(unsigned long linuxId);

// The Wine server's CPU seconds over `seconds` with no changer running but the trivial programs
// that run beside it in every mode, after a settling time: the pace the changer's share is
// measured against; -1 when the server is not known.
double IdleServerPace(int seconds) {
  if (g_serverId == 0) return -1;
  CInstallation installation(true);
  if (!installation.StartWaiters()) return -1;
  ::Sleep(10000);  // the prefix's own services settle after their start
  const double before = LinuxCpuSeconds(g_serverId);
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
  const double pace = LinuxCpuSeconds(g_serverId) - before;
  installation.StopWaiters();
  return pace;
}

// One change mode, idle for `seconds`: wake-ups and CPU per minute beside the trivial programs;
// the Wine server's CPU seconds a minute meanwhile (-1: not known) and ZEL.exe's.
bool MeasureIdle(std::int32_t mode, const char* what, int seconds, bool memory, double* serverPerMinute,
                 double* changerPerMinute) {
  CInstallation installation(true, mode);
  if (!installation.StartWaiters()) {
    std::printf("%s: the trivial programs did not start\n", what);
    return false;
  }
  if (!installation.Start()) {
    std::printf("%s: the changer did not install its first wallpaper\n", what);
    return false;
  }
  ::Sleep(1500);  // past the first tick's installation and the tick its own writes bring
  const unsigned long changerId = installation.LinuxId();
  const Sample before = installation.Take();
  const long long wakeBefore = WakeUps(changerId);
  Sample waitersBefore[kWaiterKinds];
  long long waiterWakeBefore[kWaiterKinds];
  for (int kind = 0; kind < kWaiterKinds; ++kind) {
    waitersBefore[kind] = installation.TakeWaiter(kind);
    waiterWakeBefore[kind] = WakeUps(installation.WaiterLinuxId(kind));
  }
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
  const Sample after = installation.Take();
  const long long wakeAfter = WakeUps(changerId);
  Sample waiters[kWaiterKinds];
  long long waiterWake[kWaiterKinds];
  for (int kind = 0; kind < kWaiterKinds; ++kind) {
    waiters[kind] = installation.TakeWaiter(kind);
    waiterWake[kind] = WakeUps(installation.WaiterLinuxId(kind));
  }
  installation.Stop();
  installation.StopWaiters();

  const double minutes = static_cast<double>(after.ticks - before.ticks) / 60000.0;
  std::printf("%s\n", what);
  if (wakeBefore < 0 || wakeAfter < 0 || waiterWakeBefore[0] < 0 || waiterWake[0] < 0) {
    std::printf("  wake-ups not readable (no /proc)\n");
  } else {
    const double changer = static_cast<double>(wakeAfter - wakeBefore) / minutes;
    const double sleeper = static_cast<double>(waiterWake[0] - waiterWakeBefore[0]) / minutes;
    const double timer = static_cast<double>(waiterWake[kTimerWaiter] - waiterWakeBefore[kTimerWaiter]) / minutes;
    std::printf("  wake-ups a minute over %.1f min: ZEL.exe %.1f, idle_waiter sleep %.1f (%+.1f)   goal: at most 6 more;"
                " idle_waiter timer (500 ms) %.1f\n",
                minutes, changer, sleeper, changer - sleeper, timer);
  }
  const char* source = "";
  const double cpu = CpuBetween(before, after, &source);
  const double timerCpu = waiters[kTimerWaiter].linuxCpuSeconds - waitersBefore[kTimerWaiter].linuxCpuSeconds;
  std::printf("  CPU per idle minute: ZEL.exe %.2f ms (%s); idle_waiter timer %.2f ms\n", cpu * 1e3 / minutes, source,
              timerCpu * 1e3 / minutes);
  *changerPerMinute = cpu / minutes;
  *serverPerMinute = before.serverCpuSeconds >= 0 && after.serverCpuSeconds >= 0
                         ? (after.serverCpuSeconds - before.serverCpuSeconds) / minutes
                         : -1;
  if (!memory) return true;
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

// Every change mode idle in turn, between two halves of the server's pace without a changer; the
// server's figures come last, against the mean of both halves (its pace drifts over minutes).
bool MeasureIdleModes(int seconds) {
  static const struct {
    std::int32_t mode;
    const char* what;
  } kModes[] = {
      {0, "month-day (wakes for the day)"},          {1, "day of the month (the day)"},
      {2, "weekday (the day)"},                      {3, "month (the month)"},
      {4, "every hour (the hour)"},                  {5, "every minute (the minute)"},
      {6, "combination, all six conditions set (the minute)"}, {7, "loop list, one hour's interval (its next pick)"},
  };
  constexpr int kModeCount = sizeof kModes / sizeof kModes[0];
  std::printf("ZEL.exe under Wine idle in every change mode, check interval %d ms, %d s each\n", kCheckInterval,
              seconds);
  const int half = std::max(seconds / 2, 1);
  const double paceBefore = IdleServerPace(half);
  bool ok = true;
  double server[kModeCount], changer[kModeCount];
  for (int i = 0; i < kModeCount; ++i) {
    ok = MeasureIdle(kModes[i].mode, kModes[i].what, seconds, kModes[i].mode == 6, &server[i], &changer[i]) && ok;
  }
  const double paceAfter = IdleServerPace(half);
  if (paceBefore < 0 || paceAfter < 0) {
    std::printf("Wine server CPU not known (no server process id given)\n");
    return ok;
  }
  const double pace = (paceBefore + paceAfter) / (2.0 * half / 60.0);  // seconds a minute
  std::printf("Wine server CPU a minute without a changer (the trivial programs running): %.1f ms before the modes, "
              "%.1f ms after, mean %.1f ms\n",
              paceBefore * 1e3 / (half / 60.0), paceAfter * 1e3 / (half / 60.0), pace * 1e3);
  for (int i = 0; i < kModeCount; ++i) {
    if (server[i] < 0) continue;
    std::printf("  %-50s server %6.1f ms a minute with the changer: its share %+6.1f ms; with ZEL.exe's %.2f ms:"
                " %+6.1f ms a minute\n",
                kModes[i].what, server[i] * 1e3, (server[i] - pace) * 1e3, changer[i] * 1e3,
                (server[i] - pace + changer[i]) * 1e3);
  }
  return ok;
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

// ---- Decoding in the decoder process against decoding in the changer itself ----
//
// Time per change is wall-clock time from the write of a settings save (its folder's change
// notification starts the changer's tick at once) to the new
// wallpaper's value in the registry. It holds everything a change does on both paths (the decode
// through the plug-in, the decoded blocks converted in memory, the desktop
// values) and, on the isolated path, the decoder process's start under Wine, the hand-over of the
// request (a small shared section) and of the decoded blocks (copied out of the waiting decoder
// process's memory; no file in the work folder) and the process's end,
// which the changer waits for. The changer's own CPU time would leave out
// the decoder process and the time spent waiting for the system to start and end it, so it is no
// honest measure of what isolation costs. A save is taken by the tick its folder's change
// notification starts at once, so a change is timed from the write of the save.

constexpr std::int32_t kDecodeCheckInterval = 200;  // the shortest interval the changer keeps
constexpr int kBigPairs = 10;    // timed changes on each path: the big picture
constexpr int kSmallPairs = 10;  // and the small one
constexpr int kBareStarts = 10;  // starts of the decoder program with nothing to do

double NowMs() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The wake-ups of a Linux process so far: the voluntary context switches of all its threads
// (/proc/<pid>/task/*/status). An idle changer wakes only at its ticks. -1 when not readable.
long long WakeUps(unsigned long linuxId) {
  const std::string process = "Z:\\proc\\" + std::to_string(linuxId);
  WIN32_FIND_DATAA data;
  HANDLE find = ::FindFirstFileA((process + "\\task\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return -1;
  constexpr char kField[] = "\nvoluntary_ctxt_switches:";
  long long wakeUps = 0;
  bool any = false;
  do {
    if (data.cFileName[0] == '.') continue;
    const std::string status = ReadWhole(process + "\\task\\" + data.cFileName + "\\status");
    const std::size_t at = status.find(kField);
    if (at == std::string::npos) continue;
    wakeUps += std::strtoll(status.c_str() + at + sizeof kField - 1, nullptr, 10);
    any = true;
  } while (::FindNextFileA(find, &data));
  ::FindClose(find);
  return any ? wakeUps : -1;
}

// The width and height in a BMP file's header; false when it has none.
bool BitmapSize(const std::string& path, std::int32_t* width, std::int32_t* height) {
  std::ifstream in(path, std::ios::binary);
  char header[26] = {};
  if (!in.read(header, sizeof header) || header[0] != 'B' || header[1] != 'M') return false;
  std::memcpy(width, header + 18, 4);
  std::memcpy(height, header + 22, 4);
  *height = std::abs(*height);
  return true;
}

// What the bench saw of one change, in milliseconds from the tick that took it; -1 for what it did
// not see. Only the installation is always looked for; the rest when the change is watched.
struct ChangeTimeline {
  double installed = -1;     // the new value in the registry
  double decoderFirst = -1;  // a decoder process first and last seen running
  double decoderLast = -1;
};

// One installation in the every-minute mode (all 60 lines name one picture, so only a settings
// save or a new schedule makes a change), position 2 (stretched by the desktop: the changer
// converts the whole decoded picture), the bundled plug-in zel_wic.spi in the plug-in folder and
// the decoder program beside ZEL.exe, which SetIsolated renames away and back: the changer looks
// for it at every decode and, without it, decodes in its own process.
class CDecodeInstallation {
 public:
  explicit CDecodeInstallation(std::int32_t position = 2) {
    for (const char* program : {"ZEL.exe", "ZEL_STOP.exe", "ZEL_REB.exe"}) m_scratch.CopyProgram(program);
    ::CopyFileA((bench::BinFolder() + "plugins\\zel_wic.spi").c_str(), (m_scratch / "zel_wic.spi").c_str(), FALSE);
    m_scratch.MakeFolder("work");
    m_scratch.WriteFile("base.bmp", bench::Bmp24(1, 1, {0x808080}));
    SetSchedule(Base());
    m_settings.mode = 5;  // every minute
    m_settings.position = position;
    m_settings.interval = kDecodeCheckInterval;
    m_settings.baseWallpaper = Base();
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), m_settings.Bytes());
  }
  ~CDecodeInstallation() {
    Stop();
    bench::EndChangersAndRestarters(m_scratch);
  }

  bool Ready() const { return m_scratch.Exists("zel_wic.spi") && m_scratch.Exists(kDecoderProgramName); }
  std::string Base() const { return m_scratch / "base.bmp"; }
  std::string DecoderProgram() const { return m_scratch / kDecoderProgramName; }
  std::string Installed() const { return m_scratch / (std::string("work\\") + kTempWallpaperName); }

  void SetSchedule(const std::string& picture) const {
    std::string lines;
    for (int i = 0; i < 60; ++i) lines += picture + "\r\n";
    m_scratch.WriteFile(bench::UserFile("zel_EveryMin.dat"), lines);
  }

  bool SetIsolated(bool isolated) const {
    const std::string present = DecoderProgram(), away = m_scratch / "ZEL_decode.away";
    if (m_scratch.Exists(kDecoderProgramName) == isolated) return true;
    return isolated ? ::MoveFileA(away.c_str(), present.c_str()) != FALSE
                    : ::MoveFileA(present.c_str(), away.c_str()) != FALSE;
  }

  // Starts the changer, waits for its first installation and a second past it.
  bool Start() {
    win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel);
    m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
    if (!bench::WaitUntil([] { return Registry("WallPaper") != kSentinel; }, 20000)) return false;
    ::Sleep(1000);
    m_nChangerId = bench::ChangerProcessId();
    m_handle = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, m_nChangerId);
    m_nLinuxId = LinuxProcessId(m_scratch / "ZEL.exe");
    return m_handle != nullptr && m_nLinuxId != 0;
  }

  void Stop() {
    if (m_handle == nullptr) return;
    bench::Start(m_scratch / "ZEL_STOP.exe", m_scratch.Path()).Wait(70000);
    m_changer.Wait(15000);
    ::CloseHandle(m_handle);
    m_handle = nullptr;
  }

  Sample Take() const { return zel::Take(m_handle, m_nLinuxId); }
  // Whether the frame window still belongs to the process measured (no hand-over came between).
  bool SameChanger() const { return bench::ChangerProcessId() == m_nChangerId; }

  // One change, caused by what `cause` writes (the changer's tick follows the folder's change
  // notification at once), timed from the write; waits until the change has ended (no decoder
  // process left) and a moment more. False when the change did not come.
  // With decoderCpu, the CPU time of the decoder process is followed while it runs (its last
  // reading before it ended, through *decoderCpu; 0 when none was seen).
  bool Change(const std::function<void()>& cause, ChangeTimeline* timeline, bool watch = false,
              double* decoderCpu = nullptr) {
    if (decoderCpu != nullptr) *decoderCpu = 0;
    unsigned long decoderId = 0;
    *timeline = ChangeTimeline();
    win::SetUserRegistryString(kDesktop, "WallPaper", kSentinel);
    cause();
    const double taken = NowMs();
    for (;;) {
      const double now = NowMs();
      if (Registry("WallPaper") != kSentinel) {
        timeline->installed = now - taken;
        break;
      }
      if (now - taken > 30000) return false;
      if (decoderCpu != nullptr) {
        if (decoderId == 0) decoderId = LinuxProcessId(DecoderProgram(), kDecoderArgument);
        if (decoderId != 0) {
          const double cpu = ProcessStatCpuSeconds(decoderId);
          if (cpu > *decoderCpu) *decoderCpu = cpu;
        }
      }
      if (watch) {
        if (bench::CountProcesses(kDecoderProgramName) > 0) {
          if (timeline->decoderFirst < 0) timeline->decoderFirst = now - taken;
          timeline->decoderLast = now - taken;
        }
      }
      ::Sleep(1);
    }
    bench::WaitUntil([] { return bench::CountProcesses(kDecoderProgramName) == 0; }, 10000);
    ::Sleep(300);
    return true;
  }

  // A settings save with only a new stamp: the changer installs its picture again.
  bool Save(ChangeTimeline* timeline, double* decoderCpu = nullptr) {
    ++m_settings.stamp;
    const std::string stamp = bench::Int32Bytes(m_settings.stamp);
    return Change([&] { bench::OverwriteBytes(m_scratch / bench::UserFile("zel_set.dat"), 0, stamp); }, timeline, false,
                  decoderCpu);
  }

  // The changer's CPU time so far, exited threads included; -1 when not known.
  double ChangerCpuSeconds() const { return ProcessStatCpuSeconds(m_nLinuxId); }

 private:
  bench::CScratchFolder m_scratch;
  bench::SettingsFile m_settings;
  bench::CProcess m_changer;
  HANDLE m_handle = nullptr;
  DWORD m_nChangerId = 0;
  unsigned long m_nLinuxId = 0;
};

// Times per change on each path: one untimed change on each first (so that the in-process path
// has the plug-in's libraries warm, as a resident changer has), then pairs of settings saves, the
// order swapped from pair to pair so that a drift of the machine's pace falls on both alike.
// False when a change did not come or did not install the picture itself.
bool TimeChanges(CDecodeInstallation& installation, int pairs, std::int32_t width, std::int32_t height,
                 std::vector<double>* isolated, std::vector<double>* inProcess) {
  for (int round = -1; round < pairs; ++round) {
    for (int side = 0; side < 2; ++side) {
      const bool isolate = (side == 0) == (round % 2 == 0);
      const char* path = isolate ? "isolated" : "in-process";
      ChangeTimeline timeline;
      std::int32_t w = 0, h = 0;
      if (!installation.SetIsolated(isolate)) {
        std::printf("  the decoder program could not be renamed\n");
        return false;
      }
      if (!installation.Save(&timeline)) {
        std::printf("  a change (%s) did not come after a tick seen\n", path);
        return false;
      }
      if (!BitmapSize(installation.Installed(), &w, &h) || w != width || h != height) {
        std::printf("  a change (%s) installed a %d x %d bitmap, not the picture\n", path, static_cast<int>(w),
                    static_cast<int>(h));
        return false;
      }
      if (round >= 0) (isolate ? isolated : inProcess)->push_back(timeline.installed);
    }
  }
  if (installation.SameChanger()) return true;
  std::printf("  a hand-over to a new changer came between the changes\n");
  return false;
}

// The times of both paths, given in pairs (isolated[i] and inProcess[i] one after the other): the
// medians, the best and the worst, and the ratio as the median of the pairs' own ratios, which a
// change of the machine's pace over the rounds touches least, beside the ratios of the medians
// and of the best.
void PrintTimes(const char* what, const std::vector<double>& isolated, const std::vector<double>& inProcess,
                bool goal) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < isolated.size(); ++i) ratios.push_back(isolated[i] / inProcess[i]);
  const double isolatedMedian = Median(isolated), inProcessMedian = Median(inProcess);
  const auto isolatedRange = std::minmax_element(isolated.begin(), isolated.end());
  const auto inProcessRange = std::minmax_element(inProcess.begin(), inProcess.end());
  std::printf("  %s, %zu changes on each path, in pairs:\n", what, isolated.size());
  std::printf("    isolated   median %7.1f ms   best %7.1f ms   worst %7.1f ms\n", isolatedMedian,
              *isolatedRange.first, *isolatedRange.second);
  std::printf("    in-process median %7.1f ms   best %7.1f ms   worst %7.1f ms\n", inProcessMedian,
              *inProcessRange.first, *inProcessRange.second);
  std::printf("    isolated / in-process: %.2fx (median of the pairs' ratios; %.2fx at the medians, %.2fx at the best)%s\n",
              Median(ratios), isolatedMedian / inProcessMedian, *isolatedRange.first / *inProcessRange.first,
              goal ? "   goal <= 1.15x" : "");
  std::printf("    overhead of the decoder process: %+.1f ms per change at the medians, %+.1f ms at the best\n",
              isolatedMedian - inProcessMedian, *isolatedRange.first - *inProcessRange.first);
}

// The floor of the isolated path's cost under Wine: the decoder program started as the changer
// starts it (suspended, without a window, then resumed) and waited for, with nothing to do (without
// a host's arguments it ends at once). The median milliseconds from the start to its end.
double BareDecoderProcessMs(const std::string& program) {
  std::vector<double> times;
  for (int i = 0; i < kBareStarts; ++i) {
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    const double begun = NowMs();
    if (!::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                          CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
      return -1;
    }
    ::ResumeThread(info.hThread);
    ::WaitForSingleObject(info.hProcess, 10000);
    times.push_back(NowMs() - begun);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
  }
  return Median(times);
}

// A fresh changer on one path: its working set idle (after installing a 1 x 1 bitmap, before any
// decode) and a second after a new schedule named the big picture, and what the bench saw of that
// change, watched; false when it failed.
bool FreshBigChange(CDecodeInstallation& installation, bool isolated, const std::string& big, Sample* idle,
                    Sample* after, ChangeTimeline* timeline) {
  installation.SetSchedule(installation.Base());
  if (!installation.SetIsolated(isolated) || !installation.Start()) return false;
  *idle = installation.Take();
  if (!installation.Change([&] { installation.SetSchedule(big); }, timeline, true)) return false;
  ::Sleep(1000);  // whatever the change left to the system has settled
  *after = installation.Take();
  return true;
}

void PrintTimeline(const char* path, const ChangeTimeline& t) {
  std::printf("    %-10s", path);
  if (t.decoderFirst >= 0) std::printf(" decoder process running %4.0f..%4.0f,", t.decoderFirst, t.decoderLast);
  std::printf(" in the registry at %4.0f ms\n", t.installed);
}

// big, small: a large JPEG and a small PNG (Windows paths), made by tools/bench-changer.sh.
bool MeasureDecoding(const std::string& big, const std::string& small) {
  std::printf("decoding through zel_wic.spi: isolated (ZEL_decode.exe beside ZEL.exe) against in-process (the same\n"
              "installation without it, so that the changer decodes in its own process), alternating in one changer;\n"
              "position 2 (stretched by the desktop), so the changer converts the whole decoded picture on both paths\n"
              "  time per change: wall-clock, from the write of a settings save to the new \"WallPaper\" value\n"
              "  in the registry: the decode, the decoded blocks converted in memory, and on the\n"
              "  isolated path the decoder process's start and end and the blocks copied out of it\n");
  CDecodeInstallation installation;
  if (!installation.Ready()) {
    std::printf("  the build has no bin\\plugins\\zel_wic.spi or no ZEL_decode.exe\n");
    return false;
  }
  const double bare = BareDecoderProcessMs(installation.DecoderProgram());
  std::int32_t width = 0, height = 0, smallWidth = 0, smallHeight = 0;
  Sample idle, after, inProcessIdle, inProcessAfter;
  ChangeTimeline first, inProcessFirst, unused;
  if (!FreshBigChange(installation, true, big, &idle, &after, &first) ||
      !BitmapSize(installation.Installed(), &width, &height) || width <= 1 || first.decoderFirst < 0) {
    std::printf("  the big picture was not installed through the decoder process\n");
    return false;
  }
  std::vector<double> bigIsolated, bigInProcess, smallIsolated, smallInProcess;
  if (!TimeChanges(installation, kBigPairs, width, height, &bigIsolated, &bigInProcess)) return false;
  if (!installation.Change([&] { installation.SetSchedule(small); }, &unused) ||
      !BitmapSize(installation.Installed(), &smallWidth, &smallHeight) || smallWidth <= 1) {
    std::printf("  the small picture was not installed\n");
    return false;
  }
  if (!TimeChanges(installation, kSmallPairs, smallWidth, smallHeight, &smallIsolated, &smallInProcess)) return false;
  installation.Stop();
  if (!FreshBigChange(installation, false, big, &inProcessIdle, &inProcessAfter, &inProcessFirst)) {
    std::printf("  the big picture was not installed in-process\n");
    return false;
  }
  installation.Stop();

  char what[64];
  std::snprintf(what, sizeof what, "%d x %d JPEG", static_cast<int>(width), static_cast<int>(height));
  PrintTimes(what, bigIsolated, bigInProcess, true);
  std::snprintf(what, sizeof what, "%d x %d PNG", static_cast<int>(smallWidth), static_cast<int>(smallHeight));
  PrintTimes(what, smallIsolated, smallInProcess, false);
  std::printf("  where the time goes: the first big change of a fresh changer, watched (so a little slower), in ms\n"
              "  from its tick:\n");
  PrintTimeline("isolated", first);
  PrintTimeline("in-process", inProcessFirst);
  std::printf("    the decoder program alone, started and ended with nothing to do: %.1f ms (median of %d)\n", bare,
              kBareStarts);
  std::printf("  working set of ZEL.exe, a fresh changer idle and 1 s after that big change:\n");
  std::printf("    isolated   idle %6.2f MiB, after %6.2f MiB: %.2fx, %+.2f MiB   goal: within 2 MiB of idle\n",
              idle.workingSetMiB, after.workingSetMiB, after.workingSetMiB / idle.workingSetMiB,
              after.workingSetMiB - idle.workingSetMiB);
  std::printf("    in-process idle %6.2f MiB, after %6.2f MiB: %.2fx, %+.2f MiB\n", inProcessIdle.workingSetMiB,
              inProcessAfter.workingSetMiB, inProcessAfter.workingSetMiB / inProcessIdle.workingSetMiB,
              inProcessAfter.workingSetMiB - inProcessIdle.workingSetMiB);
  std::printf("    private bytes: isolated %+.2f MiB, in-process %+.2f MiB\n", after.privateMiB - idle.privateMiB,
              inProcessAfter.privateMiB - inProcessIdle.privateMiB);
  return true;
}

// ---- CPU per change of a photo filled to the screen, against the plug-in's decode ----
//
// The changer's own work on a change is its CPU time per change less the plug-in's GetPicture.
// GetPicture is measured here, in this process: zel_wic.spi loaded once, then the big JPEG
// decoded from its file several times, the CPU time of this process around each call (the mean;
// the blocks are freed after each). The changer runs position 9 (Fill, rendered at the screen's
// size by the changer) on both paths, in turn:
//  - in-process (no decoder program): the changer's CPU per change holds the decode, so its own
//    work is that less GetPicture's;
//  - isolated (ZEL_decode.exe): the changer's CPU per change is its own work (the blocks copied
//    out of the decoder process, rendered and written, the desktop values); the decoder process's
//    CPU, followed while it runs, holds GetPicture and its own start and end.
// CPU times come from /proc/<pid>/stat, exited threads included, in 10 ms steps: the mean over
// kFillChanges changes. The Wine server's share is not counted on either side.

constexpr int kFillChanges = 8;
constexpr int kGetPictureRuns = 5;

// This process's CPU time, from Linux (a Z:\proc\self path would be opened by the Wine server and
// name its own process): the process whose command line starts with this program's path (other
// benches may run beside it), not the scripts that started it with the path as an argument.
unsigned long SelfLinuxId() {
  // This program's path as Linux spells it: drive Z: is the root.
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string program = path;
  if (program.size() < 2 || (program[0] != 'Z' && program[0] != 'z') || program[1] != ':') return 0;
  program.erase(0, 2);
  for (char& c : program) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
    if (commandLine.substr(0, commandLine.find('\0')) == program) found = id;
  } while (found == 0 && ::FindNextFileA(find, &data));
  ::FindClose(find);
  return found;
}

double SelfCpuSeconds() {
  static const unsigned long self = SelfLinuxId();
  return self != 0 ? ProcessStatCpuSeconds(self) : -1;
}

// What the renderer alone costs here on a decoded picture: Fill to the screen, on the threads
// CWorkerThreads offers and on one.
struct RenderAlone {
  double cpuMs = -1, wallMs = -1;              // on the threads offered
  double oneThreadCpuMs = -1, oneThreadWallMs = -1;
};

void TimeRenderer(HLOCAL infoHandle, HLOCAL pixelHandle, RenderAlone* alone) {
  const auto* info = static_cast<const std::uint8_t*>(::LocalLock(infoHandle));
  const auto* pixels = static_cast<const std::uint8_t*>(::LocalLock(pixelHandle));
  if (info != nullptr && pixels != nullptr) {
    const std::vector<std::uint8_t> infoBlock(info, info + std::min<SIZE_T>(::LocalSize(infoHandle), 40));
    const ScreenLayout screen{static_cast<std::uint32_t>(::GetSystemMetrics(SM_CXSCREEN)),
                              static_cast<std::uint32_t>(::GetSystemMetrics(SM_CYSCREEN)), 0};
    for (unsigned threads : {0u, 1u}) {
      double cpu = 0, wall = 0;
      bool ok = true;
      for (int i = 0; ok && i < kGetPictureRuns; ++i) {
        RenderedPicture out;
        const double cpuBefore = SelfCpuSeconds();
        const double begun = NowMs();
        ok = CPictureRenderer::RenderBlocks(infoBlock, ByteBlock{pixels, ::LocalSize(pixelHandle)}, false, false,
                                            Placement::kFill, screen, &out, threads);
        wall += NowMs() - begun;
        cpu += SelfCpuSeconds() - cpuBefore;
      }
      if (!ok) break;
      (threads == 0 ? alone->cpuMs : alone->oneThreadCpuMs) = cpu * 1000 / kGetPictureRuns;
      (threads == 0 ? alone->wallMs : alone->oneThreadWallMs) = wall / kGetPictureRuns;
    }
  }
  if (info != nullptr) ::LocalUnlock(infoHandle);
  if (pixels != nullptr) ::LocalUnlock(pixelHandle);
}

// The mean CPU milliseconds of the plug-in's GetPicture on picture; -1 when it failed. The
// renderer is timed on the last decode's blocks.
double GetPictureCpuMs(const std::string& plugin, const std::string& picture, double* wallMs, RenderAlone* alone) {
  using GetPictureProc = int(WINAPI*)(LPSTR, LONG, unsigned int, HLOCAL*, HLOCAL*, FARPROC, LONG);
  HMODULE module = ::LoadLibraryA(plugin.c_str());
  if (module == nullptr) return -1;
  const auto getPicture =
      reinterpret_cast<GetPictureProc>(reinterpret_cast<void (*)()>(::GetProcAddress(module, "GetPicture")));
  double cpu = 0, wall = 0;
  bool ok = getPicture != nullptr;
  ok = ok && SelfCpuSeconds() >= 0;
  for (int i = 0; ok && i < kGetPictureRuns; ++i) {
    std::string path = picture;
    HLOCAL info = nullptr, pixels = nullptr;
    const double cpuBefore = SelfCpuSeconds();
    const double begun = NowMs();
    ok = getPicture(&path[0], 0, 0, &info, &pixels, nullptr, 0) == 0 && info != nullptr && pixels != nullptr;
    wall += NowMs() - begun;
    cpu += SelfCpuSeconds() - cpuBefore;
    if (ok && i == kGetPictureRuns - 1) TimeRenderer(info, pixels, alone);
    if (info != nullptr) ::LocalFree(info);
    if (pixels != nullptr) ::LocalFree(pixels);
  }
  ::FreeLibrary(module);
  *wallMs = wall / kGetPictureRuns;
  return ok ? cpu * 1000 / kGetPictureRuns : -1;
}

// GetPictureInfo is called before every GetPicture: the mean CPU and wall milliseconds of one call
// on picture, runs times in a row (many, as the header's answer takes well under the 10 ms steps
// of the CPU time), answered from the header or, with the plug-in's switch set, by the imaging
// component as before; -1 when it failed.
double GetPictureInfoCpuMs(const std::string& plugin, const std::string& picture, bool fromDecoder, int runs,
                           double* wallMs) {
  using GetPictureInfoProc = int(WINAPI*)(LPCSTR, LONG, unsigned int, susie::PictureInfo*);
  HMODULE module = ::LoadLibraryA(plugin.c_str());
  if (module == nullptr) return -1;
  const auto getPictureInfo = reinterpret_cast<GetPictureInfoProc>(
      reinterpret_cast<void (*)()>(::GetProcAddress(module, "GetPictureInfo")));
  ::SetEnvironmentVariableA("ZEL_WIC_INFO_FROM_DECODER", fromDecoder ? "1" : nullptr);
  bool ok = getPictureInfo != nullptr && SelfCpuSeconds() >= 0;
  const double cpuBefore = SelfCpuSeconds();
  const double begun = NowMs();
  for (int i = 0; ok && i < runs; ++i) {
    susie::PictureInfo info = {};
    ok = getPictureInfo(picture.c_str(), 0, 0, &info) == 0 && info.width > 0;
  }
  *wallMs = (NowMs() - begun) / runs;
  const double cpu = SelfCpuSeconds() - cpuBefore;
  ::SetEnvironmentVariableA("ZEL_WIC_INFO_FROM_DECODER", nullptr);
  ::FreeLibrary(module);
  return ok ? cpu * 1000 / runs : -1;
}

// GetPluginInfo past the fixed texts: the first call after the plug-in is loaded gathers the
// installed imaging decoders, later calls answer from what it gathered. The plug-in is loaded
// runs times; the mean CPU and wall milliseconds of each load's first call (number 4, the first
// decoder's patterns), and the mean wall milliseconds of one later call (every text from 0 to the
// end, 100 times over, on the last load); -1 when the plug-in gave no text past the fixed ones.
double FirstPluginInfoCpuMs(const std::string& plugin, int runs, double* wallMs, double* laterWallMs) {
  using GetPluginInfoProc = int(WINAPI*)(int, LPSTR, int);
  double cpu = 0, wall = 0;
  bool ok = SelfCpuSeconds() >= 0;
  *laterWallMs = 0;
  for (int run = 0; ok && run < runs; ++run) {
    HMODULE module = ::LoadLibraryA(plugin.c_str());
    if (module == nullptr) return -1;
    const auto getPluginInfo = reinterpret_cast<GetPluginInfoProc>(
        reinterpret_cast<void (*)()>(::GetProcAddress(module, "GetPluginInfo")));
    char text[256];
    const double cpuBefore = SelfCpuSeconds();
    const double begun = NowMs();
    ok = getPluginInfo != nullptr && getPluginInfo(4, text, sizeof text) > 0;
    wall += NowMs() - begun;
    cpu += SelfCpuSeconds() - cpuBefore;
    if (ok && run == runs - 1) {
      int calls = 0;
      const double laterBegun = NowMs();
      for (int round = 0; round < 100; ++round) {
        for (int number = 0; number < 64 && getPluginInfo(number, text, sizeof text) > 0; ++number) ++calls;
      }
      *laterWallMs = (NowMs() - laterBegun) / (calls > 0 ? calls : 1);
    }
    ::FreeLibrary(module);
  }
  *wallMs = wall / runs;
  return ok ? cpu * 1000 / runs : -1;
}

double Mean(const std::vector<double>& values) {
  double sum = 0;
  for (double v : values) sum += v;
  return values.empty() ? 0 : sum / static_cast<double>(values.size());
}

// The changer's CPU per change on one path (and the decoder process's, isolated), in ms.
bool FillChanges(CDecodeInstallation& installation, bool isolated, const std::string& big, std::vector<double>* changer,
                 std::vector<double>* decoder, std::vector<double>* wall) {
  ChangeTimeline timeline;
  const char* path = isolated ? "isolated" : "in-process";
  installation.SetSchedule(installation.Base());
  if (!installation.SetIsolated(isolated) || !installation.Start()) {
    std::printf("  the changer (%s) did not start\n", path);
    return false;
  }
  if (!installation.Change([&] { installation.SetSchedule(big); }, &timeline)) {  // untimed
    std::printf("  the first change (%s) did not come\n", path);
    return false;
  }
  for (int i = 0; i < kFillChanges; ++i) {
    double decoderCpu = 0;
    const double before = installation.ChangerCpuSeconds();
    if (!installation.Save(&timeline, isolated ? &decoderCpu : nullptr)) {
      std::printf("  a change (%s) did not come\n", path);
      return false;
    }
    const double after = installation.ChangerCpuSeconds();
    if (before < 0 || after < 0) {
      std::printf("  the changer's CPU time (%s) cannot be read\n", path);
      return false;
    }
    changer->push_back((after - before) * 1000);
    if (isolated) decoder->push_back(decoderCpu * 1000);
    wall->push_back(timeline.installed);
  }
  const bool same = installation.SameChanger();
  installation.Stop();
  if (!same) std::printf("  a hand-over to a new changer (%s) came between the changes\n", path);
  return same;
}

bool MeasureFillCpu(const std::string& big) {
  std::printf("CPU per change of the big JPEG filled to the screen (position 9) through zel_wic.spi, against the\n"
              "plug-in's GetPicture on the same file in the same run (called here, in the bench's own process);\n"
              "mean of %d changes on each path, CPU from /proc/<pid>/stat (10 ms steps, ended threads included)\n",
              kFillChanges);
  CDecodeInstallation installation(9);
  if (!installation.Ready()) {
    std::printf("  the build has no bin\\plugins\\zel_wic.spi or no ZEL_decode.exe\n");
    return false;
  }
  double getPictureWall = 0;
  RenderAlone alone;
  const double getPicture = GetPictureCpuMs(bench::BinFolder() + "plugins\\zel_wic.spi", big, &getPictureWall, &alone);
  if (getPicture <= 0) {
    std::printf("  GetPicture of zel_wic.spi failed on the big picture (this process's CPU time %s)\n",
                SelfCpuSeconds() >= 0 ? "read" : "not readable");
    return false;
  }
  // GetPictureInfo on the same picture, beside GetPicture.
  constexpr int kHeaderInfoRuns = 500;
  double headerInfoWall = 0, decoderInfoWall = 0;
  const std::string pluginPath = bench::BinFolder() + "plugins\\zel_wic.spi";
  const double headerInfo = GetPictureInfoCpuMs(pluginPath, big, false, kHeaderInfoRuns, &headerInfoWall);
  const double decoderInfo = GetPictureInfoCpuMs(pluginPath, big, true, kGetPictureRuns, &decoderInfoWall);
  constexpr int kPluginInfoLoads = 20;
  double firstInfoWall = 0, laterInfoWall = 0;
  const double firstInfo = FirstPluginInfoCpuMs(pluginPath, kPluginInfoLoads, &firstInfoWall, &laterInfoWall);
  std::vector<double> inProcess, inProcessWall, isolatedChanger, isolatedDecoder, isolatedWall, unused;
  if (!FillChanges(installation, false, big, &inProcess, &unused, &inProcessWall) ||
      !FillChanges(installation, true, big, &isolatedChanger, &isolatedDecoder, &isolatedWall)) {
    return false;
  }
  std::int32_t width = 0, height = 0;
  BitmapSize(installation.Installed(), &width, &height);
  std::printf("  screen %d x %d; GetPicture: CPU %.1f ms (wall %.1f ms), mean of %d\n", static_cast<int>(width),
              static_cast<int>(height), getPicture, getPictureWall, kGetPictureRuns);
  if (headerInfo < 0 || decoderInfo < 0) {
    std::printf("  GetPictureInfo of zel_wic.spi failed on the big picture\n");
    return false;
  }
  std::printf("  GetPictureInfo from the header: CPU %.2f ms (wall %.2f ms), mean of %d;\n"
              "    GetPictureInfo / GetPicture = %.4f (CPU), %.4f (wall)\n",
              headerInfo, headerInfoWall, kHeaderInfoRuns, headerInfo / getPicture, headerInfoWall / getPictureWall);
  std::printf("  GetPictureInfo through the imaging component (as before): CPU %.1f ms (wall %.1f ms), mean of %d;\n"
              "    GetPictureInfo / GetPicture = %.3f (CPU), %.3f (wall)\n",
              decoderInfo, decoderInfoWall, kGetPictureRuns, decoderInfo / getPicture, decoderInfoWall / getPictureWall);
  if (firstInfo < 0) {
    std::printf("  GetPluginInfo of zel_wic.spi gave no text past the fixed ones\n");
    return false;
  }
  std::printf("  GetPluginInfo's first call past the fixed texts (gathering the installed decoders): CPU %.2f ms\n"
              "    (wall %.2f ms), mean of %d loads; first call / GetPicture = %.4f (CPU), %.4f (wall)   goal <= 0.1%s\n"
              "    later calls: wall %.4f ms each\n",
              firstInfo, firstInfoWall, kPluginInfoLoads, firstInfo / getPicture, firstInfoWall / getPictureWall,
              firstInfoWall / getPictureWall <= 0.1 && firstInfo / getPicture <= 0.1 ? "" : "   MISSED", laterInfoWall);
  std::printf("  the renderer alone on those blocks, here (CPictureRenderer::RenderBlocks, Fill): CPU %.1f ms (wall %.1f ms)\n"
              "    on up to %u threads, CPU %.1f ms (wall %.1f ms) on one\n",
              alone.cpuMs, alone.wallMs, CWorkerThreads::Available(), alone.oneThreadCpuMs, alone.oneThreadWallMs);
  const double own = Mean(inProcess) - getPicture;
  std::printf("  in-process: changer CPU %.1f ms per change (wall %.1f ms from the save to the registry); own work %.1f ms:\n"
              "    own work / GetPicture = %.2f   goal <= 0.25%s\n",
              Mean(inProcess), Median(inProcessWall), own, own / getPicture, own / getPicture <= 0.25 ? "" : "   MISSED");
  const double isolatedOwn = Mean(isolatedChanger);
  std::printf("  isolated: changer CPU %.1f ms per change (its own work; wall %.1f ms), decoder process CPU %.1f ms\n"
              "    (GetPicture, the process's start and end); own work / GetPicture = %.2f   goal <= 0.25%s\n",
              isolatedOwn, Median(isolatedWall), Mean(isolatedDecoder), isolatedOwn / getPicture,
              isolatedOwn / getPicture <= 0.25 ? "" : "   MISSED");
  return true;
}

}  // namespace
}  // namespace zel

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  const int changes = argc > 2 ? std::atoi(argv[2]) : 1000;
  zel::g_serverId = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 0;
  const std::string big = argc > 4 ? argv[4] : "";
  const std::string small = argc > 5 ? argv[5] : "";
  if (seconds < 0 || changes < 0) {
    std::fprintf(stderr, "usage: changer_resources [SECONDS [CHANGES [SERVER [BIG.jpg SMALL.png]]]]\n");
    return 2;
  }
  if (zel::win::MutexExists(zel::kChangerMutexName)) {
    std::fprintf(stderr, "changer_resources: a changer is already running\n");
    return 1;
  }
  bool ok = true;
  if (seconds > 0) {
    ok = zel::MeasureIdleModes(seconds) && ok;
    zel::MeasureServerRequest();
  }
  if (changes > 0) ok = zel::MeasureChanges(changes) && ok;
  if (!big.empty()) ok = zel::MeasureFillCpu(big) && ok;
  if (!big.empty() && !small.empty()) {
    ok = zel::MeasureDecoding(big, small) && ok;
  } else {
    std::printf("decoding: not measured (no pictures given)\n");
  }
  std::fflush(stdout);
  return ok ? 0 : 1;
}
