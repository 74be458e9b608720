// The history file: rows from the roll-over of records, the public views,
// repeated roll-overs, pruning, and the files it refuses.
#include "common/database/history.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "common/database/rollover.h"
#include "common/host/status.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// Arguments run day, month, year: Day(2, 6, 2005) is 2 June 2005.
DayNumber Day(int d, int m, int y) { return DateToDayNumber(d, m, y); }

// An area whose Daily block began on `day` and Monthly block on the first
// of its month, with the counts given.
TorvRecord Area(const std::string& tag, char group, DayNumber day,
                std::int32_t day_messages, std::int32_t month_messages,
                std::uint8_t passthru = 0) {
  AreaSpec spec;
  spec.echotag = tag;
  spec.group = group;
  spec.passthru = passthru;
  const CalendarDate date = DayNumberToDate(day);
  // The fields are the start date, the four other counts (left zero), the messages and the dupes.
  // Dupes come from integer division: 25 messages give 2, and 3 give 0.
  spec.periods[kPeriodDaily] = {day, {}, day_messages, day_messages / 10};
  // Monthly dupes are a hundredth of the messages where daily ones are a tenth, so a row filled
  // from the wrong block shows a different number: 700 messages give 7.
  spec.periods[kPeriodMonthly] = {
      Day(1, date.month, date.year), {}, month_messages, month_messages / 100};
  spec.periods[kPeriodYearly] = {Day(1, 1, date.year), {}, month_messages, 1};
  return MakeArea(spec);
}

// The header counterpart of Area: no tag and no counts, only the start dates of its blocks.
// RollInto hands it to the writer ahead of the areas.
TorvRecord Header(DayNumber day) {
  AreaSpec spec;
  spec.periods[kPeriodDaily] = {day, {}, 0, 0};
  const CalendarDate date = DayNumberToDate(day);
  spec.periods[kPeriodMonthly] = {Day(1, date.month, date.year), {}, 0, 0};
  spec.periods[kPeriodYearly] = {Day(1, 1, date.year), {}, 0, 0};
  return MakeArea(spec);
}

// Rolls the records over to `today` into the history and commits.
void RollInto(const std::string& file, const std::vector<TorvRecord>& areas,
              DayNumber today, int keep_days = 400,
              DayNumber board_day = kNoDate) {
  // The second argument is the lock wait in seconds; with 0 a locked file is refused at once
  // instead of slowing the tests.
  HistoryWriter writer(file, 0);
  const RollOver roll_over(today);
  // Without a board_day the header's Daily block begins the day before `today`, whatever the
  // areas' own dates are. The first and last day of the reader follow this date and not the area
  // rows.
  TorvRecord header = Header(board_day == kNoDate ? today - 1 : board_day);
  // The writer needs the counts as they stood before the roll-over, so the copy must be taken
  // before Apply gets the record.
  const TorvRecord header_before = header;
  writer.Add(header_before, roll_over.Apply(header, RecordKind::kHeader),
             RecordKind::kHeader);
  // Each record is copied out of the const vector because Apply needs one it may change. The
  // caller can therefore pass the same vector again and repeat the identical roll-over.
  for (TorvRecord record : areas) {
    const TorvRecord before = record;
    writer.Add(before, roll_over.Apply(record, RecordKind::kArea),
               RecordKind::kArea);
  }
  // Nothing added above reaches the file without this call; the test of the uncommitted roll-over
  // relies on that.
  writer.Commit(today, keep_days);
}

// The rows of a query, each row its columns joined by "|".
std::vector<std::string> Query(const std::string& file, const char* sql) {
  // Read-only mode keeps a query from creating a missing file, which would hide that the writer
  // never made one.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  // sqlite3_exec takes a plain function pointer, so the lambda captures nothing and reaches `rows`
  // through the void pointer that comes back as its first argument.
  sqlite3_exec(
      db, sql,
      [](void* out, int n, char** values, char**) {
        std::string row;
        for (int i = 0; i < n; ++i) {
          // SQLite passes a null pointer for an SQL NULL, from which no std::string may be built,
          // so the word NULL stands in for it.
          row += (i > 0 ? "|" : "") +
                 std::string(values[i] == nullptr ? "NULL" : values[i]);
        }
        static_cast<std::vector<std::string>*>(out)->push_back(row);
        // Any other value would make sqlite3_exec stop after this row.
        return 0;
      },
      &rows, nullptr);
  sqlite3_close(db);
  return rows;
}

