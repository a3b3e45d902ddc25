/*
 * Checks how schedule rows travel between memory and the data file of each change mode, on a fake
 * system with the current folder C:\zel and the user root. MakeFixedRows supplies the labelled
 * rows, LoadScheduleRows puts the file's pictures into their last column, and SaveScheduleRows
 * writes them back; the combination flags have a read and write pair of their own. Expected bytes
 * are spelled out by hand, so that loading and saving are held to the file format and not just to
 * each other.
 */
#include "shared/schedule_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

// Puts nothing between the copies, so callers include the line end in the text. Zero or fewer
// times gives an empty string.
std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A 0x0A byte gets no CR in front of it here, unlike in a saved loop file. The loop headers the
// tests build with this use values without that byte, such as 90 and 3.
std::string Int32Bytes(std::int32_t value) {
  std::string bytes;
  AppendInt32(&bytes, value);
  return bytes;
}

// ---- fixed rows -------------------------------------------------------------------------------

TEST(ScheduleRows, FixedRowsCarryTheirLabelsAndEmptyPictures) {
  struct Case {
    ChangeMode mode;
    std::size_t rows;
    std::size_t row;
    std::vector<std::string> texts;
  };
  // Row numbers count from 0 while day and month labels count from 1: daily row 59 is 31 January
  // days plus 28, so 29 February. Hours and minutes start at 0, so minute row 9 is labelled 9.
  // Daily labels are padded with a zero, as they form the file's key; the other numbers are padded
  // with a space.
  const Case cases[] = {
      {kDaily, 366, 0, {"01", "01", ""}},
      {kDaily, 366, 30, {"01", "31", ""}},
      {kDaily, 366, 59, {"02", "29", ""}},
      {kDaily, 366, 60, {"03", "01", ""}},
      {kDaily, 366, 365, {"12", "31", ""}},
      {kDayByDay, 31, 0, {" 1", ""}},
      {kDayByDay, 31, 30, {"31", ""}},
      {kDayOfTheWeek, 7, 0, {"日曜日", ""}},
      {kDayOfTheWeek, 7, 3, {"水曜日", ""}},
      {kDayOfTheWeek, 7, 6, {"土曜日", ""}},
      {kEveryMon, 12, 0, {" 1", ""}},
      {kEveryMon, 12, 11, {"12", ""}},
      {kEveryHour, 24, 0, {" 0", ""}},
      {kEveryHour, 24, 23, {"23", ""}},
      {kEveryMin, 60, 9, {" 9", ""}},
      {kEveryMin, 60, 59, {"59", ""}},
  };
  for (const Case& c : cases) {
    const ScheduleRows rows = MakeFixedRows(c.mode);
    ASSERT_EQ(rows.rows.size(), c.rows) << c.mode;
    EXPECT_EQ(rows.rows[c.row], c.texts) << c.mode << " row " << c.row;
  }
  // A loop has no fixed slots; its rows come from the lines of its file.
  EXPECT_TRUE(MakeFixedRows(kLoop).rows.empty());
}

TEST(ScheduleRows, DailyRowsRunThroughALeapYearInCalendarOrder) {
  const ScheduleRows rows = MakeFixedRows(kDaily);
  const int monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Runs on across the months, so it is the row number inside the loops and the total of days
  // after them. The comparison at the end then shows that no row is left over.
  std::size_t k = 0;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= monthDays[month - 1]; ++day, ++k) {
      const std::string key = std::to_string(month / 10) + std::to_string(month % 10) + std::to_string(day / 10) +
                              std::to_string(day % 10);
      ASSERT_EQ(rows.rows[k][0] + rows.rows[k][1], key) << k;
    }
  }
  EXPECT_EQ(k, rows.rows.size());
}

// ---- loading ----------------------------------------------------------------------------------

