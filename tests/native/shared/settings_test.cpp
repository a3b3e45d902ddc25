/*
 * Checks the settings record CZelData through a fake system whose files, clock and failures the
 * tests set by hand. A record starts from defaults, LoadSettings overlays what a file holds, and
 * SaveSettings stamps the record with the clock and writes the per-user file. That stamp ties the
 * programs together: IsChanged compares the one in the file with the one the record took at its
 * last load or save. The common file is only a fallback for reading. The last test covers how a
 * stored mode number is turned into a mode, which differs between the changer and the editor.
 */
#include "shared/settings.h"

#include <gtest/gtest.h>

#include "shared/text_stream.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

// The per-user path is the one GetSetPath reports and saves go to; the common file is read only
// while the per-user file is missing.
const char kUserFile[] = "C:\\zel\\root_zel_set.dat";
const char kCommonFile[] = "C:\\zel\\zel_set.dat";

// Gives one number as its four file bytes. The byte order itself is pinned by the spelled-out
// literals in SaveWritesTheLayoutByteForByte, not by this helper.
std::string Int32(std::int32_t v) {
  std::string bytes;
  AppendInt32(&bytes, v);
  return bytes;
}

// The settings file byte for byte: seven numbers in file order, then three LF-ended lines.
std::string SettingsFile(std::int32_t stamp, std::int32_t position, std::int32_t interval, std::int32_t brightness,
                         std::int32_t reserved, std::int32_t shutdown, std::int32_t mode, const std::string& base,
                         const std::string& work, const std::string& plugins) {
  return Int32(stamp) + Int32(position) + Int32(interval) + Int32(brightness) + Int32(reserved) + Int32(shutdown) +
         Int32(mode) + base + "\n" + work + "\n" + plugins + "\n";
}

TEST(Settings, ConstructionGivesTheDefaultsAndThePerUserPath) {
  CFakeSystem system;
  CZelData data(system);
  EXPECT_EQ(data.GetSetPath(), kUserFile);
  EXPECT_EQ(data.m_tStamp, 0);
  EXPECT_EQ(data.m_nPosition, 2);
  EXPECT_EQ(data.m_nInterval, 500);
  EXPECT_EQ(data.m_nBrightness, 100);
  EXPECT_EQ(data.m_nReserved, 0);
  EXPECT_EQ(data.m_bShutdownBase, 0);
  EXPECT_EQ(data.m_nMode, kDaily);
  EXPECT_EQ(data.GetBaseWallpaper(), "C:\\zel\\data\\common.bmp");
  EXPECT_EQ(data.GetWorkFolder(), "C:\\zel\\");
  EXPECT_EQ(data.GetPluginFolder(), "C:\\zel\\");
}

TEST(Settings, FolderDefaultOfAKanjiFolderGetsItsBackslash) {
  CFakeSystem system;
  // "表" is 0x95 0x5C in Shift_JIS: its second byte is not a trailing backslash.
  system.currentDir = "C:\\\x95\x5c";
  system.MakeFolder(system.currentDir);
  CZelData data(system);
  EXPECT_EQ(data.GetWorkFolder(), "C:\\\x95\x5c\\");
}

TEST(Settings, SaveWritesTheLayoutByteForByte) {
  CFakeSystem system;
  // Four different bytes, so that the order shows in the file: 0x01020304 must come out as 04 03
  // 02 01. In the same way the interval 9999 is 0x270F and comes out as 0F 27 00 00.
  system.now = 0x01020304;
  CZelData data(system);
  data.m_nPosition = 1;
  data.m_nInterval = 9999;
  data.m_nBrightness = 50;
  data.m_nReserved = 7;
  data.m_bShutdownBase = 1;
  data.m_nMode = kLoop;
  data.SetBaseWallpaper("D:\\pic\\\x95\x5c.bmp");
  data.SetWorkFolder("C:\\work\\");
  data.SetPluginFolder("C:\\spi\\");
  const SaveResult saved = data.SaveSettings();
  ASSERT_EQ(saved.outcome, SaveOutcome::kSaved);
  EXPECT_EQ(saved.path, kUserFile);
  EXPECT_EQ(data.m_tStamp, 0x01020304);
  // Each literal needs its explicit length of 4: without it the string would end at the first zero
  // byte and the expected text would be too short.
  const std::string expected = std::string("\x04\x03\x02\x01", 4) + std::string("\x01\x00\x00\x00", 4) +
                               std::string("\x0f\x27\x00\x00", 4) + std::string("\x32\x00\x00\x00", 4) +
                               std::string("\x07\x00\x00\x00", 4) + std::string("\x01\x00\x00\x00", 4) +
                               std::string("\x07\x00\x00\x00", 4) + "D:\\pic\\\x95\x5c.bmp\nC:\\work\\\nC:\\spi\\\n";
  EXPECT_EQ(system.ReadFile(kUserFile), expected);
  EXPECT_FALSE(system.Exists(kCommonFile));  // writers never write the common file
}

