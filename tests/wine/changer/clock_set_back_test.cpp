// The real ZEL.exe under Wine with its clock set back an hour after a loop pick: the last pick then
// lies in the future, and the changer moves on to the next entry at once (within a second of
// WM_TIMECHANGE, within the safety wake when nothing announced the move) instead of keeping the
// picture until the clock has come round to the old pick again, a day later with a day's interval.
//
// The clock is moved through the changer's own clock seam (ZEL_TEST_CLOCK_SHIFT names a file with
// the seconds its clock runs ahead, here -3600), which it reads where a real clock move can show:
// at WM_TIMECHANGE and at the safety wake.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bench.h"
#include "support/changer_fixture.h"

namespace zel {
namespace {

constexpr char kShiftVariable[] = "ZEL_TEST_CLOCK_SHIFT";
// The loop's entries, in their order, and the base wallpaper.
const std::vector<std::uint32_t> kEntryColours = {0xFF0000, 0x00FF00, 0x0000FF};
constexpr std::uint32_t kBaseColour = 0x808080;

class ChangerClockSetBack : public bench::CChangerFixture {
 protected:
  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("pics");
    m_scratch.WriteFile("pics\\base.bmp", bench::Bmp24(1, 1, {kBaseColour}));
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < kEntryColours.size(); ++i) {
      const std::string name = "pics\\entry" + std::to_string(i) + ".bmp";
      m_scratch.WriteFile(name, bench::Bmp24(1, 1, {kEntryColours[i]}));
      pictures.push_back(m_scratch / name);
    }
    // A day's interval: only the clock set back can bring the next pick within the test.
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile(pictures, 86400));
    m_settings.mode = 7;  // the loop list
    m_settings.baseWallpaper = m_scratch / "pics\\base.bmp";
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

  // The entry the temporary bitmap shows; -1 for anything else.
  int InstalledEntry() const {
    const std::int64_t colour = InstalledPixel();
    for (std::size_t i = 0; i < kEntryColours.size(); ++i) {
      if (colour == kEntryColours[i]) return static_cast<int>(i);
    }
    return -1;
  }

  // Milliseconds (GetTickCount) from `since` until "WallPaper" lost the sentinel; -1 if not
  // within timeoutMs.
  static std::int64_t InstalledAfter(DWORD since, DWORD timeoutMs) {
    while (Registry("WallPaper") == kSentinel) {
      if (::GetTickCount() - since > timeoutMs) return -1;
      ::Sleep(5);
    }
    return ::GetTickCount() - since;
  }

  bench::SettingsFile m_settings;
};

TEST_F(ChangerClockSetBack, ALoopPickMovesOnToTheNextEntryWhenTheClockIsSetBackAnHour) {
  const struct {
    const char* what;
    bool announced;  // WM_TIMECHANGE broadcast after the move; else the safety wake finds it
    DWORD boundMs;   // from the move to the installation
  } cases[] = {
      {"WM_TIMECHANGE broadcast", true, 1000},
      {"nothing announced: the safety wake", false, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetShift(0);
    // A changer ended by the stop command hands its position over: the next one starts from the
    // entry shown last, so each case counts from the entry its start shows.
    StartWithSettings(m_settings.Bytes());
    ASSERT_FALSE(HasFatalFailure());
    const int first = InstalledEntry();
    ASSERT_GE(first, 0) << "the start showed no loop entry";
    ::Sleep(500);  // past the start's tick: the next safety wake is more than 8 s away
    ASSERT_TRUE(PutSentinel());

    SetShift(-3600);
    const DWORD moved = ::GetTickCount();
    if (c.announced) {
      DWORD_PTR result = 0;
      ::SendMessageTimeoutA(HWND_BROADCAST, WM_TIMECHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
    }
    const std::int64_t after = InstalledAfter(moved, 20 * kSeconds);
    ASSERT_GE(after, 0) << "the loop kept its picture after the clock was set back";
    EXPECT_LE(after, static_cast<std::int64_t>(c.boundMs));
    EXPECT_EQ(InstalledEntry(), (first + 1) % static_cast<int>(kEntryColours.size()));

    // Picked anew by the clock as it is now, the next pick is a day away: nothing more comes.
    ASSERT_TRUE(PutSentinel());
    EXPECT_EQ(InstalledAfter(::GetTickCount(), 2 * kSeconds), -1) << "a second pick followed";
    ASSERT_TRUE(bench::EndChanger(m_scratch, m_changer));
  }
}

}  // namespace
}  // namespace zel
