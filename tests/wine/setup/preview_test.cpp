// The schedule preview of the real ZEL_setup.exe: the mode dialog's 表示予定... opens it, the
// moment is set through its two pickers (the values written into the editor's own memory; the
// dialog takes a value set so within a moment, as Wine sends no notification across processes),
// and the answer's texts are read back.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "setup/dialog_driver.h"
#include "setup/remote_controls.h"
#include "setup/resource.h"
#include "setup/screen_pixels.h"
#include "setup/screenshot_pause.h"
#include "support/bench.h"
#include "support/editor_fixture.h"
#include "win/display_monitors.h"

namespace zel {
namespace {

using bench::kEntryCaption;
constexpr const char kPreviewCaption[] = "表示予定の確認";
constexpr const char kEmptySlot[] = "基本の壁紙を表示します（この日時の壁紙が設定されていません）";
constexpr const char kMissing[] = "基本の壁紙を表示します（壁紙ファイルが見つかりません：";

constexpr int kModeList = IDC_MODE, kModePreview = IDC_MODE_PREVIEW;
constexpr int kDate = IDC_PV_DATE, kTime = IDC_PV_TIME, kPicture = IDC_PV_PICTURE, kReason = IDC_PV_REASON,
              kSchedule = IDC_PV_SCHEDULE, kComing = IDC_PV_COMING;
constexpr int kThumbnail = IDC_PREVIEW_THUMBNAIL;

// The list index of the main dialog's change-mode list for a stored mode.
int ModeIndex(int mode) {
  const int order[] = {0, 3, 1, 2, 4, 5, 6, 7};  // index of modes 0..7 in the list
  return order[mode];
}

SYSTEMTIME Local(int year, int month, int day, int hour, int minute) {
  SYSTEMTIME t = {};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(day);
  t.wHour = static_cast<WORD>(hour);
  t.wMinute = static_cast<WORD>(minute);
  // wDayOfWeek is worked out by the picker.
  return t;
}

// Lines of a slot file in text form: line k (from 1) holds pictures[k], others are empty.
std::string SlotFile(int lines, const std::vector<std::pair<int, std::string>>& pictures) {
  std::vector<std::string> texts(static_cast<std::size_t>(lines));
  for (const auto& [line, picture] : pictures) texts[static_cast<std::size_t>(line - 1)] = picture;
  std::string bytes;
  for (const std::string& text : texts) bytes += text + "\r\n";
  return bytes;
}

// The month-day file as the editor writes it: 366 keyed lines over a leap year, in order (the
// editor fills its rows by line, not by key).
std::string MonthDayFile(const std::vector<std::pair<std::string, std::string>>& pictures) {
  const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::string bytes;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= days[month - 1]; ++day) {
      char key[8];
      std::snprintf(key, sizeof key, "%02d%02d", month, day);
      std::string picture;
      for (const auto& [k, p] : pictures) {
        if (k == key) picture = p;
      }
      bytes += key + picture + "\r\n";
    }
  }
  return bytes;
}

