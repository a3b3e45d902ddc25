// The schedule editor of the real ZEL_setup.exe as a user meets it: the program runs in a scratch
// installation folder, its mode dialog is opened through 詳細 and driven from here, and the
// schedule files it writes are checked byte for byte (and, once, by the changer that reads them).
#include "win/windows_api.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <cstdio>

#include "changer/main_frame.h"
#include "setup/dialog_driver.h"
#include "setup/remote_controls.h"
#include "setup/resource.h"
#include "setup/screenshot_pause.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "support/changer_process.h"
#include "support/editor_fixture.h"
#include "win/named_objects.h"

namespace zel {
namespace {

using bench::kEntryCaption;
constexpr const char kIntervalCaption[] = "更新間隔設定";
constexpr const char kConfirmCaption[] = "設定情報更新確認";

// The seven buttons of a list page, in the order EnabledButtons writes them.
constexpr int kPageButtons[] = {IDC_SL_ADD,     IDC_SL_EDIT,      IDC_SL_DELETE,  IDC_SL_DELETE_ALL,
                                IDC_SL_MOVE_UP, IDC_SL_MOVE_DOWN, IDC_SL_INTERVAL};

using bench::LoopFile;
using bench::OnDisk;

std::string Flags(std::initializer_list<std::int32_t> flags) {
  std::string bytes;
  for (std::int32_t flag : flags) bytes += bench::Int32Bytes(flag);
  return bytes;
}

using bench::MessageButtons;
using bench::MessageTexts;

class ModeDialog : public bench::CEditorFixture {
 protected:
  // Starts the editor unless it runs, presses 詳細 and waits for the mode dialog.
  void OpenModeDialog() {
    if (m_editor.IsValid() && m_editor.IsRunning()) {
      ASSERT_NE(m_hMain, nullptr);
    } else {
      ASSERT_NO_FATAL_FAILURE(StartEditor());
    }
    ASSERT_NO_FATAL_FAILURE(CEditorFixture::OpenModeDialog());
    EXPECT_EQ(::GetWindow(m_hMode, GW_OWNER), m_hMain);
    ASSERT_EQ(Pages().size(), 9u);
  }

  // 更新, answered with Yes: the mode dialog closes.
  void UpdateAndConfirm() {
    bench::Click(::GetDlgItem(m_hMode, IDOK));
    HWND box = bench::WaitForDialog(kConfirmCaption);
    ASSERT_NE(box, nullptr) << "no confirmation";
    bench::Click(::GetDlgItem(box, IDYES));
    ASSERT_TRUE(bench::WaitUntilHidden(m_hMode)) << "the mode dialog stays open";
  }
  void CancelModeDialog() {
    bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
    ASSERT_TRUE(bench::WaitUntilHidden(m_hMode)) << "the mode dialog stays open";
  }
  // 取り消し in the main settings dialog: the editor ends.
  void CloseEditor() {
    bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
    EXPECT_TRUE(bench::WaitUntilHidden(m_hMain));
    EXPECT_EQ(m_editor.Wait(15000), 0) << "the editor did not end";
  }

  std::vector<HWND> Pages() const { return bench::ModePages(m_hTabs); }
  HWND List(int tab) const { return ::GetDlgItem(Page(tab), IDC_SL_LIST); }
  HWND PageItem(int tab, int id) const { return ::GetDlgItem(Page(tab), id); }
  void ClickPage(int tab, int id) const { bench::Click(PageItem(tab, id)); }

  // Clicks a tab and waits until its page is the one shown.
  void ShowTab(int tab) const {
    bench::ClickTab(m_hTabs, tab);
    ASSERT_TRUE(bench::WaitUntil([&] { return ::IsWindowVisible(Page(tab)) != FALSE; }, 10000)) << "tab " << tab;
  }

  // "1" for every enabled button of a page, "0" for a disabled one, in kPageButtons order.
  std::string EnabledButtons(int tab) const {
    std::string states;
    for (int id : kPageButtons) states += ::IsWindowEnabled(PageItem(tab, id)) ? '1' : '0';
    return states;
  }
  ::testing::AssertionResult WaitForButtons(int tab, const std::string& states) const {
    if (bench::WaitUntil([&] { return EnabledButtons(tab) == states; }, 10000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the buttons are " << EnabledButtons(tab);
  }

  std::vector<std::string> Pictures(int tab) const { return bench::ListColumnTexts(List(tab)); }
  ::testing::AssertionResult WaitForPictures(int tab, const std::vector<std::string>& pictures) const {
    if (bench::WaitUntil([&] { return Pictures(tab) == pictures; }, 10000)) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "the page shows";
    for (const std::string& picture : Pictures(tab)) failure << " [" << picture << "]";
    return failure;
  }

  // The entry dialog of a click on 追加 or 編集.
  HWND WaitForEntry() const { return bench::WaitForDialog(kEntryCaption); }
  // Types a picture into the entry dialog and confirms it; 基本の壁紙を使う is unchecked first
  // when it is checked, as a user has to.
  void EnterPicture(HWND entry, const std::string& picture) const {
    HWND useBase = ::GetDlgItem(entry, IDC_WE_USE_BASE);
    if (::SendMessageW(useBase, BM_GETCHECK, 0, 0) == BST_CHECKED) {
      bench::Click(useBase);
      ASSERT_TRUE(
          bench::WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(entry, IDC_WE_NAME)) != FALSE; }, 10000));
    }
    bench::SetWindowText(::GetDlgItem(entry, IDC_WE_NAME), picture);
    bench::Click(::GetDlgItem(entry, IDOK));
    ASSERT_TRUE(bench::WaitUntilHidden(entry)) << "the entry dialog stays open";
  }
  // 追加 on the loop page with a picture typed in.
  void AddPicture(const std::string& picture) const {
    ClickPage(kLoopTab, IDC_SL_ADD);
    HWND entry = WaitForEntry();
    ASSERT_NE(entry, nullptr) << "no entry dialog";
    EnterPicture(entry, picture);
  }

