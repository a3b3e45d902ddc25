// The pause for the battery and for a full-screen program: the decision for each option on and
// off, on battery or not, full screen or not, with a change waiting or not; and, with the real
// tick gate and selector as the main window asks them, a change held without a file opened, a
// loop whose picks fell due while it was held making one pick when the pause ends, and a reinstall
// asked for meanwhile made then.
#include "changer/change_pause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "changer/tick_gate.h"
#include "schedule/selection.h"
#include "shared/file_list.h"
#include "shared/full_path.h"
#include "shared/schedule_files.h"
#include "shared/settings.h"
#include "shared/text_stream.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

TEST(ChangePause, DecisionForEachOptionAndMachineState) {
  constexpr PauseStep kNow = PauseStep::kChangeNow, kHold = PauseStep::kHold, kLook = PauseStep::kLookAgain;
  const struct {
    const char* what;
    PauseOptions options;
    MachineState machine;
    bool waiting;
    PauseStep step;
  } cases[] = {
      {"both options off: the behaviour of before, whatever the machine", {false, false}, {true, true}, true, kNow},
      {"battery option, on battery", {true, false}, {true, false}, true, kHold},
      {"battery option, on the mains", {true, false}, {false, false}, true, kNow},
      {"battery option, a full-screen program on the mains", {true, false}, {false, true}, true, kNow},
      {"battery option, on battery under a full-screen program", {true, false}, {true, true}, true, kHold},
      {"full-screen option, a full-screen program", {false, true}, {false, true}, true, kLook},
      {"full-screen option, none", {false, true}, {false, false}, true, kNow},
      {"full-screen option, on battery without one", {false, true}, {true, false}, true, kNow},
      {"both options, on battery only", {true, true}, {true, false}, true, kHold},
      {"both options, a full-screen program only", {true, true}, {false, true}, true, kLook},
      // The end of a full-screen program is announced by nothing, so it is looked for.
      {"both options, both reasons", {true, true}, {true, true}, true, kLook},
      {"both options, neither reason", {true, true}, {false, false}, true, kNow},
      {"both reasons but nothing waiting: nothing is held", {true, true}, {true, true}, false, kNow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CChangePause pause;
    EXPECT_EQ(pause.Look(c.options, c.machine, c.waiting), c.step);
    EXPECT_EQ(pause.Holding(), c.step != kNow);
    EXPECT_EQ(pause.LookingAgain(), c.step == kLook);
  }
}

TEST(ChangePause, AHeldChangeIsMadeAtTheFirstLookThatFindsTheReasonGone) {
  const struct {
    const char* what;
    MachineState during, after;
  } cases[] = {
      {"the mains come back", {true, false}, {false, false}},
      {"the full-screen program ends", {false, true}, {false, false}},
      {"the full-screen program ends, the battery stays: held for the battery", {true, true}, {true, false}},
  };
  const PauseOptions both{true, true};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CChangePause pause;
    ASSERT_NE(pause.Look(both, c.during, true), PauseStep::kChangeNow);
    ASSERT_NE(pause.Look(both, c.during, true), PauseStep::kChangeNow);  // looked at again, still held
    const PauseStep step = pause.Look(both, c.after, true);
    const bool stillOnBattery = c.after.onBattery;
    EXPECT_EQ(step, stillOnBattery ? PauseStep::kHold : PauseStep::kChangeNow);
    EXPECT_EQ(pause.Holding(), stillOnBattery);
    EXPECT_FALSE(pause.LookingAgain());
  }
}

constexpr const char kSettings[] = "C:\\zel\\root_zel_set.dat";
constexpr const char kLoopFile[] = "C:\\zel\\root_zel_Loop.dat";

std::string LoopFile(std::int32_t interval, const std::vector<std::string>& pictures) {
  CFileWriter writer(LineEnds::kText);
  for (std::int32_t value : {0, 0, interval, static_cast<std::int32_t>(pictures.size())}) writer.WriteInt32(value);
  for (const std::string& picture : pictures) writer.Write(picture + "\n");
  return writer.Bytes();
}

