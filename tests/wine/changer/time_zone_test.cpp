// The real ZEL.exe takes the local date and time from the system's current time zone at every
// moment: a TZ variable, which the C runtime follows (and reads once), does not move its
// pictures, and a new zone gives the new zone's picture within a second of WM_TIMECHANGE and
// within the safety wake when nothing announced it.
//
// Wine takes the zone from the host and cannot move it for one program, so a new zone comes
// through the changer's zone seam: ZEL_TEST_ZONE_SHIFT names a file with the minutes added to the
// system zone's offset, read where a new zone can show (the start, WM_TIMECHANGE, a resume and
// the safety wake), and the test then sends what the system sends.
#include "win/windows_api.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "changer/main_frame.h"
#include "support/bench.h"
#include "support/changer_fixture.h"

namespace zel {
namespace {

constexpr char kZoneShiftVariable[] = "ZEL_TEST_ZONE_SHIFT";
constexpr std::int64_t kMinute = 60;

// Seconds since 1601 of a SYSTEMTIME.
std::int64_t SecondsOf(const SYSTEMTIME& time) {
  FILETIME file;
  ::SystemTimeToFileTime(&time, &file);
  const unsigned long long ticks = (static_cast<unsigned long long>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / 10000000ULL);
}

// The offset of the system's local clock from UTC now, in minutes (east positive), and its
// local time: both from the system's zone, which the test process reads without TZ.
std::int64_t SystemOffsetMinutes() {
  SYSTEMTIME utc, local;
  ::GetSystemTime(&utc);
  ::GetLocalTime(&local);
  const std::int64_t seconds = SecondsOf(local) - SecondsOf(utc);
  return (seconds + (seconds >= 0 ? 30 : -30)) / kMinute;
}

// The system zone's local hour, moved by shiftMinutes more of offset.
int LocalHour(std::int64_t shiftMinutes = 0) {
  SYSTEMTIME local;
  ::GetLocalTime(&local);
  // Taken into a whole day first: a shift west past midnight makes the sum negative, and a
  // negative sum's division rounds towards the later hour.
  const std::int64_t minutes = ((local.wHour * 60 + local.wMinute + shiftMinutes) % (24 * 60) + 24 * 60) % (24 * 60);
  return static_cast<int>(minutes / 60);
}

// A C runtime TZ value ten hours away from the system's zone now ("ZZZ+10:00": local time is UTC
// less ten hours).
std::string FarZone() {
  std::int64_t west = -SystemOffsetMinutes() + 10 * 60;  // TZ counts west of UTC
  if (west > 12 * 60) west -= 20 * 60;
  char text[32];
  const std::int64_t size = west < 0 ? -west : west;
  std::snprintf(text, sizeof text, "ZZZ%c%02d:%02d", west < 0 ? '-' : '+', static_cast<int>(size / 60),
                static_cast<int>(size % 60));
  return text;
}

class ChangerTimeZone : public bench::CChangerFixture {
 protected:
  void Arrange() override {
    m_scratch.MakeFolder("work");
    m_scratch.MakeFolder("pics");
    // Every hour its own colour.
    std::string lines;
    for (int hour = 0; hour < 24; ++hour) {
      const std::string name = "pics\\h" + std::to_string(hour) + ".bmp";
      m_scratch.WriteFile(name, bench::Bmp24(1, 1, {ColourOf(hour)}));
      lines += m_scratch / name + "\r\n";
    }
    m_scratch.WriteFile(bench::UserFile("zel_EveryHour.dat"), lines);
    m_settings.mode = 4;  // every hour
    m_settings.baseWallpaper = m_scratch / "pics\\h0.bmp";
    m_settings.workFolder = m_scratch / "work\\";
    m_settings.pluginFolder = m_scratch.Path();
    // The check interval at its longest: no tick at the check interval explains a change in time.
    m_settings.interval = 9999;
  }
  void TearDown() override {
    ::SetEnvironmentVariableA("TZ", nullptr);
    ::SetEnvironmentVariableA(kZoneShiftVariable, nullptr);
    CChangerFixture::TearDown();
  }

  static std::uint32_t ColourOf(int hour) { return 0x0A0000u * static_cast<std::uint32_t>(hour) + 0x000040u; }

  void SetZoneShift(int minutes) { m_scratch.WriteFile("zone.txt", std::to_string(minutes)); }

