// Folder entries on the editor's real list page, run in this process (the same class and template
// as in ZEL_setup.exe): フォルダ追加 through the shell's folder browser, folders dropped on the
// page and on the entry dialog's field, the count beside a folder made in the background, the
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
#include "support/bench.h"
#include "support/schedule_page_fixture.h"

namespace zel {
namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

std::string Plain(std::uint32_t colour) { return bench::Bmp24(8, 8, std::vector<std::uint32_t>(64, colour)); }

// Runs this thread's messages until condition holds; false when timeoutMs passed first.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  while (!condition()) {
    if (::GetTickCount() - start > timeoutMs) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  return true;
}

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

  void CreateLoopPage(const std::vector<std::string>& entries) {
    m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile(entries));
    ASSERT_NO_FATAL_FAILURE(CreatePage(kLoop));
  }

  void Select(int row) const {
    ListView_SetItemState(m_hList, -1, 0, LVIS_SELECTED);
    ListView_SetSelectionMark(m_hList, row);
    ListView_SetItemState(m_hList, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }

  std::vector<std::string> Entries(ChangeMode mode) const {
    std::vector<std::string> entries;
    for (int row = 0; row < m_page->List().RowCount(); ++row) {
      entries.push_back(m_page->List().CellText(row, PictureColumn(mode)));
    }
    return entries;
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

  std::string m_strFolder;
  std::vector<std::string> m_pictures;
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

TEST_F(FolderEntries, AddFolderTakesTheChosenFolderOnTheLoopAndOnATimedPage) {
  for (const ChangeMode mode : {kLoop, kEveryHour}) {
    SCOPED_TRACE(mode);
    if (mode == kLoop) {
      CreateLoopPage({m_scratch / "photos\\a2.bmp"});
      Select(0);  // the new row goes before the selected one
    } else {
      ASSERT_NO_FATAL_FAILURE(CreatePage(kEveryHour));
      Select(5);
    }
    ASSERT_TRUE(::IsWindowEnabled(m_page->Item(IDC_SL_ADD_FOLDER)));
    // The folder browser runs modally on this thread; another one chooses the folder in it.
    std::atomic<bool> chosen{false};
    const std::wstring sub = bench::Wide(m_scratch / "photos\\sub");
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
      if (browser == nullptr) return;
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
      bench::WaitUntil(
          [&] {
            ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(sub.c_str()));
            ::Sleep(200);
            return tree == nullptr || selectedText() == L"sub";
          },
          15000);
      ::Sleep(100);
      bench::Click(::GetDlgItem(browser, IDOK));
      chosen = true;
    });
    bench::Click(m_page->Item(IDC_SL_ADD_FOLDER));
    // The click runs the browser's own modal loop inside this pump; it ends when the browser does.
    PumpUntil([&] { return chosen.load(); }, 20000);
    chooser.join();
    ASSERT_TRUE(chosen) << "no folder browser came";
    PumpUntil([] { return false; }, 300);
    const std::string want = m_scratch / "photos\\sub\\";
    if (mode == kLoop) {
      EXPECT_EQ(Entries(kLoop), (std::vector<std::string>{want, m_scratch / "photos\\a2.bmp"}));
      ExpectShownSoon(0, 0, bench::Wide(want) + L"  (1 枚)");
    } else {
      EXPECT_EQ(Entries(kEveryHour).at(5), want);
      EXPECT_EQ(Entries(kEveryHour).at(4), "");
      ExpectShownSoon(5, 1, bench::Wide(want) + L"  (1 枚)");
    }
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
