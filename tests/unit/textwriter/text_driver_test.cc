// The run of the report writer, in-process: argument forms, the database's
// stop paths, what a run writes back into TORV.DAT, and what a failure, a
// signal or a held lock leaves behind.
#include "textwriter/text_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/database/calendar.h"
#include "common/host/posix_platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// Runs the whole report writer in-process in a temporary installation and judges it by its exit
// status, console lines, log and the bytes of TORV.DAT. The clock stands at 15 December 1992 and
// the databases that are to roll start on the 14th, so the effect of the roll-over can be worked
// out from the records written. The fault and signal tests first make a clean run that counts the
// points where a run can be stopped, then repeat it in a fresh installation for each point. The
// lock tests hold TORV.LCK themselves while the run tries for it.
DayNumber Day(int day, int month, int year) {
  return DateToDayNumber(day, month, year);
}

TorvRecord Record(const std::string& tag, char group, DayNumber start,
                  std::int32_t seed) {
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

  int Run(const std::vector<std::string>& args) {
    // A new console for each run, so a test sees the lines of the last run only. The log and the
    // database stay in the directory and carry over from run to run.
    console_ = FakeConsole();
    Platform platform{console_, files_, clock_};
    return RunTorvText(args, platform);
  }

  void WriteDatabase(DayNumber start) {
    header_ = Record("", '?', start, 1000);
    header_.SetFirstDate(start - 500);
    // The groups [ and b lie outside A to Z; a run must work with such records and still write the
    // bytes back unchanged.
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
    // Written anew for each form, as a run that keeps the books rolls it and the next would find
    // nothing due.
    WriteDatabase(Day(14, 12, 1992));
    EXPECT_EQ(Run(c.args), 0);
    SCOPED_TRACE(c.args.back());
    std::string rolled = dir_.Read("TORV.DAT");
    // What counts is that there is a second argument, not what it says: with one, the daily block
    // due since the 14th is rolled in the file; without one, the file stays byte for byte.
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
  // The old daily counters move into Yesterday and the daily block starts empty on the run's date.
  // Monday the 14th and Tuesday the 15th lie in one week, month and year, so the other blocks are
  // expected as they were.
  PeriodCounters daily = header_.Period(kPeriodDaily);
  expected_header.SetPeriod(kPeriodYesterday, daily);
  PeriodCounters fresh;
  fresh.start_date = Day(15, 12, 1992);
  expected_header.SetPeriod(kPeriodDaily, fresh);
  expected_header.SetRunDate(Day(15, 12, 1992));
  EXPECT_EQ(header, expected_header);

  for (std::size_t i = 0; i < areas_.size(); ++i) {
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
  // An octal escape ends after three digits, so \3421 is the one byte \342 followed by the digit
  // 1.
  EXPECT_EQ(lines[5], "\xFE TORVTWU 1.10.\3421 done.");
  EXPECT_EQ(console_.Colour(), kTerminalDefaultColour);
  EXPECT_EQ(Log(),
            "12/15/92 15:07  TORVTWU 1.10.\3421\r\n"
            "12/15/92 15:07  Reading Statistical Information from Disk.\r\n"
            "12/15/92 15:07  TORVTWU 1.10.\3421 Down.\r\n");
}

TEST_F(TextDriverTest, MissingDatabaseIsNotCreated) {
  // The second pass shows that the first left no file behind: it meets the same message, and both
  // end with status 0.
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
  // The last lines before the closing Down line, with the colour changes in braces.
  std::vector<std::string> console_tail;
  const char* log_message;
  std::size_t records_rolled;  // area records written back before the stop
  int status;
};

TEST_F(TextDriverTest, DatabaseStopPaths) {
  const std::string reading = "\xFE Reading Statistical Information from Disk.";
  // A record takes 250 bytes: 3 * 250 + 100 keeps the header, two whole areas and 100 bytes of a
  // third. The count shown is then 2 of 2, and the odd piece stops the run only after both have
  // been rolled and written back.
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
    // Emptied for each case, as two of them log the same error and an old line could satisfy the
    // search below.
    dir_.Write("torv.log", "");
    EXPECT_EQ(Run({"torv.cfg", "/WRITEAREA"}), c.status);

    std::string expected_tail;
    for (const std::string& line : c.console_tail) {
      expected_tail += line + "\n";
    }
    // The console names the program differently once area records have been read; in the log the
    // name is the same in each case.
    const std::string down =
        c.records_rolled > 0 ? "TORV Down." : "TORVTWU Down.";
    expected_tail += "{-}\xFE " + down + "\n";
    // Only the end is compared, since the banner comes before it; the size check keeps the
    // subtraction from going below zero.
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
    // Whole records only: with 850 bytes kept, records 1 and 2 are compared and the piece of the
    // third is passed over; with 250 or none the loop does nothing.
    for (std::size_t r = 1; r <= 3 && (r + 1) * kRecordSize <= after.size();
         ++r) {
      bool rolled = r <= c.records_rolled;
      EXPECT_EQ(after.substr(r * kRecordSize, kRecordSize) !=
                    original.substr(r * kRecordSize, kRecordSize),
                rolled)
          << "record " << r;
    }
    // A header without areas comes back unchanged, although its daily block was due to roll.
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
    // Matched by the end of the path, so the file is denied in whatever directory TORV_PATH names;
    // other files go through to the wrapped file system.
    if (path.ends_with("TORV.DAT")) {
      return Status::Error(kDosAccessDenied, path);
    }
    return FileSystemWrapper::Open(path, mode, file);
  }
};

TEST_F(TextDriverTest, UnopenableDatabaseStopsWithErrorOpening) {
  // The path puts the database in a subdirectory, which shows that the messages name it with its
  // directory. Its content is not reached, as opening fails first.
  dir_.Write("torv.cfg", "LOG_FILE torv.log\r\nTORV_PATH sub\r\n");
  dir_.Write("sub/TORV.DAT", TorvDatBytes(FreshHeader(0), {}));
  DenyDatabase files(files_);
  Platform platform{console_, files, clock_};
  EXPECT_EQ(RunTorvText({"torv.cfg", "/x"}, platform), kDosAccessDenied);
  EXPECT_NE(console_.coloured().find("{12}\xFE Error Opening sub/TORV.DAT\n"
                                     "{-}\xFE TORVTWU Down.\n"),
            std::string::npos)
      << console_.coloured();
  EXPECT_NE(Log().find("  Error Opening sub/TORV.DAT\r\n"), std::string::npos);
}

// ---------------------------------------------------------------- a whole run

// An installation for a full run: every bulletin key, each bulletin already
// there from an earlier run, and a database last rolled yesterday.
struct FullRun {
  explicit FullRun(const TempDir& installation) : dir(installation) {
    SetupGeSpec setup;
    setup.log_style = 2;
    installation.Write("SETUP.GE", SetupGeBytes(setup));
    std::string config =
        "LOG_FILE torv.log\r\nGROUPS ?ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
        "PAGE_PAUSING\r\nLOCK_WAIT 0\r\n";
    const char* const kPeriods[] = {"TOTAL",     "TODAY",  "MONTHLY", "WEEKLY",
                                    "YESTERDAY", "YEARLY", "LAST_RUN"};
    const char* const kFlavours[] = {"ANSI", "AVATAR", "ASCII"};
    for (const char* period : kPeriods) {
      for (const char* flavour : kFlavours) {
        // The first three letters of the flavour make the extension: TOTAL.ANS, TOTAL.AVA,
        // TOTAL.ASC. Seven periods by three flavours give 21 bulletins with distinct names.
        const std::string name =
            std::string(period) + "." + std::string(flavour).substr(0, 3);
        config += std::string(period) + "_" + flavour + "_FILE BULL\\" + name +
                  "\r\n";
        installation.Write("BULL/" + name, "old " + name);
        bulletins.push_back("BULL/" + name);
      }
    }
    installation.Write("torv.cfg", config);
    const DayNumber yesterday = DateToDayNumber(14, 12, 1992);
    std::vector<AreaRecord> areas;
    areas.reserve(5);
    for (int i = 0; i < 5; ++i) {
      areas.push_back(Record("AREA." + std::to_string(i),
                             static_cast<char>('A' + i), yesterday,
                             100 * (i + 1)));
    }
    old_database = TorvDatBytes(Record("", '?', yesterday, 7), areas);
    installation.Write("TORV.DAT", old_database);
  }

  std::map<std::string, std::string> Bulletins() const {
    std::map<std::string, std::string> contents;
    for (const std::string& name : bulletins) {
      contents[name] = dir.Read(name);
    }
    return contents;
  }

  // Names of scratch files left anywhere in the installation.
  std::vector<std::string> ScratchFiles() const {
    std::vector<std::string> left;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(dir.path())) {
      // Scratch files are known by their ending; the search goes through BULL as well, where the
      // bulletins are written.
      if (entry.path().string().ends_with(".###")) {
        left.push_back(entry.path().string());
      }
    }
    return left;
  }

  const TempDir& dir;
  std::vector<std::string> bulletins;
  std::string old_database;
};

