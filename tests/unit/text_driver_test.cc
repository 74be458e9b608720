// The run of the report writer, in-process: argument forms, the database's
// stop paths and what a run writes back into TORV.DAT.
#include "textwriter/text_driver.h"

#include <gtest/gtest.h>

#include "common/calendar.h"
#include "common/posix_platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// Runs the whole report writer against a temporary directory, a recorded console and a clock fixed
// at December 15, 1992. WriteDatabase keeps the records it writes in header_ and areas_, so a test
// can derive the expected TORV.DAT from the state before the run. Run then calls RunTorvText,
// after which the file, the console and the log are compared. A test that needs a database has to
// write it before calling Run.
DayNumber Day(int day, int month, int year) {
  return DateToDayNumber(day, month, year);
}

TorvRecord Record(const std::string& tag, char group, DayNumber start,
                  std::int32_t seed) {
  // The group is set after the spec is filled, so it replaces whatever group the spec came with.
  AreaSpec spec = FilledAreaSpec(tag, start, seed);
  spec.group = group;
  return MakeArea(spec);
}

class TextDriverTest : public ::testing::Test {
 protected:
  TextDriverTest() {
    SetupGeSpec setup;
    setup.log_style = 3;
    dir_.Write("SETUP.GE", SetupGeBytes(setup));
    dir_.Write("torv.cfg", "LOG_FILE torv.log\r\n");
  }

  int Run(std::vector<std::string> args) {
    // A new console for each run keeps line numbers such as Lines()[3] valid when a test runs the
    // program repeatedly. The files, the log among them, stay.
    console_ = FakeConsole();
    Platform platform{console_, files_, clock_};
    return RunTorvText(args, platform);
  }

  // A start one day before the clock's date makes a roll-over due. The groups '[' and 'b' are no
  // capital letters, which shows whether a run rewrites such bytes.
  void WriteDatabase(DayNumber start) {
    header_ = Record("", '?', start, 1000);
    header_.SetFirstDate(start - 500);
    areas_ = {Record("SYSOP.CHAT", 'A', start, 100),
              Record("LOCAL.TALK", '[', start, 200),
              Record("LOCAL.TEST", 'b', start, 300)};
    dir_.Write("TORV.DAT", TorvDatBytes(header_, areas_));
  }

  std::string Log() { return dir_.Read("torv.log"); }

  TempDir dir_;
  FakeConsole console_;
  PosixFileSystem files_{dir_.path()};
  FixedClock clock_{1992, 12, 15, 15, 7, 9};  // a Tuesday
  HeaderRecord header_;
  std::vector<AreaRecord> areas_;
};

TEST_F(TextDriverTest, ArgumentForms) {
  struct Case {
    std::vector<std::string> args;
    bool bookkeeping;
  } cases[] = {
      {{"torv.cfg"}, false},
      {{"torv.cfg", "/FOO"}, true},
      {{"torv.cfg", "/"}, true},  // an empty option still counts
      {{"torv.cfg", "-writearea"}, true},
      {{"torv.cfg", "XWRITEAREA"}, true},
  };
  for (const Case& c : cases) {
    // Written anew for each case, because a run with bookkeeping leaves rolled records behind and
    // the next one would find nothing to roll.
    WriteDatabase(Day(14, 12, 1992));
    EXPECT_EQ(Run(c.args), 0);
    SCOPED_TRACE(c.args.back());
    std::string rolled = dir_.Read("TORV.DAT");
    // A second argument of any form here turns the roll-over on; without one the file must stay
    // byte for byte the same.
    EXPECT_EQ(rolled != TorvDatBytes(header_, areas_), c.bookkeeping);
    std::vector<std::string> lines = console_.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.bookkeeping ? "" : "\xFE TORVTWU Done.");
  }
}

TEST_F(TextDriverTest, RunWritesBackOnlyRolledBlocksAndRunDate) {
  WriteDatabase(Day(14, 12, 1992));
  ASSERT_EQ(Run({"torv.cfg", "/WRITEAREA"}), 0);
  std::string after = dir_.Read("TORV.DAT");
  ASSERT_EQ(after.size(), 4 * kRecordSize);

  HeaderRecord header(std::string_view(after).substr(0, kRecordSize));
  HeaderRecord expected_header = header_;
  // The roll-over moves the daily counters, start date included, to yesterday and starts an empty
  // day at the clock's date.
  PeriodCounters daily = header_.Period(kPeriodDaily);
  expected_header.SetPeriod(kPeriodYesterday, daily);
  PeriodCounters fresh;
  fresh.start_date = Day(15, 12, 1992);
  expected_header.SetPeriod(kPeriodDaily, fresh);
  // Only the header's run date is expected to change; the area records below get no such update.
  expected_header.SetRunDate(Day(15, 12, 1992));
  EXPECT_EQ(header, expected_header);

  for (std::size_t i = 0; i < areas_.size(); ++i) {
    // The header takes the first record, so area i starts at (i + 1) * kRecordSize.
    TorvRecord area(
        std::string_view(after).substr((i + 1) * kRecordSize, kRecordSize));
    TorvRecord expected = areas_[i];
    expected.SetPeriod(kPeriodYesterday, areas_[i].Period(kPeriodDaily));
    expected.SetPeriod(kPeriodDaily, fresh);
    // The stray group bytes stay in the file.
    EXPECT_EQ(area, expected) << i;
  }

  std::vector<std::string> lines = console_.Lines();
  EXPECT_EQ(lines[3], "\xFE Reading Statistical Information from Disk.");
  EXPECT_EQ(lines[4], "\xFE Reading Record: 3 of 3");
  // An octal escape takes at most three digits, so "\3421" is the byte 0xE2 followed by the
  // character "1".
  EXPECT_EQ(lines[5], "\xFE TORVTWU 1.10.\3421 done.");
  EXPECT_EQ(console_.Colour(), kTerminalDefaultColour);
  EXPECT_EQ(Log(),
            "12/15/92 15:07  TORVTWU 1.10.\3421\r\n"
            "12/15/92 15:07  Reading Statistical Information from Disk.\r\n"
            "12/15/92 15:07  TORVTWU 1.10.\3421 Down.\r\n");
}

