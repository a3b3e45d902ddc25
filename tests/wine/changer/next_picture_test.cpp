// The real ZEL.exe and ZEL_NEXT.exe under Wine: the loop's next pick comes at once (in turn the
// next entry, at random never the picture shown) and its interval counts from then, the position
// is handed over as for any pick, a schedule that wants one picture changes nothing, requests not
// yet taken count as one, a request during a slow decode is done after it once, and while the
// settings editor runs nothing changes and the request is gone after its 10 s. In the sun mode the
// phase's next entries show for the rest of the part, and the next part shows its own.
#include "win/windows_api.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "changer/main_frame.h"
#include "schedule/sun_calendar.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

constexpr std::int32_t kCheckInterval = 3000;  // long: only a timer or a request brings a tick
constexpr int kEntries = 4;

std::uint32_t Colour(int entry) { return 0x102030u * static_cast<std::uint32_t>(entry + 1); }

class NextPicture : public bench::CChangerFixture {
 protected:
  NextPicture() : CChangerFixture({{"ZEL.exe", "ZEL_STOP.exe", "ZEL_NEXT.exe"}, /*wicPlugin=*/false, /*sentinel=*/true}) {}

  void SetUp() override {
    bench::ClearAtom(kNextAtomName);
    CChangerFixture::SetUp();
  }
  void TearDown() override {
    CChangerFixture::TearDown();
    bench::ClearAtom(kNextAtomName);
  }

  void Arrange() override {
    m_scratch.MakeFolder("work");
    for (int i = 0; i < kEntries; ++i) {
      m_scratch.WriteFile("entry" + std::to_string(i) + ".bmp", bench::Bmp24(1, 1, {Colour(i)}));
    }
    m_settings.mode = 7;
    m_settings.interval = kCheckInterval;
    m_settings.baseWallpaper = m_scratch / "entry0.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
  }

  void WriteLoop(std::int32_t interval, std::int32_t random) {
    std::vector<std::string> loop;
    for (int i = 0; i < kEntries; ++i) loop.push_back(m_scratch / ("entry" + std::to_string(i) + ".bmp"));
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile(loop, interval, 0, random));
  }

  // The entry the installed bitmap shows; -1 for none of them.
  int Shown() const {
    const std::int64_t pixel = InstalledPixel();
    for (int i = 0; i < kEntries; ++i) {
      if (pixel == static_cast<std::int64_t>(Colour(i))) return i;
    }
    return -1;
  }

  // Runs ZEL_NEXT.exe and answers its exit code (-1: not ended within timeoutMs) and how long it ran.
  int RunNext(DWORD* tookMs = nullptr, DWORD timeoutMs = 15 * kSeconds) const {
    const DWORD began = ::GetTickCount();
    const int code = bench::Start(m_scratch / "ZEL_NEXT.exe", m_scratch.Path()).Wait(timeoutMs);
    if (tookMs != nullptr) *tookMs = ::GetTickCount() - began;
    return code;
  }

  // The sentinel in "WallPaper" and then a request: true when an installation followed within
  // timeoutMs (the bitmap may be rewritten with the same picture).
  bool NextInstalls(DWORD timeoutMs) {
    if (!PutSentinel()) return false;
    if (RunNext() != 0) return false;
    return WaitForInstallation(timeoutMs);
  }

  bench::SettingsFile m_settings;
};

TEST_F(NextPicture, InTurnEachRequestShowsTheNextEntryAtOnceAndThePositionIsHandedOver) {
  WriteLoop(100000, 0);
  ASSERT_NO_FATAL_FAILURE(StartWithSettings(m_settings.Bytes()));
  ASSERT_EQ(Shown(), 0);
  for (int step = 1; step <= kEntries + 1; ++step) {
    SCOPED_TRACE("request " + std::to_string(step));
    DWORD took = 0;
    ASSERT_TRUE(PutSentinel());
    EXPECT_EQ(RunNext(&took), 0);
    // The window is told to look now, so the 3 s check interval does not hold the request up.
    EXPECT_LE(took, 2 * kSeconds);
    EXPECT_FALSE(win::AtomExists(kNextAtomName));
    ASSERT_TRUE(WaitForInstallation(2 * kSeconds));
    EXPECT_EQ(Shown(), step % kEntries);
  }
  // Entry 1 shows last: its hand-over value 0 is stored when the changer stops.
  EXPECT_TRUE(EndChanger(m_scratch, m_changer));
  EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_cp.dat")), bench::Int32Bytes(0));
}

