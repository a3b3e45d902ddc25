// Folder entries on the editor's real list pages and sun page, run in this process (the same
// classes and templates as in ZEL_setup.exe): フォルダ追加 through the shell's folder browser,
// folders dropped on the loop and timed pages and on the entry dialog's field, the count beside a folder made in the background, the
// thumbnail of the picture a folder entry shows, and a folder whose name the code page cannot hold.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "schedule/period_number.h"
#include "setup/control_host.h"
#include "setup/dialog_driver.h"
#include "setup/drop_edit.h"
#include "setup/drop_files.h"
#include "setup/folder_entries.h"
#include "setup/resource.h"
#include "setup/schedule_list.h"
#include "setup/sun_page.h"
#include "shared/schedule_files.h"
#include "support/bench.h"
#include "support/schedule_page_fixture.h"

namespace zel {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

std::string Plain(std::uint32_t colour) { return bench::Bmp24(8, 8, std::vector<std::uint32_t>(64, colour)); }

using bench::PumpUntil;

// The text of a list cell as the list view shows it, wide.
std::wstring ShownCell(HWND list, int row, int column) {
  wchar_t text[1024] = {};
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 1024;
  ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

std::wstring WideText(HWND window) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, 1024);
  return text;
}

class FolderEntries : public bench::CSchedulePageFixture {
 protected:
  FolderEntries() : CSchedulePageFixture(/*shown=*/true) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CSchedulePageFixture::SetUp());
    // Only the plug-in that decodes the test pictures: its "*.ztp" makes them pictures too.
    m_scratch.MakeFolder("plugins");
    ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_decode.spi", "plugins\\ztp_decode.spi"));
    m_thumbnailSettings.pluginFolder = m_scratch / "plugins\\";
    // A tree of four pictures in Explorer's order: the folder's own files first (a2 before a10,
    // a plug-in picture among them), then the subfolder's; hidden files, other files and a
    // hidden subfolder are no pictures.
    m_scratch.MakeFolder("photos");
    m_scratch.MakeFolder("photos\\sub");
    m_scratch.MakeFolder("photos\\secret");
    m_scratch.WriteFile("photos\\a10.bmp", Plain(kGreen));
    m_scratch.WriteFile("photos\\a2.bmp", Plain(kRed));
    m_scratch.WriteFile("photos\\b.ztp", bench::ZtpPicture(8, 8, [](int, int) { return kWhite; }));
    m_scratch.WriteFile("photos\\notes.txt", "not a picture");
    m_scratch.WriteFile("photos\\hidden.bmp", Plain(kWhite));
    ASSERT_TRUE(::SetFileAttributesA((m_scratch / "photos\\hidden.bmp").c_str(), FILE_ATTRIBUTE_HIDDEN));
    m_scratch.WriteFile("photos\\sub\\c.bmp", Plain(kBlue));
    m_scratch.WriteFile("photos\\secret\\d.bmp", Plain(kWhite));
    ASSERT_TRUE(::SetFileAttributesA((m_scratch / "photos\\secret").c_str(), FILE_ATTRIBUTE_HIDDEN));
    m_strFolder = m_scratch / "photos\\";
    m_pictures = {m_strFolder + "a2.bmp", m_strFolder + "a10.bmp", m_strFolder + "b.ztp", m_strFolder + "sub\\c.bmp"};
  }

  void TearDown() override {
    m_sun.reset();
    CSchedulePageFixture::TearDown();
  }

  void CreateLoopPage(const std::vector<std::string>& entries) {
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile(entries));
    ASSERT_NO_FATAL_FAILURE(CreatePage(kLoop));
  }

  void Select(int row) const {
    ListView_SetItemState(m_hList, -1, 0, LVIS_SELECTED);
    ListView_SetSelectionMark(m_hList, row);
    ListView_SetItemState(m_hList, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }

  // Waits until the row's cell shows want (the count comes from the counting thread).
  void ExpectShownSoon(int row, int column, const std::wstring& want) {
    EXPECT_TRUE(PumpUntil([&] { return ShownCell(m_hList, row, column) == want; }, 30000))
        << bench::Narrow(ShownCell(m_hList, row, column)) << " wanted " << bench::Narrow(want);
  }

  // Selects the row and waits until its thumbnail is made.
  ThumbnailOutcome ShowRow(int row) {
    Select(row);
    EXPECT_TRUE(PumpUntil([&] { return m_page->Thumbnail().Outcome() != ThumbnailOutcome::kLoading; }, 60000));
    return m_page->Thumbnail().Outcome();
  }

  // The sun page on the host, read from a zel_Sun.dat of these entry lines; m_hList is its list.
  void CreateSunPage(const std::string& entryLines) {
    m_page.reset();
    m_sun.reset();
    m_scratch.WriteFile(bench::UserFile("zel_Sun.dat"), entryLines);
    m_sun = std::make_unique<CSunPageDlg>(m_system);
    m_sun->SetThumbnailSettings(m_thumbnailSettings);
    ASSERT_TRUE(m_sun->Create(m_hHost));
    ::ShowWindow(m_sun->Handle(), SW_SHOW);
    m_hList = m_sun->Item(IDC_SUN_LIST);
    ASSERT_NE(m_hList, nullptr);
  }

  // Clicks the button and chooses the folder in the browser that comes; a browser whose tree never
  // showed the folder is cancelled and the button clicked again (at most three times), as Wine's
  // browser on a loaded machine now and then never shows a folder it was asked to select.
  bool ChooseFolder(HWND button, const std::string& folder) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (ChooseFolderOnce(button, folder)) return true;
    }
    return false;
  }

  // Clicks the button, which runs the shell's folder browser modally on this thread, and chooses
  // the folder in the browser from another thread; false when no browser came or its tree never
  // showed the folder.
  bool ChooseFolderOnce(HWND button, const std::string& folder) {
    std::atomic<bool> chosen{false};
    std::atomic<bool> browserGone{false};
    const std::wstring wide = bench::Wide(folder);
    const std::wstring last = wide.substr(wide.rfind(L'\\') + 1);
    const DWORD pageThread = ::GetCurrentThreadId();
    std::thread chooser([&] {
      // The browser is this thread's one dialog window.
      HWND browser = nullptr;
      bench::WaitUntil(
          [&] {
            const std::vector<HWND> found = bench::TopLevelWindows([&](HWND w) {
              return bench::ClassName(w) == "#32770" && ::GetWindowThreadProcessId(w, nullptr) == pageThread;
            });
            browser = found.empty() ? nullptr : found.front();
            return browser != nullptr;
          },
          15000);
      if (browser == nullptr) {
        browserGone = true;
        return;
      }
      // A fresh prefix fills the browser's tree slowly, and a selection asked before the path's
      // branch is there is lost: it is asked again until the tree shows the folder chosen.
      const HWND tree = ::FindWindowExA(browser, nullptr, "SysTreeView32", nullptr);
      const auto selectedText = [tree] {
        wchar_t text[MAX_PATH] = {};
        TVITEMW item = {};
        item.mask = TVIF_TEXT;
        item.hItem = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
        item.pszText = text;
        item.cchTextMax = MAX_PATH;
        if (item.hItem == nullptr || !::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) {
          return std::wstring();
        }
        return std::wstring(text);
      };
      const bool selected = bench::WaitUntil(
          [&] {
            ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
            ::Sleep(200);
            return tree == nullptr || selectedText() == last;
          },
          15000);
      ::Sleep(100);
      // A tree that never showed the folder is cancelled, so that the test says so.
      bench::Click(::GetDlgItem(browser, selected ? IDOK : IDCANCEL));
      chosen = selected;
      browserGone = true;
    });
    bench::Click(button);
    // The click runs the browser's own modal loop inside this pump; it ends when the browser does.
    PumpUntil([&] { return browserGone.load(); }, 50000);
    chooser.join();
    PumpUntil([] { return false; }, 300);
    return chosen;
  }

  // Runs send, answering with OK every message box this thread shows meanwhile; the boxes' texts.
  static std::vector<std::string> AnswerBoxes(const std::function<void()>& send) {
    std::vector<std::string> texts;
    std::atomic<bool> sent{false};
    const DWORD pageThread = ::GetCurrentThreadId();
    std::thread answer([&] {
      while (!sent) {
        const std::vector<HWND> boxes = bench::TopLevelWindows([&](HWND w) {
          return bench::ClassName(w) == "#32770" && ::IsWindowVisible(w) &&
                 ::GetWindowThreadProcessId(w, nullptr) == pageThread;
        });
        if (boxes.empty()) {
          ::Sleep(50);
          continue;
        }
        for (const std::wstring& text : bench::WideTexts(boxes.front())) {
          if (!text.empty()) texts.push_back(bench::Narrow(text));
        }
        ::PostMessageA(::GetDlgItem(boxes.front(), IDOK), BM_CLICK, 0, 0);
        bench::WaitUntil([&] { return !::IsWindowVisible(boxes.front()); }, 5000);
      }
    });
    send();
    sent = true;
    answer.join();
    return texts;
  }

  std::vector<std::string> Entries(ChangeMode mode) const {
    std::vector<std::string> entries;
    for (int row = 0; row < m_page->List().RowCount(); ++row) {
      entries.push_back(m_page->List().CellText(row, PictureColumn(mode)));
    }
    return entries;
  }

  std::string m_strFolder;
  std::vector<std::string> m_pictures;
  std::unique_ptr<CSunPageDlg> m_sun;
};

