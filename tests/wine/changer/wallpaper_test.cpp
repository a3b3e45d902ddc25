// The real ZEL.exe installs wallpapers: the desktop values in the registry, the temporary bitmap,
// the plug-in path, the fallbacks, the tick's reactions and the end of the session.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "changer/main_frame.h"
#include "setup/dialog_driver.h"
#include "support/bench.h"
#include "support/changer_fixture.h"
#include "support/editor_fixture.h"
#include "win/named_objects.h"
#include "win/unique_handle.h"

namespace zel {
namespace {

const std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080;

class ChangerWallpaper : public bench::CChangerFixture {
 protected:
  ChangerWallpaper() : CChangerFixture({{"ZEL.exe", "ZEL_STOP.exe"}, /*wicPlugin=*/false, /*sentinel=*/true}) {}

  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("pics");
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
    m_settings.baseWallpaper = m_scratch / "pics\\base.bmp";
    // 3 x 2 pixels: top row red green blue, bottom row grey.
    m_scratch.WriteFile("pics\\base.bmp", bench::Bmp24(3, 2, {kRed, kGreen, kBlue, kGrey, kGrey, kGrey}));
  }
  void TearDown() override {
    if (m_changer.IsRunning()) Stop();
    CChangerFixture::TearDown();
  }

  std::string TempBitmap() const { return m_scratch.ReadFile("work\\zelWP_TMP.bmp"); }
  std::string TempBitmapPath() const { return m_scratch / "work\\zelWP_TMP.bmp"; }

  void WriteSettings() { m_scratch.WriteFile(bench::UserFile("zel_set.dat"), m_settings.Bytes()); }

  // Starts the changer on the settings and waits until "WallPaper" no longer holds the sentinel.
  void StartAndWaitForInstallation() {
    WriteSettings();
    m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
    ASSERT_TRUE(m_changer.IsValid());
    ASSERT_TRUE(bench::WaitForChangerFrame(10 * kSeconds));
    ASSERT_TRUE(WaitForInstallation(10 * kSeconds));
  }

  void Stop() { bench::EndChanger(m_scratch, m_changer); }

