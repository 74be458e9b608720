// The period roll-over of header and area records.
#include "common/database/rollover.h"

#include <gtest/gtest.h>

#include "common/database/calendar.h"
#include "tests/support/fixtures.h"

namespace torv::testing {
namespace {

DayNumber Day(int day, int month, int year) {
  return DateToDayNumber(day, month, year);
}

// A record whose every block started on `start`, with distinct counters.
TorvRecord RecordStartedOn(DayNumber start) {
  return MakeArea(FilledAreaSpec("SYSOP.CHAT", start, 10));
}

// What a block looks like when it has just started: today's date and every counter at its default
// of zero.
PeriodCounters Fresh(DayNumber today) {
  PeriodCounters c;
  c.start_date = today;
  return c;
}

struct RollCase {
  const char* name;
  DayNumber last;  // every block's StartDate before the run
  DayNumber today;
  RecordKind kind;
  // `daily` decides for two blocks: when Daily starts anew, Yesterday must take over its old
  // contents.
  bool daily, monthly, weekly, yearly;  // which blocks start anew
};

// Weekly starts only on a Sunday, and not again if it already began that day; 10 March 1993 is a
// Wednesday, so a year's gap leaves it alone. A header keeps its Monthly block when the month
// number is the same a year later, while an area does not. A Daily start later than today also
// counts as passed.
const RollCase kRollCases[] = {
    {"same day", Day(15, 12, 1992), Day(15, 12, 1992), RecordKind::kArea, false,
     false, false, false},
    {"Monday after Saturday", Day(12, 12, 1992), Day(14, 12, 1992),
     RecordKind::kArea, true, false, false, false},
    {"Sunday after Saturday", Day(12, 12, 1992), Day(13, 12, 1992),
     RecordKind::kArea, true, false, true, false},
    {"second run on a Sunday", Day(13, 12, 1992), Day(13, 12, 1992),
     RecordKind::kArea, false, false, false, false},
    {"new month", Day(30, 11, 1992), Day(1, 12, 1992), RecordKind::kArea, true,
     true, false, false},
    {"area: March after March a year before", Day(10, 3, 1992),
     Day(10, 3, 1993), RecordKind::kArea, true, true, false, true},
    {"header: March after March a year before", Day(10, 3, 1992),
     Day(10, 3, 1993), RecordKind::kHeader, true, false, false, true},
    {"daily start in the future", Day(16, 12, 1992), Day(15, 12, 1992),
     RecordKind::kArea, true, false, false, false},
    {"start date 0 on a Sunday", 0, Day(13, 12, 1992), RecordKind::kArea, true,
     true, true, true},
};

TEST(CheckRollOverTest, StartsExactlyTheBlocksWhosePeriodHasPassed) {
  for (const RollCase& c : kRollCases) {
    // The untouched copy supplies the expected value of every block that must not start, and of
    // Yesterday when Daily does.
    TorvRecord before = RecordStartedOn(c.last);
    TorvRecord after = before;
    CheckRollOver(after, c.kind, c.today);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(after.Period(kPeriodDaily),
              c.daily ? Fresh(c.today) : before.Period(kPeriodDaily));
    EXPECT_EQ(after.Period(kPeriodYesterday),
              c.daily ? before.Period(kPeriodDaily)
                      : before.Period(kPeriodYesterday));
    EXPECT_EQ(after.Period(kPeriodMonthly),
              c.monthly ? Fresh(c.today) : before.Period(kPeriodMonthly));
    EXPECT_EQ(after.Period(kPeriodWeekly),
              c.weekly ? Fresh(c.today) : before.Period(kPeriodWeekly));
    EXPECT_EQ(after.Period(kPeriodYearly),
              c.yearly ? Fresh(c.today) : before.Period(kPeriodYearly));
    EXPECT_EQ(after.Period(kPeriodTotal), before.Period(kPeriodTotal));
    EXPECT_EQ(after.Period(kPeriodLastRun), before.Period(kPeriodLastRun));
    // Nothing outside the rolled blocks moves.
    EXPECT_EQ(after.bytes().substr(0, 39), before.bytes().substr(0, 39));
    // The seven blocks fill bytes 39 to 234. Before them lie the tag, group and area number; after
    // them the first date, run date, passthru and reserved bytes.
    EXPECT_EQ(after.bytes().substr(235), before.bytes().substr(235));
  }
}

TEST(CheckRollOverTest, YesterdayKeepsAnOldDailyStartAfterMissedRuns) {
  TorvRecord record = RecordStartedOn(Day(1, 12, 1992));
  // Two weeks pass between the runs. Yesterday is the last Daily block as it was, so it keeps 1
  // December and is not redated to the 14th.
  CheckRollOver(record, RecordKind::kArea, Day(15, 12, 1992));
  EXPECT_EQ(record.Period(kPeriodYesterday).start_date, Day(1, 12, 1992));
}

}  // namespace
}  // namespace torv::testing
