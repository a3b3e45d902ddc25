/*
 * Checks how the loop position is handed to a later changer: lowered by one, written as four
 * bytes, lowest first, to a per-user file, and read back with a common file as fallback.
 */
#include "schedule/loop_position.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

const char kUserFile[] = "C:\\zel\\root_zel_cp.dat";

TEST(LoopPosition, HandOverValueLandsTheSuccessorOnTheEntryShownLast) {
  EXPECT_EQ(HandOverValue(4), 3);
  EXPECT_EQ(HandOverValue(0), -1);
  EXPECT_EQ(HandOverValue(-1), -1);
}

// Text form turns each 0x0A byte into 0x0D 0x0A, so 0x0A0A0A0B, lowered to 0x0A0A0A0A, fills eight
// bytes, and reading has to undo this.
TEST(LoopPosition, FileHoldsTheValueInTextForm) {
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
    EXPECT_EQ(ReadCurrentPosition(system), HandOverValue(c.loopPosition));
  }
}

TEST(LoopPosition, ReadingFallsBackToTheCommonFileAndRejectsShortOnes) {
  CFakeSystem system;
  EXPECT_EQ(ReadCurrentPosition(system), std::nullopt);
  system.WriteFile("C:\\zel\\zel_cp.dat", std::string("\x05\x00\x00\x00", 4));
  EXPECT_EQ(ReadCurrentPosition(system), 5);
  // The common file still holds 5 here, so the empty result shows that a per-user file cut short
  // ends the search instead of falling back.
  system.WriteFile(kUserFile, std::string("\x07\x00", 2));
  EXPECT_EQ(ReadCurrentPosition(system), std::nullopt);  // the per-user file opens, but holds too little
  system.WriteFile(kUserFile, std::string("\x07\x00\x00\x00", 4));
  EXPECT_EQ(ReadCurrentPosition(system), 7);
}

}  // namespace
}  // namespace zel