TEST(LoadScheduleRows, DailyFillsRowsByPositionNotByKey) {
  CFakeSystem system;
  // Lines out of calendar order, one shorter than a key, one with an empty picture, a URL.
  system.WriteFile("C:\\zel\\root_zel_Daily.dat",
                   "1224xmas.bmp\r\n"
                   "01\r\n"
                   "0103\r\n"
                   "0104http://Host/A.JPG\r\n"
                   "0105C:\\pics\\..\\pics\\e.bmp\r\n");
  const ScheduleRows rows = LoadScheduleRows(system, kDaily);
  ASSERT_EQ(rows.rows.size(), 366u);
  // The first line's key 1224 is dropped and its picture goes to row 0, which keeps its own label
  // 01 01. The relative name is completed with the current folder.
  EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"01", "01", "C:\\zel\\xmas.bmp"}));
  // The line "01" is too short to hold a key and a picture, yet it uses up its row. If it were
  // skipped, the URL in the fourth line would move up from row 3 to row 2.
  EXPECT_EQ(rows.rows[1][2], "");
  EXPECT_EQ(rows.rows[2][2], "");
  EXPECT_EQ(rows.rows[3][2], "http://Host/A.JPG");
  EXPECT_EQ(rows.rows[4][2], "C:\\pics\\e.bmp");
  EXPECT_EQ(rows.rows[5][2], "");
  // The months before December have 335 days in a leap year, and 23 more lead to row 358.
  EXPECT_EQ(rows.rows[358][2], "");  // 24 December's own row stays empty
}

TEST(LoadScheduleRows, SlotFilesFillFromLineZeroAndStopAtTheSlotCount) {
  struct Case {
    const char* name;
    ChangeMode mode;
    std::string file;
    std::vector<std::string> pictures;  // the first rows' pictures; the rest are empty
  };
  // 600 bytes; the first 511 stay a path the normaliser keeps as it is.
  const std::string longLine = "http://" + std::string(593, 'x');
  // In the overlong case the 600-byte line is cut to 511 and the other 89 bytes are dropped. If
  // they were read as a line of their own, they would fill row 1 and push next.bmp down to row 2.
  const Case cases[] = {
      {"28 of 31 days", kDayByDay, Repeat("d.bmp\r\n", 28), std::vector<std::string>(28, "C:\\zel\\d.bmp")},
      {"extra lines ignored", kDayOfTheWeek, Repeat("w.bmp\r\n", 9), std::vector<std::string>(7, "C:\\zel\\w.bmp")},
      {"empty lines stay empty", kEveryMon, "\r\nm.bmp\r\n\r\n", {"", "C:\\zel\\m.bmp", ""}},
      {"last line without a line end unused", kEveryHour, "a.bmp\r\nb.bmp", {"C:\\zel\\a.bmp"}},
      {"overlong line does not shift the next", kEveryMin, longLine + "\r\nnext.bmp\r\n",
       {longLine.substr(0, 511), "C:\\zel\\next.bmp"}},
      {"lone CR stays data", kDayByDay, "a\rb.bmp\r\n", {"C:\\zel\\a\rb.bmp"}},
  };
  for (const Case& c : cases) {
    CFakeSystem system;
    system.WriteFile(std::string("C:\\zel\\root_") + ScheduleBaseName(c.mode), c.file);
    const ScheduleRows rows = LoadScheduleRows(system, c.mode);
    ASSERT_EQ(rows.rows.size(), ScheduleSlotCount(c.mode)) << c.name;
    // Goes through all the slots and not just the listed ones, so a picture that lands in a later
    // row is noticed. The picture is the last column in each mode, whatever number of label
    // columns stands before it.
    for (std::size_t k = 0; k < rows.rows.size(); ++k) {
      const std::string want = k < c.pictures.size() ? c.pictures[k] : std::string();
      EXPECT_EQ(rows.rows[k].back(), want) << c.name << " row " << k;
    }
  }
}

TEST(LoadScheduleRows, PerUserFileComesFirstAndTheCommonFileIsTheFallback) {
  CFakeSystem system;
  system.WriteFile("C:\\zel\\zel_EveryMon.dat", "common.bmp\r\n");
  EXPECT_EQ(LoadScheduleRows(system, kEveryMon).rows[0][1], "C:\\zel\\common.bmp");
  system.WriteFile("C:\\zel\\root_zel_EveryMon.dat", "mine.bmp\r\n");
  EXPECT_EQ(LoadScheduleRows(system, kEveryMon).rows[0][1], "C:\\zel\\mine.bmp");
  // The file name is built from the user name at each load, so root's file no longer applies and
  // the common one is found again.
  system.userName = "hanako";
  EXPECT_EQ(LoadScheduleRows(system, kEveryMon).rows[0][1], "C:\\zel\\common.bmp");
}

