/*
 * Checks what the preview answers for a moment: the picture shown, the schedule it came from, the
 * reason when the base wallpaper stands in, and the changes to come. Each test fills a Preview
 * with rows or a sun schedule, asks it through At, and compares the answer's texts as code page
 * 932 bytes. Files live in a fake system and time comes from a step clock, so results depend on
 * neither the real disk nor the real time. A path that was not written there counts as missing.
 */
#include "setup/schedule_preview.h"

#include <gtest/gtest.h>

#include <string>

#include "setup/rc_texts.h"
#include "setup/row_schedule_source.h"
#include "shared/monitor_option.h"
#include "shared/schedule_files.h"
#include "support/fake_system.h"

namespace zel {
namespace {

using testing::CFakeSystem;

// Every moment's fields are those of 2024-05-05 (Sunday) 07:30 plus the seconds passed, in UTC.
class CStepClock : public ILocalClock {
 public:
  LocalTimeFields Fields(std::int64_t time) override {
    // Minutes since midnight of May 5, from which the other fields are split off. 8 hours after
    // kStart gives 450 + 480 = 930, hence 15:30 on day 5; 24 hours after gives 1890, hence 07:30
    // on day 6 with weekday 1, Monday. Month and year are fixed and the seconds come from a plain
    // remainder, so the fields hold from kStart to the end of May only.
    const int minutes = static_cast<int>(7 * 60 + 30 + (time - kStart) / 60);
    LocalTimeFields f;
    f.year = 2024;
    f.month = 5;
    f.day = 5 + minutes / (24 * 60);
    f.weekday = (minutes / (24 * 60)) % 7;
    f.hour = (minutes / 60) % 24;
    f.minute = minutes % 60;
    f.second = static_cast<int>((time - kStart) % 60);
    return f;
  }
  static constexpr std::int64_t kStart = 1714894200;
};

struct Preview {
  testing::CRcTexts texts;
  // settings is built from system, and members are initialised in the order they are declared, so
  // system must stay declared above settings.
  Preview() : settings(system) {
    // The relative name is resolved to C:\zel\base.bmp, the path the expected texts carry. That
    // file is written below, so the fallback picture exists.
    settings.SetBaseWallpaper("base.bmp");
    system.WriteFile("C:\\zel\\base.bmp", "BM");
    system.WriteFile("C:\\p\\hour7.bmp", "BM");
    system.WriteFile("C:\\p\\sunday.bmp", "BM");
  }
  // Leaves the mode set in settings, while the rows in source stay as they are, so one Preview can
  // be asked about several modes in turn. The moment's local fields come from the same clock that
  // is handed on for the coming changes, which keeps the two in step.
  PreviewAnswer At(std::int32_t mode, std::int32_t secondsLater = 0, std::size_t monitors = 1) {
    settings.m_nMode = mode;
    CStepClock clock;
    Moment m;
    m.time = CStepClock::kStart + secondsLater;
    m.local = clock.Fields(m.time);
    return AnswerPreview(system, texts, settings, source, m, clock, monitors);
  }
  // Starts from fresh rows on each call, so only the given row carries a picture; a second call
  // for the same mode does not add to the first. Rows of different modes live side by side, which
  // the combination mode relies on. The picture is the last column of a row.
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
    // Row 0 is Sunday, the weekday of the moment. It is filled in every case, so the cases of the
    // hour mode that expect the base wallpaper also show that the weekday page is not consulted
    // there.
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
  // Hours 8 to 23 and 0 to 6 all show the base wallpaper, so only the first of them is listed as a
  // change, and the next row is 07:00 of the following day. The 15 seconds past the minute must
  // not shift these times.
  const PreviewAnswer hours = preview.At(kEveryHour, 15);  // 07:30:15
  ASSERT_EQ(hours.coming.size(), 2u);
  EXPECT_EQ(testing::Cp932(hours.coming[0].when), "05/05 08:00");
  EXPECT_EQ(testing::Cp932(hours.coming[0].picture), "基本の壁紙：C:\\zel\\base.bmp");
  EXPECT_EQ(testing::Cp932(hours.coming[1].when), "05/06 07:00");
  EXPECT_EQ(testing::Cp932(hours.coming[1].picture), "C:\\p\\hour7.bmp");

