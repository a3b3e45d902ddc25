// The real ZEL.exe with folder entries: a loop over a folder tree of BMP and plug-in pictures in
// order, a picture added while it runs, a timed row's folder showing the picture of its period, a
// missing folder giving the base wallpaper, and a folder whose name the code page cannot hold.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ctime>
#include <string>
#include <vector>

#include "schedule/period_number.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "win/local_time.h"
#include "win/named_objects.h"
#include "win/win32_system.h"

namespace zel {
namespace {

constexpr std::uint32_t kBase = 0x808080, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00,
                        kCyan = 0x00FFFF, kMagenta = 0xFF00FF;

std::wstring Wide(const std::string& text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
  if (length > 0) ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  wide.resize(wide.size() - 1);
  return wide;
}

class ChangerFolderEntry : public bench::CChangerFixture {
 protected:
  ChangerFolderEntry() : CChangerFixture({{"ZEL.exe", "ZEL_STOP.exe"}, /*wicPlugin=*/false, /*sentinel=*/true}) {}

  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("spi");
    ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_decode.spi", "spi\\ztp_decode.spi"));
    m_scratch.WriteFile("base.bmp", bench::Bmp24(1, 1, {kBase}));
    m_settings.baseWallpaper = m_scratch / "base.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch / "spi\\";
  }
  void TearDown() override {
    if (m_changer.IsRunning()) bench::EndChanger(m_scratch, m_changer);
    CChangerFixture::TearDown();
  }

  void Bmp(const std::string& name, std::uint32_t colour) { m_scratch.WriteFile(name, bench::Bmp24(1, 1, {colour})); }
  void Ztp(const std::string& name, std::uint32_t colour) {
    m_scratch.WriteFile(name, bench::ZtpPicture(1, 1, [colour](int, int) { return colour; }));
  }

  void StartChanger() {
    m_scratch.WriteFile(bench::UserFile("zel_set.dat"), m_settings.Bytes());
    m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
    ASSERT_TRUE(m_changer.IsValid());
  }

  // The colour of the next installation (the sentinel put back after it); -1 when none came.
  std::int64_t NextInstalled(DWORD timeoutMs = 15 * kSeconds) {
    const DWORD start = ::GetTickCount();
    while (Registry("WallPaper") == kSentinel) {
      if (::GetTickCount() - start > timeoutMs) return -1;
      ::Sleep(10);
    }
    ::Sleep(50);
    const std::int64_t colour = bench::BmpPixel(m_scratch.ReadFile("work\\zelWP_TMP.bmp"), 0, 0);
    PutSentinel();
    return colour;
  }

  bench::SettingsFile m_settings;
};

TEST_F(ChangerFolderEntry, ALoopOfAFolderShowsItsBmpAndPlugInPicturesOfEverySubfolderInOrder) {
  m_scratch.MakeFolder("photos");
  m_scratch.MakeFolder("photos\\sub");
  // Own files first (2 before 10; the plug-in's "*.ztp" is taken), then each subfolder; a hidden
  // file and a text file are left out.
  Bmp("photos\\2.bmp", kRed);
  Ztp("photos\\10.ztp", kGreen);
  Bmp("photos\\.hidden.bmp", kMagenta);
  m_scratch.WriteFile("photos\\notes.txt", "text");
  Bmp("photos\\sub\\1.bmp", kBlue);
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile({m_scratch / "photos\\"}, 2));
  m_settings.mode = 7;
  ASSERT_NO_FATAL_FAILURE(StartChanger());
  std::vector<std::int64_t> shown;
  for (int i = 0; i < 4; ++i) shown.push_back(NextInstalled());
  EXPECT_EQ(shown, (std::vector<std::int64_t>{kRed, kGreen, kBlue, kRed}));

  // Added while it runs, in the subfolder (which a tree watch under Wine does not see) and in the
  // folder itself: each shows at its turn, after the picture now shown.
  Bmp("photos\\3.bmp", kYellow);
  Bmp("photos\\sub\\2.bmp", kCyan);
  shown.clear();
  for (int i = 0; i < 5; ++i) shown.push_back(NextInstalled());
  EXPECT_EQ(shown, (std::vector<std::int64_t>{kYellow, kGreen, kBlue, kCyan, kRed}));
}

TEST_F(ChangerFolderEntry, WithoutTheDecoderProgramAFolderTakesItsBmpFilesOnly) {
  // No plug-in runs in the changer's own process to ask what it declares: only BMP is taken.
  ASSERT_TRUE(::DeleteFileA((m_scratch / "ZEL_decode.exe").c_str()));
  m_scratch.MakeFolder("photos");
  m_scratch.MakeFolder("photos\\sub");
  Bmp("photos\\2.bmp", kRed);
  Ztp("photos\\10.ztp", kGreen);
  Bmp("photos\\sub\\1.bmp", kBlue);
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile({m_scratch / "photos\\"}, 2));
  m_settings.mode = 7;
  ASSERT_NO_FATAL_FAILURE(StartChanger());
  std::vector<std::int64_t> shown;
  for (int i = 0; i < 3; ++i) shown.push_back(NextInstalled());
  EXPECT_EQ(shown, (std::vector<std::int64_t>{kRed, kBlue, kRed}));
}