  bench::SettingsFile m_settings;
};

TEST_F(ChangerWallpaper, DisplayPositionsSetTheDesktopValuesAndTheBitmap) {
  struct Case {
    std::int32_t position;
    const char* tile;
    const char* style;
    int width;
    std::vector<std::uint32_t> topRow;
  } cases[] = {
      {0, "0", "0", 3, {kRed, kGreen, kBlue}},
      {1, "1", "0", 3, {kRed, kGreen, kBlue}},
      {2, "0", "2", 3, {kRed, kGreen, kBlue}},
      {3, "0", "0", 6, {kRed, kGreen, kBlue, kBlue, kGreen, kRed}},  // mirror image on the right
      {4, "1", "0", 6, {kRed, kGreen, kBlue, kBlue, kGreen, kRed}},
      {5, "0", "2", 6, {kRed, kGreen, kBlue, kBlue, kGreen, kRed}},
      {6, "0", "0", 6, {kBlue, kGreen, kRed, kRed, kGreen, kBlue}},  // mirror image on the left
      {7, "1", "0", 6, {kBlue, kGreen, kRed, kRed, kGreen, kBlue}},
      {8, "0", "2", 6, {kBlue, kGreen, kRed, kRed, kGreen, kBlue}},
      {-1, "0", "2", 3, {kRed, kGreen, kBlue}},                      // outside the table: the default row
      {15, "0", "2", 3, {kRed, kGreen, kBlue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ASSERT_TRUE(PutSentinel());
    m_settings.position = c.position;
    StartAndWaitForInstallation();
    EXPECT_EQ(Registry("WallPaper"), TempBitmapPath());
    EXPECT_EQ(Registry("TileWallPaper"), c.tile);
    EXPECT_EQ(Registry("WallPaperStyle"), c.style);
    const std::string bitmap = TempBitmap();
    int width = 0, height = 0;
    bench::BmpPixel(bitmap, 0, 0, &width, &height);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, 2);
    for (int x = 0; x < c.width; ++x) {
      EXPECT_EQ(bench::BmpPixel(bitmap, x, 0), static_cast<std::int64_t>(c.topRow[static_cast<std::size_t>(x)])) << x;
      EXPECT_EQ(bench::BmpPixel(bitmap, x, 1), static_cast<std::int64_t>(kGrey)) << x;
    }
    Stop();
  }
}

TEST_F(ChangerWallpaper, BrightnessScalesThePicture) {
  m_settings.brightness = 50;
  StartAndWaitForInstallation();
  EXPECT_EQ(bench::BmpPixel(TempBitmap(), 0, 0), 0x7F0000);
  EXPECT_EQ(bench::BmpPixel(TempBitmap(), 0, 1), 0x404040);
}

TEST_F(ChangerWallpaper, MissingPictureGivesTheBaseWallpaper) {
  // The hour schedule names a missing picture for every hour.
  std::string lines;
  for (int hour = 0; hour < 24; ++hour) lines += m_scratch / "pics\\missing.bmp\r\n";
  m_scratch.WriteFile(bench::UserFile("zel_EveryHour.dat"), lines);
  m_settings.mode = 4;
  StartAndWaitForInstallation();
  EXPECT_EQ(Registry("WallPaper"), TempBitmapPath());
  EXPECT_EQ(bench::BmpPixel(TempBitmap(), 0, 0), static_cast<std::int64_t>(kRed));
}

TEST_F(ChangerWallpaper, ScheduledPictureIsFoundWhateverItsLetterCase) {
  m_scratch.WriteFile("pics\\Summer.BMP", bench::Bmp24(1, 1, {kBlue}));
  std::string lines;
  for (int hour = 0; hour < 24; ++hour) lines += m_scratch / "pics\\summer.bmp\r\n";
  m_scratch.WriteFile(bench::UserFile("zel_EveryHour.dat"), lines);
  m_settings.mode = 4;
  StartAndWaitForInstallation();
  EXPECT_EQ(bench::BmpPixel(TempBitmap(), 0, 0), static_cast<std::int64_t>(kBlue));
}

TEST_F(ChangerWallpaper, MissingPictureAndBaseWallpaperClearTheWallpaper) {
  m_settings.baseWallpaper = m_scratch / "pics\\gone.bmp";
  StartAndWaitForInstallation();
  EXPECT_EQ(Registry("WallPaper"), "");
  EXPECT_FALSE(m_scratch.Exists("work\\zelWP_TMP.bmp"));
}

TEST_F(ChangerWallpaper, PictureDecodedByAPlugInIsInstalledWithNoOtherFileInTheWorkFolder) {
  m_scratch.MakeFolder("spi");
  ASSERT_TRUE(m_scratch.CopyTestPlugin("ztp_decode.spi", "spi\\ztp_decode.spi"));
  m_settings.pluginFolder = m_scratch / "spi\\";
  m_settings.baseWallpaper = m_scratch / "pics\\picture.ztp";
  m_settings.position = 3;
  m_scratch.WriteFile("pics\\picture.ztp", bench::ZtpPicture(2, 1, [](int x, int) { return x == 0 ? kGreen : kBlue; }));
  StartAndWaitForInstallation();
  EXPECT_EQ(Registry("WallPaper"), TempBitmapPath());
  const std::string bitmap = TempBitmap();
  int width = 0;
  EXPECT_EQ(bench::BmpPixel(bitmap, 0, 0, &width), static_cast<std::int64_t>(kGreen));
  EXPECT_EQ(width, 4);
  EXPECT_EQ(bench::BmpPixel(bitmap, 3, 0), static_cast<std::int64_t>(kGreen));
  // The decoded picture went from memory to the temporary bitmap: the work folder holds that
  // alone (no plug-in output bitmap).
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA((m_scratch / "work\\*").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  do {
    if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0) names.push_back(found.cFileName);
  } while (::FindNextFileA(find, &found));
  ::FindClose(find);
  EXPECT_EQ(names, std::vector<std::string>{"zelWP_TMP.bmp"});
}

TEST_F(ChangerWallpaper, PictureNoPlugInReadsFallsBackToTheBaseWallpaper) {
  std::string lines;
  for (int hour = 0; hour < 24; ++hour) lines += m_scratch / "pics\\photo.jpg\r\n";
  m_scratch.WriteFile("pics\\photo.jpg", "not a picture any plug-in here reads");
  m_scratch.WriteFile(bench::UserFile("zel_EveryHour.dat"), lines);
  m_settings.mode = 4;
  StartAndWaitForInstallation();
  EXPECT_TRUE(bench::WaitUntil([&] { return bench::BmpPixel(TempBitmap(), 0, 0) == kRed; }, 5 * kSeconds));
  EXPECT_EQ(Registry("WallPaper"), TempBitmapPath());
}

TEST_F(ChangerWallpaper, SettingsSaveWithOnlyANewStampInstallsAgain) {
  StartAndWaitForInstallation();
  ASSERT_TRUE(PutSentinel());
  ::Sleep(700);  // ticks without a change leave the desktop alone
  EXPECT_EQ(Registry("WallPaper"), kSentinel);
  m_settings.stamp = 2;
  WriteSettings();
  EXPECT_TRUE(WaitForInstallation(5 * kSeconds));
  EXPECT_EQ(Registry("WallPaper"), TempBitmapPath());
}

TEST_F(ChangerWallpaper, ReloadedSettingsTakeEffectAtThatTick) {
  StartAndWaitForInstallation();
  m_settings.stamp = 2;
  m_settings.brightness = 50;
  m_settings.position = 3;
  WriteSettings();
  EXPECT_TRUE(bench::WaitUntil([&] { return bench::BmpPixel(TempBitmap(), 5, 0) == 0x7F0000; }, 5 * kSeconds));
}

TEST_F(ChangerWallpaper, NewCheckIntervalTakesEffectAtTheNextRearm) {
  // A loop list with an interval of 0 picks at every tick: no moment of the next change can be
  // known, so the ticks come at the check interval.
  m_settings.mode = 7;
  m_scratch.WriteFile(bench::UserFile("zel_Loop.dat"), bench::LoopFile({m_scratch / "pics\\base.bmp"}, 0));
  StartAndWaitForInstallation();
  m_settings.stamp = 2;
  m_settings.interval = 6000;
  m_settings.brightness = 50;
  WriteSettings();
  // The tick that reloads is still 200 ms away; it installs and re-arms with 6 s.
  ASSERT_TRUE(bench::WaitUntil([&] { return bench::BmpPixel(TempBitmap(), 0, 0) == 0x7F0000; }, 5 * kSeconds));
  // The bitmap is written in the middle of that tick, which looks for a stop at its end: the
  // request waits until the tick is surely over, far less than the new interval.
  ::Sleep(500);
  // The request is added by hand: the stop command would have the window look at once, and
  // only the tick shows when the timer was armed.
  const DWORD asked = ::GetTickCount();
  win::AddGlobalAtom(kExitAtomName);
  EXPECT_EQ(m_changer.Wait(15 * kSeconds), 0);
  const DWORD took = ::GetTickCount() - asked;
  EXPECT_GE(took, 2000u) << "the stop request was seen before the long interval ran out";
  EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
}

TEST_F(ChangerWallpaper, WhileTheEditorRunsNothingIsInstalledButAStopIsObeyed) {
  win::UniqueKernelHandle editor(::CreateMutexA(nullptr, FALSE, kEditorMutexName));
  ASSERT_TRUE(editor.IsValid());
  WriteSettings();
  m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  ASSERT_TRUE(bench::WaitForChangerFrame(10 * kSeconds));
  ::Sleep(1500);
  EXPECT_EQ(Registry("WallPaper"), kSentinel);
  EXPECT_FALSE(m_scratch.Exists("work\\zelWP_TMP.bmp"));
  Stop();
  EXPECT_FALSE(win::AtomExists(kExitAtomName));
}

TEST_F(ChangerWallpaper, EditorEndingLetsTheChangerInstall) {
  win::UniqueKernelHandle editor(::CreateMutexA(nullptr, FALSE, kEditorMutexName));
  WriteSettings();
  m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  ASSERT_TRUE(bench::WaitForChangerFrame(10 * kSeconds));
  ::Sleep(700);
  EXPECT_EQ(Registry("WallPaper"), kSentinel);
  editor.Reset();
  EXPECT_TRUE(WaitForInstallation(5 * kSeconds));
}

TEST_F(ChangerWallpaper, RealEditorPausesTheChangerUntilItIsClosed) {
  m_scratch.CopyProgram("ZEL_setup.exe");
  HWND dialog = nullptr;
  bench::CProcess editor = bench::StartEditor(m_scratch, &dialog);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(win::MutexExists(kEditorMutexName));
  WriteSettings();
  m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  ASSERT_TRUE(bench::WaitForChangerFrame(10 * kSeconds));
  ::Sleep(1500);
  EXPECT_EQ(Registry("WallPaper"), kSentinel);
  bench::Click(::GetDlgItem(dialog, IDCANCEL));  // 取り消し: the editor ends and writes nothing
  EXPECT_EQ(editor.Wait(15 * kSeconds), 0);
  EXPECT_TRUE(WaitForInstallation(5 * kSeconds));
  EXPECT_EQ(Registry("WallPaper"), TempBitmapPath());
}

TEST_F(ChangerWallpaper, SecondCopyInstallsOnceAndEnds) {
  StartAndWaitForInstallation();
  ASSERT_TRUE(PutSentinel());
  bench::CProcess second = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  EXPECT_EQ(second.Wait(15 * kSeconds), 0);
  EXPECT_EQ(Registry("WallPaper"), TempBitmapPath());  // its one tick installed the wanted picture
  EXPECT_TRUE(m_changer.IsRunning());
}

// The end of the session leaves the base wallpaper or none, as the settings ask, and nothing
// changes after it; an end that another program cancelled is followed at once by the wanted
// picture (here the base wallpaper itself, which the schedule-less mode wants), whatever the reset
// left.
TEST_F(ChangerWallpaper, EndOfSessionClearsOrInstallsTheBaseWallpaperAndACancelledEndBringsThePictureBack) {
  struct Case {
    std::int32_t shutdownBase;
    WPARAM ending;  // TRUE: the session ends; FALSE: its end was cancelled
  } cases[] = {{0, TRUE}, {0, FALSE}, {1, TRUE}, {1, FALSE}};
  const auto showsWanted = [this] {
    return Registry("WallPaper") == TempBitmapPath() && bench::BmpPixel(TempBitmap(), 0, 0) == 0x7F0000;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag " << c.shutdownBase << " ending " << c.ending);
    ASSERT_TRUE(PutSentinel());
    m_settings.shutdownBase = c.shutdownBase;
    m_settings.brightness = 50;  // the base wallpaper goes in with the settings' brightness
    StartAndWaitForInstallation();
    ::DeleteFileA(TempBitmapPath().c_str());
    HWND frame = ::FindWindowA(kMainFrameClassName, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(::SendMessageA(frame, WM_QUERYENDSESSION, 0, 0));  // the changer never objects
    ::SendMessageA(frame, WM_ENDSESSION, c.ending, 0);
    if (!c.ending) {
      EXPECT_TRUE(bench::WaitUntil(showsWanted, 2 * kSeconds)) << "the cancelled end left the reset on the desktop";
    } else if (c.shutdownBase == 1) {
      EXPECT_TRUE(showsWanted());
    } else {
      EXPECT_EQ(Registry("WallPaper"), "");
      ::Sleep(1000);
      EXPECT_EQ(Registry("WallPaper"), "") << "a change came after the end of the session";
    }
    Stop();
  }
}

// Another program holds the temporary bitmap (open without sharing) for a second: the changer
// waits for it and installs the picture once it is free.
TEST_F(ChangerWallpaper, TemporaryBitmapHeldByAnotherProgramIsInstalledOnceFree) {
  m_scratch.WriteFile("work\\zelWP_TMP.bmp", "held");
  win::UniqueKernelHandle held(::CreateFileA(TempBitmapPath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held.IsValid());
  WriteSettings();
  m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
  ASSERT_TRUE(m_changer.IsValid());
  ASSERT_TRUE(bench::WaitForChangerFrame(10 * kSeconds));
  ::Sleep(1000);
  EXPECT_EQ(Registry("WallPaper"), kSentinel);  // nothing installed while the file is held
  held.Reset();
  EXPECT_TRUE(bench::WaitUntil([this] { return Registry("WallPaper") == TempBitmapPath(); }, 5 * kSeconds));
  EXPECT_EQ(bench::BmpPixel(TempBitmap(), 0, 0), static_cast<std::int64_t>(kRed));
}

// A work folder that does not exist fails the installation at once, without the waits for a
// held file: a stop asked for right after the start is obeyed within 2 seconds. What follows is
// what always followed: with a bitmap as the base wallpaper nothing can be installed and the
// desktop keeps its value; with a base wallpaper for the plug-ins, the wallpaper is cleared once
// the decoder process has found no plug-in for it, or, when the stop comes while it still looks,
// the decode is given up and the desktop keeps its value.
TEST_F(ChangerWallpaper, MissingWorkFolderFailsAtOnceAndAStopIsObeyedWithinTwoSeconds) {
  struct Case {
    const char* name;
    const char* baseWallpaper;
    std::vector<std::string> afterwards;  // what the desktop's value may be
  } cases[] = {
      {"a bitmap base wallpaper", "pics\\base.bmp", {kSentinel}},
      {"a base wallpaper for the plug-ins", "pics\\photo.jpg", {"", kSentinel}},
  };
  m_scratch.WriteFile("pics\\photo.jpg", "no plug-in here reads this");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PutSentinel());
    m_settings.workFolder = m_scratch / "missing\\";
    m_settings.baseWallpaper = m_scratch / c.baseWallpaper;
    WriteSettings();
    m_changer = bench::Start(m_scratch / "ZEL.exe", m_scratch.Path());
    ASSERT_TRUE(m_changer.IsValid());
    ASSERT_TRUE(bench::WaitForChangerFrame(10 * kSeconds));
    const DWORD asked = ::GetTickCount();
    RunStop(10 * kSeconds);
    EXPECT_EQ(m_changer.Wait(15 * kSeconds), 0);
    EXPECT_LT(::GetTickCount() - asked, 2 * kSeconds);
    EXPECT_TRUE(WaitForNoChanger(10 * kSeconds));
    const std::string afterwards = Registry("WallPaper");
    EXPECT_NE(std::find(c.afterwards.begin(), c.afterwards.end(), afterwards), c.afterwards.end()) << afterwards;
    EXPECT_FALSE(m_scratch.Exists("missing"));
  }
}

}  // namespace
}  // namespace zel
