// The mode dialog's sun page in the real editor: it shows zel_Sun.dat's place and entries and
// writes a file it wrote byte for byte; without a place it asks for one (Wine's geographic data
// has no coordinates) or takes the nation's through the test seam; entries are added with their
// phase, moved and deleted.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/remote_controls.h"
#include "setup/resource.h"
#include "setup/screenshot_pause.h"
#include "support/bench.h"
#include "support/editor_fixture.h"

namespace zel {
namespace {

using bench::kEntryCaption;

// The index goes both to the tab control and to Page, so it has to follow the dialog's tab order.
constexpr int kSunTab = 8;
constexpr const char kConfirmCaption[] = "設定情報更新確認";

class SunPage : public bench::CEditorFixture {
 protected:
  // The environment belongs to the whole test process, so a place left in it would reach the
  // editor of a later test. A null value deletes the variable, and this happens even when an
  // assertion ended the test early.
  void TearDown() override {
    ::SetEnvironmentVariableA("ZEL_TEST_GEO", nullptr);
    CEditorFixture::TearDown();
  }
  // An ASSERT leaves only the function it stands in, so both steps are wrapped to stop here as
  // well when one fails. The click alone does not prove that the page is up, hence the wait for it
  // to be visible.
  void OpenSunPage() {
    ASSERT_NO_FATAL_FAILURE(StartEditor());
    ASSERT_NO_FATAL_FAILURE(OpenModeDialog());
    bench::ClickTab(m_hTabs, kSunTab);
    ASSERT_TRUE(bench::WaitUntil([&] { return ::IsWindowVisible(Page(kSunTab)) != FALSE; }, 10000));
  }
  // Looks the control up afresh each time, so it also holds after a test has started a second
  // editor.
  HWND PageItem(int id) const { return ::GetDlgItem(Page(kSunTab), id); }
  // Returns once the mode dialog is hidden; the tests read zel_Sun.dat only after that.
  void UpdateAndConfirm() {
    bench::Click(::GetDlgItem(m_hMode, IDOK));
    HWND box = bench::WaitForDialog(kConfirmCaption);
    ASSERT_NE(box, nullptr) << "no confirmation";
    bench::Click(::GetDlgItem(box, IDYES));
    ASSERT_TRUE(bench::WaitUntilHidden(m_hMode)) << "the mode dialog stays open";
  }
  void CloseEditor() {
    bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
    EXPECT_TRUE(bench::WaitUntilHidden(m_hMain));
    EXPECT_EQ(m_editor.Wait(15000), 0) << "the editor did not end";
  }
  // phase is the index in the page's phase list: 0 gives dawn, 1 DAY and 3 NIGHT. The picture need
  // not exist. The entry dialog being hidden does not prove that the row is there, so callers wait
  // for the row count.
  void Add(int phase, const std::string& picture) {
    bench::ChooseItem(Page(kSunTab), IDC_SUN_PHASE, phase);
    bench::Click(PageItem(IDC_SUN_ADD));
    HWND entry = bench::WaitForDialog(kEntryCaption);
    ASSERT_NE(entry, nullptr) << "no entry dialog";
    bench::SetWindowText(::GetDlgItem(entry, IDC_WE_NAME), picture);
    bench::Click(::GetDlgItem(entry, IDOK));
    ASSERT_TRUE(bench::WaitUntilHidden(entry));
  }
};

TEST_F(SunPage, ShowsTheFileAndWritesItBackByteForByte) {
  const char* const names[] = {"night.bmp", "\x96\xe9\x96\xbe\x82\xaf.bmp" /* 夜明け in the code page */, "day.bmp",
                               "dusk.bmp"};
  const std::uint32_t colours[] = {0x101040, 0xE08040, 0x40A0E0, 0xC05030};
  for (int i = 0; i < 4; ++i) m_scratch.WriteFile(names[i], bench::Bmp24(64, 48, std::vector<std::uint32_t>(64 * 48, colours[i])));
  // London, whose moments read naturally in the bench's zone (UTC) in the screenshot.
  const std::string bytes = "LOCATION 51.5072 -0.1276\r\nNIGHT " + m_scratch / names[0] + "\r\nDAWN " +
                            m_scratch / names[1] + "\r\nDAY " + m_scratch / names[2] + "\r\nDUSK " +
                            m_scratch / names[3] + "\r\n";
  // The text has the form the editor itself writes, with four decimals and CRLF line ends;
  // otherwise the exact comparison at the end could not hold.
  m_scratch.WriteFile(bench::UserFile("zel_Sun.dat"), bytes);
  OpenSunPage();
  EXPECT_EQ(bench::WindowText(PageItem(IDC_SUN_LATITUDE)), "51.5072");
  EXPECT_EQ(bench::WindowText(PageItem(IDC_SUN_LONGITUDE)), "-0.1276");
  HWND list = PageItem(IDC_SUN_LIST);
  ASSERT_EQ(bench::ListRowCount(list), 4);
  EXPECT_EQ(bench::ListCellText(list, 0, 0), "夜");
  EXPECT_EQ(bench::ListCellText(list, 1, 0), "夜明け");
  EXPECT_EQ(bench::ListCellText(list, 1, 1), m_scratch / "夜明け.bmp");
  EXPECT_EQ(bench::ListCellText(list, 3, 0), "夕暮れ");
  const std::string today = bench::WindowText(PageItem(IDC_SUN_TODAY));
  // The times depend on the day the test runs, so only the labels and the space after them are
  // checked. London has a sunrise on every day of the year.
  EXPECT_NE(today.find("夜明け "), std::string::npos) << today;
  EXPECT_NE(today.find("昼 "), std::string::npos) << today;
  bench::SelectListRow(list, 2);
  HWND thumbnail = PageItem(IDC_SUN_THUMBNAIL);
  // The thumbnail's text becomes empty once the picture is shown; until then it holds a message,
  // which a failure prints.
  EXPECT_TRUE(bench::WaitUntil([&] { return bench::WindowText(thumbnail).empty(); }, 15000))
      << bench::WindowText(thumbnail);
  bench::PauseForScreenshot("sun-page-ja", m_hMode);
  UpdateAndConfirm();
  EXPECT_EQ(UserFileBytes("zel_Sun.dat"), bytes);
  CloseEditor();
}

TEST_F(SunPage, WithoutAPlaceItAsksForOneOrTakesTheNations) {
  OpenSunPage();
  EXPECT_EQ(bench::WindowText(PageItem(IDC_SUN_LATITUDE)), "") << "Wine answers 0/0: no place";
  EXPECT_EQ(bench::WindowText(PageItem(IDC_SUN_TODAY)),
            "場所（緯度と経度）を入力してください。それまでは基本の壁紙を表示します。");
  // A place typed in shows today's moments at once; one out of range asks again.
  bench::SetWindowText(PageItem(IDC_SUN_LATITUDE), "91");
  bench::SetWindowText(PageItem(IDC_SUN_LONGITUDE), "10");
  // rfind with position 0 matches only at the start, so this checks that the prompt is still
  // there: the longitude is valid, but latitude 91 is beyond 90.
  EXPECT_EQ(bench::WindowText(PageItem(IDC_SUN_TODAY)).rfind("場所", 0), 0u);
  // Only the latitude is replaced; the longitude 10 stays. So far north the sun does not rise or
  // set on many days, so the check asks only that the prompt goes, not for particular moments.
  bench::SetWindowText(PageItem(IDC_SUN_LATITUDE), "78.2232");
  EXPECT_TRUE(bench::WaitUntil([&] { return bench::WindowText(PageItem(IDC_SUN_TODAY)).rfind("場所", 0) != 0; }, 5000));
  bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
  ASSERT_TRUE(bench::WaitUntilHidden(m_hMode));
  CloseEditor();
  ASSERT_TRUE(bench::WaitForNoEditor());

  ::SetEnvironmentVariableA("ZEL_TEST_GEO", "36 138");
  // A process gets its copy of the environment when it is created, so the variable has to be set
  // before this start.
  OpenSunPage();
  EXPECT_EQ(bench::WindowText(PageItem(IDC_SUN_LATITUDE)), "36.0000");
  EXPECT_EQ(bench::WindowText(PageItem(IDC_SUN_LONGITUDE)), "138.0000");
  UpdateAndConfirm();
  EXPECT_EQ(UserFileBytes("zel_Sun.dat"), "LOCATION 36.0000 138.0000\r\n");
  CloseEditor();
}

TEST_F(SunPage, EntriesAreAddedWithTheirPhaseMovedAndDeleted) {
  m_scratch.WriteFile(bench::UserFile("zel_Sun.dat"), "LOCATION -33.9000 18.4200\r\n");
  OpenSunPage();
  HWND list = PageItem(IDC_SUN_LIST);
  Add(3, "C:\\n.bmp");  // night
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::ListRowCount(list) == 1; }, 5000));
  bench::SelectListRow(list, -1);
  Add(0, "C:\\a.bmp");  // dawn, before the selected night
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::ListRowCount(list) == 2; }, 5000));
  EXPECT_EQ(bench::ListCellText(list, 0, 0), "夜明け");
  bench::SelectListRow(list, 1);
  bench::Click(PageItem(IDC_SUN_MOVE_UP));
  // A move leaves the row count at 2, so the wait looks at the picture in row 0 instead.
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::ListCellText(list, 0, 1) == "C:\\n.bmp"; }, 5000));
  // The night entry is still selected after its move to row 0, and a new entry goes in before the
  // selected one: the rows become day, night, dawn.
  Add(1, "C:\\d.bmp");
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::ListRowCount(list) == 3; }, 5000));
  // Row 2 is now the dawn entry; deleting it leaves day and night, in the order the file must
  // show.
  bench::SelectListRow(list, 2);
  bench::Click(PageItem(IDC_SUN_DELETE));
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::ListRowCount(list) == 2; }, 5000));
  UpdateAndConfirm();
  EXPECT_EQ(UserFileBytes("zel_Sun.dat"), "LOCATION -33.9000 18.4200\r\nDAY C:\\d.bmp\r\nNIGHT C:\\n.bmp\r\n");
  CloseEditor();
}

}  // namespace
}  // namespace zel
