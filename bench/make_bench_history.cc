// Writes the history a BBS of the bench would have after 400 days with mail
// in every area on every day, without 400 roll-overs: the rows go into the
// history's tables directly, in their key order, in one transaction. The
// areas are those of a TORV.DAT (written by make_bench_bbs), the days the
// 400 before yesterday, whose roll-over the bench's torvtext run then adds,
// as a sysop's daily run would.
//
// usage: make_bench_history TORV.DAT HISTORY [DAYS]
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/bench_random.h"
#include "common/database/calendar.h"
#include "common/database/groups.h"
#include "common/database/history.h"
#include "common/database/torv_dat.h"
#include "common/host/posix_platform.h"
#include "common/text/cp437.h"

namespace {

// The seed is fixed, so the same list of areas gets the same counts on each run; only the day
// numbers move with the date.
constexpr std::uint64_t kSeed = 0x415702E5u;

// Runs one or more statements separated by semicolons. A failure ends the process, so callers have
// no result to check.
void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "make_bench_history: %s: %s\n", sql, error);
    std::exit(1);
  }
}

// The caller owns the statement and must finalize it before the database is closed.
sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "make_bench_history: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  return statement;
}

// Meant for statements that return no rows: a result row would come back as SQLITE_ROW and count
// as a failure. The reset readies the statement for the next row but keeps its bindings, so
// callers bind each parameter again before each call.
void Step(sqlite3* db, sqlite3_stmt* statement) {
  if (sqlite3_step(statement) != SQLITE_DONE) {
    std::fprintf(stderr, "make_bench_history: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  sqlite3_reset(statement);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: make_bench_history TORV.DAT HISTORY [DAYS]\n");
    return 2;
  }
  const int days = argc == 4 ? std::atoi(argv[3]) : 400;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)),
                          std::istreambuf_iterator<char>());
  std::vector<torv::TorvRecord> areas;
  // Starts one record in, past the header. The bound drops an incomplete record at the end, and a
  // file that could not be read gives no bytes and so no areas.
  for (std::size_t at = torv::kRecordSize;
       at + torv::kRecordSize <= bytes.size(); at += torv::kRecordSize) {
    areas.emplace_back(std::string_view(bytes).substr(at, torv::kRecordSize));
  }
  const std::string file = argv[2];
  // An earlier history must go first, since the plain INSERTs below expect empty tables. A file
  // that does not exist is no error here.
  std::filesystem::remove(file);
  torv::SystemClock clock;
  const torv::DayNumber today = torv::Today(clock);
  // With 400 days this is today - 401, and the loop below ends at today - 2, which makes 400 days
  // with both ends counted.
  const torv::DayNumber first =
      today - 1 - days;  // to the day before yesterday
  {
    // The schema as the programs make it.
    torv::HistoryWriter writer(file, 0);
    // The writer's scope ends right after this, before sqlite3_open opens the same file again.
    writer.Commit(today, 0);
  }

  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
    std::fprintf(stderr, "make_bench_history: cannot open %s\n", file.c_str());
    return 1;
  }
  Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; BEGIN");
  sqlite3_stmt* area = Prepare(
      db,
      "INSERT INTO areas(id, echotag, grp, passthru) VALUES(?1, ?2, ?3, ?4)");
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const std::string tag = torv::Cp437ToUtf8(areas[i].EchoTagView());
    const char group = torv::CorrectedGroup(areas[i].Group());
    // Ids count from 1 in TORV.DAT order. The day and month rows below use the same i + 1, so the
    // three places must change together.
    sqlite3_bind_int64(area, 1, static_cast<sqlite3_int64>(i) + 1);
    sqlite3_bind_text(area, 2, tag.data(), static_cast<int>(tag.size()),
                      SQLITE_TRANSIENT);
    // The group is a single char with no terminator, so the length of 1 has to be given.
    sqlite3_bind_text(area, 3, &group, 1, SQLITE_TRANSIENT);
    sqlite3_bind_int(area, 4, areas[i].Passthru());
    Step(db, area);
  }
  sqlite3_finalize(area);

  // Mail in every area on every day: 1 to 60 messages, a few dupes.
  torv::bench::Random random(kSeed);
  // Running sums of the current month, one slot per area, starting at zero.
  std::vector<std::int64_t> month_messages(areas.size());
  std::vector<std::int64_t> month_dupes(areas.size());
  sqlite3_stmt* day_row = Prepare(
      db,
      "INSERT INTO days(day, area, messages, dupes) VALUES(?1, ?2, ?3, ?4)");
  sqlite3_stmt* board_row =
      Prepare(db, "INSERT INTO board(day, messages, dupes) VALUES(?1, ?2, ?3)");
  sqlite3_stmt* month_row = Prepare(db,
                                    "INSERT INTO months(month, area, messages, "
                                    "dupes) VALUES(?1, ?2, ?3, ?4)");
  // Writes one row per area for the month that holds the given day, then clears the sums for the
  // next month. The key is year * 100 + month, so June 1992 becomes 199206.
  const auto write_month = [&](torv::DayNumber day) {
    const torv::CalendarDate date = torv::DayNumberToDate(day);
    for (std::size_t i = 0; i < areas.size(); ++i) {
      sqlite3_bind_int64(month_row, 1, date.year * 100 + date.month);
      sqlite3_bind_int64(month_row, 2, static_cast<sqlite3_int64>(i) + 1);
      sqlite3_bind_int64(month_row, 3, month_messages[i]);
      sqlite3_bind_int64(month_row, 4, month_dupes[i]);
      Step(db, month_row);
      month_messages[i] = 0;
      month_dupes[i] = 0;
    }
  };
  // Days outside and areas inside give rows that rise by day and then by area, so each one is
  // added after the last.
  for (torv::DayNumber day = first; day < today - 1; ++day) {
    std::int64_t board_messages = 0;
    std::int64_t board_dupes = 0;
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const std::int64_t messages = 1 + random.Below(60);
      // One area in ten draws 0 to 3 dupes, and a draw of 0 is possible, so about 7.5 in 100 rows
      // have any.
      const std::int64_t dupes = random.Chance(10) ? random.Below(4) : 0;
      sqlite3_bind_int64(day_row, 1, day);
      sqlite3_bind_int64(day_row, 2, static_cast<sqlite3_int64>(i) + 1);
      sqlite3_bind_int64(day_row, 3, messages);
      sqlite3_bind_int64(day_row, 4, dupes);
      Step(db, day_row);
      month_messages[i] += messages;
      month_dupes[i] += dupes;
      board_messages += messages;
      board_dupes += dupes;
    }
    sqlite3_bind_int64(board_row, 1, day);
    sqlite3_bind_int64(board_row, 2, board_messages);
    sqlite3_bind_int64(board_row, 3, board_dupes);
    Step(db, board_row);
    // True on the last day of a month, whatever its length. Sums of a month still running when the
    // loop ends are not written; those days are found in the day rows alone.
    if (torv::DayNumberToDate(day + 1).day == 1) {
      write_month(day);
    }
  }
  // sqlite3_close refuses to close a connection that still has unfinalized statements.
  sqlite3_finalize(day_row);
  sqlite3_finalize(board_row);
  sqlite3_finalize(month_row);
  // The two days must match the loop's first and last day. OR REPLACE overwrites the keys if they
  // are already there.
  const std::string meta =
      "INSERT OR REPLACE INTO meta(key, value) VALUES('first_day', " +
      std::to_string(first) + "), ('last_day', " + std::to_string(today - 2) +
      ")";
  Exec(db, meta.c_str());
  // WAL can only be switched on once the transaction has ended. The mode is stored in the file, so
  // later connections find it set.
  Exec(db, "COMMIT; PRAGMA journal_mode=WAL");
  sqlite3_close(db);
  std::printf("%s: %zu areas, %d days, %lld bytes\n", file.c_str(),
              areas.size(), days,
              static_cast<long long>(std::filesystem::file_size(file)));
  return 0;
}
