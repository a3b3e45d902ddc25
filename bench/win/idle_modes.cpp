// The idle changer in every change mode (all seven schedule files full, check interval 500 ms),
// and the loop list once more as a folder entry of 1,000 pictures (its wake-ups and working set
// against the plain loop list's),
// SECONDS each: its wake-ups a minute, the voluntary context switches of all its threads
// (/proc/<pid>/task/*/status), beside idle_waiter.exe that only sleeps (goal: at most 6 more) and
// idle_waiter.exe with a 500 ms window timer; its CPU per idle minute, ZEL.exe's own and its share
// of the Wine server (the server's pace without a changer but with the trivial programs, half the
// time before the modes and half after, is taken off). In the combination mode also the working
// set beside those of the kinds of idle_waiter.exe, trivial programs that only wait, measured the
// same way at the same time; goal: at most 4 MiB above. Last, the server's CPU time for one simple
// request, as the scale of the changer's share.
#include <algorithm>
#include <cstdio>
#include <string>

#include "changer/main_frame.h"
#include "support/changer_bench.h"
#include "win/named_objects.h"

namespace zel::bench {
namespace {

// The kinds of idle_waiter.exe, by their command-line argument.
constexpr int kWaiterKinds = 4;
constexpr const char* kWaiterArguments[kWaiterKinds] = {"sleep", "messages", "window", "timer"};
constexpr int kTimerWaiter = 3;

// The trivial programs that only wait, measured beside the changer, one of each kind, started from
// an installation's folder.
class CIdleWaiters {
 public:
  explicit CIdleWaiters(const CScratchFolder& folder) : m_folder(folder) {}
  ~CIdleWaiters() { Stop(); }
  CIdleWaiters(const CIdleWaiters&) = delete;
  CIdleWaiters& operator=(const CIdleWaiters&) = delete;

  // Starts them and waits past their start, so that the server's pace has settled; false when one
  // did not start.
  bool Start() {
    m_folder.CopyProgram("idle_waiter.exe");
    const std::string program = m_folder / "idle_waiter.exe";
    for (int kind = 0; kind < kWaiterKinds; ++kind) {
      std::string commandLine = "\"" + program + "\" " + kWaiterArguments[kind];
      STARTUPINFOA startup;
      ZeroMemory(&startup, sizeof startup);
      startup.cb = sizeof startup;
      PROCESS_INFORMATION info;
      ZeroMemory(&info, sizeof info);
      if (!::CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                            m_folder.Path().c_str(), &startup, &info)) {
        return false;
      }
      ::CloseHandle(info.hThread);
      m_processes[kind].Reset(info.hProcess);
    }
    ::Sleep(3000);
    for (int kind = 0; kind < kWaiterKinds; ++kind) {
      m_nLinuxIds[kind] = LinuxProcessId(program, kWaiterArguments[kind]);
    }
    return true;
  }

  Sample Take(int kind, unsigned long serverId) const {
    return TakeSample(m_processes[kind].Get(), m_nLinuxIds[kind], serverId);
  }
  unsigned long LinuxId(int kind) const { return m_nLinuxIds[kind]; }

  void Stop() {
    for (win::UniqueKernelHandle& process : m_processes) {
      if (!process) continue;
      ::TerminateProcess(process.Get(), 0);
      ::WaitForSingleObject(process.Get(), 5000);
      process.Reset();
    }
  }