TEST_F(NextPicture, AtRandomTheSamePictureNeverComesTwiceInARow) {
  WriteLoop(100000, 1);
  ASSERT_NO_FATAL_FAILURE(StartWithSettings(m_settings.Bytes()));
  int shown = Shown();
  ASSERT_GE(shown, 0);
  std::vector<int> seen(kEntries, 0);
  ++seen[static_cast<std::size_t>(shown)];
  for (int step = 1; step <= 12; ++step) {
    SCOPED_TRACE("request " + std::to_string(step));
    ASSERT_TRUE(NextInstalls(3 * kSeconds)) << "a request at random changed nothing";
    const int now = Shown();
    ASSERT_GE(now, 0);
    EXPECT_NE(now, shown);
    shown = now;
    ++seen[static_cast<std::size_t>(now)];
  }
  int distinct = 0;
  for (int count : seen) distinct += count > 0 ? 1 : 0;
  EXPECT_GE(distinct, 3) << "the draws kept to two entries";
}

TEST_F(NextPicture, TheIntervalCountsFromTheRequest) {
  constexpr int kIntervalS = 8;
  WriteLoop(kIntervalS, 0);
  ASSERT_NO_FATAL_FAILURE(StartWithSettings(m_settings.Bytes()));
  const DWORD firstPick = ::GetTickCount();
  ASSERT_EQ(Shown(), 0);
  ::Sleep(5 * kSeconds);
  const DWORD asked = ::GetTickCount();
  ASSERT_TRUE(NextInstalls(2 * kSeconds));
  EXPECT_EQ(Shown(), 1);
  // The pick of the first interval would come 8 s after the first pick: it does not.
  ASSERT_TRUE(PutSentinel());
  const DWORD untilOld = firstPick + kIntervalS * kSeconds + 1500;
  while (::GetTickCount() < untilOld) ::Sleep(100);
  EXPECT_EQ(Registry("WallPaper"), kSentinel) << "a pick came at the old interval's end";
  // It comes 8 s after the request.
  EXPECT_TRUE(WaitForInstallation(asked + kIntervalS * kSeconds + 3 * kSeconds - ::GetTickCount()));
  const DWORD picked = ::GetTickCount() - asked;
  EXPECT_GE(picked, (kIntervalS - 1) * kSeconds);
  EXPECT_EQ(Shown(), 2);
}

TEST_F(NextPicture, AScheduleThatWantsOnePictureChangesNothing) {
  // Every month the same picture, and then no schedule at all (the base wallpaper).
  std::string lines;
  for (int month = 0; month < 12; ++month) lines += m_scratch / "entry2.bmp" + "\r\n";
  m_scratch.WriteFile(bench::UserFile("zel_EveryMon.dat"), lines);
  m_settings.mode = 3;
  ASSERT_NO_FATAL_FAILURE(StartWithSettings(m_settings.Bytes()));
  EXPECT_EQ(Shown(), 2);
  DWORD took = 0;
  ASSERT_TRUE(PutSentinel());
  EXPECT_EQ(RunNext(&took), 0);
  EXPECT_LE(took, 2 * kSeconds) << "the changer did not take the request";
  EXPECT_FALSE(win::AtomExists(kNextAtomName));
  ::Sleep(2 * kSeconds);
  EXPECT_EQ(Registry("WallPaper"), kSentinel) << "the request installed a picture";
}

TEST_F(NextPicture, ATimedRowsFolderShowsItsNextPictureForTheRestOfThePeriod) {
  // Every hour's row names a folder of three pictures; the hour's own is the day's turn.
  m_scratch.MakeFolder("hours");
  for (int i = 0; i < 3; ++i) {
    m_scratch.WriteFile("hours\\e" + std::to_string(i) + ".bmp", bench::Bmp24(1, 1, {Colour(i)}));
  }
  std::string rows;
  for (int hour = 0; hour < 24; ++hour) rows += m_scratch / "hours\\" + "\r\n";
  m_scratch.WriteFile(bench::UserFile("zel_EveryHour.dat"), rows);
  m_settings.mode = 4;
  ASSERT_NO_FATAL_FAILURE(StartWithSettings(m_settings.Bytes()));
  const int own = Shown();
  ASSERT_GE(own, 0);
  ASSERT_LT(own, 3);
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE("request " + std::to_string(step));
    ASSERT_TRUE(NextInstalls(2 * kSeconds)) << "the folder's next picture was not installed";
    EXPECT_EQ(Shown(), (own + step) % 3);
  }
  // No further change follows within the period.
  ASSERT_TRUE(PutSentinel());
  ::Sleep(3 * kSeconds);
  EXPECT_EQ(Registry("WallPaper"), kSentinel);
}