// Every record of `after` is as it was in `before` or as in `rolled`.
void ExpectRecordsOldOrRolled(const std::string& after,
                              const std::string& before,
                              const std::string& rolled) {
  // Stops here if the sizes differ, as taking a record past the end of the shorter string would
  // throw. It leaves only this function, and the caller's checks go on.
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t at = 0; at < after.size(); at += kRecordSize) {
    const std::string record = after.substr(at, kRecordSize);
    // Judged record by record, since a run stopped halfway may leave the first records rolled and
    // the later ones old; a mixture inside one record is the failure.
    EXPECT_TRUE(record == before.substr(at, kRecordSize) ||
                record == rolled.substr(at, kRecordSize))
        << "record " << at / kRecordSize << " is torn";
  }
}

// Every file operation of a full run made to fail in turn: the run never
// claims success, TORV.DAT holds each record old or rolled over, every
// bulletin is the old one or the new one, and no scratch file is left.
TEST(TextDriverFaultTest, EveryFailingOperationLeavesOldOrNewAndIsReported) {
  const std::vector<std::string> args = {"torv.cfg", "/WRITEAREA"};
  FixedClock clock(1992, 12, 15, 15, 7, 9);

  TempDir counting_dir;
  FullRun counting_run(counting_dir);
  PosixFileSystem counting_real(counting_dir.path());
  // Without a fault set it only counts the operations by kind, which gives the loop below its
  // bounds.
  FaultyFileSystem counting(counting_real);
  FakeConsole counting_console;
  Platform counting_platform{counting_console, counting, clock};
  ASSERT_EQ(RunTorvText(args, counting_platform), 0);
  const std::string rolled = counting_dir.Read("TORV.DAT");
  ASSERT_NE(rolled, counting_run.old_database);
  const std::map<std::string, std::string> new_bulletins =
      counting_run.Bulletins();

  const std::map<FsOp, int> kCodes = {
      {FsOp::kOpen, kDosAccessDenied},     {FsOp::kRead, kDosReadFault},
      {FsOp::kWrite, kDosWriteFault},      {FsOp::kSeek, kDosOtherFailure},
      {FsOp::kSize, kDosOtherFailure},     {FsOp::kSync, kDosWriteFault},
      {FsOp::kClose, kDosWriteFault},      {FsOp::kReplace, kDosAccessDenied},
      {FsOp::kLock, kDosSharingViolation}, {FsOp::kDelete, kDosAccessDenied},
  };
  int tried = 0;
  for (const auto& [op, code] : kCodes) {
    // The same installation and clock make each run repeat the clean run's operations up to the
    // fault, so its counts cover them. FileOf tells which file the nth was on.
    for (int nth = 1; nth <= counting.Count(op); ++nth) {
      SCOPED_TRACE(std::string(FsOpName(op)) + " #" + std::to_string(nth) +
                   " on " + counting.FileOf(op, nth));
      ++tried;
      TempDir dir;
      FullRun run(dir);
      const std::map<std::string, std::string> old_bulletins = run.Bulletins();
      PosixFileSystem real(dir.path());
      FaultyFileSystem faulty(real);
      faulty.FailOn(op, nth, code);
      FakeConsole console;
      Platform platform{console, faulty, clock};

      // Any status but 0 will do here; what matters is that no fault passes unreported, failed
      // closes and deletes included.
      EXPECT_NE(RunTorvText(args, platform), 0);
      ExpectRecordsOldOrRolled(dir.Read("TORV.DAT"), run.old_database, rolled);
      for (const auto& [name, content] : run.Bulletins()) {
        EXPECT_TRUE(content == old_bulletins.at(name) ||
                    content == new_bulletins.at(name))
            << name << " is half written";
      }
      EXPECT_EQ(run.ScratchFiles(), std::vector<std::string>());
    }
  }
  // Guards against loops that ran over nothing, which would pass without testing a fault.
  EXPECT_GT(tried, 100);
}

