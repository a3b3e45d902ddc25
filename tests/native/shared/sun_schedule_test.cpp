/*
 * Checks the sun schedule file: a text of one optional LOCATION line and lines that pair a phase
 * of the day with a picture. LoadSunSchedule keeps the lines it can read and drops the others, and
 * SunScheduleBytes writes the result back in one fixed form, which SaveSunSchedule stores. Files
 * in that form must therefore survive a round trip unchanged, while edited ones come out tidied.
 * Coordinates have their own parser and formatter, tested apart because they must not follow the
 * locale.
 */
#include "shared/sun_schedule.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "shared/file_list.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

// The name depends on the user, so it is asked for each time; the plain kSunFileName in the same
// folder is the common default.
std::string UserFile(CFakeSystem& system) { return "C:\\zel\\" + GetUserFileName(system, kSunFileName); }

TEST(SunSchedule, AFileTheEditorWroteReadsBackAndWritesOutByteForByte) {
  CFakeSystem system;
  const std::string bytes =
      "LOCATION 35.6812 139.7671\r\n"
      "DAWN C:\\p\\dawn.jpg\r\n"
      "DAY C:\\p\\day one.bmp\r\n"
      "NIGHT \x8c\x8e\\night.bmp\r\n"  // a kanji path in the code page
      "DAY C:\\p\\day two.bmp\r\n"
      "DUSK C:\\p\\dusk.png\r\n";
  system.WriteFile(UserFile(system), bytes);
  SunSchedule schedule;
  ASSERT_TRUE(LoadSunSchedule(system, &schedule));
  ASSERT_TRUE(schedule.hasLocation);
  EXPECT_DOUBLE_EQ(schedule.place.latitude, 35.6812);
  EXPECT_DOUBLE_EQ(schedule.place.longitude, 139.7671);
  ASSERT_EQ(schedule.entries.size(), 5u);
  // Entries keep the order of the file across phases, with the night between the two day pictures.
  // Grouping them by phase would break the byte comparison below. A picture is the rest of its
  // line, so blanks inside the path belong to it.
  EXPECT_EQ(schedule.entries[1].phase, SunPhase::kDay);
  EXPECT_EQ(schedule.entries[1].picture, "C:\\p\\day one.bmp");
  EXPECT_EQ(schedule.entries[2].phase, SunPhase::kNight);
  ASSERT_EQ(SunEntriesOf(schedule, SunPhase::kDay).size(), 2u);
  EXPECT_EQ(SunEntriesOf(schedule, SunPhase::kDay)[1]->picture, "C:\\p\\day two.bmp");
  EXPECT_EQ(SunScheduleBytes(schedule), bytes);
  // Emptied first, so that the bytes read back below can only come from the save.
  system.WriteFile(UserFile(system), "");
  ASSERT_EQ(SaveSunSchedule(system, schedule).outcome, SaveOutcome::kSaved);
  EXPECT_EQ(system.ReadFile(UserFile(system)), bytes);
}

