// Tests of the database session on real files in a temporary directory:
// what a roll-over watcher sees, and the one stop for a database in use.
#include "common/run/database_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/host/colours.h"
#include "common/host/posix_platform.h"
#include "common/run/activity_log.h"
#include "common/text/cp437.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// Keeps what it is shown, and what TORV.DAT held when the reading ended.
class RecordingWatcher : public RollOverWatcher {
 public:
  explicit RecordingWatcher(const TempDir& dir) : dir_(dir) {}

  void RolledOver(const TorvRecord& record, const RolledBlocks& rolled,
                  RecordKind kind, DayNumber today) override {
    seen.push_back({record.EchoTag(), record.Group(), record.Passthru(),
                    record.Period(kPeriodDaily), record.Period(kPeriodMonthly),
                    kind, today, rolled});
  }
  void RecordsRead() override {
    ++ends;
    database_at_end = dir_.Read("TORV.DAT");
  }

  struct Seen {
    std::string echo_tag;
    char group;
    std::uint8_t passthru;
    PeriodCounters daily;
    PeriodCounters monthly;
    RecordKind kind;
    DayNumber today;
    RolledBlocks rolled;
  };
  std::vector<Seen> seen;
  int ends = 0;
  std::string database_at_end;

 private:
  const TempDir& dir_;
};

class DatabaseSessionTest : public ::testing::Test {
 protected:
  DatabaseSession MakeSession(int lock_wait_seconds = 0) {
    return DatabaseSession(platform_, stop_, "\xFE TORVMU Down.",
                           DatabaseSettings{"", lock_wait_seconds},
                           [this](std::string_view line) {
                             console_.WriteLine(std::string(line));
                           });
  }

  TempDir dir_;
  PosixFileSystem files_{dir_.path()};
  FakeConsole console_;
  // The day after the records' blocks began, in the next month.
  FixedClock clock_{1993, 1, 4};
  Platform platform_{console_, files_, clock_};
  ActivityLog log_{files_, clock_, "", 1, "TORVMU", "TORVMU 1.10"};
  const StopContext stop_{console_, log_, kColourLightGrey};
};

// A session that rolls every record over: the watcher sees each one with
// its Daily and Monthly blocks as they stood, then the end of the reading
// while TORV.DAT is still the old database, and the new one goes in place.
TEST_F(DatabaseSessionTest, WatcherSeesRecordsBeforeTheRollOverAndTheEnd) {
  const DayNumber start = DateToDayNumber(28, 12, 1992);
  AreaSpec with_passthru = FilledAreaSpec("PASS.ECHO", start, 7);
  with_passthru.group = 'C';
  with_passthru.passthru = 1;
  const std::vector<AreaRecord> areas = {
      MakeArea(FilledAreaSpec("FIRST.ECHO", start, 3)),
      MakeArea(with_passthru)};
  const HeaderRecord header = MakeArea(FilledAreaSpec("", start, 1));
  const std::string old_database = TorvDatBytes(header, areas);
  dir_.Write("TORV.DAT", old_database);

  DatabaseSession session = MakeSession();
  RecordingWatcher watcher(dir_);
  session.Watch(&watcher);
  session.Lock();
  ASSERT_TRUE(session.Open().ok());
  Replacement& rolled = session.Rewrite();
  std::string trailing;
  bool first_block = true;
  ASSERT_TRUE(session
                  .ReadBlocks(
                      0,
                      [&](std::string& block) {
                        for (std::size_t at = 0; at < block.size();
                             at += kRecordSize) {
                          TorvRecord record(
                              std::string_view(block).substr(at, kRecordSize));
                          session.RollOver(record, first_block && at == 0
                                                       ? RecordKind::kHeader
                                                       : RecordKind::kArea);
                          rolled.Write(record.bytes());
                        }
                        first_block = false;
                      },
                      &trailing)
                  .ok());
  session.Close();
  EXPECT_EQ(watcher.ends, 0);
  session.Commit();
  session.Unlock();

  ASSERT_EQ(watcher.seen.size(), 3u);
  EXPECT_EQ(watcher.seen[0].kind, RecordKind::kHeader);
  const std::vector<TorvRecord> before = {header, areas[0], areas[1]};
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(watcher.seen[i].echo_tag, before[i].EchoTag());
    EXPECT_EQ(watcher.seen[i].group, before[i].Group());
    EXPECT_EQ(watcher.seen[i].passthru, before[i].Passthru());
    EXPECT_EQ(watcher.seen[i].daily, before[i].Period(kPeriodDaily));
    EXPECT_EQ(watcher.seen[i].monthly, before[i].Period(kPeriodMonthly));
    EXPECT_EQ(watcher.seen[i].today, Today(clock_));
    EXPECT_TRUE(watcher.seen[i].rolled.daily);
    EXPECT_TRUE(watcher.seen[i].rolled.monthly);
  }
  EXPECT_EQ(watcher.seen[2].group, 'C');
  EXPECT_EQ(watcher.seen[2].passthru, 1);
  EXPECT_EQ(watcher.ends, 1);
  EXPECT_EQ(watcher.database_at_end, old_database);

  // In place: every record rolled over to the new day and month.
  const std::string now = dir_.Read("TORV.DAT");
  ASSERT_EQ(now.size(), old_database.size());
  const TorvRecord rolled_area(
      std::string_view(now).substr(kRecordSize, kRecordSize));
  EXPECT_EQ(rolled_area.StartDate(kPeriodDaily), Today(clock_));
  EXPECT_EQ(rolled_area.StartDate(kPeriodMonthly), Today(clock_));
  EXPECT_EQ(rolled_area.Period(kPeriodYesterday),
            areas[0].Period(kPeriodDaily));
  EXPECT_FALSE(dir_.Exists("TORV.###"));
}

// Another holder of the lock, and no wait allowed: the run stops with the
// one line for a database in use and the program's down line.
TEST_F(DatabaseSessionTest, DatabaseInUseStopsTheRun) {
  std::unique_ptr<FileLock> holder;
  ASSERT_TRUE(files_.TryLock("TORV.LCK", &holder).ok());
  DatabaseSession session = MakeSession();
  EXPECT_EQ(ExitStatusOf([&] { session.Lock(); }), kDosSharingViolation);
  const std::vector<std::string> lines = console_.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            std::string(kBullet) + "TORV.DAT is in use by another program");
  EXPECT_EQ(lines.back(), "\xFE TORVMU Down.");
}

}  // namespace
}  // namespace torv::testing