TEST_F(NextPicture, RequestsNotYetTakenCountAsOne) {
  WriteLoop(100000, 0);
  ASSERT_NO_FATAL_FAILURE(StartWithSettings(m_settings.Bytes()));
  ASSERT_EQ(Shown(), 0);
  // Four requests left by commands that have not woken the changer yet, then one that does.
  for (int i = 0; i < 4; ++i) win::AddGlobalAtom(kNextAtomName);
  ASSERT_TRUE(NextInstalls(2 * kSeconds));
  EXPECT_EQ(Shown(), 1);
  EXPECT_FALSE(win::AtomExists(kNextAtomName)) << "a reference of the requests was left";
  ASSERT_TRUE(PutSentinel());
  ::Sleep(3 * kSeconds);
  EXPECT_EQ(Registry("WallPaper"), kSentinel) << "a further step followed";
  EXPECT_EQ(Shown(), 1);
}

TEST_F(NextPicture, WhileTheEditorRunsNothingChangesAndTheRequestIsGoneAfterTenSeconds) {
  WriteLoop(100000, 0);
  ASSERT_NO_FATAL_FAILURE(StartWithSettings(m_settings.Bytes()));
  ASSERT_EQ(Shown(), 0);
  {
    win::UniqueKernelHandle editor(::CreateMutexA(nullptr, FALSE, kEditorMutexName));
    ASSERT_TRUE(editor.IsValid());
    ASSERT_TRUE(PutSentinel());
    DWORD took = 0;
    EXPECT_EQ(RunNext(&took), 0);
    EXPECT_GE(took, 9 * kSeconds) << "the request was taken while the editor runs";
    EXPECT_LE(took, 13 * kSeconds);
    EXPECT_FALSE(win::AtomExists(kNextAtomName)) << "the command left its request";
    EXPECT_EQ(Registry("WallPaper"), kSentinel);
  }
  // The editor gone, the request is not done later: it was removed.
  ::Sleep(3 * kSeconds + 500);
  EXPECT_EQ(Shown(), 0);
  // And the next request is taken again.
  ASSERT_TRUE(NextInstalls(2 * kSeconds));
  EXPECT_EQ(Shown(), 1);
}

// On battery power and under a full-screen program, with both pause options set, the loop's own
// picks are held, but the user's request is theirs: it changes at once, and the hold goes on after
// it. The machine's state comes through the changer's power seam (a file of words).
TEST_F(NextPicture, ARequestChangesEvenWhileAPauseHoldsTheLoop) {
  bench::CScratchFolder state;
  state.WriteFile("power.txt", "mains free");
  ::SetEnvironmentVariableA("ZEL_TEST_POWER_STATE", (state / "power.txt").c_str());
  WriteLoop(2, 0);              // a pick due every two seconds
  m_settings.reserved = 2 | 4;  // neither on battery nor under a full-screen program
  StartWithSettings(m_settings.Bytes());
  ::SetEnvironmentVariableA("ZEL_TEST_POWER_STATE", nullptr);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Shown(), 0);
  // Then the machine goes on battery under a full-screen program: the picks that fall due are held.
  state.WriteFile("power.txt", "battery fullscreen");
  ASSERT_TRUE(PutSentinel());
  ::Sleep(5 * kSeconds);
  ASSERT_EQ(Registry("WallPaper"), kSentinel) << "the loop changed while paused";
  for (int step = 1; step <= 2; ++step) {
    SCOPED_TRACE("request " + std::to_string(step));
    ASSERT_TRUE(NextInstalls(2 * kSeconds)) << "the request was held by the pause";
    EXPECT_EQ(Shown(), step);
    // And the loop stays held after it.
    ASSERT_TRUE(PutSentinel());
    ::Sleep(4 * kSeconds);
    EXPECT_EQ(Registry("WallPaper"), kSentinel) << "the loop went on while paused";
  }
}

// The loop's entries need a plug-in that takes 3 s to decode each: requests made during the
// decode are done once after it.
class NextPictureDuringADecode : public NextPicture {
 protected:
  void Arrange() override {
    NextPicture::Arrange();
    m_scratch.MakeFolder("spi");
    ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_slow.spi", "spi\\ztp_slow.spi"));
    std::vector<std::string> loop;
    for (int i = 0; i < kEntries; ++i) {
      const std::string name = "entry" + std::to_string(i) + ".ztp";
      const std::uint32_t colour = Colour(i);
      m_scratch.WriteFile(name, bench::ZtpPicture(1, 1, [colour](int, int) { return colour; }));
      loop.push_back(m_scratch / name);
    }
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile(loop, 100000));
    m_settings.pluginFolder = m_scratch / "spi\\";
  }
};