class Preview : public bench::CEditorFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CEditorFixture::SetUp());
    for (const char* name : {"base.bmp", "may5.bmp", "sunday.bmp", "h18.bmp", "h20.bmp", "m30.bmp", "edited.bmp"}) {
      m_scratch.WriteFile(name, bench::Bmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    }
    bench::SettingsFile settings;
    settings.baseWallpaper = Pic("base.bmp");
    settings.workFolder = m_scratch.Path();
    settings.pluginFolder = m_scratch.Path();
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());
  }
  void TearDown() override {
    if (m_hMain != nullptr && ::IsWindow(m_hMain)) {
      bench::Click(::GetDlgItem(m_hMain, IDCANCEL));
      bench::WaitUntilHidden(m_hMain);
      m_editor.Wait(15000);
    }
  }

  std::string Pic(const std::string& name) const { return m_scratch / name; }

  // Chooses a change mode in the main dialog (not saved) and opens the mode dialog.
  void OpenModeDialog(int mode) {
    bench::ChooseItem(m_hMain, kModeList, ModeIndex(mode));
    ASSERT_NO_FATAL_FAILURE(CEditorFixture::OpenModeDialog());
  }
  void CloseModeDialog() {
    bench::Click(::GetDlgItem(m_hMode, IDCANCEL));
    ASSERT_TRUE(bench::WaitUntilHidden(m_hMode));
  }
  void OpenPreview() {
    bench::Click(::GetDlgItem(m_hMode, kModePreview));
    m_hPreview = bench::WaitForDialog(kPreviewCaption);
    ASSERT_NE(m_hPreview, nullptr) << "the preview did not open";
  }
  void ClosePreview() {
    bench::Click(::GetDlgItem(m_hPreview, IDCANCEL));
    ASSERT_TRUE(bench::WaitUntilHidden(m_hPreview));
  }

  std::string Text(int id) const { return bench::WindowText(::GetDlgItem(m_hPreview, id)); }

  // Sets both pickers.
  void SetMoment(const SYSTEMTIME& moment) const {
    for (int id : {kDate, kTime}) {
      HWND picker = ::GetDlgItem(m_hPreview, id);
      bench::CRemoteBlock block(picker, sizeof moment);
      ASSERT_TRUE(block.IsValid());
      block.Write(&moment, sizeof moment);
      ASSERT_TRUE(::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, block.At())) << id;
    }
  }
  SYSTEMTIME Picked(int id) const {
    HWND picker = ::GetDlgItem(m_hPreview, id);
    SYSTEMTIME value = {};
    bench::CRemoteBlock block(picker, sizeof value);
    ::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, block.At());
    block.Read(&value, sizeof value);
    return value;
  }

  struct Answer {
    std::string picture, schedule, reason;
  };
  ::testing::AssertionResult ShowsAt(const SYSTEMTIME& moment, const Answer& want) const {
    SetMoment(moment);
    const bool shown = bench::WaitUntil(
        [&] { return Text(kPicture) == want.picture && Text(kSchedule) == want.schedule && Text(kReason) == want.reason; },
        10000);
    if (shown) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shows [" << Text(kPicture) << "] [" << Text(kSchedule) << "] ["
                                         << Text(kReason) << "] at " << Picked(kDate).wYear << "-"
                                         << Picked(kDate).wMonth << "-" << Picked(kDate).wDay << " "
                                         << Picked(kTime).wHour << ":" << Picked(kTime).wMinute << " first change "
                                         << (Coming().empty() ? std::string() : Coming().front().first);
  }

  std::vector<std::pair<std::string, std::string>> Coming() const {
    HWND list = ::GetDlgItem(m_hPreview, kComing);
    std::vector<std::pair<std::string, std::string>> rows;
    for (int row = 0; row < bench::ListRowCount(list); ++row) {
      rows.push_back({bench::ListCellText(list, row, 0), bench::ListCellText(list, row, 1)});
    }
    return rows;
  }

  HWND m_hPreview = nullptr;
};

TEST_F(Preview, NamesThePictureAndTheScheduleOfEachKindAtMomentsSetInThePickers) {
  WriteUserFile("zel_Daily.dat", MonthDayFile({{"0504", Pic("may4.bmp")}, {"0505", Pic("may5.bmp")}}));
  WriteUserFile("zel_DayOfTheWeek.dat", SlotFile(7, {{1, Pic("sunday.bmp")}}));
  WriteUserFile("zel_EveryHour.dat", SlotFile(24, {{19, Pic("h18.bmp")}}));
  WriteUserFile("zel_EveryMin.dat", SlotFile(60, {{31, Pic("m30.bmp")}}));
  StartEditor();

  // 2024-05-05 is a Sunday.
  const struct {
    int mode;
    SYSTEMTIME at;
    Answer want;
  } cases[] = {
      {0, Local(2024, 5, 5, 18, 30), {Pic("may5.bmp"), "日めくり（月日指定）", ""}},
      {2, Local(2024, 5, 5, 18, 30), {Pic("sunday.bmp"), "曜日指定", ""}},
      {2, Local(2024, 5, 6, 18, 30), {Pic("base.bmp"), "曜日指定", kEmptySlot}},
      {4, Local(2024, 5, 5, 18, 30), {Pic("h18.bmp"), "時指定", ""}},
      {6, Local(2024, 5, 5, 18, 30), {Pic("m30.bmp"), "組み合わせ（分指定）", ""}},
      {6, Local(2024, 5, 5, 18, 31), {Pic("h18.bmp"), "組み合わせ（時指定）", ""}},
      {6, Local(2024, 5, 5, 19, 31), {Pic("sunday.bmp"), "組み合わせ（曜日指定）", ""}},
      {6, Local(2024, 5, 4, 19, 31), {Pic("base.bmp"), "組み合わせ（月日指定）", kMissing + Pic("may4.bmp") + "）"}},
      {6, Local(2024, 5, 6, 19, 31), {Pic("base.bmp"), "組み合わせ", kEmptySlot}},
  };
  int openFor = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want.picture + " " + c.want.schedule);
    if (c.mode != openFor) {
      if (openFor >= 0) {
        ClosePreview();
        CloseModeDialog();
      }
      OpenModeDialog(c.mode);
      OpenPreview();
      openFor = c.mode;
    }
    EXPECT_TRUE(ShowsAt(c.at, c.want));
  }
  EXPECT_EQ(::GetWindow(m_hPreview, GW_OWNER), m_hMode);
  ClosePreview();
  CloseModeDialog();
}

