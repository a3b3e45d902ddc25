#include "schedule/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "schedule/name_order_table.h"

namespace zel {
namespace {

TEST(NameOrder, EveryPairOfTheTableComparesAsExplorerListsIt) {
  const std::vector<std::string> names(std::begin(testing::kNamesInExplorerOrder),
                                       std::end(testing::kNamesInExplorerOrder));
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = 0; j < names.size(); ++j) {
      const int expected = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(CompareNames(names[i], names[j]), expected) << names[i] << " / " << names[j];
    }
  }
  std::vector<std::string> shuffled = names;
  std::mt19937 generator(7);
  for (int round = 0; round < 20; ++round) {
    std::shuffle(shuffled.begin(), shuffled.end(), generator);
    std::sort(shuffled.begin(), shuffled.end(), NameBefore);
    EXPECT_EQ(shuffled, names);
  }
}

TEST(NameOrder, NumbersCaseAndTwoByteCharactersTellApart) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"IMG.BMP", "img.bmp", 0},                         // case ignored
      {"p007.bmp", "p7.bmp", 0},                         // leading zeros aside
      {"p99999999999999999999.bmp", "p100000000000000000000.bmp", -1},  // no overflow
      {"p2", "p2a", -1},                                 // a name that is the other's start first
      {"表2.bmp", "表10.bmp", -1},                        // 表 ends in 0x5C: no backslash, digits after it
      {"ア", "あ", 1},                                   // hiragana before katakana
      {"か", "が", -1},                                  // plain before voiced
      {"が", "き", -1},                                  // voiced before the next sound
      {"ぁ", "あ", -1},                                  // small before large
      {"がか", "かき", -1},                              // the sounds decide before the voicing
      {"アサ", "あさ", 1},                               // the kana type only where all else is equal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareNames(c.a, c.b), c.expected) << c.a << " / " << c.b;
    EXPECT_EQ(CompareNames(c.b, c.a), -c.expected) << c.b << " / " << c.a;
  }
  // Names that sort alike are ordered by their bytes, so a listing never follows the disk's order.
  EXPECT_TRUE(NameBefore("IMG.bmp", "img.bmp"));
  EXPECT_FALSE(NameBefore("img.bmp", "IMG.bmp"));
}

}  // namespace
}  // namespace zel
