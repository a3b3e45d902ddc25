// The real ZEL.exe under Wine with the two pause options: no change on battery power or while a
// full-screen program runs, the wanted picture within a second of the power's return (its
// broadcast) or within the safety wake when nothing announced it, within ten seconds of the
// full-screen program's end, the loop picks that fell due meanwhile as one pick, and a save that
// turns the option off making the change at once; the reinstall after a cancelled end of the
// session held until the power returns. Without the options the changer changes as before
// whatever the machine does.
//
// Wine has neither a battery nor a full-screen program, so the machine's state comes through the
// changer's power seam: ZEL_TEST_POWER_STATE names a file whose words ("battery"/"mains",
// "fullscreen"/"free") stand for both answers. The file lies in a folder of its own, which the
// changer does not watch, so that writing it brings no tick; the tests then send what the system
// sends.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_fixture.h"

namespace zel {
namespace {

constexpr char kPowerVariable[] = "ZEL_TEST_POWER_STATE";
constexpr std::int32_t kBothOptions = 2 | 4;
constexpr int kPictures = 6;

// Picture k's own colour.
std::uint32_t ColourOf(int k) { return 0x200000u * static_cast<std::uint32_t>(k + 1) + 0x30; }

class ChangerPause : public bench::CChangerFixture {
 protected:
  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("pics");
    std::vector<std::string> pictures;
    for (int k = 0; k < kPictures; ++k) {
      const std::string name = "pics\\p" + std::to_string(k) + ".bmp";
      m_scratch.WriteFile(name, bench::Bmp24(1, 1, {ColourOf(k)}));
      pictures.push_back(m_scratch / name);
    }
    // A picture every two seconds, in the list's order.
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile(pictures, kLoopSeconds));
    m_settings.mode = 7;  // the loop
    m_settings.reserved = kBothOptions;
    m_scratch.WriteFile("pics\\base.bmp", bench::Bmp24(1, 1, {0x808080}));
    m_settings.baseWallpaper = m_scratch / "pics\\base.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
    m_settings.interval = 9999;  // no tick at the check interval explains a change in time
    ::SetEnvironmentVariableA(kPowerVariable, (m_state / "power.txt").c_str());
    SetMachine("mains free");
  }
  void TearDown() override {
    ::SetEnvironmentVariableA(kPowerVariable, nullptr);
    CChangerFixture::TearDown();
  }

  void SetMachine(const char* words) { m_state.WriteFile("power.txt", words); }

  // The index of the picture installed last; -1 for none of the list's.
  int InstalledIndex() const {
    const std::int64_t pixel = InstalledPixel();
    for (int k = 0; k < kPictures; ++k) {
      if (pixel == static_cast<std::int64_t>(ColourOf(k))) return k;
    }
    return -1;
  }

  // Milliseconds (GetTickCount) from `from` until "WallPaper" lost the sentinel; -1 if not within
  // timeoutMs.
  static std::int64_t InstalledAfter(DWORD from, DWORD timeoutMs) {
    while (Registry("WallPaper") == kSentinel) {
      if (::GetTickCount() - from > timeoutMs) return -1;
      ::Sleep(5);
    }
    return static_cast<std::int64_t>(::GetTickCount() - from);
  }

  static void BroadcastPowerStatusChange() {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(HWND_BROADCAST, WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0, SMTO_ABORTIFHUNG, 2000,
                          &result);
  }

  // Starts the changer, waits until its first pick has been shown a little, then puts the
  // machine into `paused` and waits through `holdMs` (two picks or more fall due): nothing may be
  // installed meanwhile. The index shown before the pause.
  int StartAndHold(const char* paused, DWORD holdMs) {
    StartWithSettings(m_settings.Bytes());
    if (HasFatalFailure()) return -1;
    const int shown = InstalledIndex();
    EXPECT_GE(shown, 0);
    ::Sleep(300);
    SetMachine(paused);
    EXPECT_TRUE(PutSentinel());
    ::Sleep(holdMs);
    EXPECT_EQ(Registry("WallPaper"), kSentinel) << "a change was made while paused";
    return shown;
  }

  static constexpr std::int32_t kLoopSeconds = 2;
  bench::CScratchFolder m_state;
  bench::SettingsFile m_settings;
};

