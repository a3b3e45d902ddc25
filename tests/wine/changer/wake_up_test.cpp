// The real ZEL.exe under Wine sleeps until something can be due, and still does everything in
// time: a minute schedule's picture within a second of its minute (by the real clock), the new
// hour's picture within a second of the clock being set forward an hour and announced (or of a
// resume from sleep), within the safety wake when nothing announced it, and a stop request left
// only as the atom within ten seconds.
//
// The clock is moved through the changer's own clock seam (ZEL_TEST_CLOCK_SHIFT names a file with
// the seconds its clock runs ahead): the system clock cannot be set for one program under Wine.
// The changer reads the file where a real clock move can show (at the start, WM_TIMECHANGE, a
// resume and the safety wake), and the tests then send what the system sends.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "win/named_objects.h"

namespace zel {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;
constexpr char kShiftVariable[] = "ZEL_TEST_CLOCK_SHIFT";

// Milliseconds since 1970 by the system clock.
std::int64_t SystemMs() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const unsigned long long ticks = (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return static_cast<std::int64_t>(ticks - 116444736000000000ULL) / 10000;
}

class ChangerWakeUp : public bench::CChangerFixture {
 protected:
  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("pics");
    m_scratch.WriteFile("pics\\red.bmp", bench::Bmp24(1, 1, {kRed}));
    m_scratch.WriteFile("pics\\blue.bmp", bench::Bmp24(1, 1, {kBlue}));
    m_settings.baseWallpaper = m_scratch / "pics\\red.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
    // The check interval at its longest: no tick at the check interval explains a change in time.
    m_settings.interval = 9999;
    ::SetEnvironmentVariableA(kShiftVariable, (m_scratch / "shift.txt").c_str());
    SetShift(0);
  }
  void TearDown() override {
    ::SetEnvironmentVariableA(kShiftVariable, nullptr);
    CChangerFixture::TearDown();
  }

  void SetShift(int seconds) { m_scratch.WriteFile("shift.txt", std::to_string(seconds)); }

  // A slot schedule whose even slots (minute or hour 0, 2, ...) are red and odd ones blue.
  void WriteParitySchedule(const char* base, int slots) {
    std::string lines;
    for (int slot = 0; slot < slots; ++slot) lines += m_scratch / (slot % 2 == 0 ? "pics\\red.bmp" : "pics\\blue.bmp") + "\r\n";
    m_scratch.WriteFile(bench::UserFile(base), lines);
  }
  static std::uint32_t ColourOf(int slot) { return slot % 2 == 0 ? kRed : kBlue; }

  // Writes the settings, starts the changer and waits for its first installation.
  void Start() { StartWithSettings(m_settings.Bytes()); }

  // The system clock's milliseconds when "WallPaper" lost the sentinel; -1 if not within timeoutMs.
  static std::int64_t InstalledAt(DWORD timeoutMs) {
    const DWORD begun = ::GetTickCount();
    while (Registry("WallPaper") == kSentinel) {
      if (::GetTickCount() - begun > timeoutMs) return -1;
      ::Sleep(5);
    }
    return SystemMs();
  }

  bench::SettingsFile m_settings;
};

TEST_F(ChangerWakeUp, MinuteSchedulePictureIsInstalledWithinASecondOfItsMinute) {
  m_settings.mode = 5;  // every minute
  WriteParitySchedule("zel_EveryMin.dat", 60);
  Start();
  // Well clear of the start's own tick.
  if (SystemMs() % 60000 > 55000) ::Sleep(6000);
  ASSERT_TRUE(PutSentinel());
  const std::int64_t boundary = (SystemMs() / 60000 + 1) * 60000;
  const std::time_t then = static_cast<std::time_t>(boundary / 1000);
  const int minute = std::localtime(&then)->tm_min;
  const std::int64_t at = InstalledAt(70 * kSeconds);
  ASSERT_GE(at, 0) << "the new minute's picture never came";
  EXPECT_GE(at - boundary, -50) << "installed before its minute";
  EXPECT_LE(at - boundary, 1000) << "installed " << (at - boundary) << " ms after its minute";
  EXPECT_EQ(InstalledPixel(), ColourOf(minute));
}

TEST_F(ChangerWakeUp, ClockSetForwardAnHourGivesTheNewHoursPicture) {
  enum class Word { kTimeChange, kResume, kNothing };
  const struct {
    const char* what;
    Word word;      // what the system says after the clock has moved
    DWORD boundMs;  // from the move to the installation
  } cases[] = {
      {"WM_TIMECHANGE broadcast", Word::kTimeChange, 1000},
      {"a resume from sleep (suspend, then resume broadcast)", Word::kResume, 1000},
      {"nothing announced: the safety wake", Word::kNothing, 10000},
  };
  m_settings.mode = 4;  // every hour
  WriteParitySchedule("zel_EveryHour.dat", 24);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetShift(0);
    Start();
    const std::time_t now = std::time(nullptr);
    EXPECT_EQ(InstalledPixel(), ColourOf(std::localtime(&now)->tm_hour));
    ::Sleep(500);  // past the start's tick: the next safety wake is more than 8 s away
    ASSERT_TRUE(PutSentinel());
    const std::time_t later = std::time(nullptr) + 3600;
    const int hour = std::localtime(&later)->tm_hour;
    SetShift(3600);
    const std::int64_t moved = SystemMs();
    DWORD_PTR result = 0;
    if (c.word == Word::kTimeChange) {
      ::SendMessageTimeoutA(HWND_BROADCAST, WM_TIMECHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
    } else if (c.word == Word::kResume) {
      ::SendMessageTimeoutA(HWND_BROADCAST, WM_POWERBROADCAST, PBT_APMSUSPEND, 0, SMTO_ABORTIFHUNG, 2000, &result);
      ::SendMessageTimeoutA(HWND_BROADCAST, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0, SMTO_ABORTIFHUNG, 2000,
                            &result);
    }
    const std::int64_t at = InstalledAt(20 * kSeconds);
    ASSERT_GE(at, 0) << "the new hour's picture never came";
    EXPECT_LE(at - moved, static_cast<std::int64_t>(c.boundMs));
    EXPECT_EQ(InstalledPixel(), ColourOf(hour));
    bench::EndChanger(m_scratch, m_changer);
  }
}

TEST_F(ChangerWakeUp, StopRequestLeftOnlyAsTheAtomIsObeyedWithinTenSeconds) {
  m_settings.mode = 3;  // every month: nothing is due for days
  std::string months;
  for (int month = 0; month < 12; ++month) months += m_scratch / "pics\\blue.bmp" + "\r\n";
  m_scratch.WriteFile(bench::UserFile("zel_EveryMon.dat"), months);
  Start();
  ::Sleep(300);
  // Added by hand, with no word to the window, as a stop command that ended early leaves it.
  const DWORD asked = ::GetTickCount();
  win::AddGlobalAtom(kExitAtomName);
  EXPECT_EQ(m_changer.Wait(20 * kSeconds), 0) << "the stop request went unheard";
  EXPECT_LE(::GetTickCount() - asked, 10 * kSeconds);
  EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
  EXPECT_FALSE(win::AtomExists(kExitAtomName));
}

}  // namespace
}  // namespace zel
