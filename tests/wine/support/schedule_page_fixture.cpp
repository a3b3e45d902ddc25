#include "support/schedule_page_fixture.h"

#include <commctrl.h>

namespace zel::bench {

void SchedulePageFixture::SetUp() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  ASSERT_TRUE(::InitCommonControlsEx(&controls));
  ASSERT_TRUE(folder_.Enter(scratch_.Path()));
  host_ = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | (shown_ ? WS_VISIBLE : 0), 0, 0, 800, 600, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_NE(host_, nullptr);
}

void SchedulePageFixture::TearDown() {
  page_.reset();
  if (host_ != nullptr) ::DestroyWindow(host_);
  folder_.Restore();
}

void SchedulePageFixture::CreatePage(ChangeMode mode) {
  page_ = std::make_unique<CScheduleListDlg>(system_);
  page_->SetMode(mode);
  page_->SetThumbnailSettings(thumbnailSettings_);
  ASSERT_TRUE(page_->Create(host_));
  if (shown_) ::ShowWindow(page_->Handle(), SW_SHOW);
  list_ = page_->List().Handle();
  ASSERT_NE(list_, nullptr);
}

}  // namespace zel::bench
