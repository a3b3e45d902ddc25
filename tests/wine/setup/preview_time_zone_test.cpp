// The schedule preview of the real ZEL_setup.exe turns the chosen local date and time into a
// moment, and moments into local dates and times, by the system's current time zone: a TZ
// variable, which the C runtime follows, changes neither the picture for a moment nor the coming
// changes. The TZ value names a daylight time, for which the C runtime keeps rules of its own: a
// night on which its clock skips an hour (2024-03-10, 02:00 to 03:00) is an ordinary night of the
// system's zone, whose 2 o'clock picture and change the preview must show.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/remote_controls.h"
#include "setup/resource.h"
#include "support/bench.h"
#include "support/editor_fixture.h"

namespace zel {
namespace {

constexpr const char kPreviewCaption[] = "表示予定の確認";
constexpr int kHourModeIndex = 4;  // the change-mode list's index of the hour schedule

SYSTEMTIME Local(int year, int month, int day, int hour, int minute) {
  SYSTEMTIME t = {};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  return t;
}

// Whether the system's zone keeps a local time as it is (no change of its clock skips it).
bool SystemZoneKeeps(const SYSTEMTIME& local) {
  SYSTEMTIME utc, back;
  if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)) return false;
  if (!::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &back)) return false;
  return back.wYear == local.wYear && back.wMonth == local.wMonth && back.wDay == local.wDay &&
         back.wHour == local.wHour && back.wMinute == local.wMinute;
}

class PreviewTimeZone : public bench::CEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CEditorFixture::SetUp());
    std::string lines;
    for (int hour = 0; hour < 24; ++hour) {
      m_scratch.WriteFile(Name(hour), bench::Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
      lines += Pic(hour) + "\r\n";
    }
    WriteUserFile("zel_EveryHour.dat", lines);
    bench::SettingsFile settings;
    settings.mode = 4;
    settings.baseWallpaper = Pic(0);
    settings.workFolder = m_scratch.Path();
    settings.pluginFolder = m_scratch.Path();
    WriteUserFile("zel_set.dat", settings.Bytes());
  }
  void TearDown() override {
    ::SetEnvironmentVariableA("TZ", nullptr);
    if (m_hMain != nullptr && ::IsWindow(m_hMain)) {
      bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
      bench::WaitUntilHidden(m_hMain);
      m_editor.Wait(15000);
    }
  }

  static std::string Name(int hour) { return "h" + std::to_string(hour) + ".bmp"; }
  std::string Pic(int hour) const { return m_scratch / Name(hour); }

  void OpenPreview() {
    bench::ChooseItem(m_hMain, IDC_MODE, kHourModeIndex);
    ASSERT_NO_FATAL_FAILURE(OpenModeDialog());
    bench::Click(::GetDlgItem(m_hMode, IDC_MODE_PREVIEW));
    m_hPreview = bench::WaitForDialog(kPreviewCaption);
    ASSERT_NE(m_hPreview, nullptr) << "the preview did not open";
  }
  void ClosePreview() {
    bench::Click(::GetDlgItem(m_hPreview, IDCANCEL));
    ASSERT_TRUE(bench::WaitUntilHidden(m_hPreview));
    bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
    ASSERT_TRUE(bench::WaitUntilHidden(m_hMode));
  }

  std::string Text(int id) const { return bench::WindowText(::GetDlgItem(m_hPreview, id)); }

  void SetMoment(const SYSTEMTIME& moment) const {
    for (int id : {IDC_PV_DATE, IDC_PV_TIME}) {
      HWND picker = ::GetDlgItem(m_hPreview, id);
      bench::CRemoteBlock block(picker, sizeof moment);
      ASSERT_TRUE(block.IsValid());
      block.Write(&moment, sizeof moment);
      ASSERT_TRUE(::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, block.At())) << id;
    }
  }

  // The times of the coming changes.
  std::vector<std::string> ComingTimes() const {
    HWND list = ::GetDlgItem(m_hPreview, IDC_PV_COMING);
    std::vector<std::string> times;
    for (int row = 0; row < bench::ListRowCount(list); ++row) times.push_back(bench::ListCellText(list, row, 0));
    return times;
  }
  // Waits until the coming changes begin with the times want; what they held last otherwise.
  ::testing::AssertionResult ComingBeginWith(const std::vector<std::string>& want) const {
    std::vector<std::string> times;
    const bool shown = bench::WaitUntil(
        [&] {
          times = ComingTimes();
          return times.size() >= want.size() && std::equal(want.begin(), want.end(), times.begin());
        },
        10000);
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << (times.empty() ? std::string("no rows") : times.front() + ", " + (times.size() > 1 ? times[1] : ""));
  }

  HWND m_hPreview = nullptr;
};

TEST_F(PreviewTimeZone, FollowsTheSystemsZoneAndNotATzVariable) {
  const SYSTEMTIME skipped = Local(2024, 3, 10, 2, 30);
  ASSERT_TRUE(SystemZoneKeeps(skipped)) << "the cases need a system zone whose clock keeps 2024-03-10 02:30";
  // Ten hours away from UTC, with a daylight time by the C runtime's own rules.
  ASSERT_TRUE(::SetEnvironmentVariableA("TZ", "ZZZ+10:00YYY"));
  StartEditor();
  OpenPreview();

  // It opens at the current local time of the system's zone, with that hour's picture.
  SYSTEMTIME before, after;
  ::GetLocalTime(&before);
  EXPECT_TRUE(bench::WaitUntil(
      [&] {
        ::GetLocalTime(&after);
        const std::string shown = Text(IDC_PV_PICTURE);
        return shown == Pic(before.wHour) || shown == Pic(after.wHour);
      },
      10000))
      << "shows " << Text(IDC_PV_PICTURE) << " at " << before.wHour << ":" << before.wMinute;

  SetMoment(skipped);
  EXPECT_TRUE(bench::WaitUntil([&] { return Text(IDC_PV_PICTURE) == Pic(2); }, 10000))
      << "shows " << Text(IDC_PV_PICTURE) << " for 02:30";

  SetMoment(Local(2024, 3, 10, 0, 30));
  EXPECT_TRUE(ComingBeginWith({"03/10 01:00", "03/10 02:00", "03/10 03:00", "03/10 04:00"}));
  ClosePreview();
}

// Moments past 19 January 2038, where 32-bit seconds end, are chosen and answered as any other:
// the hour's picture, and the coming changes across the end of February of 2100, which has no
// leap day.
TEST_F(PreviewTimeZone, TakesMomentsPast2038AndIn2100) {
  StartEditor();
  OpenPreview();
  SetMoment(Local(2038, 1, 19, 10, 30));
  EXPECT_TRUE(bench::WaitUntil([&] { return Text(IDC_PV_PICTURE) == Pic(10); }, 10000))
      << "shows " << Text(IDC_PV_PICTURE) << " for 2038-01-19 10:30";

  SetMoment(Local(2100, 2, 28, 22, 30));
  EXPECT_TRUE(bench::WaitUntil([&] { return Text(IDC_PV_PICTURE) == Pic(22); }, 10000))
      << "shows " << Text(IDC_PV_PICTURE) << " for 2100-02-28 22:30";
  EXPECT_TRUE(ComingBeginWith({"02/28 23:00", "03/01 00:00", "03/01 01:00"}));
  ClosePreview();
}

}  // namespace
}  // namespace zel
