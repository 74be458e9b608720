// The real torvtext binary on small databases, with the clock fixed by
// faketime: its argument forms, the database's stop paths, and the
// roll-over as it lands in TORV.DAT byte for byte.
#include <gtest/gtest.h>

#include <ostream>

#include "common/database/calendar.h"
#include "tests/e2e/run_binary.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// Arguments run day, month, year; every date in the tables and tests below relies on that order.
DayNumber Day(int day, int month, int year) {
  return DateToDayNumber(day, month, year);
}

// An empty tag makes the header record. Callers give each record its own seed, so contents copied
// from one record into another would show in the byte comparison.
TorvRecord Record(const std::string& tag, DayNumber start, std::int32_t seed) {
  return MakeArea(FilledAreaSpec(tag, start, seed));
}

// Each test gets its own directory holding only the setup and the configuration. TORV.DAT is left
// to the test, which lets one of them run without a database.
class TorvTextTest : public ::testing::Test {
 protected:
  TorvTextTest() {
    SetupGeSpec setup;
    // The stop test below expects the log lines of this style, with a stamp such as "> 15-Dec
    // 15:07:09 TORVTWU ".
    setup.log_style = 1;
    dir_.Write("SETUP.GE", SetupGeBytes(setup));
    dir_.Write("torv.cfg", "LOG_FILE torv.log\r\n");
  }
  // The default moment falls on 15 December 1992, so tests that rely on it use the 14th as
  // yesterday and the 15th as today.
  RunResult Run(const std::vector<std::string>& args,
                const std::string& moment = kExampleMoment) {
    return RunBinary(TORVTEXT_BINARY, args, dir_.path(), moment);
  }
  TempDir dir_;
};

// Starts the named blocks anew on `today`, as the roll-over does.
TorvRecord Rolled(TorvRecord record, DayNumber today, bool daily, bool monthly,
                  bool weekly, bool yearly) {
  PeriodCounters fresh;
  fresh.start_date = today;
  // Daily must be copied to Yesterday before it is replaced, or the old day's counters would be
  // lost. The copy keeps its old start date.
  if (daily) {
    record.SetPeriod(kPeriodYesterday, record.Period(kPeriodDaily));
    record.SetPeriod(kPeriodDaily, fresh);
  }
  if (yearly) {
    record.SetPeriod(kPeriodYearly, fresh);
  }
  if (monthly) {
    record.SetPeriod(kPeriodMonthly, fresh);
  }
  if (weekly) {
    record.SetPeriod(kPeriodWeekly, fresh);
  }
  return record;
}

// One run at `moment` on records that all start on `last`. `today` must be the day number of the
// date in `moment`. The header has its own monthly flag because it can differ from the areas: with
// March 1992 followed by March 1993 the areas start a new month and the header does not.
struct RollOverCase {
  const char* name;
  DayNumber last;
  const char* moment;
  DayNumber today;
  bool daily, monthly, weekly, yearly;  // for the areas
  bool header_monthly;
};

// Names the case in test names and messages (not its bytes).
void PrintTo(const RollOverCase& c, std::ostream* os) { *os << c.name; }

// 12 December 1992 was a Saturday. A run on Sunday the 13th starts a new week, but one on Monday
// the 14th, with no run between, does not. A daily start one day ahead of the clock still rolls
// the daily block.
const RollOverCase kRollOverCases[] = {
    {"MondayAfterSaturday", Day(12, 12, 1992), "1992-12-14 08:00:00",
     Day(14, 12, 1992), true, false, false, false, false},
    {"SundayAfterSaturday", Day(12, 12, 1992), "1992-12-13 08:00:00",
     Day(13, 12, 1992), true, false, true, false, false},
    {"SecondRunOnASunday", Day(13, 12, 1992), "1992-12-13 23:00:00",
     Day(13, 12, 1992), false, false, false, false, false},
    {"MarchAfterMarchAYearBefore", Day(10, 3, 1992), "1993-03-10 12:00:00",
     Day(10, 3, 1993), true, true, false, true, false},
    {"DailyStartInTheFuture", Day(16, 12, 1992), "1992-12-15 12:00:00",
     Day(15, 12, 1992), true, false, false, false, false},
    {"StartDateZero", 0, "1992-12-15 12:00:00", Day(15, 12, 1992), true, true,
     false, true, true},
};

class RollOverTest : public TorvTextTest,
                     public ::testing::WithParamInterface<RollOverCase> {};

TEST_P(RollOverTest, DatabaseChangesOnlyInRolledBlocksAndRunDate) {
  const RollOverCase& c = GetParam();
  HeaderRecord header = Record("", c.last, 1000);
  std::vector<AreaRecord> areas = {Record("SYSOP.CHAT", c.last, 11),
                                   Record("LOCAL.TALK", c.last, 22)};
  dir_.Write("TORV.DAT", TorvDatBytes(header, areas));

  RunResult run = Run({"torv.cfg", "/BOOKKEEPING"}, c.moment);
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  HeaderRecord expected_header =
      Rolled(header, c.today, c.daily, c.header_monthly, c.weekly, c.yearly);
  // The run date is expected in the header alone, and also when no block rolls, as in the second
  // run on a Sunday.
  expected_header.SetRunDate(c.today);
  std::vector<AreaRecord> expected_areas;
  expected_areas.reserve(areas.size());
  for (const AreaRecord& area : areas) {
    expected_areas.push_back(
        Rolled(area, c.today, c.daily, c.monthly, c.weekly, c.yearly));
  }
  // Comparing the whole file also catches a change in any block or field that should have stayed
  // as it was.
  EXPECT_EQ(dir_.Read("TORV.DAT"),
            TorvDatBytes(expected_header, expected_areas));
}