// A row reads day, echotag, group, passthru, messages, dupes. The sort makes the order independent
// of how the writer stored the rows, so tests can compare whole lists.
std::vector<std::string> Daily(const std::string& file) {
  return Query(file, "SELECT * FROM daily ORDER BY day, echotag, grp");
}
// Same columns as the daily view, with the month as "1993-01" in place of the day.
std::vector<std::string> Monthly(const std::string& file) {
  return Query(file, "SELECT * FROM monthly ORDER BY month, echotag, grp");
}

TEST(HistoryWriterTest, FinishedDaysAndMonthsAreRowsOfTheViews) {
  TempDir dir;
  const std::string file = dir.File("HIST.DB");
  // 31 January 1993 rolled over on 2 February: the day and the month end.
  const DayNumber jan31 = Day(31, 1, 1993);
  // The roll-over runs two days after the areas' last day, yet their rows must carry 31 January,
  // the start of the Daily block, and not the day before the run.
  RollInto(
      file,
      {Area("SYSOP.CHAT", 'A', jan31, 25, 700), Area("QUIET", 'B', jan31, 0, 0),
       Area("PASS.\x8E", 'C', jan31, 3, 90, 1)},
      Day(2, 2, 1993));
  // QUIET had no messages and gets no row. The tag byte 0x8E comes out of the view as the UTF-8
  // letter, and PASS shows 3 / 10 = 0 dupes.
  EXPECT_EQ(Daily(file), (std::vector<std::string>{
                             "1993-01-31|PASS.Ä|C|1|3|0",
                             "1993-01-31|SYSOP.CHAT|A|0|25|2",
                         }));
  EXPECT_EQ(Monthly(file), (std::vector<std::string>{
                               "1993-01|PASS.Ä|C|1|90|0",
                               "1993-01|SYSOP.CHAT|A|0|700|7",
                           }));

  // A roll-over within the month writes no monthly row.
  RollInto(file, {Area("SYSOP.CHAT", 'A', Day(2, 2, 1993), 4, 4)},
           Day(3, 2, 1993));
  // The two rows of 31 January and the new one of 2 February.
  EXPECT_EQ(Daily(file).size(), 3u);
  EXPECT_EQ(Monthly(file).size(), 2u);

  const HistoryReader reader(file, 0);
  // The covered days come from the header: the first roll-over ran on 2 February with a header day
  // of 1 February. The area rows begin a day earlier, on 31 January, and do not move this date.
  EXPECT_EQ(reader.first_day(), Day(1, 2, 1993));
  EXPECT_EQ(reader.last_day(), Day(2, 2, 1993));
  const auto days = reader.Days(jan31, Day(2, 2, 1993));
  ASSERT_EQ(days.size(), 3u);
  // The reader turns the tag back into the record's own byte, unlike the views, which show UTF-8.
  EXPECT_EQ(days[0].echo_tag, "PASS.\x8E");
  EXPECT_EQ(days[2].day, Day(2, 2, 1993));
  EXPECT_EQ(days[2].messages, 4);
  const auto last = reader.LastMailDays();
  // One entry for each area that has had mail: SYSOP.CHAT has rows on 31 January and 2 February
  // and reports the later, while QUIET is absent.
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[1].echo_tag, "SYSOP.CHAT");
  EXPECT_EQ(last[1].day, Day(2, 2, 1993));
}

