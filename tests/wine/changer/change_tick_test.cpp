// The real ZEL.exe's tick under Wine: a hand edit of a schedule file shows at the next tick
// although idle ticks read no file, and a damaged check interval neither silences stop requests
// nor arms a timer of days.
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

class ChangeTick : public bench::ChangerFixture {
 protected:
  void Arrange() override {
    scratch_.MakeFolder("work");
    scratch_.MakeFolder("pics");
    // Names of one length, so an edit in place can swap one for the other.
    scratch_.WriteFile("pics\\a.bmp", bench::Bmp24(1, 1, {kRed}));
    scratch_.WriteFile("pics\\b.bmp", bench::Bmp24(1, 1, {kBlue}));
    settings_.mode = 3;  // every month
    settings_.baseWallpaper = scratch_ / "pics\\a.bmp";
    settings_.workFolder = scratch_ / "work\\";
    settings_.pluginFolder = scratch_.Path();
  }

  std::int64_t InstalledPixel() const { return bench::BmpPixel(scratch_.ReadFile("work\\zelWP_TMP.bmp"), 0, 0); }

  // Writes the settings, starts the changer and waits for its first installation.
  void Start() {
    scratch_.WriteFile(bench::UserFile("zel_set.dat"), settings_.Bytes());
    ASSERT_TRUE(PutSentinel());
    changer_ = bench::Start(scratch_ / "ZEL.exe", scratch_.Path());
    ASSERT_TRUE(changer_.IsValid());
    ASSERT_TRUE(WaitForInstallation(10 * kSeconds));
  }

  void StopAndWait() {
    EXPECT_EQ(RunStop(70 * kSeconds), 0);
    EXPECT_EQ(changer_.Wait(10 * kSeconds), 0);
    EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
  }

  bench::SettingsFile settings_;
};

TEST_F(ChangeTick, HandEditOfAScheduleFileShowsAtTheNextTick) {
  const struct {
    const char* what;
    const char* file;  // the schedule file the changer reads and the test edits
    bool inPlace;      // overwritten byte for byte, size and name unchanged
  } cases[] = {
      {"per-user file written anew", "user", false},
      {"per-user file edited in place", "user", true},
      {"common file edited in place, no per-user file", "zel_EveryMon.dat", true},
  };
  settings_.interval = 500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = std::string(c.file) == "user" ? bench::UserFile("zel_EveryMon.dat") : c.file;
    scratch_.WriteFile(file, EveryMonth(scratch_ / "pics\\a.bmp"));
    Start();
    EXPECT_EQ(InstalledPixel(), kRed);
    ::Sleep(1200);  // idle ticks past the first
    ASSERT_TRUE(PutSentinel());

    const std::string edited = EveryMonth(scratch_ / "pics\\b.bmp");
    if (c.inPlace) {
      ASSERT_TRUE(bench::OverwriteBytes(scratch_ / file, 0, edited));
    } else {
      scratch_.WriteFile(file, edited);
    }
    const DWORD edit = ::GetTickCount();
    EXPECT_TRUE(WaitForInstallation(10 * kSeconds));
    const DWORD took = ::GetTickCount() - edit;
    EXPECT_LE(took, 500u + 1500u) << "not installed at the next tick";
    EXPECT_EQ(InstalledPixel(), kBlue);

    StopAndWait();
    ::DeleteFileA((scratch_ / file).c_str());
  }
}

TEST_F(ChangeTick, DamagedCheckIntervalStillHearsTheStopCommandWithinTwoSeconds) {
  for (std::int32_t interval : {-1, INT_MIN, 0, 86400000, INT_MAX}) {
    SCOPED_TRACE("check interval " + std::to_string(interval));
    settings_.interval = interval;
    scratch_.WriteFile(bench::UserFile("zel_EveryMon.dat"), EveryMonth(scratch_ / "pics\\a.bmp"));
    Start();
    const DWORD asked = ::GetTickCount();
    EXPECT_EQ(RunStop(70 * kSeconds), 0);
    EXPECT_EQ(changer_.Wait(5 * kSeconds), 0);
    EXPECT_LE(::GetTickCount() - asked, 2000u);
    EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
    std::string stored = scratch_.ReadFile(bench::UserFile("zel_set.dat"));
    EXPECT_EQ(stored, settings_.Bytes()) << "the stored interval is left as it is";
  }
}

TEST_F(ChangeTick, DamagedCheckIntervalTicksAtTheNearerEndOfTheRange) {
  // The request is added by hand, with no word to the window: only the tick finds it, within two
  // of the timer's intervals (200 ms and 9999 ms).
  const struct {
    std::int32_t stored;
    DWORD timer;
  } cases[] = {{-1, 200}, {INT_MAX, 9999}};
  for (const auto& c : cases) {
    SCOPED_TRACE("check interval " + std::to_string(c.stored));
    settings_.interval = c.stored;
    scratch_.WriteFile(bench::UserFile("zel_EveryMon.dat"), EveryMonth(scratch_ / "pics\\a.bmp"));
    Start();
    const DWORD asked = ::GetTickCount();
    win::AddGlobalAtom(kExitAtomName);
    EXPECT_EQ(changer_.Wait(2 * c.timer + 5 * kSeconds), 0) << "the stop request went unheard";
    EXPECT_LE(::GetTickCount() - asked, 2 * c.timer + 1000u);
    EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
    EXPECT_FALSE(win::AtomExists(kExitAtomName));
  }
}

}  // namespace
}  // namespace zel