  // Answers a message box with its OK button after checking its text and caption.
  void ExpectMessage(const char* caption, const std::string& text) const {
    HWND box = bench::WaitForDialog(caption);
    ASSERT_NE(box, nullptr) << "no message box " << caption << " with " << text;
    const std::vector<std::string> texts = MessageTexts(box);
    EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << "expected " << text;
    EXPECT_EQ(MessageButtons(box), std::vector<int>{IDOK});
    bench::Click(::GetDlgItem(box, IDOK));
    ASSERT_TRUE(bench::WaitUntilHidden(box));
  }
};

TEST_F(ModeDialog, NineTabsWithTheirPagesColumnsAndRows) {
  OpenModeDialog();
  EXPECT_EQ(bench::WindowText(::GetDlgItem(m_hMode, IDOK)), "更新");
  EXPECT_EQ(bench::WindowText(::GetDlgItem(m_hMode, IDCANCEL)), "キャンセル");
  EXPECT_EQ(LOWORD(::SendMessageW(m_hMode, DM_GETDEFID, 0, 0)), IDOK);

  const char* const labels[] = {"日めくり（月日指定）", "曜日指定", "月指定", "日指定",
                                "時指定",             "分指定",   "巡回",   "組み合わせ",
                                "日の出・日の入り"};
  ASSERT_EQ(bench::TabCount(m_hTabs), 9);
  for (int tab = 0; tab < 9; ++tab) EXPECT_EQ(bench::TabLabel(m_hTabs, tab), labels[tab]) << tab;

  const struct {
    int tab;
    std::vector<bench::ListColumnInfo> columns;
    int rows;
    std::vector<std::string> firstRow, lastRow;
  } pages[] = {
      {kDailyTab, {{"月", LVCFMT_CENTER, 25}, {"日", LVCFMT_CENTER, 25}, {"壁紙名", LVCFMT_LEFT, 450}}, 366,
       {"01", "01", ""}, {"12", "31", ""}},
      {kWeekdayTab, {{"曜日", LVCFMT_CENTER, 45}, {"壁紙名", LVCFMT_LEFT, 450}}, 7, {"日曜日", ""}, {"土曜日", ""}},
      {kMonthTab, {{"月", LVCFMT_CENTER, 45}, {"壁紙名", LVCFMT_LEFT, 450}}, 12, {" 1", ""}, {"12", ""}},
      {kDayTab, {{"日", LVCFMT_CENTER, 45}, {"壁紙名", LVCFMT_LEFT, 450}}, 31, {" 1", ""}, {"31", ""}},
      {kHourTab, {{"時", LVCFMT_CENTER, 45}, {"壁紙名", LVCFMT_LEFT, 450}}, 24, {" 0", ""}, {"23", ""}},
      {kMinuteTab, {{"分", LVCFMT_CENTER, 45}, {"壁紙名", LVCFMT_LEFT, 450}}, 60, {" 0", ""}, {"59", ""}},
      {kLoopTab, {{"壁紙名", LVCFMT_LEFT, 495}}, 0, {}, {}},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.tab);
    HWND list = List(page.tab);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(bench::ClassName(list), "SysListView32");
    const LONG style = ::GetWindowLongA(list, GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(style & LVS_SINGLESEL);
    EXPECT_TRUE(::GetWindowLongA(list, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_TRUE(::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    ASSERT_EQ(bench::ListColumnCount(list), static_cast<int>(page.columns.size()));
    for (std::size_t c = 0; c < page.columns.size(); ++c) {
      const bench::ListColumnInfo column = bench::ListColumn(list, static_cast<int>(c));
      EXPECT_EQ(column.heading, page.columns[c].heading) << c;
      EXPECT_EQ(column.format, page.columns[c].format) << c;
      if (page.tab == kWeekdayTab && c == 0) {
        // Widened from its 45 pixels to hold "日曜日" and the other labels with the list's margins.
        EXPECT_GE(column.width, page.columns[c].width) << c;
        EXPECT_LE(column.width, 70) << c;
      } else {
        EXPECT_EQ(column.width, page.columns[c].width) << c;
      }
    }
    ASSERT_EQ(bench::ListRowCount(list), page.rows);
    for (std::size_t c = 0; c < page.firstRow.size(); ++c) {
      EXPECT_EQ(bench::ListCellText(list, 0, static_cast<int>(c)), page.firstRow[c]);
      EXPECT_EQ(bench::ListCellText(list, page.rows - 1, static_cast<int>(c)), page.lastRow[c]);
    }
  }
  // 29 February is the 60th day of the leap year the daily page lists.
  EXPECT_EQ(bench::ListCellText(List(kDailyTab), 59, 0), "02");
  EXPECT_EQ(bench::ListCellText(List(kDailyTab), 59, 1), "29");

  // Clicking a tab shows its page and hides the seven others; the pages keep their rows.
  for (int tab : {kLoopTab, kConditionsTab, kMonthTab, kDailyTab}) {
    ShowTab(tab);
    EXPECT_EQ(bench::SelectedTab(m_hTabs), tab);
    for (int other = 0; other < 8; ++other) {
      if (other == tab) continue;
      EXPECT_FALSE(::IsWindowVisible(Page(other))) << tab << " shows " << other;
    }
  }
  EXPECT_EQ(bench::ListRowCount(List(kDailyTab)), 366);
  CancelModeDialog();
  CloseEditor();
}

TEST_F(ModeDialog, OpensOnTheFirstTabWhateverTheChangeMode) {
  for (std::int32_t mode : {7, 3, 6}) {
    SCOPED_TRACE(mode);
    bench::SettingsFile settings;
    settings.mode = mode;
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
    OpenModeDialog();
    EXPECT_EQ(bench::SelectedTab(m_hTabs), kDailyTab);
    EXPECT_TRUE(::IsWindowVisible(Page(kDailyTab)));
    for (int other = 1; other < 8; ++other) EXPECT_FALSE(::IsWindowVisible(Page(other))) << other;
    // A second opening starts on the first tab again, whichever tab the first one ended on.
    ShowTab(kLoopTab);
    CancelModeDialog();
    OpenModeDialog();
    EXPECT_EQ(bench::SelectedTab(m_hTabs), kDailyTab);
    EXPECT_TRUE(::IsWindowVisible(Page(kDailyTab)));
    CancelModeDialog();
    CloseEditor();
    ASSERT_TRUE(bench::WaitForNoEditor());
  }
}

TEST_F(ModeDialog, UpdateWithYesWritesEveryScheduleEvenUnvisited) {
  OpenModeDialog();
  UpdateAndConfirm();
  EXPECT_TRUE(::IsWindowVisible(m_hMain));
  EXPECT_EQ(bench::WindowText(::GetDlgItem(m_hMain, IDC_MODE)), "日めくり（月日指定）");  // the main dialog is untouched

  std::string daily;
  const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= days[month - 1]; ++day) {
      char key[8];
      std::snprintf(key, sizeof key, "%02d%02d\r\n", month, day);
      daily += key;
    }
  }
  const auto emptyLines = [](int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += "\r\n";
    return lines;
  };
  EXPECT_EQ(UserFileBytes("zel_Daily.dat"), daily);
  EXPECT_EQ(UserFileBytes("zel_DayByDay.dat"), emptyLines(31));
  EXPECT_EQ(UserFileBytes("zel_DayOfTheWeek.dat"), emptyLines(7));
  EXPECT_EQ(UserFileBytes("zel_EveryMon.dat"), emptyLines(12));
  EXPECT_EQ(UserFileBytes("zel_EveryHour.dat"), emptyLines(24));
  EXPECT_EQ(UserFileBytes("zel_EveryMin.dat"), emptyLines(60));
  EXPECT_EQ(UserFileBytes("zel_Loop.dat"), LoopFile({}));
  EXPECT_EQ(UserFileBytes("zel_Combination.dat"), Flags({1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(UserFileBytes("zel_Sun.dat"), "") << "Wine gives no coordinates: no place, no entries";

  // Saved again without changes, every file keeps its bytes.
  const char* const files[] = {"zel_Daily.dat",     "zel_DayByDay.dat", "zel_DayOfTheWeek.dat",
                               "zel_EveryMon.dat",  "zel_EveryHour.dat", "zel_EveryMin.dat",
                               "zel_Loop.dat",      "zel_Combination.dat", "zel_Sun.dat"};
  std::vector<std::string> first;
  for (const char* file : files) first.push_back(UserFileBytes(file));
  OpenModeDialog();
  UpdateAndConfirm();
  for (std::size_t i = 0; i < std::size(files); ++i) EXPECT_EQ(UserFileBytes(files[i]), first[i]) << files[i];
  CloseEditor();
}

TEST_F(ModeDialog, NoInTheConfirmationKeepsTheEditsAndCancelThenWritesNothing) {
  WriteUserFile("zel_EveryMon.dat", OnDisk("C:\\jan.bmp\n"));
  OpenModeDialog();
  ShowTab(kMonthTab);
  bench::SelectListRow(List(kMonthTab), 1);
  ClickPage(kMonthTab, IDC_SL_EDIT);
  HWND entry = WaitForEntry();
  ASSERT_NE(entry, nullptr);
  EnterPicture(entry, "C:\\feb.bmp");
  std::vector<std::string> edited(12);
  edited[0] = "C:\\jan.bmp";
  edited[1] = "C:\\feb.bmp";
  ASSERT_TRUE(WaitForPictures(kMonthTab, edited));

  bench::Click(::GetDlgItem(m_hMode, IDOK));
  HWND box = bench::WaitForDialog(kConfirmCaption);
  ASSERT_NE(box, nullptr) << "no confirmation";
  const std::vector<std::string> texts = MessageTexts(box);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "設定情報を反映します。よろしいですか？"), texts.end());
  EXPECT_EQ(MessageButtons(box), (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(::GetWindow(box, GW_OWNER), m_hMode);
  bench::Click(::GetDlgItem(box, IDNO));
  ASSERT_TRUE(bench::WaitUntilHidden(box));
  EXPECT_TRUE(::IsWindowVisible(m_hMode));
  EXPECT_EQ(Pictures(kMonthTab), edited);
  EXPECT_EQ(bench::SelectedTab(m_hTabs), kMonthTab);

  CancelModeDialog();
  EXPECT_EQ(UserFileBytes("zel_EveryMon.dat"), OnDisk("C:\\jan.bmp\n"));
  for (const char* file : {"zel_Daily.dat", "zel_DayByDay.dat", "zel_DayOfTheWeek.dat", "zel_EveryHour.dat",
                           "zel_EveryMin.dat", "zel_Loop.dat", "zel_Combination.dat"}) {
    EXPECT_FALSE(UserFileExists(file)) << file;
  }
  // The next opening shows the file as stored.
  OpenModeDialog();
  std::vector<std::string> stored(12);
  stored[0] = "C:\\jan.bmp";
  EXPECT_EQ(Pictures(kMonthTab), stored);
  CancelModeDialog();
  CloseEditor();
}

TEST_F(ModeDialog, CalendarPagesEnableOnlyEdit) {
  OpenModeDialog();
  // On 日指定 with no row selected, 編集 is enabled and says so.
  ShowTab(kDayTab);
  ASSERT_EQ(bench::ListSelectionMark(List(kDayTab)), -1);
  EXPECT_EQ(EnabledButtons(kDayTab), "0100000");
  ClickPage(kDayTab, IDC_SL_EDIT);
  ExpectMessage("ZEL_setup", "未選択です");
  EXPECT_TRUE(::IsWindowVisible(m_hMode));
  for (int tab = kDailyTab; tab <= kMinuteTab; ++tab) {
    SCOPED_TRACE(tab);
    ShowTab(tab);
    EXPECT_EQ(EnabledButtons(tab), "0100000");
    bench::SelectListRow(List(tab), 2);
    EXPECT_TRUE(WaitForButtons(tab, "0100000"));
  }
  CancelModeDialog();
  CloseEditor();
}

TEST_F(ModeDialog, EditingCalendarRowsAsksByTheRowAndMayChooseTheBaseWallpaper) {
  WriteUserFile("zel_EveryMon.dat", OnDisk("C:\\jan.bmp\nC:\\feb.bmp\nC:\\壁紙\\春.bmp\n"));
  OpenModeDialog();
  // The prompt names the row by its labels.
  const struct {
    int tab;
    int row;
    const char* prompt;
  } prompts[] = {
      {kDailyTab, 4, "01月05日の壁紙を決定してください。"},
      {kWeekdayTab, 0, "日曜日の壁紙を決定してください。"},
      {kMonthTab, 5, " 6月の壁紙を決定してください。"},
      {kDayTab, 30, "31日の壁紙を決定してください。"},
      {kHourTab, 7, " 7時の壁紙を決定してください。"},
      {kMinuteTab, 59, "59分の壁紙を決定してください。"},
  };
  for (const auto& c : prompts) {
    SCOPED_TRACE(c.prompt);
    ShowTab(c.tab);
    bench::SelectListRow(List(c.tab), c.row);
    ClickPage(c.tab, IDC_SL_EDIT);
    HWND entry = WaitForEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(bench::WindowText(::GetDlgItem(entry, IDC_WE_PROMPT)), c.prompt);
    // An empty picture: the base wallpaper is checked and the name controls are disabled.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(entry, IDC_WE_USE_BASE)));
    EXPECT_EQ(::SendMessageW(::GetDlgItem(entry, IDC_WE_USE_BASE), BM_GETCHECK, 0, 0), BST_CHECKED);
    for (int id : {IDC_WE_PROMPT, IDC_WE_NAME_LABEL, IDC_WE_NAME, IDC_WE_BROWSE})
      EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(entry, id))) << id;
    bench::Click(::GetDlgItem(entry, IDCANCEL));
    ASSERT_TRUE(bench::WaitUntilHidden(entry));
  }

  // A double-click edits the row too; with a picture the name is shown and enabled, and choosing
  // the base wallpaper empties the row although the field still shows the old name.
  ShowTab(kMonthTab);
  bench::SelectListRow(List(kMonthTab), 0);
  bench::DoubleClickListRow(List(kMonthTab), 0);
  HWND entry = WaitForEntry();
  ASSERT_NE(entry, nullptr) << "no entry dialog on double-click";
  HWND useBase = ::GetDlgItem(entry, IDC_WE_USE_BASE);
  EXPECT_EQ(bench::WindowText(::GetDlgItem(entry, IDC_WE_PROMPT)), " 1月の壁紙を決定してください。");
  EXPECT_EQ(bench::WindowText(::GetDlgItem(entry, IDC_WE_NAME)), "C:\\jan.bmp");
  EXPECT_EQ(::SendMessageW(useBase, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  for (int id : {IDC_WE_PROMPT, IDC_WE_NAME_LABEL, IDC_WE_NAME, IDC_WE_BROWSE})
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(entry, id))) << id;
  bench::Click(useBase);
  ASSERT_TRUE(bench::WaitUntil([&] { return !::IsWindowEnabled(::GetDlgItem(entry, IDC_WE_NAME)); }, 10000));
  EXPECT_EQ(bench::WindowText(::GetDlgItem(entry, IDC_WE_NAME)), "C:\\jan.bmp");
  bench::Click(::GetDlgItem(entry, IDOK));
  ASSERT_TRUE(bench::WaitUntilHidden(entry));
  std::vector<std::string> pictures(12);
  pictures[1] = "C:\\feb.bmp";
  pictures[2] = "C:\\壁紙\\春.bmp";
  EXPECT_TRUE(WaitForPictures(kMonthTab, pictures));
  bench::PauseForScreenshot("mode-dialog-calendar", m_hMode);

  UpdateAndConfirm();
  EXPECT_EQ(UserFileBytes("zel_EveryMon.dat"), OnDisk("\nC:\\feb.bmp\nC:\\壁紙\\春.bmp\n\n\n\n\n\n\n\n\n\n"));
  CloseEditor();
}

TEST_F(ModeDialog, LoopPageAddsDeletesAndMovesRows) {
  OpenModeDialog();
  ShowTab(kLoopTab);
  EXPECT_EQ(EnabledButtons(kLoopTab), "1000001");  // no rows: 追加 and 更新間隔設定

  // 追加 without a selection appends; the entry dialog wants a picture.
  ClickPage(kLoopTab, IDC_SL_ADD);
  HWND entry = WaitForEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(bench::WindowText(::GetDlgItem(entry, IDC_WE_PROMPT)), "設定する壁紙を決定してください。");
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(entry, IDC_WE_USE_BASE)));
  EXPECT_EQ(::SendMessageW(::GetDlgItem(entry, IDC_WE_USE_BASE), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(entry, IDC_WE_NAME)));
  EXPECT_TRUE(::GetWindowLongA(entry, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(::GetWindowLongA(::GetDlgItem(entry, IDC_WE_NAME), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  // An empty name is refused and the dialog stays open; cancel adds nothing.
  bench::Click(::GetDlgItem(entry, IDOK));
  HWND refusal = bench::WaitForOwnedDialog(entry);
  ASSERT_NE(refusal, nullptr) << "no message for the empty name";
  const std::vector<std::string> texts = MessageTexts(refusal);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "壁紙名が入力されていません。"), texts.end());
  bench::Click(::GetDlgItem(refusal, IDOK));
  ASSERT_TRUE(bench::WaitUntilHidden(refusal));
  EXPECT_TRUE(::IsWindowVisible(entry));
  bench::Click(::GetDlgItem(entry, IDCANCEL));
  ASSERT_TRUE(bench::WaitUntilHidden(entry));
  EXPECT_EQ(bench::ListRowCount(List(kLoopTab)), 0);

  AddPicture("C:\\c.bmp");
  ASSERT_TRUE(WaitForPictures(kLoopTab, {"C:\\c.bmp"}));
  // The mark goes to the added row, so the next picture goes before it.
  EXPECT_EQ(bench::ListSelectionMark(List(kLoopTab)), 0);
  AddPicture("C:\\b.bmp");
  ASSERT_TRUE(WaitForPictures(kLoopTab, {"C:\\b.bmp", "C:\\c.bmp"}));
  // Without a mark 追加 appends.
  ::SendMessageW(List(kLoopTab), LVM_SETSELECTIONMARK, 0, -1);
  AddPicture("C:\\d.bmp");
  ASSERT_TRUE(WaitForPictures(kLoopTab, {"C:\\b.bmp", "C:\\c.bmp", "C:\\d.bmp"}));
  EXPECT_EQ(bench::ListSelectionMark(List(kLoopTab)), 2);
  bench::SelectListRow(List(kLoopTab), 0);
  AddPicture("C:\\a.bmp");
  bench::SelectListRow(List(kLoopTab), 3);
  ClickPage(kLoopTab, IDC_SL_DELETE);
  ASSERT_TRUE(WaitForPictures(kLoopTab, {"C:\\a.bmp", "C:\\b.bmp", "C:\\c.bmp"}));

  // With row 2 selected 追加 inserts before it.
  bench::SelectListRow(List(kLoopTab), 2);
  AddPicture("C:\\壁紙\\表.bmp");
  ASSERT_TRUE(WaitForPictures(kLoopTab, {"C:\\a.bmp", "C:\\b.bmp", "C:\\壁紙\\表.bmp", "C:\\c.bmp"}));
  EXPECT_EQ(bench::ListSelectionMark(List(kLoopTab)), 2);

  // The buttons follow the selection mark.
  const struct {
    int row;
    const char* states;
  } marks[] = {{0, "1111011"}, {1, "1111111"}, {3, "1111101"}};
  for (const auto& m : marks) {
    bench::SelectListRow(List(kLoopTab), m.row);
    EXPECT_TRUE(WaitForButtons(kLoopTab, m.states)) << m.row << " shows " << EnabledButtons(kLoopTab);
  }

  // 上に移動 on row 3 swaps rows 2 and 3 and keeps row 3 selected; a second press restores.
  ClickPage(kLoopTab, IDC_SL_MOVE_UP);
  ASSERT_TRUE(WaitForPictures(kLoopTab, {"C:\\a.bmp", "C:\\b.bmp", "C:\\c.bmp", "C:\\壁紙\\表.bmp"}));
  EXPECT_EQ(bench::ListSelectionMark(List(kLoopTab)), 3);
  EXPECT_EQ(bench::ListSelectedRow(List(kLoopTab)), 3);
  bench::PauseForScreenshot("mode-dialog-loop", m_hMode);
  ClickPage(kLoopTab, IDC_SL_MOVE_UP);
  ASSERT_TRUE(WaitForPictures(kLoopTab, {"C:\\a.bmp", "C:\\b.bmp", "C:\\壁紙\\表.bmp", "C:\\c.bmp"}));
  // 下に移動 on row 0 swaps rows 0 and 1.
  bench::SelectListRow(List(kLoopTab), 0);
  ClickPage(kLoopTab, IDC_SL_MOVE_DOWN);
  ASSERT_TRUE(WaitForPictures(kLoopTab, {"C:\\b.bmp", "C:\\a.bmp", "C:\\壁紙\\表.bmp", "C:\\c.bmp"}));
  EXPECT_EQ(bench::ListSelectionMark(List(kLoopTab)), 0);

  // 編集 on the loop page wants a picture as well and names no row.
  bench::SelectListRow(List(kLoopTab), 1);
  ClickPage(kLoopTab, IDC_SL_EDIT);
  entry = WaitForEntry();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(bench::WindowText(::GetDlgItem(entry, IDC_WE_PROMPT)), "設定する壁紙を決定してください。");
  EXPECT_EQ(bench::WindowText(::GetDlgItem(entry, IDC_WE_NAME)), "C:\\a.bmp");
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(entry, IDC_WE_USE_BASE)));
  EnterPicture(entry, "C:\\A2.bmp");
  ASSERT_TRUE(WaitForPictures(kLoopTab, {"C:\\b.bmp", "C:\\A2.bmp", "C:\\壁紙\\表.bmp", "C:\\c.bmp"}));

  // 削除 takes the marked row without asking.
  ClickPage(kLoopTab, IDC_SL_DELETE);
  ASSERT_TRUE(WaitForPictures(kLoopTab, {"C:\\b.bmp", "C:\\壁紙\\表.bmp", "C:\\c.bmp"}));

  UpdateAndConfirm();
  EXPECT_EQ(UserFileBytes("zel_Loop.dat"), LoopFile({"C:\\b.bmp", "C:\\壁紙\\表.bmp", "C:\\c.bmp"}));

  // 全削除 empties the list; the buttons fall back to those of an empty list.
  OpenModeDialog();
  ShowTab(kLoopTab);
  ASSERT_EQ(bench::ListRowCount(List(kLoopTab)), 3);
  ClickPage(kLoopTab, IDC_SL_DELETE_ALL);
  ASSERT_TRUE(WaitForPictures(kLoopTab, {}));
  EXPECT_TRUE(WaitForButtons(kLoopTab, "1000001"));
  UpdateAndConfirm();
  EXPECT_EQ(UserFileBytes("zel_Loop.dat"), LoopFile({}));
  CloseEditor();
}

TEST_F(ModeDialog, LoopPageShowsEveryLineWhateverTheStoredCount) {
  // The count says 3, the file holds 5 lines; the last line has no line end and is not used.
  WriteUserFile("zel_Loop.dat", LoopFile({"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}, 60, 0, 0, 3) + "f.bmp");
  OpenModeDialog();
  ShowTab(kLoopTab);
  // Relative paths are made full against the installation folder.
  EXPECT_EQ(Pictures(kLoopTab), (std::vector<std::string>{m_scratch / "a.bmp", m_scratch / "b.bmp", m_scratch / "c.bmp",
                                                          m_scratch / "d.bmp", m_scratch / "e.bmp"}));
  EXPECT_EQ(bench::ListSelectionMark(List(kLoopTab)), -1);
  EXPECT_EQ(EnabledButtons(kLoopTab), "1001001");  // 編集, 削除 and the moves want a selection mark
  ClickPage(kLoopTab, IDC_SL_DELETE);
  ExpectMessage("ZEL_setup", "未選択です");
  CancelModeDialog();
  CloseEditor();
}

TEST_F(ModeDialog, IntervalDialogShowsTheStoredIntervalAndRefusesZero) {
  WriteUserFile("zel_Loop.dat", LoopFile({"C:\\a.bmp"}, 3661, 1, 1));
  OpenModeDialog();
  ShowTab(kLoopTab);
  ClickPage(kLoopTab, IDC_SL_INTERVAL);
  HWND interval = bench::WaitForDialog(kIntervalCaption);
  ASSERT_NE(interval, nullptr) << "no interval dialog";
  bench::PauseForScreenshot("interval-dialog", interval);
  const auto item = [&](int id) { return ::GetDlgItem(interval, id); };
  EXPECT_EQ(bench::WindowText(item(IDC_IV_HOURS)), "1");
  EXPECT_EQ(bench::WindowText(item(IDC_IV_MINUTES)), "1");
  EXPECT_EQ(bench::WindowText(item(IDC_IV_SECONDS)), "1");
  EXPECT_EQ(::SendMessageW(item(IDC_IV_RANDOM), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(::IsWindowVisible(item(IDC_IV_EXIT_AFTER_CHANGE)));
  EXPECT_EQ(::SendMessageW(item(IDC_IV_EXIT_AFTER_CHANGE), BM_GETCHECK, 0, 0), BST_CHECKED);
  for (int id : {IDC_IV_HOURS, IDC_IV_MINUTES, IDC_IV_SECONDS})
    EXPECT_TRUE(::GetWindowLongA(item(id), GWL_STYLE) & ES_READONLY) << id;
  const struct {
    int spin, buddy, high;
  } spins[] = {{IDC_IV_HOURS_SPIN, IDC_IV_HOURS, 23},
               {IDC_IV_MINUTES_SPIN, IDC_IV_MINUTES, 59},
               {IDC_IV_SECONDS_SPIN, IDC_IV_SECONDS, 59}};
  for (const auto& s : spins) {
    EXPECT_EQ(::SendMessageW(item(s.spin), UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(item(s.buddy)));
    EXPECT_EQ(::SendMessageW(item(s.spin), UDM_GETRANGE, 0, 0), MAKELONG(s.high, 0)) << s.spin;
  }

  // 0, 0, 0 is refused with its message; the dialog stays open.
  for (int spin : {IDC_IV_HOURS_SPIN, IDC_IV_MINUTES_SPIN, IDC_IV_SECONDS_SPIN})
    ::SendMessageW(item(spin), UDM_SETPOS32, 0, 0);
  bench::Click(item(IDC_IV_RANDOM));  // random off
  bench::Click(item(IDOK));
  HWND refusal = bench::WaitForOwnedDialog(interval);
  ASSERT_NE(refusal, nullptr) << "no message for 0, 0, 0";
  const std::vector<std::string> texts = MessageTexts(refusal);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "更新間隔には1秒より長い時間を指定してください。"), texts.end());
  bench::Click(::GetDlgItem(refusal, IDOK));
  ASSERT_TRUE(bench::WaitUntilHidden(refusal));
  EXPECT_TRUE(::IsWindowVisible(interval));
  // Cancelled afterwards, the dialog keeps what it had: the next run shows 1, 1, 1 again.
  bench::Click(item(IDCANCEL));
  ASSERT_TRUE(bench::WaitUntilHidden(interval));

  ClickPage(kLoopTab, IDC_SL_INTERVAL);
  interval = bench::WaitForDialog(kIntervalCaption);
  ASSERT_NE(interval, nullptr);
  EXPECT_EQ(bench::WindowText(item(IDC_IV_HOURS)), "1");
  EXPECT_EQ(bench::WindowText(item(IDC_IV_MINUTES)), "1");
  EXPECT_EQ(bench::WindowText(item(IDC_IV_SECONDS)), "1");
  EXPECT_EQ(::SendMessageW(item(IDC_IV_RANDOM), BM_GETCHECK, 0, 0), BST_CHECKED);
  // 0, 0, 1 is one second; the hidden exit-after-change flag passes through unchanged.
  ::SendMessageW(item(IDC_IV_HOURS_SPIN), UDM_SETPOS32, 0, 0);
  ::SendMessageW(item(IDC_IV_MINUTES_SPIN), UDM_SETPOS32, 0, 0);
  bench::Click(item(IDC_IV_RANDOM));
  bench::Click(item(IDOK));
  ASSERT_TRUE(bench::WaitUntilHidden(interval)) << "0, 0, 1 was not taken";
  UpdateAndConfirm();
  EXPECT_EQ(UserFileBytes("zel_Loop.dat"), LoopFile({"C:\\a.bmp"}, 1, 1, 0));
  CloseEditor();
}

// The loop's "a different picture on each monitor" option, shown in the update interval dialog
// with the loop's other settings, lives in the settings file's reserved value (bit 0): 更新 writes
// it there with every other bit as read, a cancel in either dialog drops it, and the main
// dialog's 更新して閉じる keeps what 更新 saved.
TEST_F(ModeDialog, PerMonitorOptionRoundTripsThroughTheSettingsFile) {
  bench::SettingsFile settings;
  settings.reserved = 0x00010006;
  settings.mode = 7;
  settings.baseWallpaper = m_scratch / "base.bmp";
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch.Path();
  WriteUserFile("zel_set.dat", settings.Bytes());
  WriteUserFile("zel_Loop.dat", LoopFile({"C:\\a.bmp", "C:\\b.bmp"}, 60));
  const auto storedReserved = [&] {
    bench::SettingsFile stored;
    EXPECT_TRUE(bench::SettingsFile::Parse(UserFileBytes("zel_set.dat"), &stored));
    return stored.reserved;
  };
  HWND interval = nullptr;
  const auto box = [&] { return ::GetDlgItem(interval, IDC_IV_PER_MONITOR); };
  const auto checked = [&] { return ::SendMessageW(box(), BM_GETCHECK, 0, 0) == BST_CHECKED; };
  // Opens the mode dialog and its loop page's update interval dialog.
  const auto openInterval = [&] {
    OpenModeDialog();
    ShowTab(kLoopTab);
    ClickPage(kLoopTab, IDC_SL_INTERVAL);
    interval = bench::WaitForDialog(kIntervalCaption);
    ASSERT_NE(interval, nullptr) << "no interval dialog";
  };
  const auto toggle = [&](bool want) {
    bench::Click(box());
    ASSERT_TRUE(bench::WaitUntil([&] { return checked() == want; }, 10000));
  };
  const auto closeInterval = [&](int button) {
    bench::Click(::GetDlgItem(interval, button));
    ASSERT_TRUE(bench::WaitUntilHidden(interval));
  };

  // Left alone: unchecked, and 更新 leaves the settings file as it was, byte for byte.
  const std::string before = UserFileBytes("zel_set.dat");
  ASSERT_NO_FATAL_FAILURE(openInterval());
  EXPECT_TRUE(::IsWindowVisible(box()));
  EXPECT_EQ(bench::WindowText(box()), "モニターごとに別の壁紙");
  EXPECT_FALSE(checked());
  ASSERT_NO_FATAL_FAILURE(closeInterval(IDOK));
  UpdateAndConfirm();
  EXPECT_EQ(UserFileBytes("zel_set.dat"), before);

  // Ticked, then the interval dialog cancelled: the next run shows it unchecked again. Ticked with
  // OK, then the mode dialog cancelled: nothing is written and the next mode dialog shows it off.
  ASSERT_NO_FATAL_FAILURE(openInterval());
  ASSERT_NO_FATAL_FAILURE(toggle(true));
  ASSERT_NO_FATAL_FAILURE(closeInterval(IDCANCEL));
  ClickPage(kLoopTab, IDC_SL_INTERVAL);
  interval = bench::WaitForDialog(kIntervalCaption);
  ASSERT_NE(interval, nullptr);
  EXPECT_FALSE(checked());
  ASSERT_NO_FATAL_FAILURE(toggle(true));
  ASSERT_NO_FATAL_FAILURE(closeInterval(IDOK));
  CancelModeDialog();
  EXPECT_EQ(UserFileBytes("zel_set.dat"), before);
  ASSERT_NO_FATAL_FAILURE(openInterval());
  EXPECT_FALSE(checked());

  // Ticked with OK and 更新: 0x00010007, the loop file written with the interval as it was.
  ASSERT_NO_FATAL_FAILURE(toggle(true));
  ASSERT_NO_FATAL_FAILURE(closeInterval(IDOK));
  UpdateAndConfirm();
  EXPECT_EQ(storedReserved(), 0x00010007);
  EXPECT_EQ(UserFileBytes("zel_Loop.dat"), LoopFile({"C:\\a.bmp", "C:\\b.bmp"}, 60));
  {
    bench::SettingsFile stored;
    ASSERT_TRUE(bench::SettingsFile::Parse(UserFileBytes("zel_set.dat"), &stored));
    EXPECT_EQ(stored.mode, 7);
    EXPECT_EQ(stored.interval, settings.interval);
    EXPECT_EQ(stored.baseWallpaper, settings.baseWallpaper);
  }

  // The next mode dialog of the same editor shows it on; unticked and 更新: 0x00010006.
  ASSERT_NO_FATAL_FAILURE(openInterval());
  EXPECT_TRUE(checked());
  ASSERT_NO_FATAL_FAILURE(toggle(false));
  ASSERT_NO_FATAL_FAILURE(closeInterval(IDOK));
  UpdateAndConfirm();
  EXPECT_EQ(storedReserved(), 0x00010006);

  // On again, then 更新して閉じる in the main dialog: its record took the option up.
  ASSERT_NO_FATAL_FAILURE(openInterval());
  ASSERT_NO_FATAL_FAILURE(toggle(true));
  ASSERT_NO_FATAL_FAILURE(closeInterval(IDOK));
  UpdateAndConfirm();
  bench::Click(::GetDlgItem(m_hMain, IDOK));
  EXPECT_TRUE(bench::WaitUntilHidden(m_hMain));
  EXPECT_EQ(m_editor.Wait(15000), 0) << "the editor did not end";
  EXPECT_EQ(storedReserved(), 0x00010007);

  // A new editor reads it: checked.
  ASSERT_NO_FATAL_FAILURE(openInterval());
  EXPECT_TRUE(checked());
  ASSERT_NO_FATAL_FAILURE(closeInterval(IDCANCEL));
  CancelModeDialog();
  CloseEditor();
  EXPECT_EQ(storedReserved(), 0x00010007);
}

TEST_F(ModeDialog, ConditionsPageShowsAndWritesTheFlagsByTheirBoxes) {
  OpenModeDialog();
  ShowTab(kConditionsTab);
  HWND page = Page(kConditionsTab);
  // Without a flags file every condition takes part.
  for (int box = IDC_CD_DAILY; box <= IDC_CD_EVERY_MIN; ++box) {
    EXPECT_EQ(::SendMessageW(::GetDlgItem(page, box), BM_GETCHECK, 0, 0), BST_CHECKED) << box;
  }
  // The label beside each box names its condition; the month's box comes before the weekday's.
  const struct {
    int box;
    const char* label;
  } labels[] = {{IDC_CD_DAILY, "月日指定"}, {IDC_CD_DAY_BY_DAY, "日指定"}, {IDC_CD_EVERY_MON, "月指定"},
                {IDC_CD_DAY_OF_THE_WEEK, "曜日指定"}, {IDC_CD_EVERY_HOUR, "時指定"}, {IDC_CD_EVERY_MIN, "分指定"}};
  for (const auto& l : labels) {
    RECT box;
    ::GetWindowRect(::GetDlgItem(page, l.box), &box);
    std::string beside;
    for (HWND child : bench::Children(page)) {
      RECT r;
      ::GetWindowRect(child, &r);
      if (bench::ClassName(child) == "Static" && r.top == box.top && r.left > box.left)
        beside = bench::WindowText(child);
    }
    EXPECT_EQ(beside, l.label) << l.box;
  }
  // Only 曜日指定 stays checked.
  for (int box : {IDC_CD_DAILY, IDC_CD_DAY_BY_DAY, IDC_CD_EVERY_MON, IDC_CD_EVERY_HOUR, IDC_CD_EVERY_MIN})
    bench::Click(::GetDlgItem(page, box));
  ASSERT_TRUE(bench::WaitUntil(
      [&] { return ::SendMessageW(::GetDlgItem(page, IDC_CD_EVERY_MIN), BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, 10000));
  UpdateAndConfirm();
  EXPECT_EQ(UserFileBytes("zel_Combination.dat"), Flags({0, 0, 1, 0, 0, 0}));

  // A file of 8 bytes gives the first two flags; the other four are on.
  WriteUserFile("zel_Combination.dat", Flags({0, 1}));
  OpenModeDialog();
  page = Page(kConditionsTab);
  const struct {
    int box;
    UINT state;
  } states[] = {{IDC_CD_DAILY, BST_UNCHECKED},    {IDC_CD_DAY_BY_DAY, BST_CHECKED},
                {IDC_CD_EVERY_MON, BST_CHECKED},  {IDC_CD_DAY_OF_THE_WEEK, BST_CHECKED},
                {IDC_CD_EVERY_HOUR, BST_CHECKED}, {IDC_CD_EVERY_MIN, BST_CHECKED}};
  for (const auto& s : states) {
    EXPECT_EQ(::SendMessageW(::GetDlgItem(page, s.box), BM_GETCHECK, 0, 0), s.state) << s.box;
  }
  CancelModeDialog();
  EXPECT_EQ(UserFileBytes("zel_Combination.dat"), Flags({0, 1}));
  CloseEditor();
}

TEST_F(ModeDialog, UnwritableScheduleIsReportedAndTheOthersAreStillWritten) {
  // Folders in place of two schedule files: they cannot be replaced by files.
  m_scratch.MakeFolder(bench::UserFile("zel_Daily.dat"));
  m_scratch.MakeFolder(bench::UserFile("zel_EveryMon.dat"));
  OpenModeDialog();
  bench::Click(::GetDlgItem(m_hMode, IDOK));
  HWND box = bench::WaitForDialog(kConfirmCaption);
  ASSERT_NE(box, nullptr);
  bench::Click(::GetDlgItem(box, IDYES));
  // In tab order: the daily file by its base name, the month file by its per-user name.
  ExpectMessage("ZEL_setup", "設定データの出力に失敗しました。[zel_Daily.dat]");
  ExpectMessage("ZEL_setup", "設定データの出力に失敗しました。[" + bench::UserFile("zel_EveryMon.dat") + "]");
  ASSERT_TRUE(bench::WaitUntilHidden(m_hMode)) << "the mode dialog stays open";
  EXPECT_TRUE(::GetFileAttributesA((m_scratch / bench::UserFile("zel_Daily.dat")).c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  for (const char* file : {"zel_DayByDay.dat", "zel_DayOfTheWeek.dat", "zel_EveryHour.dat", "zel_EveryMin.dat",
                           "zel_Loop.dat", "zel_Combination.dat"}) {
    EXPECT_TRUE(UserFileExists(file)) << file;
  }
  CloseEditor();
}

// The resident changer, waiting while the editor runs, takes up the loop list the mode dialog
// wrote once the editor has ended.
TEST_F(ModeDialog, ChangerShowsTheNewScheduleOnceTheEditorHasEnded) {
  constexpr char kDesktop[] = "Control Panel\\desktop";
  ASSERT_NO_FATAL_FAILURE(bench::InstallChanger(m_scratch));
  m_scratch.MakeFolder("work");
  m_scratch.MakeFolder("pics");
  m_scratch.WriteFile("pics\\base.bmp", bench::Bmp24(1, 1, {0x808080}));
  m_scratch.WriteFile("pics\\新しい.bmp", bench::Bmp24(1, 1, {0x0000FF}));
  bench::SettingsFile settings;
  settings.mode = 7;
  settings.baseWallpaper = m_scratch / "pics\\base.bmp";
  settings.workFolder = m_scratch / "work\\";
  settings.pluginFolder = m_scratch.Path();
  m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  ASSERT_TRUE(win::SetUserRegistryString(kDesktop, "WallPaper", "untouched"));

  bench::CProcess changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  ASSERT_TRUE(changer.IsValid());
  const auto shown = [&] { return bench::BmpPixel(m_scratch.ReadFile("work\\zelWP_TMP.bmp"), 0, 0); };
  // No loop list yet: the base wallpaper.
  ASSERT_TRUE(bench::WaitUntil([&] { return shown() == 0x808080; }, 15000));
  EXPECT_EQ(bench::ReadUserRegistryString(kDesktop, "WallPaper"), m_scratch / "work\\zelWP_TMP.bmp");

  OpenModeDialog();
  ShowTab(kLoopTab);
  AddPicture(m_scratch / "pics\\新しい.bmp");
  UpdateAndConfirm();
  ASSERT_EQ(UserFileBytes("zel_Loop.dat"), LoopFile({m_scratch / "pics\\新しい.bmp"}));
  // While the editor runs the changer leaves the wallpaper alone.
  ::Sleep(2000);
  EXPECT_EQ(shown(), 0x808080);
  CloseEditor();
  EXPECT_TRUE(bench::WaitUntil([&] { return shown() == 0x0000FF; }, 15000)) << "the new loop picture never showed";
  EXPECT_EQ(bench::ReadUserRegistryString(kDesktop, "WallPaper"), m_scratch / "work\\zelWP_TMP.bmp");

  bench::EndChanger(m_scratch, changer);
  bench::EndChangersAndRestarters(m_scratch);
}

}  // namespace
}  // namespace zel