// The changer's tick as its main window makes it: the gate says whether anything is due (opening
// no file), the pause looks, and only then are the files read and the picture worked out.
struct PausedChanger {
  explicit PausedChanger(CFakeSystem& system) : system(system), settings(system), selector(system), gate(system) {
    CZelData saved(system);
    saved.m_tStamp = 1;
    saved.m_nMode = kLoop;
    saved.SetBaseWallpaper("C:\\zel\\base.bmp");
    system.WriteFile(kSettings, saved.SerializedBytes());
    system.WriteFile(kLoopFile, LoopFile(10, {"l1.bmp", "l2.bmp", "l3.bmp", "l4.bmp", "l5.bmp"}));
    gate.WatchFoldersOf({settings.GetSetPath(), GetFullPath(system, kSettingsFileName),
                         GetFullPath(system, GetUserFileName(system, ScheduleBaseName(kDaily)))});
    settings.LoadSettings();
  }
  void Tick() {
    const int before = system.fileOpens;
    installed = false;
    gate.BeginTick(settings);
    if (gate.Due(settings, loop) && pause.Look(options, machine, true) == PauseStep::kChangeNow) {
      const TickDecision decision = gate.Decide(settings, selector, shown, [] { return std::size_t{1}; }, loop);
      if (decision.install) {
        shown = decision.pictures;
        installed = true;
      }
    }
    opens = system.fileOpens - before;
  }
  std::string Shown() const { return shown.empty() ? std::string() : shown.front(); }

  CFakeSystem& system;
  CZelData settings;
  CWallpaperSelector selector;
  CTickGate gate;
  CChangePause pause;
  PauseOptions options{true, true};
  MachineState machine;
  LoopState loop;
  std::vector<std::string> shown;
  bool installed = false;
  int opens = 0;
};

TEST(ChangePause, LoopPicksThatFellDueWhileHeldAreOnePickAndNoFileIsOpenedMeanwhile) {
  const struct {
    const char* what;
    MachineState paused;
  } cases[] = {{"on battery", {true, false}}, {"under a full-screen program", {false, true}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeSystem system;
    PausedChanger changer(system);
    changer.Tick();
    ASSERT_TRUE(changer.installed);
    ASSERT_EQ(changer.Shown(), "C:\\zel\\l1.bmp");

    changer.machine = c.paused;
    // Four intervals go by, looked at every few seconds; the loop list is even edited meanwhile.
    for (int look = 0; look < 15; ++look) {
      system.now += 3;
      if (look == 5) system.WriteFile(kLoopFile, LoopFile(10, {"e1.bmp", "e2.bmp", "e3.bmp", "e4.bmp", "e5.bmp"}));
      changer.Tick();
      EXPECT_FALSE(changer.installed) << look;
      EXPECT_EQ(changer.opens, 0) << look;
      // Nothing is held before the next pick falls due, ten seconds after the first.
      EXPECT_EQ(changer.pause.Holding(), look >= 3) << look;
    }
    EXPECT_EQ(changer.Shown(), "C:\\zel\\l1.bmp");

    // The reason ends: one pick from the list as it is now; the picture shown is gone from it, so
    // the pick is the one that now stands where it stood.
    changer.machine = {};
    changer.Tick();
    EXPECT_TRUE(changer.installed);
    EXPECT_EQ(changer.Shown(), "C:\\zel\\e1.bmp");
    EXPECT_FALSE(changer.pause.Holding());
    // And the next pick comes a whole interval later, not at once.
    for (int second = 1; second < 10; ++second) {
      system.now += 1;
      changer.Tick();
      EXPECT_FALSE(changer.installed) << second;
    }
    system.now += 1;
    changer.Tick();
    EXPECT_EQ(changer.Shown(), "C:\\zel\\e2.bmp");
  }
}

TEST(ChangePause, AReinstallAskedForWhileHeldIsMadeWhenThePauseEnds) {
  CFakeSystem system;
  PausedChanger changer(system);
  changer.Tick();
  ASSERT_TRUE(changer.installed);
  changer.machine = {true, false};
  changer.gate.RequestReinstall();  // a display change, or a cancelled end of the session
  changer.Tick();
  EXPECT_FALSE(changer.installed);
  EXPECT_EQ(changer.opens, 0);
  EXPECT_TRUE(changer.gate.ReinstallPending());
  changer.machine = {};
  changer.Tick();
  EXPECT_TRUE(changer.installed);
  EXPECT_EQ(changer.Shown(), "C:\\zel\\l1.bmp");  // the same picture, installed again
  EXPECT_FALSE(changer.gate.ReinstallPending());
}

}  // namespace
}  // namespace zel