TEST_F(ChangerPause, OnBatteryNothingChangesAndThePowersReturnShowsTheNextPickAtOnce) {
  const struct {
    const char* what;
    bool broadcast;  // the power's return announced
    DWORD boundMs;   // from the return to the installation
  } cases[] = {
      {"announced: PBT_APMPOWERSTATUSCHANGE", true, 1000},
      {"not announced: the safety wake looks", false, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetMachine("mains free");
    const int shown = StartAndHold("battery free", 5 * kSeconds);
    ASSERT_FALSE(HasFailure());
    SetMachine("mains free");
    const DWORD back = ::GetTickCount();
    if (c.broadcast) BroadcastPowerStatusChange();
    const std::int64_t after = InstalledAfter(back, 15 * kSeconds);
    ASSERT_GE(after, 0) << "the wanted picture never came";
    EXPECT_LE(after, static_cast<std::int64_t>(c.boundMs));
    // The picks that fell due while paused are one: the entry after the one shown.
    EXPECT_EQ(InstalledIndex(), (shown + 1) % kPictures);
    // And the next one comes an interval later (counted in whole seconds), not at once.
    const DWORD caught = ::GetTickCount();
    ASSERT_TRUE(PutSentinel());
    const std::int64_t next = InstalledAfter(caught, 10 * kSeconds);
    ASSERT_GE(next, 0);
    EXPECT_GE(next, (kLoopSeconds - 1) * 1000 - 200);
    EXPECT_EQ(InstalledIndex(), (shown + 2) % kPictures);
    ASSERT_TRUE(bench::EndChanger(m_scratch, m_changer));
  }
}

TEST_F(ChangerPause, UnderAFullScreenProgramNothingChangesAndItsEndShowsWithinTenSeconds) {
  const int shown = StartAndHold("mains fullscreen", 5 * kSeconds);
  ASSERT_FALSE(HasFailure());
  // Held for longer than a look: still nothing.
  ::Sleep(6 * kSeconds);
  EXPECT_EQ(Registry("WallPaper"), kSentinel);
  SetMachine("mains free");
  const DWORD ended = ::GetTickCount();
  const std::int64_t after = InstalledAfter(ended, 20 * kSeconds);
  ASSERT_GE(after, 0) << "the wanted picture never came";
  EXPECT_LE(after, 10 * kSeconds);
  EXPECT_EQ(InstalledIndex(), (shown + 1) % kPictures);
  EXPECT_TRUE(bench::EndChanger(m_scratch, m_changer));
}

TEST_F(ChangerPause, ASaveThatTurnsTheOptionOffWhileHeldChangesAtOnce) {
  const int shown = StartAndHold("battery fullscreen", 3 * kSeconds);
  ASSERT_FALSE(HasFailure());
  bench::SettingsFile saved = m_settings;
  saved.stamp = 2;
  saved.reserved = 0;
  const DWORD at = ::GetTickCount();
  m_scratch.WriteFile(bench::UserFile("zel_set.dat"), saved.Bytes());
  const std::int64_t after = InstalledAfter(at, 10 * kSeconds);
  ASSERT_GE(after, 0) << "the save was not seen";
  EXPECT_LE(after, 2 * kSeconds);
  EXPECT_EQ(InstalledIndex(), (shown + 1) % kPictures);
  EXPECT_TRUE(bench::EndChanger(m_scratch, m_changer));
}

// The reinstall after a cancelled end of the session is held as well on battery: the desktop
// keeps what the end's reset left until the power returns, and then the wanted picture comes.
TEST_F(ChangerPause, TheReinstallAfterACancelledEndOfTheSessionWaitsForThePower) {
  m_settings.mode = 3;  // every month: nothing else falls due
  std::string months;
  for (int month = 0; month < 12; ++month) months += m_scratch / "pics\\p3.bmp" + "\r\n";
  m_scratch.WriteFile(bench::UserFile("zel_EveryMon.dat"), months);
  StartWithSettings(m_settings.Bytes());
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(InstalledIndex(), 3);
  SetMachine("battery free");
  HWND frame = ::FindWindowA(kMainFrameClassName, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(::SendMessageA(frame, WM_QUERYENDSESSION, 0, 0));
  ::SendMessageA(frame, WM_ENDSESSION, FALSE, 0);
  EXPECT_EQ(Registry("WallPaper"), "");  // the end's reset: no base wallpaper asked for
  ::Sleep(3 * kSeconds);
  EXPECT_EQ(Registry("WallPaper"), "") << "reinstalled on battery";
  // Gone, so that the picture read afterwards is the one the reinstall wrote.
  ::DeleteFileA((m_scratch / "work\\zelWP_TMP.bmp").c_str());
  SetMachine("mains free");
  const DWORD back = ::GetTickCount();
  BroadcastPowerStatusChange();
  EXPECT_TRUE(bench::WaitUntil([] { return !Registry("WallPaper").empty(); }, 1 * kSeconds))
      << "the reinstall did not follow the power's return";
  EXPECT_LE(::GetTickCount() - back, 1500u);
  EXPECT_EQ(InstalledIndex(), 3);
  EXPECT_TRUE(bench::EndChanger(m_scratch, m_changer));
}

TEST_F(ChangerPause, WithoutTheOptionsTheChangerChangesOnBatteryAndUnderAFullScreenProgram) {
  m_settings.reserved = 1 | 8;  // the per-monitor option and a bit of no meaning: no pause
  SetMachine("battery fullscreen");
  StartWithSettings(m_settings.Bytes());
  ASSERT_FALSE(HasFatalFailure());
  const int shown = InstalledIndex();
  ASSERT_TRUE(PutSentinel());
  const std::int64_t after = InstalledAfter(::GetTickCount(), 10 * kSeconds);
  ASSERT_GE(after, 0) << "no change on battery without the option";
  EXPECT_EQ(InstalledIndex(), (shown + 1) % kPictures);
  EXPECT_TRUE(bench::EndChanger(m_scratch, m_changer));
}

}  // namespace
}  // namespace zel