TEST_F(FolderEntries, AFolderShowsItsCountAndIsStoredAsItsPath) {
  CreateLoopPage({m_strFolder, m_scratch / "photos\\a2.bmp", m_scratch / "missing\\"});
  // While counting the page stays answerable; then the count replaces the note.
  const std::wstring folder = bench::Wide(m_strFolder);
  ExpectShownSoon(0, 0, folder + L"  (4 枚)");
  EXPECT_EQ(ShownCell(m_hList, 1, 0), bench::Wide(m_scratch / "photos\\a2.bmp"));
  ExpectShownSoon(2, 0, bench::Wide(m_scratch / "missing\\") + L"  (フォルダが見つかりません)");
  EXPECT_EQ(m_page->List().CountOf(m_strFolder).pictures, 4u);

  // Moved, the row keeps its count; saved, it is the path with its final backslash.
  Select(0);
  ASSERT_EQ(m_page->List().SelectionMark(), 0);
  bench::Click(m_page->Item(IDC_SL_MOVE_DOWN));
  ExpectShownSoon(1, 0, folder + L"  (4 枚)");
  ASSERT_TRUE(m_page->SaveSchedule());
  EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_Loop.dat")),
            bench::LoopFile({m_scratch / "photos\\a2.bmp", m_strFolder, m_scratch / "missing\\"}));
}