INSTANTIATE_TEST_SUITE_P(Calendar, RollOverTest,
                         ::testing::ValuesIn(kRollOverCases),
                         [](const auto& param_info) {
                           // GoogleTest allows only letters, digits and underscores here, so the
                           // case names have no spaces.
                           return std::string(param_info.param.name);
                         });

TEST_F(TorvTextTest, BookkeepingRunConsoleAndLog) {
  DayNumber yesterday = Day(14, 12, 1992);
  dir_.Write("TORV.DAT", TorvDatBytes(Record("", yesterday, 5),
                                      {Record("A", yesterday, 1),
                                       Record("B", yesterday, 2)}));
  RunResult run = Run({"torv.cfg", "-foo"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Golden("torvtext_bookkeeping.txt")) << Visible(run.out);
  EXPECT_EQ(dir_.Read("torv.log"), Golden("torvtext_bookkeeping.log"))
      << Visible(dir_.Read("torv.log"));
}

TEST_F(TorvTextTest, MissingDatabaseIsNeitherCreatedNorLoaded) {
  RunResult run = Run({"torv.cfg", "/WRITEAREA"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\u25A0 Statistical *NOT* file found.  Creating new "
                         "one.\n\u25A0 TORVTWU 1.10.\u03931 done.\n"),
            std::string::npos)
      << run.out;
  // The console announces a new database, yet no file may appear.
  EXPECT_FALSE(dir_.Exists("TORV.DAT"));
}

struct StopCase {
  const char* name;
  // A record takes 250 bytes, so 250 keeps the header alone, and 600 keeps the header, area A and
  // the first 100 bytes of area B.
  std::size_t size;  // bytes kept of a header and two areas
  const char* console_end;
  const char* log_message;
  int status;
};

TEST_F(TorvTextTest, DamagedDatabasesStopInOrder) {
  const StopCase cases[] = {
      // An empty database is no failure; a missing or short record is a
      // read error.
      {"header only", 250, "\u25A0 No Data to list\n\u25A0 TORVTWU Down.\n",
       "\xFE No Data to list", 0},
      {"empty", 0, "\u25A0 Error Reading TORV.DAT\n\u25A0 TORVTWU Down.\n",
       "Error Reading TORV.DAT", 100},
      {"trailing piece", 600,
       "\u25A0 Reading Record: 1 of 1\n\u25A0 Error Reading TORV.DAT\n"
       "\u25A0 TORV Down.\n",
       "Error Reading TORV.DAT", 100},
  };
  DayNumber yesterday = Day(14, 12, 1992);
  DayNumber today = Day(15, 12, 1992);
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderRecord header = Record("", yesterday, 5);
    std::vector<AreaRecord> areas = {Record("A", yesterday, 1),
                                     Record("B", yesterday, 2)};
    std::string full = TorvDatBytes(header, areas);
    dir_.Write("TORV.DAT", full.substr(0, c.size));
    // The cases share one directory, and two of them expect the same message. Without emptying the
    // log, an entry from an earlier case could satisfy the search.
    dir_.Write("torv.log", "");
    RunResult run = Run({"torv.cfg", "/WRITEAREA"});
    EXPECT_EQ(run.status, c.status);
    std::string end = c.console_end;
    // The subtraction below is unsigned and would wrap on shorter output, making substr throw.
    ASSERT_GE(run.out.size(), end.size());
    EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end) << run.out;
    std::string log = dir_.Read("torv.log");
    std::string stamp = "> 15-Dec 15:07:09 TORVTWU ";
    // An octal escape ends after three digits, so the 1 after \342 remains a character of its own.
    // The search also demands that the closing entry follow the message directly.
    EXPECT_NE(log.find(stamp + c.log_message + "\r\n" + stamp +
                       "TORVTWU 1.10.\3421 Down.\r\n"),
              std::string::npos)
        << Visible(log);

    // Only a database with areas gets its header rolled and written back,
    // and the areas before the damaged piece keep their roll-over.
    std::string expected = full.substr(0, c.size);
    if (c.size > 250) {
      HeaderRecord rolled = Rolled(header, today, true, false, false, false);
      rolled.SetRunDate(today);
      // For 600 bytes this is the rolled header and area A, 500 bytes together, followed by the
      // 100 bytes of area B exactly as they were.
      expected =
          TorvDatBytes(rolled,
                       {Rolled(areas[0], today, true, false, false, false)}) +
          full.substr(500, c.size - 500);
    }
    EXPECT_EQ(dir_.Read("TORV.DAT"), expected);
  }
}

}  // namespace
}  // namespace torv::testing
