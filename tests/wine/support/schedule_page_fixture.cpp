/*
 * Runs the page inside the test process: SetUp prepares the controls, current folder and host, and
 * CreatePage can then build the page on it.
 */
#include "support/schedule_page_fixture.h"

#include <commctrl.h>

namespace zel::bench {

void CSchedulePageFixture::SetUp() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  ASSERT_TRUE(::InitCommonControlsEx(&controls));
  ASSERT_TRUE(m_folder.Enter(m_scratch.Path()));
  m_hHost = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | (m_bShown ? WS_VISIBLE : 0), 0, 0, 800, 600, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(m_hHost, nullptr);
}

void CSchedulePageFixture::TearDown() {
  // Destroying the host first would take the page's window away under its living object.
  m_page.reset();
  // TearDown runs after a failed SetUp too, when there may be no host.
  if (m_hHost != nullptr) ::DestroyWindow(m_hHost);
  m_folder.Restore();
}

void CSchedulePageFixture::CreatePage(ChangeMode mode) {
  m_page = std::make_unique<CScheduleListDlg>(m_system);
  m_page->SetMode(mode);
  m_page->SetThumbnailSettings(m_thumbnailSettings);
  ASSERT_TRUE(m_page->Create(m_hHost));
  if (m_bShown) ::ShowWindow(m_page->Handle(), SW_SHOW);
  m_hList = m_page->List().Handle();
  ASSERT_NE(m_hList, nullptr);
}

}  // namespace zel::bench
