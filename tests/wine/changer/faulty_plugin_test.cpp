// The real ZEL.exe under Wine with a plug-in folder that holds only a faulty plug-in (one that
// crashes, hangs, hands back no picture, a picture of impossible size or too few rows) and a
// schedule that wants a picture only a plug-in reads: the base wallpaper goes in within the
// decode's bound, the failed picture is not decoded again at every tick, a repaired plug-in folder
// shows the picture after the settings are saved, plug-ins that crash leave the picture to a good
// one listed after them, a stop and the end of the session are obeyed while a decode hangs and no
// decoder process is left. An installation without the decoder program still decodes, in the
// changer's own process; one whose decoder program is there but cannot serve never does. A
// decoder process that does not end when released never holds the changer's window: a stop and
// the end of the session are obeyed meanwhile.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "picture/decoder_handover.h"
#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;
constexpr std::int32_t kCheckInterval = 250;
// A decode that fails at once has installed the base wallpaper within this of the changer's start
// (the start-up, the decoder process's start and the fallback), far below the decode's time limit.
constexpr DWORD kPromptMs = 8000;
// How long the ticks are watched for a decode made again.
constexpr DWORD kTicksWatchedMs = 2500;

// Twelve lines naming the same picture: the month schedule wants it whatever the month.
std::string EveryMonth(const std::string& picture) {
  std::string lines;
  for (int month = 0; month < 12; ++month) lines += picture + "\r\n";
  return lines;
}

// Wine's crash dialog for the length of a scope, on or off, as the user's prefix may have it; the
// value as it was afterwards.
class CCrashDialogSetting {
 public:
  explicit CCrashDialogSetting(bool show) {
    HKEY raw = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &raw,
                          nullptr) != ERROR_SUCCESS) {
      return;
    }
    m_key.Reset(raw);
    DWORD size = sizeof m_nPrevious;
    m_bHadValue = ::RegQueryValueExA(raw, kValue, nullptr, nullptr, reinterpret_cast<BYTE*>(&m_nPrevious), &size) ==
                  ERROR_SUCCESS;
    const DWORD value = show ? 1 : 0;
    m_bSet = ::RegSetValueExA(raw, kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
             ERROR_SUCCESS;
  }
  ~CCrashDialogSetting() {
    if (!m_key) return;
    if (m_bHadValue) {
      ::RegSetValueExA(m_key.Get(), kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&m_nPrevious), sizeof m_nPrevious);
    } else {
      ::RegDeleteValueA(m_key.Get(), kValue);
    }
  }
  CCrashDialogSetting(const CCrashDialogSetting&) = delete;
  CCrashDialogSetting& operator=(const CCrashDialogSetting&) = delete;
  bool IsSet() const { return m_bSet; }

 private:
  static constexpr char kKey[] = "Software\\Wine\\WineDbg";
  static constexpr char kValue[] = "ShowCrashDialog";
  win::UniqueRegKey m_key;
  bool m_bHadValue = false;
  bool m_bSet = false;
  DWORD m_nPrevious = 0;
};

