// The real ZEL.exe under Wine in the sun mode, its clock moved through its own seam
// (ZEL_TEST_CLOCK_SHIFT, read at the start): it shows the night's picture shortly before a dawn
// at Tokyo and wakes at the dawn's first second to show the dawn's, and on a polar night's and a
// polar day's solar noon at Longyearbyen it shows the middle of three entries.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "schedule/sun_calendar.h"
#include "support/bench.h"
#include "support/changer_fixture.h"

namespace zel {
namespace {

constexpr char kShiftVariable[] = "ZEL_TEST_CLOCK_SHIFT";
constexpr std::uint32_t kBaseColour = 0x808080;
constexpr std::uint32_t kDawn = 0x2040C0, kNight1 = 0x101010, kNight2 = 0x202020, kNight3 = 0x303030;
constexpr std::uint32_t kDay1 = 0xC0C000, kDay2 = 0xD0D000, kDay3 = 0xE0E000, kDusk = 0xC04020;

class ChangerSunMode : public bench::CChangerFixture {
 protected:
  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("pics");
    m_scratch.WriteFile("pics\\base.bmp", bench::Bmp24(1, 1, {kBaseColour}));
    const struct {
      const char* name;
      std::uint32_t colour;
    } pictures[] = {{"a", kDawn},  {"n1", kNight1}, {"n2", kNight2}, {"n3", kNight3}, {"d1", kDay1},
                    {"d2", kDay2}, {"d3", kDay3},   {"u", kDusk}};
    for (const auto& p : pictures) {
      m_scratch.WriteFile(std::string("pics\\") + p.name + ".bmp", bench::Bmp24(1, 1, {p.colour}));
    }
    m_settings.mode = 8;
    m_settings.baseWallpaper = m_scratch / "pics\\base.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
    ::SetEnvironmentVariableA(kShiftVariable, (m_scratch / "shift.txt").c_str());
  }
  void TearDown() override {
    ::SetEnvironmentVariableA(kShiftVariable, nullptr);
    CChangerFixture::TearDown();
  }
  // The sun schedule at a place with every entry of the fixture's pictures.
  void WriteSchedule(const char* location) {
    std::string lines = std::string("LOCATION ") + location + "\r\n";
    for (const char* entry : {"DAWN a", "NIGHT n1", "NIGHT n2", "NIGHT n3", "DAY d1", "DAY d2", "DAY d3", "DUSK u"}) {
      const std::string text = entry;
      const std::size_t space = text.find(' ');
      lines += text.substr(0, space) + " " + m_scratch / ("pics\\" + text.substr(space + 1) + ".bmp") + "\r\n";
    }
    m_scratch.WriteFile(bench::UserFile("zel_Sun.dat"), lines);
  }
  // Starts the changer with its clock at `moment`.
  void StartAt(std::int64_t moment) {
    ASSERT_TRUE(PutSentinel());
    m_scratch.WriteFile("shift.txt", std::to_string(moment - bench::NowUtcSeconds()));
    StartWithSettings(m_settings.Bytes());
  }

  bench::SettingsFile m_settings;
};

TEST_F(ChangerSunMode, AtDawnTheNightGivesWayToTheDawnsPicture) {
  WriteSchedule("35.6812 139.7671");
  CSunCalendar calendar({35.6812, 139.7671});
  // The dawn of 2024-06-20 in Tokyo: the first second after the night.
  const SunPart night = calendar.PartAt(1718822400, {1, 3, 1, 3});  // 2024-06-19 18:40 UTC, 03:40 in Tokyo
  ASSERT_EQ(night.phase, SunPhase::kNight);
  const std::int64_t dawn = night.phaseEnd;
  StartAt(dawn - 12);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(InstalledPixel(), static_cast<std::int64_t>(kNight3)) << "the last third of the night";
  ASSERT_TRUE(PutSentinel());
  ASSERT_TRUE(WaitForInstallation(30000)) << "the changer did not wake at the dawn";
  EXPECT_EQ(InstalledPixel(), static_cast<std::int64_t>(kDawn));
  ASSERT_TRUE(bench::EndChanger(m_scratch, m_changer));
}

TEST_F(ChangerSunMode, OnAPolarNightAndAPolarDayTheMiddleEntryStandsAtSolarNoon) {
  WriteSchedule("78.2232 15.6267");
  CSunCalendar calendar({78.2232, 15.6267});
  const struct {
    const char* what;
    std::int64_t day;
    std::uint32_t colour;
  } cases[] = {
      {"polar night, 2024-12-21", 1734782400, kNight2},
      {"polar day, 2024-06-20", 1718884800, kDay2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SolarDay day = calendar.DayOf(c.day);
    ASSERT_EQ(day.spans.size(), 1u);
    StartAt(day.noon);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(InstalledPixel(), static_cast<std::int64_t>(c.colour));
    ASSERT_TRUE(bench::EndChanger(m_scratch, m_changer));
  }
}

}  // namespace
}  // namespace zel