TEST_F(TextDriverTest, MissingDatabaseIsNotCreated) {
  // The second run must meet the same state as the first, so the message may leave no file behind.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Run({"torv.cfg", "/WRITEAREA"}), 0);
    EXPECT_EQ(console_.Lines()[3],
              "\xFE Statistical *NOT* file found.  Creating new one.");
    EXPECT_FALSE(dir_.Exists("TORV.DAT"));
  }
  EXPECT_NE(
      Log().find("  Statistical *NOT* file found.  Creating new one.\r\n"),
      std::string::npos);
}

struct StopCase {
  const char* name;
  std::size_t database_size;  // bytes kept of a header and three areas
  std::vector<std::string> console_tail;
  // Compared as logged: the line for a database without areas keeps its leading \xFE, the read
  // errors come without it.
  const char* log_message;
  std::size_t records_rolled;  // area records written back before the stop
  int status;
};

// A record has 250 bytes. The last case keeps 850: the header, two whole areas and 100 bytes of a
// third, so the count shown is "2 of 2" before the error.
TEST_F(TextDriverTest, DatabaseStopPaths) {
  const std::string reading = "\xFE Reading Statistical Information from Disk.";
  const StopCase cases[] = {
      {"header only",
       250,
       {"{7}\xFE No Data to list"},
       "\xFE No Data to list",
       0,
       0},
      {"empty file",
       0,
       {"{12}\xFE Error Reading TORV.DAT"},
       "Error Reading TORV.DAT",
       0,
       kDosReadFault},
      {"trailing piece",
       3 * 250 + 100,
       {"{7}" + reading, "\xFE Reading Record: 2 of 2",
        "{12}\xFE Error Reading TORV.DAT"},
       "Error Reading TORV.DAT",
       2,
       kDosReadFault},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteDatabase(Day(14, 12, 1992));
    std::string original = TorvDatBytes(header_, areas_);
    dir_.Write("TORV.DAT", original.substr(0, c.database_size));
    // Emptied so that the messages of an earlier case cannot satisfy the search below.
    dir_.Write("torv.log", "");
    EXPECT_EQ(Run({"torv.cfg", "/WRITEAREA"}), c.status);

    std::string expected_tail;
    for (const std::string& line : c.console_tail) expected_tail += line + "\n";
    // The closing line names TORV once area records have been read, and TORVTWU when the run stops
    // before that.
    const std::string down =
        c.records_rolled > 0 ? "TORV Down." : "TORVTWU Down.";
    expected_tail += "{-}\xFE " + down + "\n";
    const std::string& shown = console_.coloured();
    ASSERT_GE(shown.size(), expected_tail.size());
    EXPECT_EQ(shown.substr(shown.size() - expected_tail.size()), expected_tail)
        << shown;

    std::string log = Log();
    EXPECT_NE(log.find("12/15/92 15:07  " + std::string(c.log_message) +
                       "\r\n12/15/92 15:07  TORVTWU 1.10.\3421 Down.\r\n"),
              std::string::npos)
        << log;

    // The header was rolled before the areas were loaded; the records
    // before the failing one keep their roll-over.
    std::string after = dir_.Read("TORV.DAT");
    ASSERT_EQ(after.size(), c.database_size);
    // Visits whole records only: with 850 bytes r = 3 would need 1000, so the trailing piece is
    // left out.
    for (std::size_t r = 1; r <= 3 && (r + 1) * kRecordSize <= after.size();
         ++r) {
      bool rolled = r <= c.records_rolled;
      EXPECT_EQ(after.substr(r * kRecordSize, kRecordSize) !=
                    original.substr(r * kRecordSize, kRecordSize),
                rolled)
          << "record " << r;
    }
    // With no areas to list, the header is not rolled either.
    if (c.database_size == 250) {
      EXPECT_EQ(after, original.substr(0, 250));
    }
  }
}

// Denies opening the database, as a file without read permission would.
class DenyDatabase : public FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  Status Open(const std::string& path, OpenMode mode,
              std::unique_ptr<File>* file) override {
    // Matches the end of the path, so the database is refused in any directory while the
    // configuration and the log still open.
    if (path.ends_with("TORV.DAT")) {
      return Status::Error(kDosAccessDenied, path);
    }
    return FileSystemWrapper::Open(path, mode, file);
  }
};

TEST_F(TextDriverTest, UnopenableDatabaseStopsWithErrorOpening) {
  dir_.Write("torv.cfg", "LOG_FILE torv.log\r\nTORV_PATH sub\r\n");
  // The file has to exist: a missing database is no error and ends with status 0, whereas a
  // refused one returns the DOS code.
  dir_.Write("sub/TORV.DAT", TorvDatBytes(FreshHeader(0), {}));
  DenyDatabase files(files_);
  // Built by hand because Run passes files_, not the denying wrapper.
  Platform platform{console_, files, clock_};
  EXPECT_EQ(RunTorvText({"torv.cfg", "/x"}, platform), kDosAccessDenied);
  EXPECT_NE(console_.coloured().find("{12}\xFE Error Opening sub/TORV.DAT\n"
                                     "{-}\xFE TORVTWU Down.\n"),
            std::string::npos)
      << console_.coloured();
  EXPECT_NE(Log().find("  Error Opening sub/TORV.DAT\r\n"), std::string::npos);
}

}  // namespace
}  // namespace torv::testing