class FaultyPlugin : public bench::CChangerFixture {
 protected:
  FaultyPlugin() : CChangerFixture({{"ZEL.exe", "ZEL_STOP.exe"}, /*wicPlugin=*/false, /*sentinel=*/true}) {}

  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("pics");
    m_scratch.MakeFolder("spi");
    m_scratch.WriteFile("pics\\base.bmp", bench::Bmp24(1, 1, {kRed}));
    m_scratch.WriteFile("pics\\photo.ztp", bench::ZtpPicture(2, 1, [](int, int) { return kGreen; }));
    m_scratch.WriteFile(bench::UserFile("zel_EveryMon.dat"), EveryMonth(m_scratch / "pics\\photo.ztp"));
    m_settings.mode = 3;  // every month
    m_settings.interval = kCheckInterval;
    m_settings.baseWallpaper = m_scratch / "pics\\base.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch / "spi\\";
    // Inherited by the changer and its decoder processes, whose plug-ins log into it.
    ASSERT_TRUE(::SetEnvironmentVariableA("ZTP_LOG", (m_scratch / "log.txt").c_str()));
    ASSERT_EQ(bench::CountProcesses(kDecoderProgramName), 0) << "a decoder process was left by an earlier test";
  }
  void TearDown() override {
    CChangerFixture::TearDown();
    ::SetEnvironmentVariableA("ZTP_LOG", nullptr);
    EXPECT_TRUE(NoDecoderWithin(5 * kSeconds)) << "a decoder process was left";
  }

  // Puts a stand-in for the decoder program (bin\testdecoders\) in its place.
  void UseTestDecoder(const std::string& built) {
    ASSERT_TRUE(m_scratch.CopyTestDecoder(built, kDecoderProgramName)) << built;
  }
  // True once a stand-in has written a file named like pattern beside itself.
  bool Reported(const char* pattern) const {
    WIN32_FIND_DATAA data;
    const HANDLE find = ::FindFirstFileA((m_scratch / pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    ::FindClose(find);
    return true;
  }
  void RemoveReports(const char* pattern) const {
    WIN32_FIND_DATAA data;
    const HANDLE find = ::FindFirstFileA((m_scratch / pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      ::DeleteFileA((m_scratch / data.cFileName).c_str());
    } while (::FindNextFileA(find, &data));
    ::FindClose(find);
  }

  void AddPlugin(const std::string& built) { ASSERT_TRUE(m_scratch.CopyTestPlugin(built, "spi\\" + built)) << built; }
  void RemovePlugin(const std::string& built) { ::DeleteFileA((m_scratch / "spi\\" + built).c_str()); }
  void WriteSettings() { m_scratch.WriteFile(bench::UserFile("zel_set.dat"), m_settings.Bytes()); }

  // Writes the settings and starts the changer; the time of the start through *started.
  void StartChanger(DWORD* started = nullptr) {
    WriteSettings();
    if (started != nullptr) *started = ::GetTickCount();
    m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
    ASSERT_TRUE(m_changer.IsValid());
  }

  std::string TempBitmapPath() const { return m_scratch / "work\\zelWP_TMP.bmp"; }
  // The desktop shows the temporary bitmap, and its first pixel is colour.
  bool Shows(std::uint32_t colour) const {
    return Registry("WallPaper") == TempBitmapPath() &&
           bench::BmpPixel(m_scratch.ReadFile("work\\zelWP_TMP.bmp"), 0, 0) == static_cast<std::int64_t>(colour);
  }
  bool WaitUntilShown(std::uint32_t colour, DWORD timeoutMs) const {
    return bench::WaitUntil([&] { return Shows(colour); }, timeoutMs);
  }

  // How many log lines say "<plugin> <event>".
  int Logged(const std::string& plugin, const std::string& event) const {
    std::istringstream log(m_scratch.ReadFile("log.txt"));
    int count = 0;
    for (std::string line; std::getline(log, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == plugin + " " + event) ++count;
    }
    return count;
  }
  // The plug-in's GetPicture has been called count times: that many decodes are under way or done.
  bool WaitForDecodes(const std::string& plugin, int count, DWORD timeoutMs) const {
    return bench::WaitUntil([&] { return Logged(plugin, "GetPicture") >= count; }, timeoutMs);
  }
  static bool NoDecoderWithin(DWORD timeoutMs) {
    return bench::WaitUntil([] { return bench::CountProcesses(kDecoderProgramName) == 0; }, timeoutMs);
  }

  // The frame window answers a sent message within timeoutMs; the answer through *result.
  static bool Answers(UINT message, WPARAM wParam, DWORD timeoutMs, DWORD_PTR* result = nullptr) {
    HWND frame = ::FindWindowA(kMainFrameClassName, nullptr);
    DWORD_PTR answer = 0;
    const bool answered =
        frame != nullptr && ::SendMessageTimeoutA(frame, message, wParam, 0, SMTO_NORMAL, timeoutMs, &answer) != 0;
    if (result != nullptr) *result = answer;
    return answered;
  }

  // Runs the stop command and waits until the changer's process and its mutex are gone; the time
  // that took from the command's start.
  DWORD StopAndMeasure() {
    const DWORD asked = ::GetTickCount();
    EXPECT_EQ(RunStop(10 * kSeconds), 0);
    EXPECT_EQ(m_changer.Wait(10 * kSeconds), 0);
    EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
    return ::GetTickCount() - asked;
  }

  bench::SettingsFile m_settings;
};

// Each faulty plug-in alone in the folder: the base wallpaper comes within the decode's bound, the
// picture is decoded once however many ticks follow, and once the folder holds a good plug-in and
// the settings are saved again the picture itself is shown.
TEST_F(FaultyPlugin, TheBaseWallpaperComesWithinTheBoundAndTheRepairedFolderShowsThePicture) {
  const struct Case {
    const char* plugin;
    DWORD baseWithinMs;  // from the changer's start
  } cases[] = {
      {"ztp_crash.spi", kPromptMs},
      {"ztp_nullpicture.spi", kPromptMs},
      {"ztp_huge.spi", kPromptMs},
      {"ztp_short.spi", kPromptMs},
      {"ztp_hang.spi", kDecodeTimeLimitMs + kPromptMs},  // given up at the time limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plugin);
    ASSERT_TRUE(PutSentinel());
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    AddPlugin(c.plugin);
    // The crashing plug-in must end its process whether or not Wine would show its crash dialog.
    CCrashDialogSetting crashDialog(/*show=*/true);
    ASSERT_TRUE(crashDialog.IsSet());
    DWORD started = 0;
    ASSERT_NO_FATAL_FAILURE(StartChanger(&started));
    ASSERT_TRUE(WaitUntilShown(kRed, c.baseWithinMs + 5 * kSeconds)) << "no base wallpaper";
    const DWORD took = ::GetTickCount() - started;
    EXPECT_LE(took, c.baseWithinMs);
    EXPECT_TRUE(NoDecoderWithin(2 * kSeconds));
    EXPECT_EQ(bench::CountProcesses("winedbg.exe"), 0);

    ::Sleep(kTicksWatchedMs);  // about ten ticks
    EXPECT_EQ(Logged(c.plugin, "attach"), 1) << "the failed picture was decoded again";
    EXPECT_TRUE(Shows(kRed));
    EXPECT_EQ(bench::CountProcesses(kDecoderProgramName), 0);

    RemovePlugin(c.plugin);
    AddPlugin("ztp_decode.spi");
    ++m_settings.stamp;
    WriteSettings();
    EXPECT_TRUE(WaitUntilShown(kGreen, 5 * kSeconds)) << "the repaired folder did not show the picture";
    EXPECT_EQ(Logged("ztp_decode.spi", "attach"), 1);

    EXPECT_LE(StopAndMeasure(), 2 * kSeconds);
    EXPECT_TRUE(NoDecoderWithin(2 * kSeconds));
    RemovePlugin("ztp_decode.spi");
  }
}

// Plug-ins that crash on the picture (in IsSupported, as an old plug-in does on every PNG, or in
// GetPicture) listed before the good one: the picture itself is shown, each plug-in having been
// loaded once, and no decoder process and no crash dialog is left.
TEST_F(FaultyPlugin, PluginsThatCrashBeforeAGoodOneLeaveThePictureToIt) {
  const std::vector<std::string> cases[] = {
      {"ztp_crash_supported.spi", "ztp_decode.spi"},
      {"ztp_crash_supported.spi", "ztp_crash.spi", "ztp_decode.spi"},
  };
  int round = 0;
  for (const std::vector<std::string>& plugins : cases) {
    SCOPED_TRACE(plugins.size() == 2 ? "one crashing plug-in" : "two crashing plug-ins");
    ASSERT_TRUE(PutSentinel());
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    const std::string folder = "spi" + std::to_string(++round) + "\\";
    m_scratch.MakeFolder(folder);
    const std::vector<std::string> names = m_scratch.CopyTestPluginsInOrder(plugins, folder);
    ASSERT_EQ(names.size(), plugins.size());
    m_settings.pluginFolder = m_scratch / folder;
    CCrashDialogSetting crashDialog(/*show=*/true);
    ASSERT_TRUE(crashDialog.IsSet());
    DWORD started = 0;
    ASSERT_NO_FATAL_FAILURE(StartChanger(&started));
    ASSERT_TRUE(WaitUntilShown(kGreen, kPromptMs + 5 * kSeconds)) << "the picture is not shown";
    EXPECT_LE(::GetTickCount() - started, kPromptMs);
    EXPECT_TRUE(NoDecoderWithin(2 * kSeconds));
    EXPECT_EQ(bench::CountProcesses("winedbg.exe"), 0);
    ::Sleep(kTicksWatchedMs);
    for (const std::string& name : names) EXPECT_EQ(Logged(name, "attach"), 1) << name;
    EXPECT_TRUE(Shows(kGreen));
    EXPECT_LE(StopAndMeasure(), 2 * kSeconds);
  }
}

// While a decode hangs the changer answers its messages, and a stop asked for a second after the
// decode began ends the changer within two seconds and leaves no decoder process.
TEST_F(FaultyPlugin, AStopDuringAHangingDecodeIsObeyedWithinTwoSeconds) {
  AddPlugin("ztp_hang.spi");
  ASSERT_NO_FATAL_FAILURE(StartChanger());
  ASSERT_TRUE(WaitForDecodes("ztp_hang.spi", 1, 10 * kSeconds));
  ::Sleep(1000);
  EXPECT_TRUE(Answers(WM_NULL, 0, 2 * kSeconds)) << "the changer does not answer while the decode hangs";
  EXPECT_EQ(Registry("WallPaper"), kSentinel);
  EXPECT_EQ(bench::CountProcesses(kDecoderProgramName), 1);

  EXPECT_LE(StopAndMeasure(), 2 * kSeconds);
  EXPECT_EQ(bench::CountProcesses(kDecoderProgramName), 0);
  // The given-up decode is no failure of the picture: the changer quits without the fallback.
  EXPECT_EQ(Registry("WallPaper"), kSentinel) << "the stop put the base wallpaper in";
}

// The end of the session comes while a decode hangs: the changer answers both messages at once,
// leaves the desktop as the settings ask for the end of the session (the base wallpaper, or none)
// before it answers the second, the tick that waited for the decode does not undo that, and the
// decoder process goes.
TEST_F(FaultyPlugin, TheEndOfTheSessionDuringAHangingDecodeResetsTheDesktop) {
  for (const std::int32_t shutdownBase : {1, 0}) {
    SCOPED_TRACE(shutdownBase == 1 ? "base wallpaper at the end" : "no wallpaper at the end");
    ASSERT_TRUE(PutSentinel());
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    AddPlugin("ztp_hang.spi");
    m_settings.shutdownBase = shutdownBase;
    m_settings.brightness = 50;  // the base wallpaper goes in with the settings' brightness
    ASSERT_NO_FATAL_FAILURE(StartChanger());
    ASSERT_TRUE(WaitForDecodes("ztp_hang.spi", 1, 10 * kSeconds));
    ::Sleep(1000);
    ASSERT_EQ(Registry("WallPaper"), kSentinel);
    DWORD_PTR answer = 0;
    EXPECT_TRUE(Answers(WM_QUERYENDSESSION, 0, 3 * kSeconds, &answer));
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the changer objected to the end of the session";
    EXPECT_TRUE(Answers(WM_ENDSESSION, TRUE, 3 * kSeconds)) << "no answer to the end of the session";
    const std::string reset = shutdownBase == 1 ? TempBitmapPath() : std::string();
    EXPECT_EQ(Registry("WallPaper"), reset) << "the desktop was not reset when the changer answered";
    EXPECT_TRUE(NoDecoderWithin(2 * kSeconds));
    // The tick that waited goes on after the answer (until the system ends the process).
    ::Sleep(1000);
    EXPECT_EQ(Registry("WallPaper"), reset) << "the waiting tick undid the reset";
    if (shutdownBase == 1) {
      EXPECT_TRUE(Shows(0x7F0000));
    }
    EXPECT_LE(StopAndMeasure(), 2 * kSeconds);
    RemovePlugin("ztp_hang.spi");
  }
}

// The end of the session comes while a slow decode runs, and another program cancels it: the
// reset goes in as the settings ask, and then the picture the schedule wants, within 2 seconds
// plus its decode, since the given-up change was not recorded as shown.
TEST_F(FaultyPlugin, ACancelledEndOfTheSessionDuringADecodeBringsTheWantedPictureBack) {
  constexpr DWORD kSlowDecodeMs = 3000;  // ztp_slow.spi's
  for (const std::int32_t shutdownBase : {1, 0}) {
    SCOPED_TRACE(shutdownBase == 1 ? "base wallpaper at the end" : "no wallpaper at the end");
    ASSERT_TRUE(PutSentinel());
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    AddPlugin("ztp_slow.spi");
    m_settings.shutdownBase = shutdownBase;
    ASSERT_NO_FATAL_FAILURE(StartChanger());
    ASSERT_TRUE(WaitForDecodes("ztp_slow.spi", 1, 10 * kSeconds));
    ::Sleep(500);
    ASSERT_EQ(Registry("WallPaper"), kSentinel);
    EXPECT_TRUE(Answers(WM_QUERYENDSESSION, 0, 3 * kSeconds));
    EXPECT_TRUE(Answers(WM_ENDSESSION, FALSE, 3 * kSeconds)) << "no answer to the cancelled end";
    const DWORD cancelled = ::GetTickCount();
    EXPECT_TRUE(WaitUntilShown(kGreen, 2 * kSeconds + kSlowDecodeMs + 2 * kSeconds))
        << "the desktop kept the reset after the cancelled end";
    EXPECT_LE(::GetTickCount() - cancelled, 2 * kSeconds + kSlowDecodeMs);
    EXPECT_EQ(Logged("ztp_slow.spi", "GetPicture"), 2) << "the wanted picture was not decoded once more";
    EXPECT_LE(StopAndMeasure(), 2 * kSeconds);
    RemovePlugin("ztp_slow.spi");
  }
}

// An installation updated by copying ZEL.exe alone has no decoder program beside it: the
// plug-ins run in the changer's own process and the picture is shown.
TEST_F(FaultyPlugin, WithoutTheDecoderProgramAGoodPluginDecodesInTheChanger) {
  ASSERT_TRUE(::DeleteFileA((m_scratch / kDecoderProgramName).c_str()));
  AddPlugin("ztp_decode.spi");
  ASSERT_NO_FATAL_FAILURE(StartChanger());
  EXPECT_TRUE(WaitUntilShown(kGreen, 10 * kSeconds));
  EXPECT_EQ(Logged("ztp_decode.spi", "attach"), 1);
  EXPECT_EQ(Logged("ztp_decode.spi", "detach"), 1) << "the plug-in stayed loaded in the changer";
  EXPECT_EQ(bench::CountProcesses(kDecoderProgramName), 0);
  EXPECT_LE(StopAndMeasure(), 2 * kSeconds);
}

// A decoder program that is there but cannot be started (a damaged file) or does not serve this
// changer (a decoder program of before the hand-over's version): the base wallpaper goes in at
// once and no plug-in runs in the changer; once the decoder program is whole again, the next
// change goes through it.
TEST_F(FaultyPlugin, ADecoderProgramThatCannotServeGivesTheBaseWallpaperAndNoPluginInTheChanger) {
  const struct Case {
    const char* what;
    const char* testDecoder;  // nullptr: a file that is no program
  } cases[] = {{"not a program", nullptr}, {"before the version", "ztd_before_version.exe"}};
  AddPlugin("ztp_decode.spi");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PutSentinel());
    ::DeleteFileA((m_scratch / "log.txt").c_str());
    if (c.testDecoder != nullptr) {
      UseTestDecoder(c.testDecoder);
    } else {
      m_scratch.WriteFile(kDecoderProgramName, "not a program\r\n");
    }
    DWORD started = 0;
    ASSERT_NO_FATAL_FAILURE(StartChanger(&started));
    ASSERT_TRUE(WaitUntilShown(kRed, kPromptMs + 5 * kSeconds)) << "no base wallpaper";
    EXPECT_LE(::GetTickCount() - started, kPromptMs);
    ::Sleep(kTicksWatchedMs);
    EXPECT_EQ(Logged("ztp_decode.spi", "attach"), 0) << "the plug-in ran in the changer";
    EXPECT_TRUE(Shows(kRed));

    m_scratch.CopyProgram(kDecoderProgramName);
    ++m_settings.stamp;
    WriteSettings();
    EXPECT_TRUE(WaitUntilShown(kGreen, 5 * kSeconds)) << "the whole decoder program was not tried";
    EXPECT_LE(StopAndMeasure(), 2 * kSeconds);
    EXPECT_TRUE(NoDecoderWithin(2 * kSeconds));
  }
}

