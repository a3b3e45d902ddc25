/*
 * Looks up each position from 0 to 14, then -1, 15, 1000000 and INT32_MIN, which must all give the
 * row of position 2, and compares the results member by member.
 */
#include "picture/display_position.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

TEST(DisplayPosition, TableRowsAndTheDefaultForOutOfRange) {
  struct Case {
    std::int32_t position;
    // Rows written with four values leave placement at its default, which is compared too.
    DisplayRow row;
  } cases[] = {
      {0, {0, 0, 0, 0}}, {1, {0, 0, 0, 1}}, {2, {0, 0, 2, 0}}, {3, {1, 0, 0, 0}},  {4, {1, 0, 0, 1}},
      {5, {1, 0, 2, 0}}, {6, {1, 1, 0, 0}}, {7, {1, 1, 0, 1}}, {8, {1, 1, 2, 0}},
      {9, {0, 0, 10, 0, Placement::kFill}},  {10, {0, 0, 6, 0, Placement::kFit}},
      {11, {1, 0, 10, 0, Placement::kFill}}, {12, {1, 0, 6, 0, Placement::kFit}},
      {13, {1, 1, 10, 0, Placement::kFill}}, {14, {1, 1, 6, 0, Placement::kFit}},
      {-1, {0, 0, 2, 0}}, {15, {0, 0, 2, 0}}, {1000000, {0, 0, 2, 0}}, {INT32_MIN, {0, 0, 2, 0}},
  };
  for (const Case& c : cases) {
    const DisplayRow row = DisplayRowFor(c.position);
    // The position is printed because a failed EXPECT does not stop the loop.
    EXPECT_EQ(row.doubling, c.row.doubling) << c.position;
    EXPECT_EQ(row.mirrorFirst, c.row.mirrorFirst) << c.position;
    EXPECT_EQ(row.style, c.row.style) << c.position;
    EXPECT_EQ(row.tile, c.row.tile) << c.position;
    EXPECT_EQ(row.placement, c.row.placement) << c.position;
  }
}

}  // namespace
}  // namespace zel