 private:
  const CScratchFolder& m_folder;
  win::UniqueKernelHandle m_processes[kWaiterKinds];
  unsigned long m_nLinuxIds[kWaiterKinds] = {};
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

// The Wine server's CPU seconds over `seconds` with no changer running but the trivial programs
// that run beside it in every mode, after a settling time: the pace the changer's share is
// measured against; -1 when the server is not known.
double IdleServerPace(int seconds, unsigned long serverId) {
  if (serverId == 0) return -1;
  CChangerInstallation installation(IdleSetup());
  CIdleWaiters waiters(installation.Folder());
  if (!waiters.Start()) return -1;
  ::Sleep(10000);  // the prefix's own services settle after their start
  const double before = LinuxCpuSeconds(serverId);
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
  const double pace = LinuxCpuSeconds(serverId) - before;
  waiters.Stop();
  return pace;
}

// One change mode, idle for `seconds`: wake-ups and CPU per minute beside the trivial programs;
// the Wine server's CPU seconds a minute meanwhile (-1: not known) and ZEL.exe's.
bool MeasureIdle(std::int32_t mode, bool folderLoop, const char* what, int seconds, bool memory, unsigned long serverId,
                 double* serverPerMinute, double* changerPerMinute) {
  CChangerInstallation installation(IdleSetup(mode, folderLoop));
  CIdleWaiters waiters(installation.Folder());
  if (!waiters.Start()) {
    std::printf("%s: the trivial programs did not start\n", what);
    return false;
  }
  // Past the first tick's installation and the tick its own writes bring.
  if (!installation.Start(1500)) {
    std::printf("%s: the changer did not install its first wallpaper\n", what);
    return false;
  }
  const unsigned long changerId = installation.LinuxId();
  const Sample before = installation.Take(serverId);
  const long long wakeBefore = WakeUps(changerId);
  Sample waitersBefore[kWaiterKinds];
  long long waiterWakeBefore[kWaiterKinds];
  for (int kind = 0; kind < kWaiterKinds; ++kind) {
    waitersBefore[kind] = waiters.Take(kind, serverId);
    waiterWakeBefore[kind] = WakeUps(waiters.LinuxId(kind));
  }
  ::Sleep(static_cast<DWORD>(seconds) * 1000);
  const Sample after = installation.Take(serverId);
  const long long wakeAfter = WakeUps(changerId);
  Sample waitersAfter[kWaiterKinds];
  long long waiterWake[kWaiterKinds];
  for (int kind = 0; kind < kWaiterKinds; ++kind) {
    waitersAfter[kind] = waiters.Take(kind, serverId);
    waiterWake[kind] = WakeUps(waiters.LinuxId(kind));
  }
  installation.Stop();
  waiters.Stop();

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
    // What stays, and why, beside the waiting program's figures.
    std::printf("    what stays, and why: these come from the safety wake, every %lu ms (%.1f wakes a minute, a wake may\n"
                "    count more than one switch), which looks for a stop left only as the atom: no notification brings\n"
                "    one, and it must be obeyed within 10 s, so a wake in under 10 s is the floor under that rule\n",
                static_cast<unsigned long>(kSafetyWakeMs), 60000.0 / kSafetyWakeMs);
  }
  const char* source = "";
  const double cpu = CpuBetween(before, after, &source);
  const double timerCpu =
      waitersAfter[kTimerWaiter].linuxCpuSeconds - waitersBefore[kTimerWaiter].linuxCpuSeconds;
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
    PrintMemory(label.c_str(), waitersAfter[kind]);
  }
  std::printf("  working set above the trivial programs: %.2f MiB (sleep), %.2f MiB (messages), %.2f MiB (window)"
              "   goal <= 4 MiB\n",
              after.workingSetMiB - waitersAfter[0].workingSetMiB, after.workingSetMiB - waitersAfter[1].workingSetMiB,
              after.workingSetMiB - waitersAfter[2].workingSetMiB);
  return true;
}

// The Wine server's CPU time for one simple request (an atom look-up from this program), as the
// scale of the changer's share: an idle tick makes three requests (the stop request's atom, the
// queue mask and the wait), counted with strace on the running changer.
void MeasureServerRequest(unsigned long serverId) {
  if (serverId == 0) return;
  constexpr int kRequests = 20000;
  const double before = LinuxCpuSeconds(serverId);
  for (int i = 0; i < kRequests; ++i) ::GlobalFindAtomA(kExitAtomName);
  const double server = LinuxCpuSeconds(serverId) - before;
  std::printf("Wine server CPU per request (%d atom look-ups from the bench): %.2f us; three requests: %.1f us\n",
              kRequests, server * 1e6 / kRequests, 3 * server * 1e6 / kRequests);
}

}  // namespace

// Every change mode idle in turn, between two halves of the server's pace without a changer; the
// server's figures come last, against the mean of both halves (its pace drifts over minutes), and
// then the scale of one request.
bool MeasureIdleModes(int seconds, unsigned long serverId) {
  static const struct {
    std::int32_t mode;
    const char* what;
    bool folderLoop = false;  // the loop list is a folder entry of 1,000 pictures
  } kModes[] = {
      {0, "month-day (wakes for the day)"},          {1, "day of the month (the day)"},
      {2, "weekday (the day)"},                      {3, "month (the month)"},
      {4, "every hour (the hour)"},                  {5, "every minute (the minute)"},
      {6, "combination, all six conditions set (the minute)"}, {7, "loop list, one hour's interval (its next pick)"},
      {7, "loop list of a folder entry of 1,000 pictures in ten subfolders, one hour's interval", true},
  };
  constexpr int kModeCount = sizeof kModes / sizeof kModes[0];
  std::printf("ZEL.exe under Wine idle in every change mode, check interval %d ms, %d s each\n", kCheckInterval,
              seconds);
  const int half = std::max(seconds / 2, 1);
  const double paceBefore = IdleServerPace(half, serverId);
  bool ok = true;
  double server[kModeCount], changer[kModeCount];
  std::fill(server, server + kModeCount, -1.0);  // a mode that could not be measured has no line
  std::fill(changer, changer + kModeCount, 0.0);
  for (int i = 0; i < kModeCount; ++i) {
    // The working set with the combination, and with the folder entry beside the plain loop list.
    const bool memory = kModes[i].mode == 6 || kModes[i].mode == 7;
    ok = MeasureIdle(kModes[i].mode, kModes[i].folderLoop, kModes[i].what, seconds, memory, serverId, &server[i],
                     &changer[i]) &&
         ok;
  }
  const double paceAfter = IdleServerPace(half, serverId);
  if (paceBefore < 0 || paceAfter < 0) {
    std::printf("Wine server CPU not known (no server process id given)\n");
  } else {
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
  }
  MeasureServerRequest(serverId);
  return ok;
}

}  // namespace zel::bench