TEST_F(Preview, StartsAtTheCurrentLocalTime) {
  WriteUserFile("zel_EveryHour.dat", SlotFile(24, {}));
  StartEditor();
  OpenModeDialog(4);
  SYSTEMTIME before;
  ::GetLocalTime(&before);
  OpenPreview();
  const SYSTEMTIME date = Picked(kDate), time = Picked(kTime);
  EXPECT_EQ(date.wYear, before.wYear);
  EXPECT_EQ(date.wMonth, before.wMonth);
  EXPECT_EQ(date.wDay, before.wDay);
  const int minutes = (time.wHour * 60 + time.wMinute) - (before.wHour * 60 + before.wMinute);
  EXPECT_TRUE(minutes == 0 || minutes == 1) << time.wHour << ":" << time.wMinute;
  // The answer for now is there at once: the hour schedule is empty.
  EXPECT_EQ(Text(kPicture), Pic("base.bmp"));
  EXPECT_EQ(Text(kReason), kEmptySlot);
  EXPECT_EQ(Text(kSchedule), "時指定");
  // The thumbnail of the base wallpaper is drawn: the view's text (loading, or why it cannot be
  // shown) goes.
  EXPECT_TRUE(bench::WaitUntil([&] { return Text(kThumbnail).empty(); }, 30000)) << Text(kThumbnail);
  ClosePreview();
  CloseModeDialog();
}

TEST_F(Preview, AnEditedRowCountsBeforeItIsSavedAndAMissingPictureIsNamed) {
  const std::string hours = SlotFile(24, {{19, Pic("h18.bmp")}, {20, Pic("gone.bmp")}});
  WriteUserFile("zel_EveryHour.dat", hours);
  StartEditor();
  OpenModeDialog(4);
  OpenPreview();
  EXPECT_TRUE(ShowsAt(Local(2024, 5, 5, 18, 30), {Pic("h18.bmp"), "時指定", ""}));
  EXPECT_TRUE(ShowsAt(Local(2024, 5, 5, 19, 0), {Pic("base.bmp"), "時指定", kMissing + Pic("gone.bmp") + "）"}));
  ClosePreview();

  // 18時 edited on the hour page through the entry dialog; nothing saved.
  bench::ClickTab(m_hTabs, kHourTab);
  const std::vector<HWND> pages = bench::ModePages(m_hTabs);
  ASSERT_EQ(pages.size(), 9u);
  HWND list = ::GetDlgItem(pages[kHourTab], IDC_SL_LIST);
  ASSERT_TRUE(bench::WaitUntil([&] { return ::IsWindowVisible(list) != FALSE; }, 10000));
  bench::SelectListRow(list, 18);
  bench::DoubleClickListRow(list, 18);
  HWND entry = bench::WaitForDialog(kEntryCaption);
  ASSERT_NE(entry, nullptr) << "no entry dialog";
  bench::SetWindowText(::GetDlgItem(entry, IDC_WE_NAME), Pic("edited.bmp"));
  bench::Click(::GetDlgItem(entry, IDOK));
  ASSERT_TRUE(bench::WaitUntilHidden(entry));
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::ListCellText(list, 18, 1) == Pic("edited.bmp"); }, 10000));

  OpenPreview();
  EXPECT_TRUE(ShowsAt(Local(2024, 5, 5, 18, 30), {Pic("edited.bmp"), "時指定", ""}));
  EXPECT_TRUE(ShowsAt(Local(2024, 5, 5, 3, 0), {Pic("base.bmp"), "時指定", kEmptySlot}));
  ClosePreview();
  CloseModeDialog();
  EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_EveryHour.dat")), hours);
}