TEST_F(ChangerFolderEntry, AFlatFolderWatchedByItsOwnNotificationSeesAPictureAdded) {
  // No subfolder: the folder's own watch covers it, so the listing is kept between picks and
  // listed again only when a picture comes.
  m_scratch.MakeFolder("flat");
  Bmp("flat\\a.bmp", kRed);
  Bmp("flat\\b.bmp", kGreen);
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile({m_scratch / "flat\\"}, 2));
  m_settings.mode = 7;
  ASSERT_NO_FATAL_FAILURE(StartChanger());
  EXPECT_EQ(NextInstalled(), kRed);
  Bmp("flat\\aa.bmp", kBlue);
  EXPECT_EQ(NextInstalled(), kBlue);
  EXPECT_EQ(NextInstalled(), kGreen);
  EXPECT_EQ(NextInstalled(), kRed);
}

TEST_F(ChangerFolderEntry, ATimedRowsFolderShowsThePictureOfItsPeriod) {
  m_scratch.MakeFolder("hours");
  Bmp("hours\\1.bmp", kRed);
  Bmp("hours\\2.bmp", kGreen);
  Ztp("hours\\3.ztp", kBlue);
  // Every hour's row names the folder: the picture is the day's place, days since 1970 modulo 3.
  std::string rows;
  for (int hour = 0; hour < 24; ++hour) rows += m_scratch / "hours\\" + "\r\n";
  m_scratch.WriteFile(bench::UserFile("zel_EveryHour.dat"), rows);
  m_settings.mode = 4;
  const std::int64_t before = LocalDayNumber(win::LocalFieldsOf(static_cast<std::int64_t>(::time(nullptr))));
  ASSERT_NO_FATAL_FAILURE(StartChanger());
  const std::int64_t colour = NextInstalled();
  const std::int64_t after = LocalDayNumber(win::LocalFieldsOf(static_cast<std::int64_t>(::time(nullptr))));
  const std::uint32_t colours[] = {kRed, kGreen, kBlue};
  const std::int64_t expected = colours[TurnOf(before, 3)];
  // A day that ended while the changer started may give the next day's picture.
  if (colour != expected) {
    EXPECT_EQ(colour, static_cast<std::int64_t>(colours[TurnOf(after, 3)]));
  } else {
    EXPECT_EQ(colour, expected);
  }
}

TEST_F(ChangerFolderEntry, AMissingFolderGivesTheBaseWallpaper) {
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile({m_scratch / "nowhere\\"}, 3600));
  m_settings.mode = 7;
  ASSERT_NO_FATAL_FAILURE(StartChanger());
  EXPECT_EQ(NextInstalled(), kBase);
}

TEST_F(ChangerFolderEntry, AFolderWhoseNameTheCodePageCannotHoldIsReachedByItsShortName) {
  // "café" has no CP932 spelling: the entry stores its short name (Wine keeps one), and a picture
  // in it whose name has none either ("été.bmp") is listed by its own short name.
  const std::wstring wide = Wide(m_scratch.Path()) + L"caf\u00e9";
  ASSERT_TRUE(::CreateDirectoryW(wide.c_str(), nullptr));
  wchar_t shortPath[MAX_PATH];
  const DWORD length = ::GetShortPathNameW(wide.c_str(), shortPath, MAX_PATH);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
  std::string stored;
  for (const wchar_t* c = shortPath; *c != L'\0'; ++c) {
    ASSERT_LT(*c, 0x80);
    stored.push_back(static_cast<char>(*c));
  }
  Bmp("a.bmp", kRed);
  Bmp("b.bmp", kGreen);
  Bmp("c.bmp", kBlue);
  ASSERT_TRUE(::CopyFileA((m_scratch / "a.bmp").c_str(), (stored + "\\a.bmp").c_str(), FALSE));
  ASSERT_TRUE(::CopyFileA((m_scratch / "b.bmp").c_str(), (stored + "\\b.bmp").c_str(), FALSE));
  ASSERT_TRUE(::CopyFileW(Wide(m_scratch / "c.bmp").c_str(), (wide + L"\\\u00e9t\u00e9.bmp").c_str(), FALSE));
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile({stored + "\\"}, 2));
  m_settings.mode = 7;
  ASSERT_NO_FATAL_FAILURE(StartChanger());
  std::vector<std::int64_t> shown;
  for (int i = 0; i < 3; ++i) shown.push_back(NextInstalled());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::int64_t>{kBlue, kGreen, kRed}));
}

// The system layer's check of tree watches says what a tree watch really does here: a file made
// in a subfolder signals it (Windows) or not (Wine).
TEST(TreeWatchCheck, AgreesWithAWatchOfATreeWhoseSubfolderGetsAFile) {
  bench::CScratchFolder folder;
  folder.MakeFolder("sub");
  HANDLE handle = ::FindFirstChangeNotificationA(folder.Path().c_str(), TRUE, FILE_NOTIFY_CHANGE_FILE_NAME);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  folder.WriteFile("sub\\new.bmp", "BM");
  const bool signalled = ::WaitForSingleObject(handle, 1000) == WAIT_OBJECT_0;
  ::FindCloseChangeNotification(handle);
  win::CWin32System system;
  EXPECT_EQ(system.WholeTreeWatched(), signalled);
  // The watch of a folder entry's tree sees a file made in the folder itself either way.
  std::unique_ptr<IFolderWatch> watch = system.WatchTree(folder.Path());
  ASSERT_NE(watch, nullptr);
  folder.WriteFile("own.bmp", "BM");
  const std::vector<HANDLE> handles = system.ChangeHandles();
  ASSERT_EQ(handles.size(), 1u);
  ASSERT_EQ(::WaitForSingleObject(handles[0], 1000), WAIT_OBJECT_0);
  // Its signal asks for no tick; it only marks the listing.
  EXPECT_FALSE(system.NoteChange(handles[0]));
  EXPECT_TRUE(watch->TakeChange());
}

}  // namespace
}  // namespace zel