TEST_F(FolderEntries, DroppedFoldersBecomeFolderEntriesAndFilesStayPictures) {
  CreateLoopPage({m_scratch / "photos\\a2.bmp"});
  Select(0);
  // The shell gives a folder without its final backslash.
  ::SendMessageA(m_hList, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(bench::MakeDrop({m_scratch / "photos\\sub", m_scratch / "photos\\a10.bmp",
                                                          m_scratch / "photos"})),
                 0);
  EXPECT_EQ(Entries(kLoop), (std::vector<std::string>{m_scratch / "photos\\a2.bmp", m_scratch / "photos\\sub\\",
                                                      m_scratch / "photos\\a10.bmp", m_strFolder}));
  ExpectShownSoon(1, 0, bench::Wide(m_scratch / "photos\\sub\\") + L"  (1 枚)");
  ExpectShownSoon(3, 0, bench::Wide(m_strFolder) + L"  (4 枚)");
}

TEST_F(FolderEntries, AddFolderTakesTheChosenFolderOnEveryKindOfPage) {
  const std::string want = m_scratch / "photos\\sub\\";
  for (const ChangeMode mode : {kLoop, kEveryHour, kSun}) {
    SCOPED_TRACE(mode);
    HWND button = nullptr;
    if (mode == kLoop) {
      CreateLoopPage({m_scratch / "photos\\a2.bmp"});
      Select(0);  // the new row goes before the selected one
      button = m_page->Item(IDC_SL_ADD_FOLDER);
    } else if (mode == kEveryHour) {
      ASSERT_NO_FATAL_FAILURE(CreatePage(kEveryHour));
      Select(5);
      button = m_page->Item(IDC_SL_ADD_FOLDER);
    } else {
      // The sun page: the new entry goes before the selected one, with the phase chosen.
      ASSERT_NO_FATAL_FAILURE(CreateSunPage("DAY " + m_scratch / "photos\\a2.bmp\r\n"));
      Select(0);
      bench::ChooseItem(m_sun->Handle(), IDC_SUN_PHASE, 3);
      button = m_sun->Item(IDC_SUN_ADD_FOLDER);
      ASSERT_NE(button, nullptr) << "the sun page has no フォルダ追加";
      EXPECT_EQ(WideText(button), L"フォルダ追加");
    }
    ASSERT_TRUE(::IsWindowEnabled(button));
    ASSERT_TRUE(ChooseFolder(button, m_scratch / "photos\\sub")) << "no folder browser came, or it never showed the folder";
    if (mode == kLoop) {
      EXPECT_EQ(Entries(kLoop), (std::vector<std::string>{want, m_scratch / "photos\\a2.bmp"}));
      ExpectShownSoon(0, 0, bench::Wide(want) + L"  (1 枚)");
    } else if (mode == kEveryHour) {
      EXPECT_EQ(Entries(kEveryHour).at(5), want);
      EXPECT_EQ(Entries(kEveryHour).at(4), "");
      ExpectShownSoon(5, 1, bench::Wide(want) + L"  (1 枚)");
    } else {
      const SunSchedule shown = m_sun->CurrentSchedule();
      ASSERT_EQ(shown.entries.size(), 2u);
      EXPECT_EQ(shown.entries[0].picture, want);
      EXPECT_EQ(shown.entries[0].phase, SunPhase::kNight);
      EXPECT_EQ(shown.entries[1].picture, m_scratch / "photos\\a2.bmp");
      ExpectShownSoon(0, 1, bench::Wide(want) + L"  (1 枚)");
      ASSERT_TRUE(m_sun->SaveSchedule());
      EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_Sun.dat")),
                "NIGHT " + want + "\r\nDAY " + m_scratch / "photos\\a2.bmp\r\n");
    }
  }
}

