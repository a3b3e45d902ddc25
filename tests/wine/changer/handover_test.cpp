// The real ZEL.exe, ZEL_REB.exe and ZEL_STOP.exe under Wine: after 60 changes the changer hands
// over to a fresh process started through the restarter, and the loop list goes on where the old
// process stopped.
//
// The test drives every change itself, so it can count them: the loop list's update interval is
// held very long (no pick falls due), and each change is either a settings save (a new stamp in
// the settings file) or one loop pick (the interval is shortened until the pick has been seen).
// Every installation writes "WallPaper" in the registry; the test puts a sentinel there after
// each one, so the next installation shows, and reads the colour of the temporary bitmap to tell
// which loop entry was installed.
#include "win/windows_api.h"

#include <gtest/gtest.h>
#include <ctime>
#include <vector>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "support/changer_process.h"
#include "win/named_objects.h"

namespace zel {
namespace {

// Loop update intervals, in seconds: long enough that no pick falls due while the test saves the
// settings, and short enough that a pick falls due at once but not twice before the test has
// held the list again.
constexpr std::int32_t kHold = 100000;
constexpr std::int32_t kAdvance = 3;

// One distinct colour per loop entry; the base wallpaper is grey.
const std::vector<std::uint32_t> kEntryColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF};
constexpr std::uint32_t kBaseColour = 0x808080;

// What makes the changer's next tick a change.
enum class ChangeBy { kSave, kPick };

class ChangerHandOver : public bench::CChangerFixture {
 protected:
  ChangerHandOver() : CChangerFixture({{"ZEL.exe", "ZEL_STOP.exe", "ZEL_REB.exe"}, /*wicPlugin=*/false, /*sentinel=*/true}) {}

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
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile(pictures, kHold));
    m_settings.mode = 7;
    m_settings.interval = 100;
    m_settings.baseWallpaper = m_scratch / "pics\\base.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), m_settings.Bytes());
  }

  // The loop entry whose colour the temporary bitmap has; -2 for the base wallpaper, -1 otherwise.
  int InstalledEntry() const {
    const std::int64_t colour = bench::BmpPixel(m_scratch.ReadFile("work\\zelWP_TMP.bmp"), 0, 0);
    if (colour == kBaseColour) return -2;
    for (std::size_t i = 0; i < kEntryColours.size(); ++i) {
      if (colour == kEntryColours[i]) return static_cast<int>(i);
    }
    return -1;
  }

  // Waits for the next installation and puts the sentinel back; the entry installed, or -3 when
  // nothing was installed within the time.
  int AwaitInstallation() {
    const DWORD start = ::GetTickCount();
    while (Registry("WallPaper") == kSentinel) {
      if (::GetTickCount() - start > 10 * kSeconds) return -3;
      ::Sleep(10);
    }
    EXPECT_EQ(Registry("WallPaper"), m_scratch / "work\\zelWP_TMP.bmp");
    const int entry = InstalledEntry();
    PutSentinel();
    return entry;
  }

  void SetLoopInterval(std::int32_t seconds) {
    ASSERT_TRUE(bench::OverwriteBytes(m_scratch / bench::UserFile("zel_Loop.dat"), 8, bench::Int32Bytes(seconds)));
  }

  // Makes the changer's next tick a change: a settings save with a new stamp, or one loop pick.
  void Provoke(ChangeBy cause) {
    if (cause == ChangeBy::kSave) {
      ++m_settings.stamp;
      ASSERT_TRUE(bench::OverwriteBytes(m_scratch / bench::UserFile("zel_set.dat"), 0, bench::Int32Bytes(m_settings.stamp)));
    } else {
      SetLoopInterval(kAdvance);
    }
  }

  // One change the changer installs; the loop list is held again once a pick has been seen.
  int Change(ChangeBy cause) {
    Provoke(cause);
    const int entry = AwaitInstallation();
    if (cause == ChangeBy::kPick) SetLoopInterval(kHold);
    return entry;
  }

  bench::SettingsFile m_settings;
};

