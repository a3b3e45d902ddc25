// The real ZEL.exe's tick under Wine: a hand edit of a schedule file shows within a second
// although the idle changer reads no file and sleeps for days in the month mode, and a damaged
// check interval, where the ticks come at the check interval, neither silences stop requests nor
// arms a timer of days.
#include "win/windows_api.h"

#include <gtest/gtest.h>
#include <climits>
#include <string>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "support/changer_process.h"
#include "win/named_objects.h"

namespace zel {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;

// Twelve lines naming the same picture: the month schedule wants it whatever the month.
std::string EveryMonth(const std::string& picture) {
  std::string lines;
  for (int month = 0; month < 12; ++month) lines += picture + "\r\n";
  return lines;
}

class ChangeTick : public bench::CChangerFixture {
 protected:
  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("pics");
    // Names of one length, so an edit in place can swap one for the other.
    m_scratch.WriteFile("pics\\a.bmp", bench::Bmp24(1, 1, {kRed}));
    m_scratch.WriteFile("pics\\b.bmp", bench::Bmp24(1, 1, {kBlue}));
    m_settings.mode = 3;  // every month
    m_settings.baseWallpaper = m_scratch / "pics\\a.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
  }

  // Writes the settings, starts the changer and waits for its first installation.
  void Start() { StartWithSettings(m_settings.Bytes()); }

  void StopAndWait() {
    EXPECT_EQ(RunStop(70 * kSeconds), 0);
    EXPECT_EQ(m_changer.Wait(10 * kSeconds), 0);
    EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
  }

  bench::SettingsFile m_settings;
};

TEST_F(ChangeTick, HandEditOfAScheduleFileShowsWithinASecond) {
  const struct {
    const char* what;
    const char* file;  // the schedule file the changer reads and the test edits
    bool inPlace;      // overwritten byte for byte, size and name unchanged
  } cases[] = {
      {"per-user file written anew", "user", false},
      {"per-user file edited in place", "user", true},
      {"common file edited in place, no per-user file", "zel_EveryMon.dat", true},
  };
  m_settings.interval = 9999;  // no tick at the check interval: only the change notification
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = std::string(c.file) == "user" ? bench::UserFile("zel_EveryMon.dat") : c.file;
    m_scratch.WriteFile(file, EveryMonth(m_scratch / "pics\\a.bmp"));
    Start();
    EXPECT_EQ(InstalledPixel(), kRed);
    ::Sleep(1200);  // past the first tick
    ASSERT_TRUE(PutSentinel());

    const std::string edited = EveryMonth(m_scratch / "pics\\b.bmp");
    if (c.inPlace) {
      ASSERT_TRUE(bench::OverwriteBytes(m_scratch / file, 0, edited));
    } else {
      m_scratch.WriteFile(file, edited);
    }
    const DWORD edit = ::GetTickCount();
    EXPECT_TRUE(WaitForInstallation(10 * kSeconds));
    const DWORD took = ::GetTickCount() - edit;
    EXPECT_LE(took, 1000u) << "not installed within a second";
    EXPECT_EQ(InstalledPixel(), kBlue);

    StopAndWait();
    ::DeleteFileA((m_scratch / file).c_str());
  }
}

TEST_F(ChangeTick, DamagedCheckIntervalStillHearsTheStopCommandWithinTwoSeconds) {
  for (std::int32_t interval : {-1, INT_MIN, 0, 86400000, INT_MAX}) {
    SCOPED_TRACE("check interval " + std::to_string(interval));
    m_settings.interval = interval;
    m_scratch.WriteFile(bench::UserFile("zel_EveryMon.dat"), EveryMonth(m_scratch / "pics\\a.bmp"));
    Start();
    const DWORD asked = ::GetTickCount();
    EXPECT_EQ(RunStop(70 * kSeconds), 0);
    EXPECT_EQ(m_changer.Wait(5 * kSeconds), 0);
    EXPECT_LE(::GetTickCount() - asked, 2000u);
    EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
    std::string stored = m_scratch.ReadFile(bench::UserFile("zel_set.dat"));
    EXPECT_EQ(stored, m_settings.Bytes()) << "the stored interval is left as it is";
  }
}

TEST_F(ChangeTick, DamagedCheckIntervalTicksAtTheNearerEndOfTheRange) {
  // A loop list with an interval of 0 picks at every tick, so the ticks come at the check
  // interval. The request is added by hand, with no word to the window: a tick finds it, within
  // two of the timer's intervals (200 ms; for 9999 ms the safety wake may come first).
  const struct {
    std::int32_t stored;
    DWORD timer;
  } cases[] = {{-1, 200}, {INT_MAX, 9999}};
  m_settings.mode = 7;
  for (const auto& c : cases) {
    SCOPED_TRACE("check interval " + std::to_string(c.stored));
    m_settings.interval = c.stored;
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile({m_scratch / "pics\\a.bmp"}, 0));
    Start();
    const DWORD asked = ::GetTickCount();
    win::AddGlobalAtom(kExitAtomName);
    EXPECT_EQ(m_changer.Wait(2 * c.timer + 5 * kSeconds), 0) << "the stop request went unheard";
    EXPECT_LE(::GetTickCount() - asked, 2 * c.timer + 1000u);
    EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
    EXPECT_FALSE(win::AtomExists(kExitAtomName));
  }
}

}  // namespace
}  // namespace zel
