// The window the tests of the editor's controls attach them to, in this process.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

namespace zel::bench {

constexpr int kFieldId = 100;
constexpr int kSpinId = 101;

// A hidden window holding one edit field and one up-down control, as a dialog would.
class CControlHost : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_UPDOWN_CLASS};
    ASSERT_TRUE(::InitCommonControlsEx(&controls));
    m_hHost = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(m_hHost, nullptr);
    m_hField = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 10, 10, 200, 20, m_hHost,
                               reinterpret_cast<HMENU>(kFieldId), nullptr, nullptr);
    m_hSpin = ::CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                              220, 10, 16, 20, m_hHost, reinterpret_cast<HMENU>(kSpinId), nullptr, nullptr);
    ASSERT_NE(m_hField, nullptr);
    ASSERT_NE(m_hSpin, nullptr);
  }
  void TearDown() override { ::DestroyWindow(m_hHost); }

  HWND m_hHost = nullptr;
  HWND m_hField = nullptr;
  HWND m_hSpin = nullptr;
};

}  // namespace zel::bench