// The decoder process answered and was released, but does not end: the changer answers its
// messages while it gives the process its moment to end, and a stop or the end of the session
// asked for then is obeyed at once and ends the process.
TEST_F(FaultyPlugin, AStopOrTheEndOfTheSessionWhileAReleasedDecoderDoesNotEndIsObeyedAtOnce) {
  UseTestDecoder("ztd_ignore_release.exe");
  for (const bool sessionEnd : {false, true}) {
    SCOPED_TRACE(sessionEnd ? "the end of the session" : "a stop");
    ASSERT_TRUE(PutSentinel());
    RemoveReports("released_*.txt");
    ASSERT_NO_FATAL_FAILURE(StartChanger());
    ASSERT_TRUE(bench::WaitUntil([&] { return Reported("released_*.txt"); }, 10 * kSeconds)) << "never released";
    EXPECT_TRUE(Answers(WM_NULL, 0, 500)) << "the changer does not answer while the decoder process ends";
    if (sessionEnd) {
      const DWORD asked = ::GetTickCount();
      EXPECT_TRUE(Answers(WM_QUERYENDSESSION, 0, 2 * kSeconds));
      EXPECT_TRUE(Answers(WM_ENDSESSION, TRUE, 2 * kSeconds));
      EXPECT_LE(::GetTickCount() - asked, 1000u) << "the end of the session waited for the decoder";
      EXPECT_TRUE(NoDecoderWithin(1 * kSeconds)) << "the decoder process outlived the end of the session";
      EXPECT_LE(StopAndMeasure(), 2 * kSeconds);
    } else {
      EXPECT_LE(StopAndMeasure(), 2 * kSeconds) << "the stop waited for the decoder";
      EXPECT_TRUE(NoDecoderWithin(1 * kSeconds));
    }
  }
}

}  // namespace
}  // namespace zel