TEST(HistoryWriterTest, RepeatedRollOverWritesTheSameRows) {
  TempDir dir;
  const std::string file = dir.File("HIST.DB");
  // The last day of a year, so the roll-over ends a day and a month together and both tables are
  // written.
  const DayNumber day = Day(31, 12, 1999);
  // A tag beyond ASCII is found again by its UTF-8 form.
  const std::vector<TorvRecord> areas = {Area("A.ONE", 'A', day, 10, 100),
                                         Area("B.TWO", 'B', day, 20, 200),
                                         Area("\x8E.THREE", 'C', day, 5, 50)};
  RollInto(file, areas, Day(1, 1, 2000));
  const auto daily = Daily(file);
  const auto monthly = Monthly(file);
  const auto covered = Query(file, "SELECT * FROM meta ORDER BY key");
  // The same records again must replace their rows, not add to them, and must leave the meta table
  // alone as well.
  RollInto(file, areas, Day(1, 1, 2000));
  EXPECT_EQ(Daily(file), daily);
  EXPECT_EQ(Monthly(file), monthly);
  EXPECT_EQ(Query(file, "SELECT * FROM meta ORDER BY key"), covered);
}

TEST(HistoryWriterTest, AnEchotagTwiceInOneRollOverAddsUp) {
  TempDir dir;
  const std::string file = dir.File("HIST.DB");
  const DayNumber day = Day(5, 3, 2001);
  const std::vector<TorvRecord> areas = {Area("TWICE", 'A', day, 10, 50),
                                         Area("TWICE", 'A', day, 30, 60)};
  // Within one roll-over the two records add up: 10 + 30 messages and 1 + 3 dupes.
  RollInto(file, areas, day + 1);
  // A second run must still give 40 and not 80: sums start afresh with each roll-over and replace
  // what the file holds.
  RollInto(file, areas, day + 1);
  EXPECT_EQ(Daily(file),
            (std::vector<std::string>{"2001-03-05|TWICE|A|0|40|4"}));
}

// More areas than the writer puts with one statement, in an order that
// changes between two roll-overs (areas dropped, added in the middle, one
// moved to another group, echotags twice, near and far apart): every row
// is the sum of its records, and an area keeps its id.
TEST(HistoryWriterTest, ManyAreasInAChangingOrderGiveTheirSums) {
  TempDir dir;
  const std::string file = dir.File("HIST.DB");
  const DayNumber day = Day(10, 8, 2011);
  // Adding 1000 gives each number four digits, so the tags sort as text in the same order as their
  // numbers.
  const auto tag = [](int n) { return "AREA." + std::to_string(1000 + n); };
  std::vector<TorvRecord> first;
  first.reserve(300);
  for (int n = 0; n < 300; ++n) {
    first.push_back(Area(tag(n), 'A', day, n + 1, n + 1));
  }
  RollInto(file, first, day + 1);

  std::vector<TorvRecord> second;
  std::map<std::string, int> sums;
  // Adds a record and its expected sum together. The key "tag|group" sorts in the map as the query
  // sorts by echotag and group, since no tag here is the beginning of another.
  const auto add = [&](const std::string& t, char group, int messages) {
    second.push_back(Area(t, group, day + 1, messages, messages));
    sums[t + "|" + group] += messages;
  };
  for (int n = 0; n < 300; ++n) {
    // Drops 3, 10, 17 and so on up to 297. The numbers singled out below (11, 20, 151, 200) and
    // area 5 of the last check all stay in.
    if (n % 7 == 3) {
      continue;  // dropped
    }
    if (n == 151) {
      add("NEW.IN.THE.MIDDLE", 'A', 5);
    }
    // Counts differ from the first day's n + 1 for every n but 0, so a row left over or given to a
    // neighbour is noticed. Area 11 ends at 23 + 1000 = 1023 and area 20 at 41 + 7 = 48.
    add(tag(n), n == 200 ? 'B' : 'A', 2 * n + 1);
    if (n == 11) {
      add(tag(n), 'A', 1000);  // twice, one after the other
    }
  }
  add(tag(20), 'A', 7);  // twice, far apart
  RollInto(file, second, day + 2);

  std::vector<std::string> expected;
  expected.reserve(sums.size());
  for (const auto& [key, messages] : sums) {
    expected.push_back("2011-08-11|" + key + "|" + std::to_string(messages));
  }
  EXPECT_EQ(Query(file,
                  "SELECT day, echotag, grp, messages FROM daily"
                  " WHERE day = '2011-08-11' ORDER BY echotag, grp"),
            expected);
  // 300 areas, the new one and the one moved to group B.
  EXPECT_EQ(Query(file, "SELECT count(*) FROM areas"),
            (std::vector<std::string>{"302"}));
  // Area 5 was in both roll-overs, so its days of 10 and 11 August must both hang on the one id.
  EXPECT_EQ(Query(file,
                  "SELECT count(*) FROM days d JOIN areas a ON a.id = d.area"
                  " WHERE a.echotag = 'AREA.1005' AND a.grp = 'A'"),
            (std::vector<std::string>{"2"}));
}

