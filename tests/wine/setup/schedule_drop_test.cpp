// Files dropped on a schedule list page. A drop reaches a window as WM_DROPFILES with a handle to
// memory of the receiving process, which the shell makes there; another process cannot hand one
// over. So these tests run the editor's real list page (the same class and dialog template as in
// ZEL_setup.exe, linked into this program) in this process and drop files on it the way the shell
// does: a DROPFILES block with the paths, sent with WM_DROPFILES to the list.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <thread>

#include "setup/dialog_driver.h"
#include "setup/drop_files.h"
#include "setup/resource.h"
#include "setup/schedule_list.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "support/changer_process.h"
#include "support/schedule_page_fixture.h"
#include "win/named_objects.h"

namespace zel {
namespace {

class DroppedFiles : public bench::CSchedulePageFixture {
 protected:
  void Select(int row) const {
    ListView_SetSelectionMark(m_hList, row);
    ListView_SetItemState(m_hList, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }

  std::vector<std::string> Pictures(ChangeMode mode) const {
    std::vector<std::string> pictures;
    CDropListCtrl& list = m_page->List();
    for (int row = 0; row < list.RowCount(); ++row) pictures.push_back(list.CellText(row, PictureColumn(mode)));
    return pictures;
  }

  bool Enabled(int id) const { return ::IsWindowEnabled(m_page->Item(id)) != FALSE; }
};

using bench::LoopFile;

TEST_F(DroppedFiles, LandInOrderRightAfterTheSelectedLoopRow) {
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), LoopFile({"C:\\a.bmp", "C:\\b.bmp", "C:\\c.bmp"}));
  CreatePage(kLoop);
  EXPECT_TRUE(m_page->List().IsDropEnabled());
  EXPECT_TRUE(::GetWindowLongA(m_hList, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  ASSERT_EQ(Pictures(kLoop), (std::vector<std::string>{"C:\\a.bmp", "C:\\b.bmp", "C:\\c.bmp"}));

  Select(0);
  ::SendMessageA(m_hList, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeDrop({"D:\\写真\\表.jpg", "D:\\x.txt"})), 0);
  EXPECT_EQ(Pictures(kLoop),
            (std::vector<std::string>{"C:\\a.bmp", "D:\\写真\\表.jpg", "D:\\x.txt", "C:\\b.bmp", "C:\\c.bmp"}));
  EXPECT_EQ(m_page->List().SelectionMark(), 0);

  // The new rows count for the buttons: with the mark on the last row 下に移動 is off.
  Select(4);
  EXPECT_FALSE(Enabled(IDC_SL_MOVE_DOWN));
  EXPECT_TRUE(Enabled(IDC_SL_MOVE_UP));

  // Saved as shown.
  ASSERT_TRUE(m_page->SaveSchedule());
  EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_Loop.dat")),
            LoopFile({"C:\\a.bmp", "D:\\写真\\表.jpg", "D:\\x.txt", "C:\\b.bmp", "C:\\c.bmp"}));
}

TEST_F(DroppedFiles, WithoutASelectionMarkLandAtTheTop) {
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), LoopFile({"C:\\a.bmp"}));
  CreatePage(kLoop);
  ASSERT_EQ(m_page->List().SelectionMark(), -1);
  ::SendMessageA(m_hList, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeDrop({"D:\\1.bmp", "D:\\2.bmp"})), 0);
  EXPECT_EQ(Pictures(kLoop), (std::vector<std::string>{"D:\\1.bmp", "D:\\2.bmp", "C:\\a.bmp"}));
  // An empty list takes them as its rows, and the buttons of a list with rows come on.
  m_page->List().DeleteAllRows();
  m_page->UpdateButtons();
  EXPECT_FALSE(Enabled(IDC_SL_DELETE_ALL));
  ::SendMessageA(m_hList, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeDrop({"D:\\1.bmp"})), 0);
  EXPECT_EQ(Pictures(kLoop), (std::vector<std::string>{"D:\\1.bmp"}));
  EXPECT_TRUE(Enabled(IDC_SL_DELETE_ALL));
}