TEST(LoadScheduleRows, MissingFilesGiveEmptyPicturesAndTheIntervalDefaults) {
  CFakeSystem system;
  const ScheduleRows daily = LoadScheduleRows(system, kDaily);
  ASSERT_EQ(daily.rows.size(), 366u);
  for (const auto& row : daily.rows) EXPECT_EQ(row[2], "");
  const ScheduleRows loop = LoadScheduleRows(system, kLoop);
  EXPECT_TRUE(loop.rows.empty());
  EXPECT_EQ(loop.exitAfterChange, 0);
  EXPECT_EQ(loop.random, 0);
  EXPECT_EQ(loop.interval, 3600);
}

TEST(LoadScheduleRows, LoopShowsEveryLineWhateverTheStoredCount) {
  CFakeSystem system;
  // The header is four values of four bytes: exit after change, random, interval and count. The
  // count says 3 but five lines follow, and all five are shown, so the stored count does not limit
  // the list.
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", Int32Bytes(1) + Int32Bytes(1) + Int32Bytes(90) + Int32Bytes(3) +
                                                      "a.bmp\r\nb.bmp\r\nc.bmp\r\nd.bmp\r\ne.bmp\r\n");
  const ScheduleRows rows = LoadScheduleRows(system, kLoop);
  ASSERT_EQ(rows.rows.size(), 5u);
  EXPECT_EQ(rows.rows[4], std::vector<std::string>{"C:\\zel\\e.bmp"});
  EXPECT_EQ(rows.exitAfterChange, 1);
  EXPECT_EQ(rows.random, 1);
  EXPECT_EQ(rows.interval, 90);
}

TEST(LoadScheduleRows, ShortLoopHeaderKeepsTheDefaultsForWhatIsMissing) {
  CFakeSystem system;
  // Eight bytes end the file after the random flag. That flag is taken as 1, while the interval,
  // which never arrives, stays at 3600.
  system.WriteFile("C:\\zel\\root_zel_Loop.dat", Int32Bytes(0) + Int32Bytes(1));
  const ScheduleRows rows = LoadScheduleRows(system, kLoop);
  EXPECT_EQ(rows.random, 1);
  EXPECT_EQ(rows.interval, 3600);
  EXPECT_TRUE(rows.rows.empty());
}

// ---- saving -----------------------------------------------------------------------------------

ScheduleRows WithPictures(ChangeMode mode, const std::vector<std::pair<std::size_t, std::string>>& pictures) {
  // Row numbers count from 0 and must exist in the mode's fixed rows, as they are used without a
  // range check. That rules out pictures for kLoop, which has no fixed rows.
  ScheduleRows rows = MakeFixedRows(mode);
  for (const auto& [row, picture] : pictures) rows.rows[row].back() = picture;
  return rows;
}