// A signal stops the run at its next safe point: 128 + its number, nothing
// more logged, the database and the bulletins old or new, no scratch file.
TEST(TextDriverFaultTest, SignalStopsTheRunAtASafePoint) {
  const std::vector<std::string> args = {"torv.cfg", "/WRITEAREA"};
  FixedClock clock(1992, 12, 15, 15, 7, 9);
  TempDir counting_dir;
  FullRun counting_run(counting_dir);
  PosixFileSystem counting_files(counting_dir.path());
  // With no signal raised it only counts how often the run looks for one.
  FakeSignals quiet;
  FakeConsole counting_console;
  Platform counting_platform{counting_console, counting_files, clock, quiet};
  ASSERT_EQ(RunTorvText(args, counting_platform), 0);
  const std::string rolled = counting_dir.Read("TORV.DAT");
  const std::map<std::string, std::string> new_bulletins =
      counting_run.Bulletins();
  ASSERT_GT(quiet.looks(), 20);

  for (int look = 1; look <= quiet.looks(); ++look) {
    SCOPED_TRACE("signal at look " + std::to_string(look));
    TempDir dir;
    FullRun run(dir);
    const std::map<std::string, std::string> old_bulletins = run.Bulletins();
    PosixFileSystem files(dir.path());
    FakeSignals signals;
    // The signal comes at the look of that number, so the loop stops the run at each point where
    // it looks, from the first to the last.
    signals.Raise(15, look);
    FakeConsole console;
    Platform platform{console, files, clock, signals};
    EXPECT_EQ(RunTorvText(args, platform), 128 + 15);
    // The log is not even begun when the signal comes first.
    const std::string log = dir.Exists("torv.log") ? dir.Read("torv.log") : "";
    EXPECT_EQ(log.find("Down."), std::string::npos) << log;
    EXPECT_EQ(console.failures(), std::vector<std::string>());
    ExpectRecordsOldOrRolled(dir.Read("TORV.DAT"), run.old_database, rolled);
    for (const auto& [name, content] : run.Bulletins()) {
      EXPECT_TRUE(content == old_bulletins.at(name) ||
                  content == new_bulletins.at(name))
          << name;
    }
    EXPECT_EQ(run.ScratchFiles(), std::vector<std::string>());
  }
}