TEST_F(FolderEntries, TheSunPageShowsAFoldersCountAndKeepsItsPath) {
  ASSERT_NO_FATAL_FAILURE(CreateSunPage("DAWN " + m_strFolder + "\r\nDAY " + m_scratch / "photos\\a2.bmp\r\nNIGHT " +
                                        m_scratch / "missing\\\r\nDUSK " + m_strFolder + "\r\n"));
  const std::wstring folder = bench::Wide(m_strFolder);
  const struct {
    int row;
    std::wstring shown;
  } cases[] = {
      {0, folder + L"  (4 枚)"},
      {1, bench::Wide(m_scratch / "photos\\a2.bmp")},
      {2, bench::Wide(m_scratch / "missing\\") + L"  (フォルダが見つかりません)"},
      {3, folder + L"  (4 枚)"},  // a folder met twice is counted once, and both rows show it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    ExpectShownSoon(c.row, 1, c.shown);
  }
  // The entries read back as stored, moved or not; written, they are the paths.
  Select(0);
  bench::Click(m_sun->Item(IDC_SUN_MOVE_DOWN));
  ExpectShownSoon(1, 1, folder + L"  (4 枚)");
  const SunSchedule shown = m_sun->CurrentSchedule();
  ASSERT_EQ(shown.entries.size(), 4u);
  EXPECT_EQ(shown.entries[0].picture, m_scratch / "photos\\a2.bmp");
  EXPECT_EQ(shown.entries[1].picture, m_strFolder);
  EXPECT_EQ(shown.entries[1].phase, SunPhase::kDawn);
  EXPECT_EQ(shown.entries[2].picture, m_scratch / "missing\\");
  ASSERT_TRUE(m_sun->SaveSchedule());
  EXPECT_EQ(m_scratch.ReadFile(bench::UserFile("zel_Sun.dat")),
            "DAY " + m_scratch / "photos\\a2.bmp\r\nDAWN " + m_strFolder + "\r\nNIGHT " + m_scratch / "missing\\\r\nDUSK " +
                m_strFolder + "\r\n");
}