TEST(SaveScheduleRows, WritesTheHandMadeBytesOfEveryMode) {
  struct Case {
    const char* name;
    ScheduleRows rows;
    std::string bytes;
  };
  // The interval's bytes 0D 0A 00 00 are stored as 0D 0D 0A 00 00, which makes this header 17
  // bytes long instead of 16. The empty third row is still counted: the stored count is 3 and its
  // line is a bare line end.
  ScheduleRows loop;
  loop.mode = kLoop;
  loop.exitAfterChange = 0;
  loop.random = 1;
  loop.interval = 0x0A0D;  // an LF byte in the interval is stored as CR LF too
  loop.rows = {{"C:\\p\\a.bmp"}, {"b\x1a.bmp"}, {""}};
  ScheduleRows emptyLoop;
  emptyLoop.mode = kLoop;

  // Every key of a leap year, written out month by month.
  std::string daily;
  const char* const monthKeys[12] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
  const int monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 0; m < 12; ++m) {
    for (int d = 1; d <= monthDays[m]; ++d) {
      // A day without a picture still gets its line, made of the key alone. Loading goes by
      // position, so a missing line would move every later day up by one.
      std::string line = std::string(monthKeys[m]) + (d < 10 ? "0" : "") + std::to_string(d);
      if (m == 0 && d == 1) line += "C:\\p\\new.bmp";
      if (m == 1 && d == 29) line += "C:\\p\\leap.bmp";
      daily += line + "\r\n";
    }
  }
  // The two loop headers are given with their lengths, 17 and 16, because a plain literal would
  // end at its first zero byte. The empty loop carries the default interval: 3600 is 0x0E10,
  // stored as 10 0E 00 00.
  const Case cases[] = {
      {"daily", WithPictures(kDaily, {{0, "C:\\p\\new.bmp"}, {59, "C:\\p\\leap.bmp"}}), daily},
      {"day by day", WithPictures(kDayByDay, {{0, "C:\\p\\1.bmp"}, {30, "C:\\p\\31.bmp"}}),
       "C:\\p\\1.bmp\r\n" + Repeat("\r\n", 29) + "C:\\p\\31.bmp\r\n"},
      {"weekday", WithPictures(kDayOfTheWeek, {{0, "sun.bmp"}, {6, "sat.bmp"}}),
       "sun.bmp\r\n\r\n\r\n\r\n\r\n\r\nsat.bmp\r\n"},
      {"month", WithPictures(kEveryMon, {{11, "C:\\p\\dec.bmp"}}), Repeat("\r\n", 11) + "C:\\p\\dec.bmp\r\n"},
      {"hour", WithPictures(kEveryHour, {{0, "C:\\p\\h0.bmp"}}), "C:\\p\\h0.bmp\r\n" + Repeat("\r\n", 23)},
      {"minute", WithPictures(kEveryMin, {{59, "C:\\p\\m59.bmp"}}), Repeat("\r\n", 59) + "C:\\p\\m59.bmp\r\n"},
      {"loop", loop,
       std::string("\0\0\0\0" "\1\0\0\0" "\x0d\x0d\x0a\0\0" "\3\0\0\0", 17) + "C:\\p\\a.bmp\r\nb\x1a.bmp\r\n\r\n"},
      {"empty loop", emptyLoop, std::string("\0\0\0\0" "\0\0\0\0" "\x10\x0e\0\0" "\0\0\0\0", 16)},
  };
  for (const Case& c : cases) {
    CFakeSystem system;
    const SaveResult result = SaveScheduleRows(system, c.rows);
    EXPECT_EQ(result.outcome, SaveOutcome::kSaved) << c.name;
    EXPECT_EQ(system.ReadFile(std::string("C:\\zel\\root_") + ScheduleBaseName(c.rows.mode)), c.bytes) << c.name;
    // Saving writes the user's file alone and must not create the common one, which other users
    // fall back on.
    EXPECT_FALSE(system.Exists(std::string("C:\\zel\\") + ScheduleBaseName(c.rows.mode))) << c.name;
  }
}

TEST(SaveScheduleRows, LoopCountsOfTenAndTwentySixRoundTrip) {
  // These counts are the bytes 0x0A and 0x1A. In text mode the first is written as CR LF and the
  // second can be taken for the end of the file, so either could spoil the header or hide the
  // lines after it.
  for (int count : {10, 26}) {
    CFakeSystem system;
    ScheduleRows rows;
    rows.mode = kLoop;
    rows.interval = 60;
    for (int i = 0; i < count; ++i) rows.rows.push_back({"C:\\p\\" + std::to_string(i) + ".bmp"});
    ASSERT_EQ(SaveScheduleRows(system, rows).outcome, SaveOutcome::kSaved);

    const std::string bytes = system.ReadFile("C:\\zel\\root_zel_Loop.dat");
    const std::string countOnDisk = count == 10 ? std::string("\x0d\x0a\0\0\0", 5) : std::string("\x1a\0\0\0", 4);
    // The count starts at byte 12, after three values of four bytes; none of 0, 0 and 60 contains
    // a 0x0A that would shift it.
    EXPECT_EQ(bytes.substr(12, countOnDisk.size()), countOnDisk) << count;

    CFileReader reader;
    // The header is read on its own because LoadScheduleRows takes its rows from the lines, and a
    // wrong stored count would not show there.
    ASSERT_TRUE(OpenScheduleFile(system, kLoop, &reader));
    EXPECT_EQ(ReadLoopHeader(reader).count, count);
    const ScheduleRows back = LoadScheduleRows(system, kLoop);
    EXPECT_EQ(back.rows, rows.rows) << count;
    EXPECT_EQ(back.interval, 60);
  }
}