TEST_F(DroppedFiles, OnACalendarPageAreRefusedWithAMessage) {
  std::string hours;
  for (int hour = 0; hour < 24; ++hour) hours += "C:\\h.bmp\r\n";
  m_scratch.WriteFile(bench::UserFile("zel_EveryHour.dat"), hours);
  CreatePage(kEveryHour);
  EXPECT_FALSE(m_page->List().IsDropEnabled());
  EXPECT_TRUE(::GetWindowLongA(m_hList, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  Select(3);

  // The message box runs its own loop inside the drop's handling; a second thread answers it.
  std::atomic<bool> answered{false};
  std::vector<std::string> texts;
  std::thread answer([&] {
    HWND box = bench::WaitForDialog("Info");
    if (box == nullptr) return;
    texts = bench::MessageTexts(box);
    ::PostMessageA(::GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    answered = true;
  });
  ::SendMessageA(m_hList, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeDrop({"D:\\1.bmp", "D:\\2.bmp"})), 0);
  answer.join();
  ASSERT_TRUE(answered) << "no message box";
  EXPECT_NE(std::find(texts.begin(), texts.end(), "ここへのファイル名のドロップは無効です。"), texts.end());
  EXPECT_EQ(Pictures(kEveryHour), std::vector<std::string>(24, "C:\\h.bmp"));
}

TEST_F(DroppedFiles, NamesOutsideTheCodePageBecomeLoopEntriesTheChangerShows) {
  constexpr std::uint32_t kBase = 0x808080;
  const struct {
    const wchar_t* name;
    std::uint32_t colour;
  } cases[] = {
      {L"한국어 사진.bmp", 0xFF0000},
      {L"Île de Ré.bmp", 0x0000FF},
  };
  ASSERT_NO_FATAL_FAILURE(bench::InstallChanger(m_scratch));
  m_scratch.MakeFolder("work");
  m_scratch.MakeFolder("pics");
  m_scratch.WriteFile("pics\\base.bmp", bench::Bmp24(1, 1, {kBase}));
  bench::SettingsFile settings;
  settings.mode = kLoop;
  settings.interval = 100;
  settings.baseWallpaper = m_scratch / "pics\\base.bmp";
  settings.workFolder = m_scratch / "work\\";
  settings.pluginFolder = m_scratch.Path();
  m_scratch.WriteFile(bench::UserFile("zel_set.dat"), settings.Bytes());

  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    const std::wstring picture = bench::Wide(m_scratch / "pics\\") + c.name;
    ASSERT_TRUE(bench::WriteWideFile(picture, bench::Bmp24(1, 1, {c.colour})));
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), LoopFile({}));
    CreatePage(kLoop);
    ::SendMessageW(m_hList, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeWideDrop({picture})), 0);
    const std::vector<std::string> rows = Pictures(kLoop);
    ASSERT_EQ(rows.size(), 1u);
    // The short path: plain ASCII, no "?", in the picture's folder.
    EXPECT_TRUE(bench::IsAscii(rows[0])) << rows[0];
    EXPECT_EQ(rows[0].find('?'), std::string::npos) << rows[0];
    ASSERT_TRUE(m_page->SaveSchedule());
    EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_Loop.dat")), LoopFile({rows[0]}));
    m_page.reset();

    // The real changer installs the stored entry, not the base wallpaper.
    ASSERT_FALSE(win::MutexExists(kChangerMutexName));
    ASSERT_TRUE(win::SetUserRegistryString("Control Panel\\desktop", "WallPaper", "untouched"));
    m_scratch.WriteFile("work\\zelWP_TMP.bmp", "");
    bench::CProcess changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
    ASSERT_TRUE(changer.IsValid());
    EXPECT_TRUE(bench::WaitUntil(
        [&] { return bench::ReadUserRegistryString("Control Panel\\desktop", "WallPaper") == m_scratch / "work\\zelWP_TMP.bmp"; },
        15000));
    EXPECT_EQ(bench::BmpPixel(m_scratch.ReadFile("work\\zelWP_TMP.bmp"), 0, 0), static_cast<std::int64_t>(c.colour));
    bench::EndChanger(m_scratch, changer);
  }
  bench::EndChangersAndRestarters(m_scratch);
}

TEST_F(DroppedFiles, AFileWithoutAShortNameIsNamedInAMessageAndLeftOut) {
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), LoopFile({"C:\\a.bmp"}));
  CreatePage(kLoop);
  // A file that is gone by the time of the drop has no short name either.
  const std::wstring gone = bench::Wide(m_scratch.Path()) + L"없는 사진.bmp";
  const std::string kept = m_scratch / "kept.bmp";
  const std::wstring shown = bench::AnswerMessageBox([&] {
    ::SendMessageW(m_hList, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeWideDrop({gone, bench::Wide(kept)})), 0);
  });
  EXPECT_NE(shown.find(gone), std::wstring::npos) << bench::Narrow(shown);
  EXPECT_NE(shown.find(bench::Wide("次のファイルは使えません。")), std::wstring::npos) << bench::Narrow(shown);
  EXPECT_NE(shown.find(bench::Wide("短いファイル名")), std::wstring::npos) << bench::Narrow(shown);
  EXPECT_EQ(Pictures(kLoop), (std::vector<std::string>{kept, "C:\\a.bmp"}));
}

}  // namespace
}  // namespace zel
