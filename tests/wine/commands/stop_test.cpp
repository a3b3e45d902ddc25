// The real ZEL_STOP.exe under Wine against a running ZEL.exe: the request is obeyed at once, the
// loop position is saved for the next changer, no request outlives the changer however many were
// made, and with no changer that answers the command gives up after its bound.
#include "win/windows_api.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "support/changer_process.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

constexpr std::int32_t kCheckInterval = 3000;  // long, so that a test can act between two ticks

class StopCommand : public bench::CChangerFixture {
 protected:
  StopCommand() : CChangerFixture({{"ZEL.exe", "ZEL_STOP.exe"}, /*wicPlugin=*/false, /*sentinel=*/true}) {}

  void Arrange() override {
    m_scratch.MakeFolder("work");
    // A loop list of three pictures whose update interval never runs out during a test.
    std::vector<std::string> loop;
    for (int i = 0; i < 3; ++i) {
      const std::string name = "entry" + std::to_string(i) + ".bmp";
      m_scratch.WriteFile(name, bench::Bmp24(1, 1, {0x102030u * static_cast<std::uint32_t>(i + 1)}));
      loop.push_back(m_scratch / name);
    }
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile(loop, 100000));
    bench::SettingsFile settings;
    settings.mode = 7;
    settings.interval = kCheckInterval;
    settings.baseWallpaper = m_scratch / "entry0.bmp";
    settings.workFolder = m_scratch / "work\\";
    settings.pluginFolder = m_scratch.Path();
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  }

  // Starts the changer and waits for its first tick to have installed the loop pick, so that the
  // next tick is a whole check interval away.
  bench::CProcess StartChangerAfterItsFirstTick() {
    bench::CProcess changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
    EXPECT_TRUE(changer.IsValid());
    EXPECT_TRUE(WaitForInstallation(10 * kSeconds));
    return changer;
  }
};

TEST_F(StopCommand, ChangerQuitsAtOnceAndSavesItsLoopPositionWhileTheCommandWaits) {
  // Position 1 handed over: the first pick is entry 2, whose hand-over value is 1.
  m_scratch.WriteFile(bench::UserFile("zel_cp.dat"), bench::Int32Bytes(1));
  win::AddGlobalAtom(kCurrentPositionAtomName);
  bench::CProcess changer = StartChangerAfterItsFirstTick();
  EXPECT_FALSE(win::AtomExists(kCurrentPositionAtomName));

  const DWORD asked = ::GetTickCount();
  EXPECT_EQ(RunStop(), 0);
  // The command tells the window to look now, so the 3 s check interval does not hold it up,
  // and it ends only once the changer has taken the request.
  EXPECT_LE(::GetTickCount() - asked, 2 * kSeconds);
  EXPECT_EQ(changer.Wait(5 * kSeconds), 0);
  EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
  EXPECT_TRUE(win::AtomExists(kCurrentPositionAtomName));
  EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_cp.dat")), bench::Int32Bytes(1));
  EXPECT_FALSE(win::AtomExists(kExitAtomName));
}

TEST_F(StopCommand, AnEarlierRequestBesideItsOwnEndsTheChangerOnceAndLeavesNone) {
  bench::CProcess changer = StartChangerAfterItsFirstTick();
  win::AddGlobalAtom(kExitAtomName);  // a request the changer has not seen yet: two references
  EXPECT_EQ(RunStop(), 0);
  EXPECT_EQ(changer.Wait(5 * kSeconds), 0);
  EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
  EXPECT_FALSE(win::AtomExists(kExitAtomName)) << "a reference of the request outlived the changer";
  EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_cp.dat")), bench::Int32Bytes(-1));  // entry 0 picked

  // With the mutex gone a further request is not even made.
  EXPECT_EQ(RunStop(), 0);
  EXPECT_FALSE(win::AtomExists(kExitAtomName));
}

TEST_F(StopCommand, WithNoChangerThatAnswersItGivesUpAfterSixtySecondsAndLeavesItsRequest) {
  // The mutex of a changer that never looks: no frame window, no tick.
  win::UniqueKernelHandle silent(::CreateMutexA(nullptr, FALSE, kChangerMutexName));
  ASSERT_TRUE(silent.IsValid());
  const DWORD asked = ::GetTickCount();
  bench::CProcess stop = bench::Start(m_scratch / "ZEL_STOP.exe", m_scratch.Path());
  EXPECT_EQ(stop.Wait(75 * kSeconds), 0) << "the stop command waited past its bound";
  const DWORD took = ::GetTickCount() - asked;
  EXPECT_GE(took, 59 * kSeconds) << "it gave up early";
  EXPECT_LE(took, 70 * kSeconds);
  EXPECT_EQ(bench::CountAndClearAtom(kExitAtomName), 1) << "the request is left for the changer";
}

}  // namespace
}  // namespace zel