  ScheduleRows loop;
  loop.mode = kLoop;
  loop.random = 1;
  // The odd second makes the time label show seconds and decides the count. Changes fall 8:00:01
  // and 16:00:02 after the moment, and the third, at 24:00:03, is past the day that is listed.
  // Both rows read the same, yet both are kept, since a random pick may differ each time.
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

std::vector<std::string> Pictures(const std::vector<Selection>& monitors) {
  std::vector<std::string> pictures;
  for (const Selection& s : monitors) pictures.push_back(s.picture);
  return pictures;
}

std::vector<std::string> Rows(const PreviewAnswer& answer) {
  std::vector<std::string> rows;
  for (const PreviewChangeRow& row : answer.coming) rows.push_back(testing::Cp932(row.when) + " " + testing::Cp932(row.picture));
  return rows;
}

// The loop list a, b, c (c missing on disk unless told) changing every six hours, on two or three monitors,
// with and without the option, in the loop and in another mode.
TEST(SchedulePreview, EachMonitorsPictureWithTheLoopsOptionTheSameOneOtherwise) {
  const std::string a = "C:\\p\\a.bmp", b = "C:\\p\\b.bmp", c = "C:\\p\\c.bmp", base = "C:\\zel\\base.bmp";
  const std::string baseMark = "基本の壁紙：" + base;
  struct Case {
    const char* name;
    std::int32_t mode;
    bool option;
    std::size_t monitors;
    bool cOnDisk;
    std::vector<std::string> pictures;  // each monitor's
    std::string picture, reason;
    std::vector<std::string> coming;
  };
  // With the option, each step moves the list on by the number of monitors: monitor m (from 0)
  // shows entry (step * monitors + m) % 3. For two monitors, step 1 gives entries 2 and 0, so the
  // first shows the base wallpaper for the missing c and the second shows a; step 2 gives 1 and 2.
  // Without the option, or with one monitor, the list moves on by one entry. Four steps of six
  // hours end exactly one day later, and that last one is still listed.
  const Case cases[] = {
      {"two monitors with the option", kLoop, true, 2, false, {a, b}, "1：" + a + "  2：" + b, "",
       {"05/05 13:30 1：" + baseMark, "05/05 13:30 2：" + a, "05/05 19:30 1：" + b, "05/05 19:30 2：" + baseMark,
        "05/06 01:30 1：" + a, "05/06 01:30 2：" + b, "05/06 07:30 1：" + baseMark, "05/06 07:30 2：" + a}},
      // Three monitors, three entries: every step shows the whole list, so nothing changes.
      {"three monitors with the option", kLoop, true, 3, true, {a, b, c}, "1：" + a + "  2：" + b + "  3：" + c, "", {}},
      {"two monitors without the option", kLoop, false, 2, false, {a, a}, a, "",
       {"05/05 13:30 " + b, "05/05 19:30 " + baseMark, "05/06 01:30 " + a, "05/06 07:30 " + b}},
      {"one monitor with the option", kLoop, true, 1, false, {a}, a, "",
       {"05/05 13:30 " + b, "05/05 19:30 " + baseMark, "05/06 01:30 " + a, "05/06 07:30 " + b}},
      {"another mode with the option", kEveryHour, true, 2, false, {"C:\\p\\hour7.bmp", "C:\\p\\hour7.bmp"},
       "C:\\p\\hour7.bmp", "", {"05/05 08:00 " + baseMark, "05/06 07:00 C:\\p\\hour7.bmp"}},
      {"no monitors counts as one", kLoop, true, 0, false, {a}, a, "",
       {"05/05 13:30 " + b, "05/05 19:30 " + baseMark, "05/06 01:30 " + a, "05/06 07:30 " + b}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Preview preview;
    preview.system.WriteFile(a, "BM");
    preview.system.WriteFile(b, "BM");
    if (k.cOnDisk) preview.system.WriteFile(c, "BM");
    preview.Set(kEveryHour, 7, "C:\\p\\hour7.bmp");
    ScheduleRows loop;
    loop.mode = kLoop;
    loop.interval = 6 * 3600;
    loop.rows = {{a}, {b}, {c}};
    preview.source.SetRows(loop);
    SetPerMonitorOption(preview.settings, k.option);
    const PreviewAnswer answer = preview.At(k.mode, 0, k.monitors);
    EXPECT_EQ(Pictures(answer.monitors), k.pictures);
    // The single selection is that of the first monitor, also when the monitors differ.
    EXPECT_EQ(answer.selection.picture, k.pictures.front());
    EXPECT_EQ(testing::Cp932(answer.picture), k.picture);
    EXPECT_EQ(testing::Cp932(answer.reason), k.reason);
    EXPECT_EQ(Rows(answer), k.coming);
  }
}

// Where one monitor's entry is missing on disk the base wallpaper stands in on that monitor alone,
// and the reason names the monitor.
TEST(SchedulePreview, TheReasonOfAMonitorWhoseEntryIsMissing) {
  Preview preview;
  preview.system.WriteFile("C:\\p\\a.bmp", "BM");
  ScheduleRows loop;
  loop.mode = kLoop;
  loop.interval = 6 * 3600;
  loop.rows = {{"C:\\p\\a.bmp"}, {"C:\\p\\gone.bmp"}};
  preview.source.SetRows(loop);
  SetPerMonitorOption(preview.settings, true);
  const PreviewAnswer answer = preview.At(kLoop, 0, 2);
  EXPECT_EQ(Pictures(answer.monitors), (std::vector<std::string>{"C:\\p\\a.bmp", "C:\\zel\\base.bmp"}));
  EXPECT_EQ(answer.monitors[1].outcome, SelectionOutcome::kPictureMissing);
  // The current picture shows the base wallpaper by its bare path; the mark for it appears in the
  // rows of coming changes only.
  EXPECT_EQ(testing::Cp932(answer.picture), "1：C:\\p\\a.bmp  2：C:\\zel\\base.bmp");
  EXPECT_EQ(testing::Cp932(answer.reason), "2：基本の壁紙を表示します（壁紙ファイルが見つかりません：C:\\p\\gone.bmp）");
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// 2024-05-05 07:30 UTC is 16:30 in Tokyo: the second half of the day phase.
TEST(SchedulePreview, TheSunModeNamesThePhaseAndPartAndListsEveryBoundaryOfTheDay) {
  Preview preview;
  for (const char* p : {"C:\\p\\a.bmp", "C:\\p\\d1.bmp", "C:\\p\\d2.bmp", "C:\\p\\u.bmp", "C:\\p\\n.bmp"}) {
    preview.system.WriteFile(p, "BM");
  }
  SunSchedule sun;
  sun.hasLocation = true;
  sun.place = {35.6812, 139.7671};
  sun.entries = {{SunPhase::kDawn, "C:\\p\\a.bmp"},  {SunPhase::kDay, "C:\\p\\d1.bmp"}, {SunPhase::kDay, "C:\\p\\d2.bmp"},
                 {SunPhase::kDusk, "C:\\p\\u.bmp"}, {SunPhase::kNight, "C:\\p\\n.bmp"}};
  preview.source.SetSun(sun);
  PreviewAnswer answer = preview.At(kSun);
  EXPECT_EQ(testing::Cp932(answer.picture), "C:\\p\\d2.bmp");
  EXPECT_EQ(testing::Cp932(answer.schedule), "日の出・日の入り（昼 2/2）");
  EXPECT_EQ(testing::Cp932(answer.reason), "");
  ASSERT_EQ(answer.coming.size(), 5u);
  // Starting in the second half of the day phase, the order runs through dusk, night and dawn, and
  // then both halves of the next day, each listed as a change of its own. The times of the rows
  // depend on the calculated sun and are not compared.
  const char* want[] = {"C:\\p\\u.bmp", "C:\\p\\n.bmp", "C:\\p\\a.bmp", "C:\\p\\d1.bmp", "C:\\p\\d2.bmp"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(testing::Cp932(answer.coming[i].picture), want[i]) << i;

  // Without a place the page's reason says so; a phase without entries names only the phase.
  sun.hasLocation = false;
  preview.source.SetSun(sun);
  answer = preview.At(kSun);
  EXPECT_EQ(testing::Cp932(answer.reason), "基本の壁紙を表示します（場所が設定されていません）");
  EXPECT_TRUE(answer.coming.empty());
  sun.hasLocation = true;
  // The moment is still in the day phase, which now has no entry. The night picture does not fill
  // in for it; the base wallpaper does, and the schedule text has no part count.
  sun.entries = {{SunPhase::kNight, "C:\\p\\n.bmp"}};
  preview.source.SetSun(sun);
  answer = preview.At(kSun);
  EXPECT_EQ(testing::Cp932(answer.schedule), "日の出・日の入り（昼）");
  EXPECT_EQ(testing::Cp932(answer.picture), "C:\\zel\\base.bmp");
}


// A folder entry: the preview names the folder's picture of the moment with its place in the
// folder, and the coming changes go through the folder's pictures in turn.
TEST(SchedulePreview, AFoldersPictureIsNamedWithItsPlaceAndTheComingChangesTakeEachInTurn) {
  Preview preview;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) preview.system.WriteFile(std::string("C:\\p\\f\\") + name, "BM");

  ScheduleRows loop;
  loop.mode = kLoop;
  loop.interval = 8 * 3600;
  // The entry is a folder, written with a trailing backslash. At 8 hours a step its three pictures
  // come at 15:30, 23:30 and 07:30, the last one exactly a day later and back at the first
  // picture.
  loop.rows = {{"C:\\p\\f\\"}};
  preview.source.SetRows(loop);
  const PreviewAnswer looped = preview.At(kLoop);
  EXPECT_EQ(testing::Cp932(looped.picture), "C:\\p\\f\\a.bmp（フォルダ C:\\p\\f\\ の 1 枚目／全 3 枚）");
  ASSERT_EQ(looped.coming.size(), 3u);
  EXPECT_EQ(testing::Cp932(looped.coming[0].picture), "C:\\p\\f\\b.bmp（フォルダ C:\\p\\f\\ の 2 枚目／全 3 枚）");
  EXPECT_EQ(testing::Cp932(looped.coming[1].picture), "C:\\p\\f\\c.bmp（フォルダ C:\\p\\f\\ の 3 枚目／全 3 枚）");
  EXPECT_EQ(testing::Cp932(looped.coming[2].picture), "C:\\p\\f\\a.bmp（フォルダ C:\\p\\f\\ の 1 枚目／全 3 枚）");

  // The 7 o'clock row shows the picture of its period today, and tomorrow's the next one.
  preview.Set(kEveryHour, 7, "C:\\p\\f\\");
  const PreviewAnswer hours = preview.At(kEveryHour);
  ASSERT_EQ(hours.coming.size(), 2u);
  const std::wstring today = hours.picture;
  // Row 0 of the coming changes is the base wallpaper at 08:00, so tomorrow's 7 o'clock picture is
  // row 1.
  const std::wstring tomorrow = hours.coming[1].picture;
  EXPECT_NE(today.find(L"フォルダ C:\\p\\f\\"), std::wstring::npos) << testing::Cp932(today);
  EXPECT_NE(today, tomorrow);
  const std::string names[] = {"a.bmp", "b.bmp", "c.bmp"};
  // 3 means no name matched. The search tests for a prefix, because the folder note follows the
  // path in the text. Which picture today starts with is left open; only the step is checked, and
  // it wraps: from c.bmp, (2 + 1) % 3 = 0 leads back to a.bmp.
  std::size_t todayIndex = 3, tomorrowIndex = 3;
  for (std::size_t i = 0; i < 3; ++i) {
    if (testing::Cp932(today).rfind("C:\\p\\f\\" + names[i], 0) == 0) todayIndex = i;
    if (testing::Cp932(tomorrow).rfind("C:\\p\\f\\" + names[i], 0) == 0) tomorrowIndex = i;
  }
  ASSERT_LT(todayIndex, 3u);
  EXPECT_EQ(tomorrowIndex, (todayIndex + 1) % 3);

  // In English the same.
  Preview english;
  // At passes texts on with each call, so replacing them before asking is enough to switch the
  // language.
  english.texts = testing::CRcTexts(testing::RcLanguage::kEnglish);
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) english.system.WriteFile(std::string("C:\\p\\f\\") + name, "BM");
  english.source.SetRows(loop);
  EXPECT_EQ(testing::Cp932(english.At(kLoop).picture), "C:\\p\\f\\a.bmp (from the folder C:\\p\\f\\: picture 1 of 3)");
}

}  // namespace
}  // namespace zel