TEST(SaveScheduleRows, LoadedAndSavedUnchangedRewritesTheSameBytes) {
  for (ChangeMode mode : {kDaily, kDayByDay, kDayOfTheWeek, kEveryMon, kEveryHour, kEveryMin, kLoop}) {
    CFakeSystem system;
    // The pictures set below are full paths or a URL. Loading completes relative names, so those
    // would come back changed and the comparison of rows would fail.
    ScheduleRows rows = MakeFixedRows(mode);
    if (mode == kLoop) {
      rows.exitAfterChange = 1;
      rows.random = 1;
      rows.interval = 86399;
      for (int i = 0; i < 12; ++i) rows.rows.push_back({"C:\\pics\\loop" + std::to_string(i) + ".jpg"});
    } else {
      // Filling every third row leaves gaps, which shows that empty rows keep their place through
      // both directions.
      for (std::size_t k = 0; k < rows.rows.size(); k += 3) rows.rows[k].back() = "C:\\pics\\" + std::to_string(k) + ".bmp";
      rows.rows.back().back() = "http://example.com/Last.JPG";
    }
    ASSERT_EQ(SaveScheduleRows(system, rows).outcome, SaveOutcome::kSaved);
    const std::string path = std::string("C:\\zel\\root_") + ScheduleBaseName(mode);
    const std::string first = system.ReadFile(path);

    const ScheduleRows loaded = LoadScheduleRows(system, mode);
    EXPECT_EQ(loaded.rows, rows.rows) << mode;
    ASSERT_EQ(SaveScheduleRows(system, loaded).outcome, SaveOutcome::kSaved);
    EXPECT_EQ(system.ReadFile(path), first) << mode;
  }
}

TEST(SaveScheduleRows, DailyLinesOutOfOrderComeBackWithTheKeysOfTheirRows) {
  CFakeSystem system;
  system.WriteFile("C:\\zel\\root_zel_Daily.dat", "1224C:\\p\\xmas.bmp\r\n0101C:\\p\\new.bmp\r\n");
  ASSERT_EQ(SaveScheduleRows(system, LoadScheduleRows(system, kDaily)).outcome, SaveOutcome::kSaved);
  const std::string bytes = system.ReadFile("C:\\zel\\root_zel_Daily.dat");
  // Saving takes the keys from the rows and not from the old file, so the picture read from the
  // 1224 line is now stored under 0101.
  const std::string want = "0101C:\\p\\xmas.bmp\r\n0102C:\\p\\new.bmp\r\n0103\r\n";
  EXPECT_EQ(bytes.substr(0, want.size()), want);
  // A line with no picture is 6 bytes, four for the key and two for the line end. From 24 to 31
  // December there are 8 such lines, so the match must begin 48 bytes before the end.
  EXPECT_EQ(bytes.find("1224\r\n1225"), bytes.size() - 8 * 6);
}

TEST(SaveScheduleRows, FailedSaveKeepsTheOldFileAndNamesIt) {
  struct Case {
    ChangeMode mode;
    std::string shownName;
  };
  // The name reported differs by mode: daily and loop give the base name alone, the other five put
  // the user in front. The file written is the user's in all seven.
  const Case cases[] = {
      {kDaily, "zel_Daily.dat"},
      {kDayByDay, "root_zel_DayByDay.dat"},
      {kDayOfTheWeek, "root_zel_DayOfTheWeek.dat"},
      {kEveryMon, "root_zel_EveryMon.dat"},
      {kEveryHour, "root_zel_EveryHour.dat"},
      {kEveryMin, "root_zel_EveryMin.dat"},
      {kLoop, "zel_Loop.dat"},
  };
  for (const Case& c : cases) {
    CFakeSystem system;
    const std::string path = std::string("C:\\zel\\root_") + ScheduleBaseName(c.mode);
    // The length is given because the text holds a zero byte. With it and the 0x1A the comparison
    // below covers the file to its last byte.
    const std::string old = std::string("old\r\n\x1a\0bytes", 12);
    system.WriteFile(path, old);
    // Set only after the old file is in place, so that the save has something to lose.
    system.failReplace = true;
    ScheduleRows rows = MakeFixedRows(c.mode);
    // The added row gives the loop, which starts with none, something to write. It has as many
    // columns as the mode's other rows.
    rows.rows.push_back(std::vector<std::string>(ScheduleColumnCount(c.mode), "new.bmp"));
    const SaveResult result = SaveScheduleRows(system, rows);
    EXPECT_EQ(result.outcome, SaveOutcome::kWriteFailed) << c.shownName;
    EXPECT_EQ(result.path, c.shownName);
    EXPECT_EQ(system.ReadFile(path), old) << c.shownName;
    // The new content must not stay behind under the .new name when it could not take the old
    // file's place.
    EXPECT_FALSE(system.Exists(path + ".new")) << c.shownName;
  }
}

