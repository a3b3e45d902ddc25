// The editor's spin control in this process: its set-up and its arrows.
#include "setup/buddy_spin.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "setup/control_host.h"
#include "setup/dialog_driver.h"
#include "support/bench.h"

namespace zel {
namespace {

using BuddySpin = bench::CControlHost;
using bench::kSpinId;

TEST_F(BuddySpin, SetUpGivesRangePositionAndBuddyText) {
  CBuddySpin spin;
  ASSERT_TRUE(spin.Attach(m_hHost, kSpinId));
  spin.SetUp(200, 9999, 1500, m_hField, 10);
  EXPECT_EQ(bench::WindowText(m_hField), "1500");  // no thousands separator
  EXPECT_EQ(spin.GetPos(), 1500);
  EXPECT_EQ(::SendMessageA(m_hSpin, UDM_GETRANGE, 0, 0), MAKELONG(9999, 200));
  EXPECT_EQ(::SendMessageA(m_hSpin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(m_hField));
  EXPECT_EQ(::SendMessageA(m_hSpin, UDM_GETBASE, 0, 0), 10);

  // A value from the file outside the range is shown as it is.
  spin.SetUp(200, 9999, 50, m_hField, 10);
  EXPECT_EQ(bench::WindowText(m_hField), "50");

  // The spin's arrows move the value within the range and write it into the buddy.
  spin.SetUp(1, 100, 100, m_hField, 10);
  ::SendMessageA(m_hSpin, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(spin.GetPos(), 100);
  ::SendMessageA(m_hSpin, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(spin.GetPos(), 99);
  EXPECT_EQ(bench::WindowText(m_hField), "99");
}

}  // namespace
}  // namespace zel
