// What the measurements of changer_resources.exe share: one installation of the real ZEL.exe in a
// scratch folder (started, saved to, changed and stopped by the bench), the samples of a process's
// CPU time, memory and handles, and the reading of /proc that Wine leaves reachable (under Wine
// every Windows process is a Linux process, and drive Z: is the Linux root). Each measurement has
// a file of its own beside this folder; changer_resources.cpp runs them in turn.
#pragma once

#include "win/windows_api.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/bench.h"
#include "win/unique_handle.h"

namespace zel::bench {

constexpr char kDesktop[] = "Control Panel\\desktop";
constexpr char kSentinel[] = "untouched by the changer";
constexpr std::int32_t kCheckInterval = 500;        // the settings' default
constexpr std::int32_t kDecodeCheckInterval = 200;  // the shortest interval the changer keeps
constexpr double kMiB = 1024.0 * 1024.0;

// ---- /proc, read from Wine ----
// Wine's GetProcessTimes answers for another process with far less than the time it used, so CPU
// times are read where Linux keeps them. Every reading answers 0 or -1 where there is no /proc
// (as on Windows).

// The Linux process whose command line names program (a Windows path, any case) and, where given,
// holds argument; 0 when there is none.
unsigned long LinuxProcessId(const std::string& program, const std::string& argument = std::string());
// Every Linux process whose command line names program and, where given, holds argument (both in
// any case).
std::vector<unsigned long> LinuxProcessIds(const std::string& program, const std::string& argument = std::string());
// The CPU seconds of a Linux process as far as they can be read, also after its end while Linux
// keeps it unreaped: the larger of its threads' run times and its stat line's; -1 when neither.
double FinalCpuSeconds(unsigned long id);
// This program's own Linux process: the one whose command line starts with this program's path
// (other benches may run beside it), not the scripts that started it with the path as an
// argument. A Z:\proc\self path would be opened by the Wine server and name its own process.
unsigned long OwnLinuxProcessId();
// CPU seconds of a Linux process: the sum of its threads' run times in nanoseconds
// (/proc/<pid>/task/<tid>/schedstat), else its stat line's; -1 when neither can be read.
double LinuxCpuSeconds(unsigned long id);
// CPU seconds of a Linux process from /proc/<pid>/stat alone (user + system time): in 10 ms steps,
// but with the time of threads that have ended (the renderer's workers), which the per-thread
// figures leave out. -1 when not readable.
double ProcessStatCpuSeconds(unsigned long id);
// The wake-ups of a Linux process so far: the voluntary context switches of all its threads
// (/proc/<pid>/task/*/status). An idle changer wakes only at its ticks. -1 when not readable.
long long WakeUps(unsigned long id);

// ---- Samples of a process ----

// The handles a process holds, counted in the system's handle list (Wine answers
// GetProcessHandleCount with 0 for every process; the list is right there and on Windows).
DWORD HandleCount(DWORD processId);

struct Sample {
  double cpuSeconds = 0;         // kernel + user time of the process so far, as Windows reports it
  double linuxCpuSeconds = -1;   // the same from Linux; -1 when not known
  double serverCpuSeconds = -1;  // the Wine server's, from Linux; -1 when not known
  double workingSetMiB = 0;
  double privateMiB = 0;
  DWORD handles = 0;
  DWORD ticks = 0;  // GetTickCount when taken
};

// A sample of process (Linux process linuxId; 0: not known), with the CPU time of the Wine server
// serverId (its Linux process id; 0 leaves it out).
Sample TakeSample(HANDLE process, unsigned long linuxId, unsigned long serverId);
void PrintMemory(const char* label, const Sample& sample);

// ---- Small helpers ----

double NowMs();  // the performance counter, in milliseconds
double Median(std::vector<double> values);
double Mean(const std::vector<double>& values);
// The width and height in a BMP file's header; false when it has none.
bool BitmapSize(const std::string& path, std::int32_t* width, std::int32_t* height);
// The desktop's "WallPaper" value as the changer leaves it.
std::string InstalledWallpaper();

// ---- One installation of the changer ----

// What an installation holds besides the programs (ZEL.exe with the decoder program beside it,
// ZEL_STOP.exe, ZEL_REB.exe), a work folder and a 1 x 1 base wallpaper.
struct InstallationSetup {
  std::int32_t mode = 6;
  std::int32_t position = 2;
  std::int32_t interval = kCheckInterval;
  // A 1024 x 768 picture on every line of every schedule file and the combination's six
  // conditions set; else only the every-minute schedule, on the base wallpaper.
  bool everyScheduleFull = false;
  bool wicPlugin = false;  // the bundled zel_wic.spi in the plug-in folder (the folder itself)
  // The loop list is one folder entry: "photos\" with 1,000 small BMP files in ten subfolders.
  bool folderLoop = false;
};

// An idle changer's installation: every schedule file full, the settings' check interval, in one
// change mode (6, the combination, by default).
InstallationSetup IdleSetup(std::int32_t mode = 6, bool folderLoop = false);
// An installation that decodes through the bundled plug-in: the every-minute mode (all 60 lines
// name one picture, so only a settings save or a new schedule makes a change) at the shortest
// check interval, the picture placed at position (2, stretched by the desktop: the changer
// converts the whole decoded picture).
InstallationSetup DecodingSetup(std::int32_t position = 2);

// An installation folder with the changer, started and measured by the bench. When it goes, its
// changer is stopped and no changer or restarter of the folder is left.
class CChangerInstallation {
 public:
  explicit CChangerInstallation(const InstallationSetup& setup);
  ~CChangerInstallation();
  CChangerInstallation(const CChangerInstallation&) = delete;
  CChangerInstallation& operator=(const CChangerInstallation&) = delete;