TEST_F(NextPictureDuringADecode, RequestsDuringAChangeAreDoneOnceAfterIt) {
  ASSERT_NO_FATAL_FAILURE(StartWithSettings(m_settings.Bytes()));
  ASSERT_EQ(Shown(), 0);
  // The first request starts the decode of entry 1; three more come while it runs.
  ASSERT_TRUE(PutSentinel());
  bench::CProcess first = bench::Start(m_scratch / "ZEL_NEXT.exe", m_scratch.Path());
  ASSERT_EQ(first.Wait(5 * kSeconds), 0);
  ::Sleep(500);
  const DWORD asked = ::GetTickCount();
  std::vector<bench::CProcess> during;
  for (int i = 0; i < 3; ++i) during.push_back(bench::Start(m_scratch / "ZEL_NEXT.exe", m_scratch.Path()));
  ::Sleep(500);
  EXPECT_EQ(Registry("WallPaper"), kSentinel) << "the decode was not under way";
  for (bench::CProcess& command : during) EXPECT_EQ(command.Wait(12 * kSeconds), 0);
  // Taken when the change had ended (about 2 s after they were made), not at their 10 s.
  EXPECT_LE(::GetTickCount() - asked, 6 * kSeconds);
  EXPECT_FALSE(win::AtomExists(kNextAtomName));
  ASSERT_TRUE(WaitForInstallation(2 * kSeconds));
  EXPECT_EQ(Shown(), 1);
  // Then the step they asked for, once: entry 2 after its own decode, and nothing more.
  ASSERT_TRUE(PutSentinel());
  ASSERT_TRUE(WaitForInstallation(6 * kSeconds)) << "the requests made during the change were lost";
  EXPECT_EQ(Shown(), 2);
  ASSERT_TRUE(PutSentinel());
  ::Sleep(5 * kSeconds);
  EXPECT_EQ(Registry("WallPaper"), kSentinel) << "more than one step followed";
  EXPECT_EQ(Shown(), 2);
}

// The sun mode at Tokyo, the changer's clock moved (ZEL_TEST_CLOCK_SHIFT) to shortly before a dawn:
// the night's last third shows, each request the night's next entry, and the dawn its own.
class NextPictureInTheSunMode : public NextPicture {
 protected:
  static constexpr char kShiftVariable[] = "ZEL_TEST_CLOCK_SHIFT";
  void Arrange() override {
    NextPicture::Arrange();
    m_settings.mode = 8;
    std::string lines = "LOCATION 35.6812 139.7671\r\n";
    // Entry 0 the dawn's, entries 1 to 3 the night's.
    lines += "DAWN " + m_scratch / "entry0.bmp" + "\r\n";
    for (int i = 1; i <= 3; ++i) lines += "NIGHT " + m_scratch / ("entry" + std::to_string(i) + ".bmp") + "\r\n";
    m_scratch.WriteFile(bench::UserFile("zel_Sun.dat"), lines);
    ::SetEnvironmentVariableA(kShiftVariable, (m_scratch / "shift.txt").c_str());
  }
  void TearDown() override {
    ::SetEnvironmentVariableA(kShiftVariable, nullptr);
    NextPicture::TearDown();
  }
};

TEST_F(NextPictureInTheSunMode, ThePhasesNextEntriesShowForTheRestOfThePart) {
  CSunCalendar calendar({35.6812, 139.7671});
  const SunPart night = calendar.PartAt(1718822400, {1, 0, 0, 3});  // 2024-06-19 18:40 UTC, 03:40 in Tokyo
  ASSERT_EQ(night.phase, SunPhase::kNight);
  ASSERT_EQ(night.part, 2u);
  const std::int64_t dawn = night.phaseEnd;
  m_scratch.WriteFile("shift.txt", std::to_string(dawn - 20 - bench::NowUtcSeconds()));
  ASSERT_NO_FATAL_FAILURE(StartWithSettings(m_settings.Bytes()));
  ASSERT_EQ(Shown(), 3) << "the night's last third";
  // Round the night's three entries: 1, then 2.
  ASSERT_TRUE(NextInstalls(2 * kSeconds));
  EXPECT_EQ(Shown(), 1);
  ASSERT_TRUE(NextInstalls(2 * kSeconds));
  EXPECT_EQ(Shown(), 2);
  // The part ends at the dawn, which shows its own entry.
  ASSERT_TRUE(PutSentinel());
  ASSERT_TRUE(WaitForInstallation(30 * kSeconds)) << "the changer did not change at the dawn";
  EXPECT_EQ(Shown(), 0);
  // The dawn has one entry: a request there changes nothing.
  ASSERT_TRUE(PutSentinel());
  DWORD took = 0;
  EXPECT_EQ(RunNext(&took), 0);
  EXPECT_LE(took, 2 * kSeconds);
  ::Sleep(1500);
  EXPECT_EQ(Registry("WallPaper"), kSentinel);
}

}  // namespace
}  // namespace zel
