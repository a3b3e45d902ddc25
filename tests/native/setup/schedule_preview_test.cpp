#include "setup/schedule_preview.h"

#include <gtest/gtest.h>

#include <string>

#include "setup/rc_texts.h"
#include "setup/row_schedule_source.h"
#include "shared/schedule_files.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

// Every moment's fields are those of 2024-05-05 (Sunday) 07:30 plus the seconds passed, in UTC.
class CStepClock : public ILocalClock {
 public:
  LocalTimeFields Fields(std::int32_t time) override {
    const std::int32_t minutes = 7 * 60 + 30 + (time - kStart) / 60;
    LocalTimeFields f;
    f.year = 2024;
    f.month = 5;
    f.day = 5 + minutes / (24 * 60);
    f.weekday = (minutes / (24 * 60)) % 7;
    f.hour = (minutes / 60) % 24;
    f.minute = minutes % 60;
    f.second = (time - kStart) % 60;
    return f;
  }
  static constexpr std::int32_t kStart = 1714894200;
};

struct Preview {
  testing::CRcTexts texts;
  Preview() : settings(system) {
    settings.SetBaseWallpaper("base.bmp");
    system.WriteFile("C:\\zel\\base.bmp", "BM");
    system.WriteFile("C:\\p\\hour7.bmp", "BM");
    system.WriteFile("C:\\p\\sunday.bmp", "BM");
  }
  PreviewAnswer At(std::int32_t mode, std::int32_t secondsLater = 0) {
    settings.m_nMode = mode;
    CStepClock clock;
    Moment m;
    m.time = CStepClock::kStart + secondsLater;
    m.local = clock.Fields(m.time);
    return AnswerPreview(system, texts, settings, source, m, clock);
  }
  void Set(ChangeMode mode, std::size_t row, const std::string& picture) {
    ScheduleRows rows = MakeFixedRows(mode);
    rows.rows[row].back() = picture;
    source.SetRows(rows);
  }
  CFakeSystem system;
  CZelData settings;
  CRowScheduleSource source;
};

TEST(SchedulePreview, NamesPictureScheduleAndReason) {
  struct Case {
    const char* name;
    std::int32_t mode;
    const char* hourRow7;  // the 7 o'clock row of the hour page
    std::string picture, schedule, reason;
  };
  const Case cases[] = {
      {"hour schedule", kEveryHour, "C:\\p\\hour7.bmp", "C:\\p\\hour7.bmp", "時指定", ""},
      {"combination: hour over weekday", kCombination, "C:\\p\\hour7.bmp", "C:\\p\\hour7.bmp", "組み合わせ（時指定）", ""},
      {"combination: weekday when the hour is empty", kCombination, "", "C:\\p\\sunday.bmp", "組み合わせ（曜日指定）", ""},
      {"empty slot", kEveryHour, "", "C:\\zel\\base.bmp", "時指定", "基本の壁紙を表示します（この日時の壁紙が設定されていません）"},
      {"picture not on disk", kEveryHour, "C:\\p\\gone.bmp", "C:\\zel\\base.bmp", "時指定",
       "基本の壁紙を表示します（壁紙ファイルが見つかりません：C:\\p\\gone.bmp）"},
      {"loop without rows", kLoop, "", "C:\\zel\\base.bmp", "巡回", "基本の壁紙を表示します（この日時の壁紙が設定されていません）"},
  };
  for (const Case& c : cases) {
    Preview preview;
    preview.Set(kEveryHour, 7, c.hourRow7);
    preview.Set(kDayOfTheWeek, 0, "C:\\p\\sunday.bmp");
    const PreviewAnswer answer = preview.At(c.mode);
    EXPECT_EQ(testing::Cp932(answer.picture), c.picture) << c.name;
    EXPECT_EQ(testing::Cp932(answer.schedule), c.schedule) << c.name;
    EXPECT_EQ(testing::Cp932(answer.reason), c.reason) << c.name;
  }
}

TEST(SchedulePreview, ComingChangesOfAnHourScheduleAndARandomLoop) {
  Preview preview;
  preview.Set(kEveryHour, 7, "C:\\p\\hour7.bmp");
  const PreviewAnswer hours = preview.At(kEveryHour, 15);  // 07:30:15
  ASSERT_EQ(hours.coming.size(), 2u);
  EXPECT_EQ(testing::Cp932(hours.coming[0].when), "05/05 08:00");
  EXPECT_EQ(testing::Cp932(hours.coming[0].picture), "基本の壁紙：C:\\zel\\base.bmp");
  EXPECT_EQ(testing::Cp932(hours.coming[1].when), "05/06 07:00");
  EXPECT_EQ(testing::Cp932(hours.coming[1].picture), "C:\\p\\hour7.bmp");

  ScheduleRows loop;
  loop.mode = kLoop;
  loop.random = 1;
  loop.interval = 8 * 3600 + 1;
  // Not on disk: a random pick names no entry, so none is looked for.
  loop.rows = {{"C:\\p\\gone1.bmp"}, {"C:\\p\\gone2.bmp"}};
  preview.source.SetRows(loop);
  const PreviewAnswer random = preview.At(kLoop);
  EXPECT_EQ(testing::Cp932(random.picture), "ランダム");
  EXPECT_EQ(testing::Cp932(random.reason), "巡回リストから更新のたびにランダムに選ばれます");
  ASSERT_EQ(random.coming.size(), 2u);
  EXPECT_EQ(testing::Cp932(random.coming[0].when), "05/05 15:30:01");
  EXPECT_EQ(testing::Cp932(random.coming[1].picture), "ランダム");
}

}  // namespace
}  // namespace zel