TEST_F(Preview, ListsTheComingChangesOfAnHourSchedule) {
  WriteUserFile("zel_EveryHour.dat", SlotFile(24, {{19, Pic("h18.bmp")}, {21, Pic("h20.bmp")}}));
  StartEditor();
  OpenModeDialog(4);
  OpenPreview();
  EXPECT_TRUE(ShowsAt(Local(2024, 5, 5, 17, 30), {Pic("base.bmp"), "時指定", kEmptySlot}));
  const std::string base = "基本の壁紙：" + Pic("base.bmp");
  const std::vector<std::pair<std::string, std::string>> want = {
      {"05/05 18:00", Pic("h18.bmp")}, {"05/05 19:00", base}, {"05/05 20:00", Pic("h20.bmp")}, {"05/05 21:00", base}};
  EXPECT_TRUE(bench::WaitUntil([&] { return Coming() == want; }, 10000)) << Coming().size() << " rows";
  // Moving the moment moves the list: from 18:30 the 18時 picture is already showing.
  EXPECT_TRUE(ShowsAt(Local(2024, 5, 5, 18, 30), {Pic("h18.bmp"), "時指定", ""}));
  EXPECT_TRUE(bench::WaitUntil([&] { return !Coming().empty() && Coming().front().first == "05/05 19:00"; }, 10000));
  EXPECT_EQ(Coming().size(), 4u);  // 19:00, 20:00, 21:00 and 18:00 of the next day
  bench::PauseForScreenshot("schedule-preview", m_hPreview);
  ClosePreview();
  CloseModeDialog();
}

// The thumbnail shows what the answer names, read from the screen: the scheduled picture in its
// own proportions (centred, full brightness), and the base wallpaper where it stands in.
TEST_F(Preview, ThumbnailShowsTheAnsweredPictureAndTheBaseWallpaperStandingIn) {
  constexpr int kWidth = 64, kHeight = 36;
  constexpr std::uint32_t kLeft = 0xD02020, kRight = 0x2040D0, kBase = 0x20B040;
  std::vector<std::uint32_t> halves, plain(kWidth * kHeight, kBase);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) halves.push_back(x < kWidth / 2 ? kLeft : kRight);
  }
  m_scratch.WriteFile("h18.bmp", bench::Bmp24(kWidth, kHeight, halves));
  m_scratch.WriteFile("base.bmp", bench::Bmp24(kWidth, kHeight, plain));
  bench::SettingsFile settings;
  settings.position = 0;
  settings.baseWallpaper = Pic("base.bmp");
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch.Path();
  WriteUserFile("zel_set.dat", settings.Bytes());
  WriteUserFile("zel_EveryHour.dat", SlotFile(24, {{19, Pic("h18.bmp")}}));
  StartEditor();
  OpenModeDialog(4);
  OpenPreview();
  HWND view = ::GetDlgItem(m_hPreview, kThumbnail);

  // The colours at the middle of the left and right halves of what the view draws that is not
  // its background, and the drawn part's proportions.
  struct Drawn {
    std::uint32_t left = 0, right = 0;
    double aspect = 0;
  };
  const auto drawn = [&] {
    // The view's background: what it shows just inside its corner.
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels = bench::ScreenPixels(view, &width, &height);
    const std::uint32_t corner = pixels.empty() ? 0 : pixels[static_cast<std::size_t>(width) + 1];
    const bench::DrawnPart part = bench::FindDrawnPart(std::move(pixels), width, height, corner, 2);
    Drawn d;
    if (part.Width() < 8 || part.Height() < 8) return d;
    d.left = part.At(0.25, 0.5);
    d.right = part.At(0.75, 0.5);
    d.aspect = static_cast<double>(part.Width()) / part.Height();
    return d;
  };
  const auto close = [](std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 12) return false;
    }
    return true;
  };

  ASSERT_TRUE(ShowsAt(Local(2024, 5, 5, 18, 30), {Pic("h18.bmp"), "時指定", ""}));
  Drawn d;
  EXPECT_TRUE(bench::WaitUntil([&] { return d = drawn(), close(d.left, kLeft) && close(d.right, kRight); }, 30000))
      << std::hex << d.left << " " << d.right;
  EXPECT_NEAR(d.aspect, static_cast<double>(kWidth) / kHeight, 0.2);

  ASSERT_TRUE(ShowsAt(Local(2024, 5, 5, 17, 30), {Pic("base.bmp"), "時指定", kEmptySlot}));
  EXPECT_TRUE(bench::WaitUntil([&] { return d = drawn(), close(d.left, kBase) && close(d.right, kBase); }, 30000))
      << std::hex << d.left << " " << d.right;
  ClosePreview();
  CloseModeDialog();
}