// A second run waits for the lock up to LOCK_WAIT, showing that it waits,
// then stops with status 32 and leaves everything as it was.
TEST(TextDriverLockTest, HeldDatabaseStopsWithSharingViolation) {
  for (int wait : {0, 2}) {
    SCOPED_TRACE("LOCK_WAIT " + std::to_string(wait));
    TempDir dir;
    FullRun run(dir);
    dir.Write("torv.cfg", "LOG_FILE torv.log\r\nLOCK_WAIT " +
                              std::to_string(wait) + "\r\n");
    PosixFileSystem files(dir.path());
    std::unique_ptr<FileLock> held;
    // Held through the same file system object in the same process, and still the run must be
    // refused.
    ASSERT_TRUE(files.TryLock("TORV.LCK", &held).ok());
    FixedClock clock(1992, 12, 15, 15, 7, 9);
    FakeConsole console;
    Platform platform{console, files, clock};
    EXPECT_EQ(RunTorvText({"torv.cfg", "/WRITEAREA"}, platform), 32);
    std::vector<std::string> expected = {
        "\xFE TORV.DAT is in use by another program", "\xFE TORVTWU Down."};
    if (wait > 0) {
      expected.insert(expected.begin(),
                      "\xFE Waiting for TORV.DAT, in use by another program");
    }
    std::vector<std::string> lines = console.Lines();
    lines.erase(lines.begin(), lines.begin() + 3);  // the banner
    EXPECT_EQ(lines, expected);
    EXPECT_NE(console.coloured().find("{12}\xFE TORV.DAT is in use"),
              std::string::npos);
    // The time is the clock's own count of what the run asked to sleep: 2 gives 2000 milliseconds,
    // 0 gives no sleep.
    EXPECT_EQ(clock.slept_milliseconds(), wait * 1000);
    const std::string log = dir.Read("torv.log");
    EXPECT_NE(log.find("  TORV.DAT is in use by another program\r\n"),
              std::string::npos)
        << log;
    // The database was due to roll, so its old bytes show that the run stopped before touching it.
    EXPECT_EQ(dir.Read("TORV.DAT"), run.old_database);
  }
}