TEST(Settings, LoadReadsEveryFieldAndNormalisesThePathLines) {
  CFakeSystem system;
  // Relative and absolute paths go through the same load: "sub\" is completed from the current
  // folder, while the URL keeps its capitals and the server path stays as it is.
  system.WriteFile(kUserFile, SettingsFile(77, 8, 50, 1, 5, 1, 19, "HTTP://Host/A.BMP", "sub\\", "\\\\server\\spi\\"));
  CZelData data(system);
  ASSERT_TRUE(data.LoadSettings());
  EXPECT_EQ(data.m_tStamp, 77);
  EXPECT_EQ(data.m_nPosition, 8);   // taken as stored: only the changer knows 3 to 8
  EXPECT_EQ(data.m_nInterval, 50);  // not corrected
  EXPECT_EQ(data.m_nBrightness, 1);
  EXPECT_EQ(data.m_nReserved, 5);
  EXPECT_EQ(data.m_bShutdownBase, 1);
  EXPECT_EQ(data.m_nMode, 19);
  EXPECT_EQ(data.GetBaseWallpaper(), "HTTP://Host/A.BMP");
  EXPECT_EQ(data.GetWorkFolder(), "C:\\zel\\sub\\");
  EXPECT_EQ(data.GetPluginFolder(), "\\\\server\\spi\\");
}

TEST(Settings, LoadKeepsACarriageReturnBeforeTheLineFeed) {
  CFakeSystem system;
  system.WriteFile(kUserFile, SettingsFile(1, 2, 500, 100, 0, 0, 0, "C:\\a.bmp\r", "C:\\w\\", "C:\\p\\"));
  CZelData data(system);
  ASSERT_TRUE(data.LoadSettings());
  EXPECT_EQ(data.GetBaseWallpaper(), "C:\\a.bmp\r");
}