// A drop on a timed schedule's page: its folders become the pictures of the marked row and the
// rows after it (to the last row), its files are refused as before, and without a marked row
// nothing changes.
TEST_F(FolderEntries, FoldersDroppedOnATimedPageFillTheMarkedRowAndTheNext) {
  const std::string sub = m_scratch / "photos\\sub\\";
  const std::string a10 = m_scratch / "photos\\a10.bmp";
  const struct {
    ChangeMode mode;
    int rows;
    int mark;
    std::vector<std::string> dropped;  // as the shell gives them, a folder without its final backslash
    std::vector<std::pair<int, std::string>> pictures;  // the rows that change
    std::vector<std::string> messages;
  } cases[] = {
      {kDaily, 366, 59, {m_scratch / "photos\\sub"}, {{59, sub}}, {}},
      {kDayByDay, 31, 0, {m_scratch / "photos\\sub", m_scratch / "photos"}, {{0, sub}, {1, m_strFolder}}, {}},
      {kDayOfTheWeek, 7, 2, {m_scratch / "photos\\sub", a10, m_scratch / "photos"}, {{2, sub}, {3, m_strFolder}},
       {"ここへのファイル名のドロップは無効です。"}},
      {kEveryMon, 12, 11, {m_scratch / "photos\\sub", m_scratch / "photos"}, {{11, sub}}, {}},
      {kEveryHour, 24, -1, {m_scratch / "photos\\sub"}, {}, {"未選択です"}},
      {kEveryMin, 60, 30, {a10}, {}, {"ここへのファイル名のドロップは無効です。"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_NO_FATAL_FAILURE(CreatePage(c.mode));
    ASSERT_EQ(m_page->List().RowCount(), c.rows);
    if (c.mark >= 0) Select(c.mark);
    const std::vector<std::string> messages = AnswerBoxes([&] {
      ::SendMessageA(m_hList, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeDrop(c.dropped)), 0);
    });
    EXPECT_EQ(messages, c.messages);
    std::vector<std::string> want(static_cast<std::size_t>(c.rows));
    for (const auto& picture : c.pictures) want[static_cast<std::size_t>(picture.first)] = picture.second;
    EXPECT_EQ(m_page->List().SelectionMark(), c.mark);
    EXPECT_EQ(Entries(c.mode), want);
    if (Entries(c.mode) != want) continue;  // no row to wait for a count on
    const int column = PictureColumn(c.mode);
    for (const auto& picture : c.pictures) {
      ExpectShownSoon(picture.first, column,
                      bench::Wide(picture.second) + (picture.second == sub ? L"  (1 枚)" : L"  (4 枚)"));
    }
    if (!c.pictures.empty()) {
      // Saved, a folder row is the folder's path.
      ASSERT_TRUE(m_page->SaveSchedule());
      const std::string saved = m_scratch.ReadFile(bench::UserFile(ScheduleBaseName(c.mode)));
      EXPECT_NE(saved.find(c.pictures.front().second + "\r\n"), std::string::npos) << saved;
    }
    m_page.reset();
  }
}

TEST_F(FolderEntries, ThumbnailShowsTheFoldersPictureAndNamesIt) {
  // The loop entry shows the folder's first picture.
  CreateLoopPage({m_strFolder, m_scratch / "photos\\a2.bmp", m_scratch / "empty\\"});
  m_scratch.MakeFolder("empty");
  ASSERT_EQ(ShowRow(0), ThumbnailOutcome::kShown);
  EXPECT_EQ(m_page->Thumbnail().FolderPicture(), m_pictures.front());
  EXPECT_EQ(WideText(m_page->Item(IDC_SL_THUMBNAIL)), L"フォルダの最初の1枚：a2.bmp");
  // A picture entry has no caption; an empty folder says it holds no picture.
  ASSERT_EQ(ShowRow(1), ThumbnailOutcome::kShown);
  EXPECT_EQ(WideText(m_page->Item(IDC_SL_THUMBNAIL)), L"");
  ASSERT_EQ(ShowRow(2), ThumbnailOutcome::kFolderEmpty);
  EXPECT_NE(WideText(m_page->Item(IDC_SL_THUMBNAIL)).find(L"フォルダに表示できる画像がありません"), std::wstring::npos);
}

TEST_F(FolderEntries, ATimedRowsThumbnailShowsThePictureOfItsPeriod) {
  // Every hour's row names the folder; each row's thumbnail is the picture of its period that
  // stands now or comes next, by its period number.
  std::string hours;
  for (int hour = 0; hour < 24; ++hour) hours += m_strFolder + "\r\n";
  m_scratch.WriteFile(bench::UserFile("zel_EveryHour.dat"), hours);
  ASSERT_NO_FATAL_FAILURE(CreatePage(kEveryHour));
  ExpectShownSoon(3, 1, bench::Wide(m_strFolder) + L"  (4 枚)");
  for (int row : {0, 13, 23}) {
    SCOPED_TRACE(row);
    ASSERT_EQ(ShowRow(row), ThumbnailOutcome::kShown);
    const std::int64_t turn = RowTurnNear(kEveryHour, row, m_system.LocalTime(m_system.Now()));
    const std::string want = m_pictures[TurnOf(turn, m_pictures.size())];
    EXPECT_EQ(m_page->Thumbnail().FolderPicture(), want);
    EXPECT_EQ(WideText(m_page->Item(IDC_SL_THUMBNAIL)), L"この行が今または次に表示する1枚：" + bench::Wide(FileNameOf(want)));
  }
}

TEST_F(FolderEntries, AFolderNamedOutsideTheCodePageIsStoredAsItsShortPath) {
  const std::wstring folder = bench::Wide(m_scratch.Path()) + L"한국어 사진";
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring outside = folder + L"\\사진 1.bmp";  // (a narrow text cannot name it)
  ASSERT_TRUE(bench::WriteWideFile(outside, Plain(kRed)));
  ASSERT_TRUE(bench::WriteWideFile(folder + L"\\b.bmp", Plain(kBlue)));
  CreateLoopPage({});
  ::SendMessageW(m_hList, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeWideDrop({folder})), 0);
  const std::vector<std::string> entries = Entries(kLoop);
  ASSERT_EQ(entries.size(), 1u);
  const std::string stored = entries.front();
  EXPECT_TRUE(bench::IsAscii(stored)) << stored;
  EXPECT_EQ(stored.back(), '\\');
  EXPECT_EQ(::GetFileAttributesA(stored.c_str()) & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  // Both pictures count: the one named outside the code page by its short name.
  ExpectShownSoon(0, 0, bench::Wide(stored) + L"  (2 枚)");
  ASSERT_EQ(ShowRow(0), ThumbnailOutcome::kShown);
  EXPECT_TRUE(bench::IsAscii(m_page->Thumbnail().FolderPicture())) << m_page->Thumbnail().FolderPicture();
}

using EntryField = bench::CControlHost;

TEST_F(EntryField, ADroppedFolderIsAFolderEntryWhereTheFieldTakesFolders) {
  bench::CScratchFolder scratch;
  scratch.MakeFolder("photos");
  CDropEdit edit;
  ASSERT_TRUE(edit.Attach(m_hHost, bench::kFieldId));
  edit.SetTakesFolders(true);
  ::SendMessageA(m_hField, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeDrop({scratch / "photos"})), 0);
  EXPECT_EQ(edit.Text(), scratch / "photos\\");
  // A file stays a file.
  scratch.WriteFile("a.bmp", "x");
  ::SendMessageA(m_hField, WM_DROPFILES, reinterpret_cast<WPARAM>(bench::MakeDrop({scratch / "a.bmp"})), 0);
  EXPECT_EQ(edit.Text(), scratch / "a.bmp");
}

}  // namespace
}  // namespace zel