TEST_F(ChangerHandOver, ThreeHandOversContinueTheLoopListWithoutGapOrRepeat) {
  // What makes the 61st change of each process, and which entries each process installs: the
  // first pick at its start, a second pick half-way; a hand-over at a pick leaves the picked entry
  // to the successor, a hand-over at a settings save leaves the entry shown last.
  struct Step {
    ChangeBy handOver;
    std::vector<int> installed;  // the distinct entries the process installed, in order
    std::int32_t handOverValue;  // the position file afterwards: the last pick minus one
  } steps[] = {
      {ChangeBy::kPick, {0, 1}, 1},  // the pick of entry 2 ends the process
      {ChangeBy::kSave, {2, 3}, 2},  // entry 3 was picked last
      {ChangeBy::kPick, {3, 4}, -1},  // the pick of entry 0 (the list wraps) ends the process
  };
  const std::string positionFile = bench::UserFile("zel_cp.dat");

  bench::CProcess changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  ASSERT_TRUE(changer.IsValid());
  ASSERT_TRUE(bench::WaitUntil([] { return bench::ChangerProcessId() != 0; }, 10 * kSeconds));
  DWORD changerId = bench::ChangerProcessId();
  std::vector<int> shown;  // every entry the desktop showed, a picture staying on counted once

  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "process " << changerId);
    std::vector<int> installed;
    auto record = [&](int entry) {
      if (installed.empty() || installed.back() != entry) installed.push_back(entry);
      if (shown.empty() || shown.back() != entry) shown.push_back(entry);
    };
    // 60 installations: the first tick, 29 saves, a pick, 29 saves. A save installs the entry
    // that is already shown once more.
    record(AwaitInstallation());
    EXPECT_FALSE(win::AtomExists(kCurrentPositionAtomName));  // a successor has taken it over
    for (int i = 0; i < 29; ++i) ASSERT_EQ(Change(ChangeBy::kSave), installed.back()) << "save " << i;
    record(Change(ChangeBy::kPick));
    for (int i = 0; i < 29; ++i) ASSERT_EQ(Change(ChangeBy::kSave), installed.back()) << "save " << i;
    EXPECT_EQ(installed, step.installed);

    // The 61st due change installs nothing and ends the process. The test holds the mutex
    // "Zelmora" open meanwhile, so the restarter keeps waiting and what the old process left
    // can be looked at before a successor exists.
    win::UniqueKernelHandle gate(::OpenMutexA(SYNCHRONIZE, FALSE, kChangerMutexName));
    ASSERT_TRUE(gate.IsValid());
    Provoke(step.handOver);
    EXPECT_EQ(changer.Wait(10 * kSeconds), 0);
    SetLoopInterval(kHold);  // before the successor's first pick starts its interval
    ::Sleep(300);
    EXPECT_EQ(bench::ChangerProcessId(), 0u) << "a changer started while the mutex was still there";
    EXPECT_EQ(Registry("WallPaper"), kSentinel) << "the 61st change was installed";
    EXPECT_EQ(m_scratch.ReadFile(positionFile), bench::Int32Bytes(step.handOverValue));
    EXPECT_TRUE(win::AtomExists(kCurrentPositionAtomName));
    EXPECT_FALSE(win::AtomExists(kExitAtomName));
    gate.Reset();

    // The restarter brings up a new changer, which takes the position over.
    DWORD next = 0;
    changer = bench::WaitForNewChanger(changerId, 15 * kSeconds, &next);
    ASSERT_TRUE(changer.IsValid()) << "no new changer after the hand-over";
    changerId = next;
    EXPECT_TRUE(win::MutexExists(kChangerMutexName));
  }

  // The last successor's first pick, then an orderly stop.
  const int last = AwaitInstallation();
  if (shown.back() != last) shown.push_back(last);
  EXPECT_EQ(last, 0);
  EXPECT_FALSE(win::AtomExists(kCurrentPositionAtomName));  // taken over
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(RunStop(10 * kSeconds), 0);
  EXPECT_EQ(changer.Wait(10 * kSeconds), 0);
  EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
  EXPECT_EQ(m_scratch.ReadFile(positionFile), bench::Int32Bytes(-1));  // entry 0 picked last
}

}  // namespace
}  // namespace zel