  const CScratchFolder& Folder() const { return m_scratch; }
  std::string Base() const { return m_scratch / "base.bmp"; }
  std::string DecoderProgram() const;
  // The bitmap the changer installed last.
  std::string Installed() const;
  // Whether the bundled plug-in and the decoder program are there.
  bool Ready() const;

  // Every line of the every-minute schedule names picture.
  void SetSchedule(const std::string& picture) const;
  // Renames the decoder program away (false) or back (true): the changer looks for it at every
  // decode and, without it, decodes in its own process. False when the rename failed.
  bool SetIsolated(bool isolated) const;

  // Starts the changer, waits for its first installation, opens its process and waits settleMs
  // more; false when the installation did not come or the process could not be opened.
  bool Start(DWORD settleMs);
  // A fresh changer on one path of decoding: the every-minute schedule on the base wallpaper, the
  // decoder program there or not, started with a second past its first installation; false when
  // it did not start or its Linux process was not found.
  bool StartOnPath(bool isolated);
  // Follows a hand-over: when another process now has the frame window, measures that one.
  bool FollowHandOver();
  // Whether the frame window still belongs to the process measured (no hand-over came between).
  bool SameChanger() const;
  // Stops a started changer through ZEL_STOP.exe and waits for it.
  void Stop();

  // The changer's Linux process id; looked for again when it was not found at the start.
  unsigned long LinuxId();
  // A sample of the changer; serverId as for TakeSample.
  Sample Take(unsigned long serverId = 0) const;
  // The changer's CPU time so far, exited threads included; -1 when not known.
  double ChangerCpuSeconds() const { return ProcessStatCpuSeconds(m_nLinuxId); }

  // A settings save with only a new stamp: the milliseconds until it was installed (looked at every
  // 50 ms, for 10 s), -1 if never.
  long Save();

  // What the bench saw of one change, in milliseconds from the write that caused it; -1 for what it
  // did not see. Only the installation is always looked for; the rest when the change is watched.
  struct Timeline {
    double installed = -1;     // the new value in the registry
    double decoderFirst = -1;  // a decoder process first and last seen running
    double decoderLast = -1;
  };
  // One change, caused by what `cause` writes (the changer's tick follows the folder's change
  // notification at once), timed from the write to the millisecond; waits until the change has
  // ended (no decoder process left) and a moment more. False when the change did not come within
  // 30 s. With decoderCpu, the CPU time of every decoder process of the change is followed while
  // it runs (and past its end where Linux keeps the ended process a while): the sum of their last
  // readings, through *decoderCpu (0 when none was seen); LastDecoderProcesses says how many.
  bool Change(const std::function<void()>& cause, Timeline* timeline, bool watch = false,
              double* decoderCpu = nullptr);
  int LastDecoderProcesses() const { return m_nLastDecoderProcesses; }
  // The same settings save as Save, as such a change.
  bool SaveChange(Timeline* timeline, double* decoderCpu = nullptr);

 private:
  bool Open(DWORD id);
  void WriteNewStamp();

  CScratchFolder m_scratch;
  int m_nLastDecoderProcesses = 0;
  SettingsFile m_settings;
  CProcess m_changer;
  win::UniqueKernelHandle m_process;
  DWORD m_nId = 0;
  unsigned long m_nLinuxId = 0;
};

// ---- The measurements, one file each ----
// Each prints its figures and checks nothing; false when it could not measure.

// Every change mode idle for `seconds` each (idle_modes.cpp); serverId: the Wine server's Linux
// process id, 0 leaves its share out.
bool MeasureIdleModes(int seconds, unsigned long serverId);
// `changes` changes by settings saves, with the hand-overs between them (many_changes.cpp).
bool MeasureChanges(int changes);
// The CPU per change of the big JPEG filled to the screen against the plug-in's decode of it
// (fill_cpu.cpp); serverId as for MeasureIdleModes, for the Wine server's share beside it.
bool MeasureFillCpu(const std::string& big, unsigned long serverId);
// Decoding in the decoder process against in the changer itself (isolated_decoding.cpp).
bool MeasureDecoding(const std::string& big, const std::string& small);
// monitor_changes.cpp: with two JPEG photos, a change of a picture on each of two monitors through
// the changer's installer, against one picture on one monitor.
bool MeasureMonitorChanges(const std::string& a, const std::string& b);

}  // namespace zel::bench
