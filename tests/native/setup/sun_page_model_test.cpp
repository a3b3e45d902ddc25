#include "setup/sun_page_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "setup/rc_texts.h"
#include "support/utc_clock.h"

namespace zel {
namespace {

// Local fields of a fixed offset from UTC, as a zone without daylight saving gives them.
class COffsetClock : public ILocalClock {
 public:
  explicit COffsetClock(std::int64_t offset) : m_nOffset(offset) {}
  LocalTimeFields Fields(std::int64_t time) override { return m_utc.Fields(time + m_nOffset); }

 private:
  std::int64_t m_nOffset;
  testing::CUtcClock m_utc;
};

TEST(SunPage, PlaceFieldsAndThePrefill) {
  const struct {
    const char* latitude;
    const char* longitude;
    bool ok;
  } fields[] = {{"35.6812", "139.7671", true}, {"-90", "180", true},     {"90.5", "0", false},
                {"0", "-180.01", false},       {"35,6812", "139", false}, {"", "1", false}};
  for (const auto& f : fields) {
    SunPlace place;
    EXPECT_EQ(ReadPlaceFields(f.latitude, f.longitude, &place), f.ok) << f.latitude << " " << f.longitude;
  }
  const struct {
    bool answered;
    double latitude, longitude;
    bool usable;
  } prefills[] = {{true, 36.0, 138.0, true}, {true, 0.0, 0.0, false},   {false, 36.0, 138.0, false},
                  {true, 0.0, 12.5, true},   {true, 95.0, 10.0, false}, {true, NAN, 10.0, false}};
  for (const auto& p : prefills) {
    SunPlace place;
    EXPECT_EQ(UsablePrefill(p.answered, p.latitude, p.longitude, &place), p.usable) << p.latitude << " " << p.longitude;
  }
}

TEST(SunPage, TodaysMomentsInLocalTime) {
  const testing::CRcTexts texts;
  // Tokyo on 2024-06-20, shown in its own zone (UTC+9): the day's four phases from solar midnight.
  CSunCalendar tokyo({35.6812, 139.7671});
  COffsetClock jst(9 * 3600);
  const std::wstring text = TodaysMomentsText(texts, tokyo, 1718841600, jst);  // 09:00 in Tokyo
  const SolarDay day = tokyo.DayOf(1718841600);
  ASSERT_EQ(day.spans.size(), 5u);  // the night's end, dawn, day, dusk, the night's start
  // Compared as wide texts: the dash between the times has no place in the code page.
  EXPECT_EQ(text.rfind(L"夜 23:", 0), 0u) << testing::Cp932(text.substr(0, 8));
  EXPECT_NE(text.find(L"\u2013", 0), std::wstring::npos);
  EXPECT_NE(text.find(L"  夜明け 3:"), std::wstring::npos);
  EXPECT_NE(text.find(L"  昼 5:0"), std::wstring::npos);
  EXPECT_NE(text.find(L"  夕暮れ 18:"), std::wstring::npos);
  EXPECT_NE(text.find(L"  夜 19:"), std::wstring::npos);
  // A polar day at Longyearbyen is one phase all day.
  CSunCalendar north({78.2232, 15.6267});
  EXPECT_EQ(testing::Cp932(TodaysMomentsText(texts, north, 1718884800, jst)), "昼 終日");
}

}  // namespace
}  // namespace zel