// The lock is the file's, not the run's: once the other run lets go, a
// waiting run goes on.
TEST(TextDriverLockTest, WaitingRunGoesOnWhenTheLockIsReleased) {
  TempDir dir;
  FullRun run(dir);
  // Longer than the 300 milliseconds after which the lock is released, so the wait does not run
  // out first.
  dir.Write("torv.cfg", "LOCK_WAIT 5\r\n");
  PosixFileSystem files(dir.path());
  std::unique_ptr<FileLock> held;
  ASSERT_TRUE(files.TryLock("TORV.LCK", &held).ok());
  // Released while the run sleeps between its tries.
  class ReleasingClock : public FixedClock {
   public:
    explicit ReleasingClock(std::unique_ptr<FileLock>& lock)
        : FixedClock(1992, 12, 15, 15, 7, 9), lock_(lock) {}
    void Sleep(int milliseconds) override {
      // Counted first, so the sleep that reaches 300 is the one that frees the lock and the next
      // try gets it. Further sleeps would reset an empty pointer, which does nothing.
      FixedClock::Sleep(milliseconds);
      if (slept_milliseconds() >= 300) {
        lock_.reset();
      }
    }

   private:
    std::unique_ptr<FileLock>& lock_;
  } clock(held);
  FakeConsole console;
  Platform platform{console, files, clock};
  EXPECT_EQ(RunTorvText({"torv.cfg", "/x"}, platform), 0);
  // Exactly 300: the run takes the lock at its first try after the release.
  EXPECT_EQ(clock.slept_milliseconds(), 300);
  EXPECT_NE(dir.Read("TORV.DAT"), run.old_database);
  // The lock file stays after the run; letting go of the lock does not remove it.
  EXPECT_TRUE(dir.Exists("TORV.LCK"));
}

}  // namespace
}  // namespace torv::testing
