// The trends: the shades of the 30-day bar, and the 20 echoes that grew
// and fell most, read from a history file.
#include "textwriter/trends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/database/groups.h"
#include "common/database/history.h"
#include "common/database/rollover.h"
#include "tests/support/history_days.h"
#include "tests/support/test_doubles.h"
#include "textwriter/report_config.h"

namespace torv::testing {
namespace {

// A configuration that lets the bulletins list every area.
ReportConfig EveryArea() {
  ReportConfig config;
  config.group_flags.fill(true);
  return config;
}

TEST(TrendBarTest, QuartersOfTheBusiestDayRoundedUp) {
  EXPECT_EQ(TrendBar({0, 1, 2, 3, 4, 5, 8}), "\xFA\xB0\xB0\xB1\xB1\xB2\xDB");
  EXPECT_EQ(TrendBar({0, 0, 0}), "\xFA\xFA\xFA");
  EXPECT_EQ(TrendBar({}), "");
}

// The echo of number i has i messages on each day before and 50 - i on
// each of the last 30 days (i from 0 to 49); TIE.A and TIE.B grow as much
// as ECHO.119, the 20th.
TEST(ReadTrendsTest, TwentyLargestChangesEachWayTiesByEchotag) {
  TempDir dir;
  const std::string file = dir.File("HIST.DB");
  const DayNumber today = DateToDayNumber(1, 3, 2010);
  for (DayNumber day = today - 60; day < today; ++day) {
    HistoryWriter writer(file, 0);
    const bool recent = day >= today - kTrendDays;
    std::vector<std::pair<std::string, int>> echoes;
    echoes.reserve(52);
    for (int i = 0; i < 50; ++i) {
      echoes.emplace_back("ECHO." + std::to_string(100 + i),
                          recent ? 50 - i : i);
    }
    echoes.emplace_back("TIE.B", recent ? 13 : 1);
    echoes.emplace_back("TIE.A", recent ? 13 : 1);
    for (const auto& [tag, messages] : echoes) {
      AddAreaDay(writer, tag, day, messages);
    }
    writer.Commit(day + 1, 0);
  }
  const Trends trends = ReadTrends(HistoryReader(file, 0), today, EveryArea());
  ASSERT_EQ(trends.rising.size(), kTrendEchoes);
  ASSERT_EQ(trends.falling.size(), kTrendEchoes);
  // Rising: ECHO.100 (+50 a day) first, ECHO.119 (+12 a day) last, before
  // the ties of the same growth.
  EXPECT_EQ(trends.rising[0].echo_tag, "ECHO.100");
  EXPECT_EQ(trends.rising[0].before, 0);
  EXPECT_EQ(trends.rising[0].recent, 50 * 30);
  EXPECT_EQ(trends.rising[0].days, std::vector<std::int64_t>(30, 50));
  EXPECT_EQ(trends.rising[19].echo_tag, "ECHO.119");
  // Falling: ECHO.149 (-48 a day) first, ECHO.130 (-10 a day) last;
  // ECHO.125 (no change) in neither.
  EXPECT_EQ(trends.falling.front().echo_tag, "ECHO.149");
  EXPECT_EQ(trends.falling.front().change(), -48 * 30);
  EXPECT_EQ(trends.falling.back().echo_tag, "ECHO.130");
  EXPECT_EQ(trends.first_recent, today - 30);
  EXPECT_EQ(trends.last_recent, today - 1);
}

// The trends list no echo that the bulletins may not: neither an excluded
// one (in any case) nor one of a group not selected, by its latest group.
TEST(ReadTrendsTest, LeavesOutWhatTheBulletinsMayNotList) {
  TempDir dir;
  const std::string file = dir.File("HIST.DB");
  const DayNumber today = DateToDayNumber(1, 3, 2010);
  {
    HistoryWriter writer(file, 0);
    for (DayNumber day = today - 60; day < today; ++day) {
      const int recent = day >= today - kTrendDays ? 1 : 0;
      AddAreaDay(writer, "SHOWN.UP", day, 1 + recent);
      AddAreaDay(writer, "SHOWN.DOWN", day, 2 - recent, '?');
      AddAreaDay(writer, "Local.Test", day, 1 + 5 * recent);
      AddAreaDay(writer, "MOVED.OUT", day, 1 + 5 * recent,
                 recent != 0 ? 'B' : 'A');
      AddAreaDay(writer, "OTHER.DOWN", day, 9 - 5 * recent, 'C');
    }
    writer.Commit(today, 0);
  }
  ReportConfig config;
  config.group_flags[static_cast<std::size_t>(GroupIndex('?'))] = true;
  config.group_flags[static_cast<std::size_t>(GroupIndex('A'))] = true;
  config.exclude_list.Add("LOCAL.TEST");
  const Trends trends = ReadTrends(HistoryReader(file, 0), today, config);
  ASSERT_EQ(trends.rising.size(), 1u);
  EXPECT_EQ(trends.rising[0].echo_tag, "SHOWN.UP");
  ASSERT_EQ(trends.falling.size(), 1u);
  EXPECT_EQ(trends.falling[0].echo_tag, "SHOWN.DOWN");
}

}  // namespace
}  // namespace torv::testing
