// The real ZEL_REB.exe under Wine: it waits while a stop request is pending, then until the
// changer's mutex "Zelmora" has gone with its process, and then starts "ZEL.exe" from its current
// folder; it ends with status 0 in every case.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "support/changer_process.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

// ZEL.exe is copied only by the tests that want the restarter to find it.
class Restarter : public bench::CChangerFixture {
 protected:
  Restarter() : CChangerFixture({{"ZEL_REB.exe", "ZEL_STOP.exe"}, /*wicPlugin=*/false, /*sentinel=*/false}) {}

  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.WriteFile("base.bmp", bench::Bmp24(1, 1, {0x808080}));
    bench::SettingsFile settings;
    settings.baseWallpaper = m_scratch / "base.bmp";
    settings.workFolder = m_scratch / "work\\";
    settings.pluginFolder = m_scratch.Path();
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  }

  bench::CProcess StartChanger(DWORD* id) {
    bench::CProcess changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
    EXPECT_TRUE(changer.IsValid());
    EXPECT_TRUE(bench::WaitUntil([] { return bench::ChangerProcessId() != 0; }, 10 * kSeconds));
    *id = bench::ChangerProcessId();
    return changer;
  }

  bench::CProcess StartRestarter() {
    bench::CProcess restarter = bench::Start(m_scratch / "ZEL_REB.exe", m_scratch.Path());
    EXPECT_TRUE(restarter.IsValid());
    return restarter;
  }
};

TEST_F(Restarter, WithoutTheChangerProgramItEndsAndNothingStarts) {
  EXPECT_EQ(StartRestarter().Wait(10 * kSeconds), 0);
  ::Sleep(500);
  EXPECT_FALSE(win::MutexExists(kChangerMutexName));
  EXPECT_EQ(bench::ChangerProcessId(), 0u);
}

TEST_F(Restarter, StartedByHandItWaitsForTheRunningChangerToEndAndStartsANewOne) {
  m_scratch.CopyProgram("ZEL.exe");
  DWORD firstId = 0;
  bench::CProcess first = StartChanger(&firstId);
  bench::CProcess restarter = StartRestarter();
  ::Sleep(1500);
  EXPECT_TRUE(restarter.IsRunning()) << "the restarter did not wait for the running changer";
  EXPECT_EQ(bench::ChangerProcessId(), firstId);

  EXPECT_EQ(RunStop(10 * kSeconds), 0);
  EXPECT_EQ(first.Wait(10 * kSeconds), 0);
  EXPECT_EQ(restarter.Wait(15 * kSeconds), 0);
  DWORD secondId = 0;
  bench::CProcess second = bench::WaitForNewChanger(firstId, 10 * kSeconds, &secondId);
  ASSERT_TRUE(second.IsValid()) << "no new changer";
  EXPECT_TRUE(win::MutexExists(kChangerMutexName));
  ::Sleep(1000);  // several ticks: the stop request that ended the first one is gone with it
  EXPECT_TRUE(second.IsRunning());
}

TEST_F(Restarter, PendingStopRequestHoldsItBackUntilTheAtomIsGone) {
  m_scratch.CopyProgram("ZEL.exe");
  win::AddGlobalAtom(kExitAtomName);
  bench::CProcess restarter = StartRestarter();
  ::Sleep(1500);
  // No changer runs, so only the request holds it back; it leaves the request alone.
  EXPECT_TRUE(restarter.IsRunning());
  EXPECT_EQ(bench::ChangerProcessId(), 0u);
  EXPECT_TRUE(win::AtomExists(kExitAtomName));

  bench::ClearAtom(kExitAtomName);
  EXPECT_EQ(restarter.Wait(10 * kSeconds), 0);
  DWORD id = 0;
  bench::CProcess changer = bench::WaitForNewChanger(0, 10 * kSeconds, &id);
  ASSERT_TRUE(changer.IsValid()) << "no changer after the request was withdrawn";
  EXPECT_TRUE(win::MutexExists(kChangerMutexName));
}

TEST_F(Restarter, StopRequestMadeAfterItsFirstWaitDoesNotHoldItBack) {
  // The restarter looks for the request first and for the mutex after; a request that comes once
  // it waits for the mutex is removed by the new changer at its start.
  m_scratch.CopyProgram("ZEL.exe");
  DWORD firstId = 0;
  bench::CProcess first = StartChanger(&firstId);
  bench::CProcess restarter = StartRestarter();
  ::Sleep(1000);
  ASSERT_TRUE(restarter.IsRunning());

  // Keep the mutex alive past the first changer's end, so the request can be added in between.
  win::UniqueKernelHandle gate(::OpenMutexA(SYNCHRONIZE, FALSE, kChangerMutexName));
  ASSERT_TRUE(gate.IsValid());
  EXPECT_EQ(RunStop(10 * kSeconds), 0);
  EXPECT_EQ(first.Wait(10 * kSeconds), 0);
  EXPECT_FALSE(win::AtomExists(kExitAtomName));  // the ending changer deleted its request
  win::AddGlobalAtom(kExitAtomName);
  ::Sleep(500);
  EXPECT_TRUE(restarter.IsRunning());  // still held by the mutex
  gate.Reset();

  EXPECT_EQ(restarter.Wait(10 * kSeconds), 0);
  DWORD secondId = 0;
  bench::CProcess second = bench::WaitForNewChanger(firstId, 10 * kSeconds, &secondId);
  ASSERT_TRUE(second.IsValid()) << "the late request held the restarter back";
  EXPECT_FALSE(win::AtomExists(kExitAtomName));  // removed at the new changer's start
  ::Sleep(1000);
  EXPECT_TRUE(second.IsRunning());
}

TEST_F(Restarter, AnOldChangerThatNeverEndsMakesItGiveUpAfterSixtySeconds) {
  m_scratch.CopyProgram("ZEL.exe");
  win::UniqueKernelHandle stuck(::CreateMutexA(nullptr, FALSE, kChangerMutexName));
  ASSERT_TRUE(stuck.IsValid());
  const DWORD started = ::GetTickCount();
  bench::CProcess restarter = StartRestarter();
  EXPECT_EQ(restarter.Wait(75 * kSeconds), 0) << "the restarter waited past its bound";
  const DWORD took = ::GetTickCount() - started;
  EXPECT_GE(took, 59 * kSeconds) << "it gave up early";
  EXPECT_LE(took, 70 * kSeconds);
  ::Sleep(1000);
  EXPECT_EQ(bench::ChangerProcessId(), 0u) << "a second copy was started beside the old changer";
}

}  // namespace
}  // namespace zel