// The loop with its "a different picture on each monitor" option, on the desktop the test runs on:
// on one monitor (the usual bench) the one thumbnail shows monitor 1's picture as before; on
// two (preview_monitors_test.sh sets ZEL_TEST_MONITORS, and the desktop must have that many) the
// thumbnail's place shows the desktop, each monitor in its place and proportions with its own
// picture, and the coming changes name each monitor's picture.
TEST_F(Preview, TheLoopsPictureOnEachMonitorInItsPlaceAndOnOneMonitorAsBefore) {
  const std::vector<MonitorRect> monitors = win::EnumerateMonitors();
  if (const char* want = std::getenv("ZEL_TEST_MONITORS")) {
    ASSERT_EQ(monitors.size(), std::strtoul(want, nullptr, 10)) << "the desktop has another number of monitors";
  }
  ASSERT_GE(monitors.size(), 1u);
  ASSERT_LE(monitors.size(), 2u) << "the cases below are for one or two monitors";
  const std::size_t count = monitors.size();

  constexpr int kWidth = 64, kHeight = 36;
  const std::uint32_t colours[] = {0xD02020, 0x2040D0, 0x20B040};
  const std::vector<std::string> names = {Pic("a.bmp"), Pic("b.bmp"), Pic("c.bmp")};
  for (std::size_t i = 0; i < 3; ++i) {
    m_scratch.WriteFile(names[i].substr(names[i].rfind('\\') + 1),
                        bench::Bmp24(kWidth, kHeight, std::vector<std::uint32_t>(kWidth * kHeight, colours[i])));
  }
  bench::SettingsFile settings;
  settings.mode = 7;
  settings.reserved = 1;
  settings.baseWallpaper = Pic("base.bmp");
  settings.workFolder = m_scratch.Path();
  settings.pluginFolder = m_scratch.Path();
  WriteUserFile("zel_set.dat", settings.Bytes());
  WriteUserFile("zel_Loop.dat", bench::LoopFile(names, 3600));
  StartEditor();
  OpenModeDialog(7);
  OpenPreview();

  // Monitor i (from 0, the loop's order) shows entry (count * step + i) % 3 at step 0, 1, ...
  const auto shownAt = [&](std::size_t step) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string& name = names[(count * step + i) % 3];
      if (count == 1) return name;
      text += (i > 0 ? "  " : "") + std::to_string(i + 1) + "：" + name;
    }
    return text;
  };
  EXPECT_TRUE(bench::WaitUntil([&] { return Text(kPicture) == shownAt(0); }, 10000)) << Text(kPicture);
  EXPECT_EQ(Text(kSchedule), "巡回");
  EXPECT_EQ(Text(kReason), "");
  // Each change a row per monitor at the same time where they differ (always here), numbered.
  std::vector<std::pair<std::string, std::string>> coming;
  EXPECT_TRUE(bench::WaitUntil([&] { return coming = Coming(), coming.size() >= 3 * count; }, 10000));
  for (std::size_t row = 0; row < 3 * count && row < coming.size(); ++row) {
    const std::size_t step = row / count + 1, monitor = row % count;
    const std::string& name = names[(count * step + monitor) % 3];
    EXPECT_EQ(coming[row].second, count == 1 ? name : std::to_string(monitor + 1) + "：" + name) << "row " << row;
    EXPECT_EQ(coming[row].first, coming[row - monitor].first) << "row " << row;
  }

  HWND thumbnail = ::GetDlgItem(m_hPreview, kThumbnail);
  if (count == 1) {
    // As before: the one thumbnail, no monitor's own.
    EXPECT_TRUE(::IsWindowVisible(thumbnail));
    EXPECT_EQ(::GetDlgItem(m_hPreview, IDC_PV_MONITOR_FIRST), nullptr);
    EXPECT_TRUE(bench::WaitUntil([&] { return Text(kThumbnail).empty(); }, 30000)) << Text(kThumbnail);
  } else {
    EXPECT_FALSE(::IsWindowVisible(thumbnail));
    EXPECT_EQ(::GetDlgItem(m_hPreview, IDC_PV_MONITOR_FIRST + static_cast<int>(count)), nullptr);
    RECT place = {};
    ::GetWindowRect(thumbnail, &place);
    // The monitors in the loop's order: left to right.
    std::vector<MonitorRect> ordered = monitors;
    std::stable_sort(ordered.begin(), ordered.end(), [](const MonitorRect& a, const MonitorRect& b) {
      return a.left != b.left ? a.left < b.left : a.top < b.top;
    });
    RECT tiles[2] = {};
    for (std::size_t i = 0; i < count; ++i) {
      SCOPED_TRACE("monitor " + std::to_string(i + 1));
      HWND tile = ::GetDlgItem(m_hPreview, IDC_PV_MONITOR_FIRST + static_cast<int>(i));
      ASSERT_NE(tile, nullptr);
      EXPECT_TRUE(::IsWindowVisible(tile));
      RECT& r = tiles[i];
      ::GetWindowRect(tile, &r);
      EXPECT_GE(r.left, place.left);
      EXPECT_GE(r.top, place.top);
      EXPECT_LE(r.right, place.right);
      EXPECT_LE(r.bottom, place.bottom);
      const double aspect = static_cast<double>(r.right - r.left) / (r.bottom - r.top);
      EXPECT_NEAR(aspect, static_cast<double>(ordered[i].Width()) / ordered[i].Height(), 0.05);
      // Its picture drawn: the view's text goes, and its middle has the entry's colour.
      EXPECT_TRUE(bench::WaitUntil([&] { return bench::WindowText(tile).empty(); }, 30000)) << bench::WindowText(tile);
      std::uint32_t middle = 0;
      const std::uint32_t want = colours[i % 3];
      const auto close = [](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 24; shift += 8) {
          if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 12) return false;
        }
        return true;
      };
      EXPECT_TRUE(bench::WaitUntil(
          [&] {
            int width = 0, height = 0;
            const std::vector<std::uint32_t> pixels = bench::ScreenPixels(tile, &width, &height);
            if (width < 4 || height < 4) return false;
            middle = pixels[static_cast<std::size_t>(height / 2) * width + width / 2];
            return close(middle, want);
          },
          30000))
          << std::hex << middle << " for " << want;
    }
    // Side by side as on the desktop: monitor 2 starts where monitor 1 ends, and the two keep
    // the desktop's proportions.
    EXPECT_NEAR(tiles[1].left, tiles[0].right, 1);
    const double scale0 = static_cast<double>(tiles[0].right - tiles[0].left) / ordered[0].Width();
    const double scale1 = static_cast<double>(tiles[1].right - tiles[1].left) / ordered[1].Width();
    EXPECT_NEAR(scale0, scale1, 0.01);
    bench::PauseForScreenshot("schedule-preview-monitors", m_hPreview);
  }
  ClosePreview();
  CloseModeDialog();
}

}  // namespace
}  // namespace zel