  // Starts the changer and waits for its first picture, taken within one hour of the system's
  // zone (a start right at the hour's end may see the next one).
  void StartAndExpectHour(std::int64_t shiftMinutes) {
    const int before = LocalHour(shiftMinutes);
    StartWithSettings(m_settings.Bytes());
    const int after = LocalHour(shiftMinutes);
    const std::int64_t pixel = InstalledPixel();
    EXPECT_TRUE(pixel == ColourOf(before) || pixel == ColourOf(after))
        << std::hex << "installed " << pixel << ", the hour " << std::dec << before << " has " << std::hex
        << ColourOf(before);
  }

  // Milliseconds from now until "WallPaper" loses the sentinel; -1 if not within timeoutMs.
  static std::int64_t MsUntilInstalled(DWORD timeoutMs) {
    const DWORD begun = ::GetTickCount();
    while (Registry("WallPaper") == kSentinel) {
      if (::GetTickCount() - begun > timeoutMs) return -1;
      ::Sleep(5);
    }
    return ::GetTickCount() - begun;
  }

  bench::SettingsFile m_settings;
};

TEST_F(ChangerTimeZone, IgnoresATzVariableThatDiffersFromTheSystemsZone) {
  const std::string zone = FarZone();
  SCOPED_TRACE("TZ=" + zone);
  ASSERT_TRUE(::SetEnvironmentVariableA("TZ", zone.c_str()));
  StartAndExpectHour(0);
  // A second look, after the safety wake and a WM_TIMECHANGE, is still the system's hour.
  ASSERT_TRUE(PutSentinel());
  HWND frame = ::FindWindowA(kMainFrameClassName, nullptr);
  ASSERT_NE(frame, nullptr);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(frame, WM_TIMECHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
  ::Sleep(10 * kSeconds);
  EXPECT_EQ(Registry("WallPaper"), kSentinel) << "a picture of another hour was installed";
}

TEST_F(ChangerTimeZone, ANewZoneGivesItsPictureWithinASecondOfTheMessageAndWithinTheSafetyWakeWithout) {
  ASSERT_TRUE(::SetEnvironmentVariableA(kZoneShiftVariable, (m_scratch / "zone.txt").c_str()));
  SetZoneShift(0);
  StartAndExpectHour(0);
  ::Sleep(500);  // past the start's tick: the next safety wake is more than 8 s away

  // (i) The zone five hours further east, announced.
  ASSERT_TRUE(PutSentinel());
  SetZoneShift(5 * 60);
  const int east = LocalHour(5 * 60);
  HWND frame = ::FindWindowA(kMainFrameClassName, nullptr);
  ASSERT_NE(frame, nullptr);
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(frame, WM_TIMECHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
  std::int64_t took = MsUntilInstalled(20 * kSeconds);
  ASSERT_GE(took, 0) << "the new zone's picture never came";
  EXPECT_LE(took, 1000) << "after WM_TIMECHANGE";
  EXPECT_EQ(InstalledPixel(), ColourOf(east)) << "the hour " << east;

  // (ii) Eleven hours west of the system's zone, with no word: the safety wake.
  ASSERT_TRUE(PutSentinel());
  SetZoneShift(-11 * 60);
  const int west = LocalHour(-11 * 60);
  took = MsUntilInstalled(20 * kSeconds);
  ASSERT_GE(took, 0) << "the new zone's picture never came";
  EXPECT_LE(took, 10000) << "without a message";
  EXPECT_EQ(InstalledPixel(), ColourOf(west)) << "the hour " << west;

  // A half-hour zone moves the hour's boundary: shifted by 30 minutes the picture is the one
  // of the hour that the shifted clock shows.
  ASSERT_TRUE(PutSentinel());
  SetZoneShift(-11 * 60 + 30);
  ::SendMessageTimeoutA(frame, WM_TIMECHANGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
  const int half = LocalHour(-11 * 60 + 30);
  if (half != west) {
    ASSERT_GE(MsUntilInstalled(20 * kSeconds), 0) << "the half hour's move never showed";
    EXPECT_EQ(InstalledPixel(), ColourOf(half));
  } else {
    ::Sleep(2 * kSeconds);
    EXPECT_EQ(Registry("WallPaper"), kSentinel) << "the same hour was installed again";
  }
}

}  // namespace
}  // namespace zel