TEST(HistoryWriterTest, GroupOrPassthruChangedMakesAnotherAreaRow) {
  TempDir dir;
  const std::string file = dir.File("HIST.DB");
  // Group and passthru belong to the area row, so the later change to group B with passthru 1 must
  // not rewrite the day already stored under "?".
  RollInto(file, {Area("MOVED", '[', Day(1, 6, 2005), 5, 5)}, Day(2, 6, 2005));
  RollInto(file, {Area("MOVED", 'B', Day(2, 6, 2005), 6, 11, 1)},
           Day(3, 6, 2005));
  // A stray group byte is the bulletins' "?".
  EXPECT_EQ(Daily(file), (std::vector<std::string>{
                             "2005-06-01|MOVED|?|0|5|0",
                             "2005-06-02|MOVED|B|1|6|0",
                         }));
}

TEST(HistoryWriterTest, UncommittedRollOverLeavesTheFileAsItWas) {
  TempDir dir;
  const std::string file = dir.File("HIST.DB");
  RollInto(file, {Area("KEPT", 'A', Day(1, 6, 2005), 5, 5)}, Day(2, 6, 2005));
  {
    // The writer goes out of scope without Commit, and must have given up its changes before the
    // file is read below.
    HistoryWriter writer(file, 0);
    TorvRecord record = Area("LOST", 'A', Day(2, 6, 2005), 7, 7);
    const TorvRecord before = record;
    writer.Add(before,
               RollOver(Day(3, 6, 2005)).Apply(record, RecordKind::kArea),
               RecordKind::kArea);
  }
  EXPECT_EQ(Daily(file), (std::vector<std::string>{"2005-06-01|KEPT|A|0|5|0"}));
}

TEST(HistoryWriterTest, DailyRowsOlderThanTheKeptDaysArePruned) {
  struct Case {
    int keep_days;
    std::size_t rows_left;
    DayNumber first_day;
  };
  const DayNumber today = Day(3, 2, 2010);
  // Five roll-overs cover 29 January to 2 February. Keeping 0 days means no pruning; keeping 3
  // leaves 31 January, 1 and 2 February.
  for (const Case& c :
       {Case{0, 5, today - 5}, Case{3, 3, today - 3}, Case{1, 1, today - 1}}) {
    SCOPED_TRACE(c.keep_days);
    TempDir dir;
    const std::string file = dir.File("HIST.DB");
    // Rolling day by day makes each run prune after its own day; the last one runs on `today`.
    // Only the step from 31 January to 1 February ends a month, hence the single monthly row.
    for (DayNumber day = today - 5; day < today; ++day) {
      RollInto(file, {Area("DAILY", 'A', day, 9, 9)}, day + 1, c.keep_days);
    }
    EXPECT_EQ(Daily(file).size(), c.rows_left);
    // Monthly rows are kept always.
    EXPECT_EQ(Monthly(file).size(), 1u);
    // The first covered day has to move up with the pruning, or the reader would claim days whose
    // rows are gone.
    EXPECT_EQ(HistoryReader(file, 0).first_day(), c.first_day);
  }
}

