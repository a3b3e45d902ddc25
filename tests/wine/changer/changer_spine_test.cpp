// The real ZEL.exe under Wine: single instance, stale stop requests, the loop-position hand-over
// and the orderly end.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include "changer/main_frame.h"
#include "changer/resource.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "win/named_objects.h"

namespace zel {
namespace {

// Drives the real changer process through its start, its stop and the hand-over of the loop
// position, and judges it from outside by exit codes, the named mutex, global atoms and files in
// the scratch folder. A test prepares atoms and files first, since the changer takes them in while
// starting, then calls StartChanger and ends the process with StopChanger or an exit command.
// Global atoms outlive the process that added them, so a test that stops a changer more than once
// clears the position atom between runs.
class ChangerSpine : public bench::CChangerFixture {
 protected:
  bench::CProcess StartChanger() {
    bench::CProcess changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
    EXPECT_TRUE(changer.IsValid());
    // The window exists once the start-up (hand-over, discarding stale requests) is done; a stop
    // request made before that would be discarded as stale.
    EXPECT_TRUE(bench::WaitForChangerFrame(10 * kSeconds));
    EXPECT_TRUE(win::MutexExists(kChangerMutexName));
    return changer;
  }

  // Runs ZEL_STOP and waits for the changer to end; its exit code.
  int StopChanger(bench::CProcess& changer) {
    EXPECT_EQ(RunStop(10 * kSeconds), 0);
    const int code = changer.Wait(10 * kSeconds);
    EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
    return code;
  }
};

TEST_F(ChangerSpine, SecondCopyRunsOneTickAndEndsWhileTheFirstKeepsRunning) {
  bench::CProcess first = StartChanger();
  bench::CProcess second = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  EXPECT_EQ(second.Wait(15 * kSeconds), 0);
  ::Sleep(500);
  EXPECT_TRUE(first.IsRunning());
  EXPECT_TRUE(win::MutexExists(kChangerMutexName));  // still the first one's
  EXPECT_EQ(StopChanger(first), 0);
  EXPECT_FALSE(win::MutexExists(kChangerMutexName));
}

TEST_F(ChangerSpine, StaleStopRequestIsDiscardedAtStart) {
  // Global atoms are reference counted: after two additions a single deletion would leave the name
  // in place, and the check after the start would still find it.
  win::AddGlobalAtom(kExitAtomName);
  win::AddGlobalAtom(kExitAtomName);
  bench::CProcess changer = StartChanger();
  EXPECT_FALSE(win::AtomExists(kExitAtomName));
  ::Sleep(1500);  // several ticks at the default 500 ms
  EXPECT_TRUE(changer.IsRunning());
  EXPECT_EQ(StopChanger(changer), 0);
  EXPECT_FALSE(win::AtomExists(kExitAtomName));  // the ending changer deletes every reference
}

TEST_F(ChangerSpine, StopSavesTheHandOverValueOfTheTakenOverPosition) {
  // One run of the changer. The value saved is one below the position taken over, but not below
  // -1: 4 gives 3, while 0 and -1 both give -1.
  struct Case {
    const char* what;
    bool handOver;            // "ZEL_CURPOS" present at start
    std::string fileBefore;   // per-user position file, empty: none
    std::string fileAfter;    // its bytes on disk after the stop
  } cases[] = {
      {"position 4 gives 3", true, bench::Int32Bytes(4), bench::Int32Bytes(3)},
      {"position 0 gives -1", true, bench::Int32Bytes(0), bench::Int32Bytes(-1)},
      {"position -1 gives -1", true, bench::Int32Bytes(-1), bench::Int32Bytes(-1)},
      {"0x0A is stored as CR LF", true, bench::Int32Bytes(11), std::string("\x0d\x0a\x00\x00\x00", 5)},
      {"a file without the atom is not taken over", false, bench::Int32Bytes(4), bench::Int32Bytes(-1)},
      {"the atom without a file gives no position", true, "", bench::Int32Bytes(-1)},
  };
  const std::string positionFile = bench::UserFile("zel_cp.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::DeleteFileA((m_scratch / positionFile).c_str());
    if (!c.fileBefore.empty()) m_scratch.WriteFile(positionFile, c.fileBefore);
    if (c.handOver) win::AddGlobalAtom(kCurrentPositionAtomName);
    bench::CProcess changer = StartChanger();
    EXPECT_FALSE(win::AtomExists(kCurrentPositionAtomName));
    EXPECT_EQ(StopChanger(changer), 0);
    EXPECT_EQ(m_scratch.ReadFile(positionFile), c.fileAfter);
    EXPECT_TRUE(win::AtomExists(kCurrentPositionAtomName));  // meant for the next changer
    EXPECT_FALSE(win::AtomExists(kExitAtomName));
    // Left in place, the atom would turn the next case into a hand-over, which the case without
    // the atom must not be.
    bench::ClearAtom(kCurrentPositionAtomName);
  }
}

TEST_F(ChangerSpine, HandOverAtomAddedThreeTimesIsRemovedCompletely) {
  m_scratch.WriteFile(bench::UserFile("zel_cp.dat"), bench::Int32Bytes(7));
  for (int i = 0; i < 3; ++i) win::AddGlobalAtom(kCurrentPositionAtomName);
  // Taken before the process starts, so the measured span covers the removal of all three
  // references.
  const DWORD start = ::GetTickCount();
  bench::CProcess changer = StartChanger();
  EXPECT_FALSE(win::AtomExists(kCurrentPositionAtomName));
  EXPECT_GE(::GetTickCount() - start, 300u);  // one reference every 100 ms
  EXPECT_EQ(StopChanger(changer), 0);
  // The number of references does not matter to the value: 7 goes back one step to 6, not three.
  EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_cp.dat")), bench::Int32Bytes(6));
}

TEST_F(ChangerSpine, CommonPositionFileIsTheFallback) {
  m_scratch.WriteFile("zel_cp.dat", bench::Int32Bytes(9));
  win::AddGlobalAtom(kCurrentPositionAtomName);
  bench::CProcess changer = StartChanger();
  EXPECT_EQ(StopChanger(changer), 0);
  EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_cp.dat")), bench::Int32Bytes(8));
  EXPECT_EQ(m_scratch.ReadFile("zel_cp.dat"), bench::Int32Bytes(9));  // never written
}

TEST_F(ChangerSpine, ExitCommandStopsTheChangerWithOrWithoutSgi) {
  for (bool sgi : {true, false}) {
    SCOPED_TRACE(sgi ? "SGI present" : "SGI missing");
    if (sgi) m_scratch.WriteFile("SGI", "x");
    bench::CProcess changer = StartChanger();
    HWND frame = ::FindWindowA(kMainFrameClassName, nullptr);
    // Stops the test here, because a message posted to a null window would go to the test's own
    // thread.
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(::IsWindowVisible(frame));
    ::PostMessageA(frame, WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_EQ(changer.Wait(10 * kSeconds), 0);
    EXPECT_FALSE(m_scratch.Exists("SGI"));
    EXPECT_FALSE(win::AtomExists(kExitAtomName));
    EXPECT_TRUE(win::AtomExists(kCurrentPositionAtomName));
    EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
    bench::ClearAtom(kCurrentPositionAtomName);
  }
}

TEST_F(ChangerSpine, StopCommandWithoutAChangerLeavesNoRequest) {
  EXPECT_EQ(RunStop(10 * kSeconds), 0);
  EXPECT_FALSE(win::AtomExists(kExitAtomName));
}

}  // namespace
}  // namespace zel