TEST(SunSchedule, AHandEditedFileIsReadAsFarAsItCanBeAndSavedInTheEditorsForm) {
  CFakeSystem system;
  system.WriteFile(UserFile(system),
                   "DAY C:\\p\\before.bmp\r\n"          // an entry before the location still counts
                   "LOCATION 35,6812 139,7671\r\n"      // a locale's comma: not a location
                   "LOCATION 91 10\r\n"                 // latitude out of range
                   "LOCATION\t-33.9\t+18.42\r\n"        // tabs and a plus sign: read
                   "LOCATION 1 2\r\n"                   // a second location is left out
                   "day C:\\p\\lower.bmp\r\n"           // keywords are upper case
                   "NOON C:\\p\\noon.bmp\r\n"           // no such phase
                   "DUSK\r\n"                           // a phase without a picture
                   "DUSK   C:\\p\\spaced.bmp\r\n"       // blanks before the picture
                   "NIGHT C:\\p\\unterminated.bmp");   // a last line without a line end
  SunSchedule schedule;
  ASSERT_TRUE(LoadSunSchedule(system, &schedule));
  // The two bad LOCATION lines do not use up the place: the first one that can be read wins, and
  // the later "1 2" is ignored.
  ASSERT_TRUE(schedule.hasLocation);
  EXPECT_DOUBLE_EQ(schedule.place.latitude, -33.9);
  EXPECT_DOUBLE_EQ(schedule.place.longitude, 18.42);
  // Only the first DAY line and the spaced DUSK line remain. The last NIGHT line is dropped
  // because it has no line end, unlike an unterminated last line of the settings file.
  ASSERT_EQ(schedule.entries.size(), 2u);
  EXPECT_EQ(schedule.entries[0].picture, "C:\\p\\before.bmp");
  EXPECT_EQ(schedule.entries[1].phase, SunPhase::kDusk);
  EXPECT_EQ(schedule.entries[1].picture, "C:\\p\\spaced.bmp");
  // Writing puts the location first, with four decimals, and a single blank before each picture.
  // Dropped lines do not come back.
  EXPECT_EQ(SunScheduleBytes(schedule),
            "LOCATION -33.9000 18.4200\r\n"
            "DAY C:\\p\\before.bmp\r\n"
            "DUSK C:\\p\\spaced.bmp\r\n");
}

TEST(SunSchedule, MissingOrPlacelessFiles) {
  CFakeSystem system;
  SunSchedule schedule;
  // Set beforehand to show that a failed load clears what the schedule held.
  schedule.hasLocation = true;
  EXPECT_FALSE(LoadSunSchedule(system, &schedule));
  EXPECT_FALSE(schedule.hasLocation);
  // The plain name is the common default when the user has no file of their own.
  system.WriteFile(std::string("C:\\zel\\") + kSunFileName, "DAY C:\\p\\d.bmp\r\n");
  ASSERT_TRUE(LoadSunSchedule(system, &schedule));
  EXPECT_FALSE(schedule.hasLocation);
  EXPECT_EQ(schedule.entries.size(), 1u);
  // Without a place no LOCATION line is written.
  EXPECT_EQ(SunScheduleBytes(schedule), "DAY C:\\p\\d.bmp\r\n");
}

TEST(SunSchedule, CoordinatesUseTheDotWhateverTheLocale) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // The limits are inclusive: 90.0000 passes and 90.0001 does not. The whole text must be a plain
  // decimal number, so exponents, hexadecimal, "nan" and a trailing blank are refused.
  const Case cases[] = {
      {"35.6812", true, 35.6812}, {"-90", true, -90.0},  {"90.0000", true, 90.0}, {"+0.5", true, 0.5},
      {".5", true, 0.5},          {"7.", true, 7.0},     {"90.0001", false, 0},   {"-90.01", false, 0},
      {"35,6812", false, 0},      {"1e1", false, 0},     {"", false, 0},          {"-", false, 0},
      {"12 ", false, 0},          {"0x10", false, 0},    {"nan", false, 0},       {"99999999999", false, 0},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(ParseCoordinate(c.text, -90.0, 90.0, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  // A locale with a decimal comma changes neither way.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the text the pointer leads to.
  const std::string saved = old != nullptr ? old : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(FormatCoordinate(139.7671), "139.7671");
  // Rounds to zero at four decimals, and the minus sign must go with it. Two lines down the
  // rounding carries through all the nines to -180.0000.
  EXPECT_EQ(FormatCoordinate(-0.00004), "0.0000");
  EXPECT_EQ(FormatCoordinate(-0.5), "-0.5000");
  EXPECT_EQ(FormatCoordinate(-179.99995), "-180.0000");
  double value = 0;
  EXPECT_TRUE(ParseCoordinate("-21.9426", -180.0, 180.0, &value));
  EXPECT_EQ(FormatCoordinate(value), "-21.9426");
  // The locale belongs to the whole process, so it is put back for the tests that run afterwards.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace zel