TEST(HistoryWriterTest, SysopsOpenReadSessionDoesNotHoldARunUp) {
  TempDir dir;
  const std::string file = dir.File("HIST.DB");
  RollInto(file, {Area("ONE", 'A', Day(1, 6, 2005), 5, 5)}, Day(2, 6, 2005));
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &reader), SQLITE_OK);
  // BEGIN alone takes no lock in SQLite; it is the SELECT that starts the read transaction, which
  // then stays open while the next roll-over commits.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT * FROM daily;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  RollInto(file, {Area("ONE", 'A', Day(2, 6, 2005), 6, 11)}, Day(3, 6, 2005));
  EXPECT_EQ(Daily(file).size(), 2u);

  // A writing session is waited for at most LOCK_WAIT: here 0 seconds.
  ASSERT_EQ(sqlite3_exec(reader, "COMMIT; BEGIN IMMEDIATE;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  try {
    // The refusal is due from the constructor, before any record is added.
    HistoryWriter writer(file, 0);
    ADD_FAILURE() << "not refused";
  } catch (const HistoryFailure& failure) {
    EXPECT_EQ(failure.status(), kDosSharingViolation);
    EXPECT_STREQ(failure.what(), "database is locked");
  }
  sqlite3_close(reader);
}

// A file made bad, and how the writer refuses it.
struct BadFileCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table capture nothing and get the file's path
  // as their argument.
  void (*make)(const std::string& file);
  int status;
  // Only a part of the message: the test searches for it, so "malformed" matches within a longer
  // SQLite text.
  const char* reason;
};

// Runs statements on the file outside the writer, creating it if it is missing. It serves both to
// build a foreign database and to alter a finished history file.
void SqliteFile(const std::string& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

TEST(HistoryWriterTest, FileThatIsNoHistoryOfOursIsRefusedUnchanged) {
  const BadFileCase cases[] = {
      {"text file",
       [](const std::string& file) {
         WriteBinaryFile(file, std::string(4096, 'x'));
       },
       kDosReadFault, "file is not a database"},
      {"another program's database",
       [](const std::string& file) {
         // A sound SQLite file, so it passes SQLite's own checks and has to be told apart by its
         // contents.
         SqliteFile(file, "CREATE TABLE t(x); INSERT INTO t VALUES(1);");
       },
       kDosOtherFailure, "not a history file of this program"},
      {"newer schema",
       [](const std::string& file) {
         // A roll-over without areas still makes a complete history file; only its version number
         // is then raised above the program's 1.
         RollInto(file, {}, Day(2, 2, 2002));
         SqliteFile(file, "PRAGMA user_version=2;");
       },
       kDosOtherFailure,
       "its schema version 2 is newer than this program's (1): update the "
       "program"},
      {"damaged page",
       [](const std::string& file) {
         std::vector<TorvRecord> areas;
         areas.reserve(400);
         for (int i = 0; i < 400; ++i) {
           areas.push_back(
               Area("AREA." + std::to_string(i), 'A', Day(1, 1, 2003), 5, 5));
         }
         RollInto(file, areas, Day(2, 1, 2003));
         // The first page (the schema) garbled after the file header.
         std::string bytes = ReadBinaryFile(file);
         // Bytes 0 to 99 are SQLite's file header. They stay intact so that the file still counts
         // as a database and the damage is met only on reading the schema.
         for (std::size_t at = 100; at < 4096; ++at) {
           bytes[at] = static_cast<char>(0xA5);
         }
         WriteBinaryFile(file, bytes);
       },
       kDosReadFault, "malformed"},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir.File("HIST.DB");
    c.make(file);
    // Taken after the file was made bad, so the comparison at the end covers just what the refused
    // writer did.
    const std::string before = ReadBinaryFile(file);
    try {
      HistoryWriter writer(file, 0);
      ADD_FAILURE() << "not refused";
    } catch (const HistoryFailure& failure) {
      EXPECT_EQ(failure.status(), c.status);
      EXPECT_NE(std::string(failure.what()).find(c.reason), std::string::npos)
          << failure.what();
    }
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary files on a mismatch.
    EXPECT_TRUE(ReadBinaryFile(file) == before) << "the file changed";
  }
}

}  // namespace
}  // namespace torv::testing