TEST(SaveScheduleRows, CombinationHasNoListPageAndWritesNothing) {
  CFakeSystem system;
  ScheduleRows rows = MakeFixedRows(kCombination);
  // With a row present, the refusal comes from the mode and not from an empty list. The outcome
  // differs from a failed write, and the path is empty because no file was involved.
  rows.rows.push_back({"C:\\p\\a.bmp"});
  const SaveResult result = SaveScheduleRows(system, rows);
  EXPECT_EQ(result.outcome, SaveOutcome::kNoListPage);
  EXPECT_EQ(result.path, "");
  EXPECT_FALSE(system.Exists("C:\\zel\\root_zel_Combination.dat"));
}

// ---- combination flags ------------------------------------------------------------------------

TEST(CombinationFlags, ReadStartsFromAllSetAndTakesTheBytesPresent) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    std::string bytes;
    CombinationFlags want;
  };
  const std::string full = Int32Bytes(0) + Int32Bytes(2) + Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(-1) + Int32Bytes(0);
  // The bytes present are laid over six values of 1, even when a value is incomplete. In the
  // five-byte case the fifth byte replaces the low byte of the second flag, turning 01 00 00 00
  // into zero, and the four flags after it stay 1. Values are not reduced to 0 or 1: 2, 7 and -1
  // come back as they are.
  const Case cases[] = {
      {"no file", nullptr, "", {1, 1, 1, 1, 1, 1}},
      {"eight bytes", "C:\\zel\\root_zel_Combination.dat", Int32Bytes(0) + Int32Bytes(7), {0, 7, 1, 1, 1, 1}},
      {"five bytes", "C:\\zel\\root_zel_Combination.dat", Int32Bytes(0) + std::string(1, '\0'), {0, 0, 1, 1, 1, 1}},
      {"full, bytes kept as bytes", "C:\\zel\\root_zel_Combination.dat", full, {0, 2, 0, 0, -1, 0}},
      {"common file", "C:\\zel\\zel_Combination.dat", Int32Bytes(0), {0, 1, 1, 1, 1, 1}},
      {"0A and 1A plain bytes", "C:\\zel\\root_zel_Combination.dat", Int32Bytes(0x0A) + Int32Bytes(0x1A),
       {0x0A, 0x1A, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    CFakeSystem system;
    if (c.file != nullptr) system.WriteFile(c.file, c.bytes);
    EXPECT_EQ(ReadCombinationFlags(system), c.want) << c.name;
  }
}

TEST(CombinationFlags, WriteGivesTwentyFourPlainBytesInTheUsersFile) {
  CFakeSystem system;
  // The third flag is 0x0A to show that this file, unlike the loop's, gets no CR in front of such
  // a byte; one would make it 25 bytes and shift the flags that follow.
  ASSERT_TRUE(WriteCombinationFlags(system, {1, 0, 0x0A, 0, 0, 1}));
  EXPECT_EQ(system.ReadFile("C:\\zel\\root_zel_Combination.dat"),
            Int32Bytes(1) + Int32Bytes(0) + Int32Bytes(0x0A) + Int32Bytes(0) + Int32Bytes(0) + Int32Bytes(1));
  EXPECT_FALSE(system.Exists("C:\\zel\\zel_Combination.dat"));

  system.failReplace = true;
  EXPECT_FALSE(WriteCombinationFlags(system, {0, 0, 0, 0, 0, 0}));
  // The flags of the first write are still there, so a failed write leaves the stored file whole.
  EXPECT_EQ(ReadCombinationFlags(system), (CombinationFlags{1, 0, 0x0A, 0, 0, 1}));
}

}  // namespace
}  // namespace zel
