// The window-free name order against the system's own (StrCmpLogicalW) on the table of names.
#include "schedule/name_order.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "native/schedule/name_order_table.h"

namespace zel {
namespace {

TEST(NameOrder, TheSystemsOrderAgreesWithTheOwnOnTheTable) {
  const std::vector<std::string> names(std::begin(testing::kNamesInExplorerOrder),
                                       std::end(testing::kNamesInExplorerOrder));
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = 0; j < names.size(); ++j) {
      EXPECT_EQ(SystemCompareNames(names[i], names[j]), CompareNames(names[i], names[j]))
          << names[i] << " / " << names[j];
    }
  }
}

}  // namespace
}  // namespace zel
