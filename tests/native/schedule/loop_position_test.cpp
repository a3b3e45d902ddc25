/*
 * Checks when a loop pick falls due and how the loop position passes from one changer to the next
 * through a small file. The timing rule is tested on plain values alone: a loop state, the current
 * second and an interval. The position goes through HandOverValue, is written to an in-memory
 * system and is read back from there. Each file test builds its own CFakeSystem, so no stored
 * position leaks from one test to another.
 */
#include "schedule/loop_position.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

const char kUserFile[] = "C:\\zel\\root_zel_cp.dat";

// The one rule of a due loop pick: none made yet, the interval run out, or the last pick lying
// after now (the clock went back); between those, not yet. Moments on both sides of 2^31 s
// (2038-01-19 03:14:08 UTC) count as any other.
TEST(LoopPickDue, NoPickYetTheIntervalRunOutOrTheClockSetBackPastTheLastPick) {
  constexpr std::int64_t k2038 = std::int64_t{1} << 31;
  constexpr std::int64_t kPick = 1714892700;  // 2024-05-05 07:05:00 UTC
  // The position stays at 2 for every state built here, so differing results come from the times
  // and intervals alone.
  auto last = [](std::int64_t when) {
    LoopState loop;
    loop.lastLoopChange = when;
    loop.loopPosition = 2;
    return loop;
  };
  // The end of the interval is inclusive: with 3600, second 3599 is too early and 3600 is due.
  // With the longest interval, pick plus interval passes 2^31, so that sum needs 64 bits.
  const struct {
    const char* name;
    LoopState loop;
    std::int64_t now;
    std::int64_t interval;
    bool due;
  } cases[] = {
      {"no pick yet", LoopState(), kPick, 3600, true},
      {"not yet due: a second before the interval ends", last(kPick), kPick + 3599, 3600, false},
      {"not yet due: the moment of the pick itself", last(kPick), kPick, 3600, false},
      {"the interval has run out", last(kPick), kPick + 3600, 3600, true},
      {"long overdue", last(kPick), kPick + 86400 * 400LL, 3600, true},
      {"the clock set back a second past the pick", last(kPick), kPick - 1, 3600, true},
      {"the clock set back an hour", last(kPick), kPick - 3600, 86400, true},
      {"the clock set back a year", last(kPick), kPick - 366 * 86400LL, 86400, true},
      {"an interval under a second: every call", last(kPick), kPick, 0, true},
      {"a negative interval: every call", last(kPick), kPick, -5, true},
      {"the longest stored interval, not yet", last(kPick), kPick + 1000, 2147483647, false},
      {"picked before 2^31 s, not yet due after it", last(k2038 - 10), k2038 + 49, 60, false},
      {"picked before 2^31 s, due after it", last(k2038 - 10), k2038 + 50, 60, true},
      {"in 2100, not yet", last(4107542400), 4107542400 + 59, 60, false},
      {"in 2100, due", last(4107542400), 4107542400 + 60, 60, true},
      {"in 2100, the clock set back", last(4107542400), 4107542400 - 3600, 86400, true},
  };
  for (const auto& c : cases) EXPECT_EQ(LoopPickDue(c.loop, c.now, c.interval), c.due) << c.name;
}

// The successor moves on by one before it shows anything, so 4 is handed over as 3. Entry 0 gives
// -1, and "none" stays -1 instead of sinking to -2.
TEST(LoopPosition, HandOverValueLandsTheSuccessorOnTheEntryShownLast) {
  EXPECT_EQ(HandOverValue(4), 3);
  EXPECT_EQ(HandOverValue(0), -1);
  EXPECT_EQ(HandOverValue(-1), -1);
}

TEST(LoopPosition, FileHoldsTheValueInTextForm) {
  // Values are four little-endian bytes with 0x0D put before each 0x0A, so 11 is stored as 10 and
  // takes five bytes. The explicit lengths keep the zero bytes in the strings.
  struct Case {
    std::int32_t loopPosition;
    std::string disk;
  } cases[] = {
      {4, std::string("\x03\x00\x00\x00", 4)},
      {-1, std::string("\xff\xff\xff\xff", 4)},
      {11, std::string("\x0d\x0a\x00\x00\x00", 5)},           // 10 = 0x0A
      {0x0A0A0A0B, std::string("\x0d\x0a\x0d\x0a\x0d\x0a\x0d\x0a", 8)},
      {27, std::string("\x1a\x00\x00\x00", 4)},               // 26 = 0x1A stays data
  };
  for (const Case& c : cases) {
    CFakeSystem system;
    ASSERT_TRUE(WriteCurrentPosition(system, c.loopPosition));
    EXPECT_EQ(system.ReadFile(kUserFile), c.disk) << c.loopPosition;
    // Reading returns the handed-over value as stored, without adding the one back.
    EXPECT_EQ(ReadCurrentPosition(system), HandOverValue(c.loopPosition));
  }
}

TEST(LoopPosition, ReadingFallsBackToTheCommonFileAndRejectsShortOnes) {
  CFakeSystem system;
  EXPECT_EQ(ReadCurrentPosition(system), std::nullopt);
  system.WriteFile("C:\\zel\\zel_cp.dat", std::string("\x05\x00\x00\x00", 4));
  EXPECT_EQ(ReadCurrentPosition(system), 5);
  // The common file still holds 5 here, so a short per-user file ends the search instead of
  // falling back.
  system.WriteFile(kUserFile, std::string("\x07\x00", 2));
  EXPECT_EQ(ReadCurrentPosition(system), std::nullopt);  // the per-user file opens, but holds too little
  system.WriteFile(kUserFile, std::string("\x07\x00\x00\x00", 4));
  EXPECT_EQ(ReadCurrentPosition(system), 7);
}

}  // namespace
}  // namespace zel