TEST(Settings, TruncatedFileKeepsWhatItLacks) {
  // The seven numbers take 7 x 4 = 28 bytes. "C:\b.bmp" and its line feed take 9 more and "C:\w\"
  // with its line feed 6, so the longest case ends after the four characters "C:\p".
  const std::string full = SettingsFile(0x11111111, 0, 1234, 42, 0, 1, 3, "C:\\b.bmp", "C:\\w\\", "C:\\p\\");
  struct Case {
    const char* what;
    std::size_t length;
  } cases[] = {{"empty", 0}, {"mid-number", 10}, {"numbers only", 28}, {"one line", 28 + 9}, {"two lines and a bit", 28 + 9 + 6 + 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeSystem system;
    system.WriteFile(kUserFile, full.substr(0, c.length));
    CZelData data(system);
    // Set before the copy is taken, with four different bytes, so a partly read interval shows
    // which bytes came from the file.
    data.m_nInterval = 0x0A0B0C0D;
    const CZelData before = data;
    // An existing file counts as loaded even when it is empty; only a missing one makes the load
    // return false.
    ASSERT_TRUE(data.LoadSettings());
    // The file holds position 0 and the default is 2, so a 0 here can only have been read.
    if (c.length >= 8) {
      EXPECT_EQ(data.m_nPosition, 0);
    }
    if (c.length == 10) {
      // Two of the interval's four bytes come from the file (0x04D2 = 1234), two stay.
      EXPECT_EQ(data.m_nInterval, 0x0A0B04D2);
    }
    // Shutdown flag and mode are the last two numbers, at bytes 20 to 27, so the cases that end at
    // byte 0 or 10 never reach them.
    if (c.length < 28) {
      EXPECT_EQ(data.m_nMode, before.m_nMode);
      EXPECT_EQ(data.m_bShutdownBase, before.m_bShutdownBase);
    }
    if (c.length <= 28) {
      EXPECT_EQ(data.GetBaseWallpaper(), before.GetBaseWallpaper());
    }
    if (c.length == 28 + 9) {
      EXPECT_EQ(data.GetBaseWallpaper(), "C:\\b.bmp");
      EXPECT_EQ(data.GetWorkFolder(), before.GetWorkFolder());
    }
    if (c.length == 28 + 9 + 6 + 4) {
      EXPECT_EQ(data.GetWorkFolder(), "C:\\w\\");
      EXPECT_EQ(data.GetPluginFolder(), "C:\\p");  // an unterminated last line is still the value
    }
    EXPECT_EQ(data.GetSetPath(), kUserFile);
  }
}

TEST(Settings, OverlongLineDoesNotShiftTheNextOne) {
  CFakeSystem system;
  const std::string longLine = "C:\\" + std::string(600, 'x');
  system.WriteFile(kUserFile, SettingsFile(1, 2, 500, 100, 0, 0, 0, longLine, "C:\\w\\", "C:\\p\\"));
  CZelData data(system);
  ASSERT_TRUE(data.LoadSettings());
  // The value is cut to its first kMaxTextLine bytes, but reading goes on to the line feed. If it
  // stopped at the cut, the rest of the long line would be taken for the work folder.
  EXPECT_EQ(data.GetBaseWallpaper(), longLine.substr(0, kMaxTextLine));
  EXPECT_EQ(data.GetWorkFolder(), "C:\\w\\");
  EXPECT_EQ(data.GetPluginFolder(), "C:\\p\\");
}

TEST(Settings, CommonFileServesUntilThePerUserFileExists) {
  CFakeSystem system;
  system.WriteFile(kCommonFile, SettingsFile(500, 0, 300, 80, 0, 1, 2, "C:\\common.bmp", "C:\\w\\", "C:\\p\\"));
  CZelData data(system);
  ASSERT_TRUE(data.LoadSettings());
  EXPECT_EQ(data.m_nInterval, 300);
  EXPECT_EQ(data.GetBaseWallpaper(), "C:\\common.bmp");
  EXPECT_EQ(data.GetSetPath(), kUserFile);  // the next save creates the per-user file
  EXPECT_FALSE(data.IsChanged());           // the common file is never looked at for changes

  // A clock value other than the common file's 500 makes the stamps tell the two files apart. The
  // save puts 600 in both the record and the new per-user file, so IsChanged stays false
  // afterwards.
  system.now = 600;
  ASSERT_EQ(data.SaveSettings().outcome, SaveOutcome::kSaved);
  EXPECT_TRUE(system.Exists(kUserFile));
  EXPECT_EQ(system.ReadFile(kCommonFile).substr(0, 4), Int32(500));  // untouched
  EXPECT_FALSE(data.IsChanged());
}

TEST(Settings, NoFileLeavesTheRecordUnchanged) {
  CFakeSystem system;
  CZelData data(system);
  // Differs from the default 500, so the check below also shows that a failed load does not fall
  // back to defaults.
  data.m_nInterval = 321;
  EXPECT_FALSE(data.LoadSettings());
  EXPECT_EQ(data.m_nInterval, 321);
}

// The stamps are compared for being different, not newer: 4 against a loaded 5 is a change as much
// as 6 is. A missing file, or one too short to hold a stamp, counts as unchanged.
TEST(Settings, IsChangedComparesTheStoredStamp) {
  struct Case {
    const char* what;
    std::string file;  // empty: no file
    std::int32_t loaded;
    bool expected;
  } cases[] = {
      {"no file", "", 5, false},
      {"same stamp", Int32(5) + "rest", 5, false},
      {"newer stamp", Int32(6), 5, true},
      {"older stamp", Int32(4), 5, true},
      {"shorter than four bytes", std::string("\x06\x00", 2), 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFakeSystem system;
    if (!c.file.empty()) system.WriteFile(kUserFile, c.file);
    CZelData data(system);
    data.m_tStamp = c.loaded;
    EXPECT_EQ(data.IsChanged(), c.expected);
  }
}

// Stamps count whole seconds, so the changer does not see the interval of 900 when it is saved in
// the second of its own load. The next save with a later clock gives a different stamp and is
// seen.
TEST(Settings, TwoSavesWithinOneSecondCarryTheSameStamp) {
  CFakeSystem system;
  CZelData editor(system);
  ASSERT_EQ(editor.SaveSettings().outcome, SaveOutcome::kSaved);
  CZelData changer(system);
  ASSERT_TRUE(changer.LoadSettings());
  editor.m_nInterval = 900;
  ASSERT_EQ(editor.SaveSettings().outcome, SaveOutcome::kSaved);
  EXPECT_FALSE(changer.IsChanged());
  system.now += 1;
  ASSERT_EQ(editor.SaveSettings().outcome, SaveOutcome::kSaved);
  EXPECT_TRUE(changer.IsChanged());
}

// The two resets divide the fields between them: the basic one covers position, interval,
// brightness and base wallpaper, the extended one the folders and the mode. Neither touches the
// shutdown flag, which is why it is still 1 at the end.
TEST(Settings, BasicDefaultsKeepTheShutdownFlagFoldersAndMode) {
  CFakeSystem system;
  CZelData data(system);
  data.m_nPosition = 0;
  data.m_nInterval = 1000;
  data.m_nBrightness = 10;
  data.SetBaseWallpaper("C:\\x.bmp");
  data.m_bShutdownBase = 1;
  data.SetWorkFolder("C:\\w\\");
  data.SetPluginFolder("C:\\p\\");
  data.m_nMode = kEveryMin;
  data.SetBasicDefaults();
  EXPECT_EQ(data.m_nPosition, 2);
  EXPECT_EQ(data.m_nInterval, 500);
  EXPECT_EQ(data.m_nBrightness, 100);
  EXPECT_EQ(data.GetBaseWallpaper(), "C:\\zel\\data\\common.bmp");
  EXPECT_EQ(data.m_bShutdownBase, 1);
  EXPECT_EQ(data.GetWorkFolder(), "C:\\w\\");
  EXPECT_EQ(data.m_nMode, kEveryMin);
  data.SetExtendedDefaults();
  EXPECT_EQ(data.GetWorkFolder(), "C:\\zel\\");
  EXPECT_EQ(data.GetPluginFolder(), "C:\\zel\\");
  EXPECT_EQ(data.m_nMode, kDaily);
  EXPECT_EQ(data.m_bShutdownBase, 1);
}

TEST(Settings, FailedSaveKeepsThePreviousFileAndSaysSo) {
  CFakeSystem system;
  const std::string previous = SettingsFile(1, 2, 500, 100, 0, 0, 0, "C:\\a.bmp", "C:\\w\\", "C:\\p\\");
  system.WriteFile(kUserFile, previous);
  // Makes the step that puts the new file in place of the old one fail. The old file must then
  // survive byte for byte, and no ".new" file may be left beside it.
  system.failReplace = true;
  CZelData data(system);
  data.m_nInterval = 9000;
  const SaveResult saved = data.SaveSettings();
  EXPECT_EQ(saved.outcome, SaveOutcome::kWriteFailed);
  EXPECT_EQ(system.ReadFile(kUserFile), previous);
  EXPECT_FALSE(system.Exists(std::string(kUserFile) + ".new"));
  EXPECT_EQ(saved.path, kUserFile);
}

// The rows fit a changer that looks at the low seven bits and an editor that looks at the low
// four, both taking kDaily for a number without a mode. So 19 (0x13) is 3, kEveryMon, to the
// editor but stays 19 and becomes kDaily in the changer, while 135 (0x87) is 7, kLoop, to both.
TEST(Settings, ModeNumbersUseTheirLowBits) {
  struct Case {
    std::int32_t stored;
    ChangeMode changer;
    ChangeMode editor;
  } cases[] = {
      {0, kDaily, kDaily},          {7, kLoop, kLoop},       {8, kSun, kSun},      {9, kDaily, kDaily},
      {19, kDaily, kEveryMon},      {129, kDayByDay, kDayByDay}, {135, kLoop, kLoop}, {-1, kDaily, kDaily},
      {0x7F, kDaily, kDaily},       {136, kSun, kSun},       {24, kDaily, kSun},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChangerMode(c.stored), c.changer) << c.stored;
    EXPECT_EQ(EditorMode(c.stored), c.editor) << c.stored;
  }
}

}  // namespace
}  // namespace zel
