// The real ZEL.exe under Wine with its clock past 19 January 2038 and in 2100: the day of the
// month it shows is the calendar's, from the system's zone, through every conversion of the
// changer (its clock, the local fields, the next change it sleeps until). A changer that counted
// in signed 32-bit seconds would see 1901 there, and one with a 32-bit C runtime clock nothing.
//
// The clock is moved through the changer's own clock seam (ZEL_TEST_CLOCK_SHIFT names a file with
// the seconds its clock runs ahead), read at the start.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/bench.h"
#include "support/changer_fixture.h"

namespace zel {
namespace {

constexpr char kShiftVariable[] = "ZEL_TEST_CLOCK_SHIFT";
constexpr std::uint32_t kBaseColour = 0x808080;

// Every day of the month its own colour.
std::uint32_t ColourOfDay(int day) { return 0x010000u * static_cast<std::uint32_t>(day * 8) + 0x40; }

// Seconds since 1970 UTC of a UTC date at noon, by the system's own calendar.
std::int64_t NoonUtc(int year, int month, int day) {
  SYSTEMTIME noon = {};
  noon.wYear = static_cast<WORD>(year);
  noon.wMonth = static_cast<WORD>(month);
  noon.wDay = static_cast<WORD>(day);
  noon.wHour = 12;
  FILETIME file;
  EXPECT_TRUE(::SystemTimeToFileTime(&noon, &file));
  const unsigned long long ticks = (static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  return static_cast<std::int64_t>((ticks - 116444736000000000ULL) / 10000000ULL);
}

class ChangerFarFuture : public bench::CChangerFixture {
 protected:
  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("pics");
    m_scratch.WriteFile("pics\\base.bmp", bench::Bmp24(1, 1, {kBaseColour}));
    std::string lines;
    for (int day = 1; day <= 31; ++day) {
      const std::string name = "pics\\d" + std::to_string(day) + ".bmp";
      m_scratch.WriteFile(name, bench::Bmp24(1, 1, {ColourOfDay(day)}));
      lines += m_scratch / name + "\r\n";
    }
    m_scratch.WriteFile(bench::UserFile("zel_DayByDay.dat"), lines);
    m_settings.mode = 1;  // the day of the month
    m_settings.baseWallpaper = m_scratch / "pics\\base.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
    ::SetEnvironmentVariableA(kShiftVariable, (m_scratch / "shift.txt").c_str());
  }
  void TearDown() override {
    ::SetEnvironmentVariableA(kShiftVariable, nullptr);
    CChangerFixture::TearDown();
  }

  bench::SettingsFile m_settings;
};

// Noon UTC keeps the local date that of UTC in every zone within eleven hours of it.
TEST_F(ChangerFarFuture, TheDayOfTheMonthPast2038AndIn2100IsTheCalendars) {
  const struct {
    const char* what;
    int year, month, day;
  } cases[] = {
      {"the day 2^31 seconds run out", 2038, 1, 19},
      {"the day after it", 2038, 1, 20},
      {"2100, no leap year: 28 February", 2100, 2, 28},
      {"then 1 March", 2100, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PutSentinel());
    m_scratch.WriteFile("shift.txt", std::to_string(NoonUtc(c.year, c.month, c.day) - bench::NowUtcSeconds()));
    StartWithSettings(m_settings.Bytes());
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(InstalledPixel(), static_cast<std::int64_t>(ColourOfDay(c.day)));
    ASSERT_TRUE(bench::EndChanger(m_scratch, m_changer));
  }
}

}  // namespace
}  // namespace zel
