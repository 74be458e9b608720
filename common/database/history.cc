// The history file in SQLite.
#include "common/database/history.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "common/database/groups.h"
#include "common/host/status.h"
#include "common/text/counters.h"
#include "common/text/cp437.h"
#include "common/text/text_pool.h"

namespace torv {
namespace {

// "TORV" in the file header, so that another program's SQLite file is not
// taken for a history.
constexpr int kApplicationId = 0x544F5256;

// The Julian day of 1 January 1600, day 0 of a DayNumber.
#define TORV_JULIAN_DAY_ZERO "2305447.5"

constexpr const char* kSchema =
    "CREATE TABLE meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL)"
    " WITHOUT ROWID;"
    "CREATE TABLE areas(id INTEGER PRIMARY KEY, echotag TEXT NOT NULL,"
    " grp TEXT NOT NULL, passthru INTEGER NOT NULL,"
    " UNIQUE(echotag, grp, passthru));"
    "CREATE TABLE days(day INTEGER NOT NULL, area INTEGER NOT NULL,"
    " messages INTEGER NOT NULL, dupes INTEGER NOT NULL,"
    " PRIMARY KEY(day, area)) WITHOUT ROWID;"
    "CREATE TABLE board(day INTEGER PRIMARY KEY, messages INTEGER NOT NULL,"
    " dupes INTEGER NOT NULL);"
    "CREATE TABLE months(month INTEGER NOT NULL, area INTEGER NOT NULL,"
    " messages INTEGER NOT NULL, dupes INTEGER NOT NULL,"
    " PRIMARY KEY(month, area)) WITHOUT ROWID;"
    "CREATE VIEW daily(day, echotag, grp, passthru, messages, dupes) AS"
    " SELECT date(d.day + " TORV_JULIAN_DAY_ZERO
    "), a.echotag, a.grp, a.passthru, d.messages, d.dupes"
    " FROM days d JOIN areas a ON a.id = d.area;"
    "CREATE VIEW monthly(month, echotag, grp, passthru, messages, dupes) AS"
    " SELECT printf('%04d-%02d', m.month / 100, m.month % 100), a.echotag,"
    " a.grp, a.passthru, m.messages, m.dupes"
    " FROM months m JOIN areas a ON a.id = m.area;";

// The DOS kind of an SQLite failure, for the exit status: by SQLite's code,
// and for a failed system call by what the call was doing.
int StatusOf(int extended, int system_errno) {
  switch (extended & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return kDosSharingViolation;
    case SQLITE_FULL:
      return kDosWriteFault;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return kDosReadFault;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return kDosAccessDenied;
    default:
      break;
  }
  switch (system_errno) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return kDosAccessDenied;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosWriteFault;
    default:
      break;
  }
  switch (extended) {
    case SQLITE_IOERR_READ:
    case SQLITE_IOERR_SHORT_READ:
    case SQLITE_IOERR_CORRUPTFS:
      return kDosReadFault;
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP:
    case SQLITE_IOERR_SHMOPEN:
      return kDosWriteFault;
    default:
      return kDosOtherFailure;
  }
}

// An open database connection; every failure throws HistoryFailure.
class Connection {
 public:
  Connection(const std::string& host_path, int flags, int lock_wait_seconds) {
    const int opened = sqlite3_open_v2(host_path.c_str(), &db_,
                                       flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (opened != SQLITE_OK) {
      // The constructor does not finish, so the destructor does not close.
      const HistoryFailure failure = Failure(opened);
      sqlite3_close_v2(db_);
      throw failure;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, lock_wait_seconds * 1000);
  }
  ~Connection() { sqlite3_close_v2(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Exec(const char* sql) {
    const int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
      Fail(result);
    }
  }

  [[noreturn]] void Fail(int code) { throw Failure(code); }

  // The failure of `code`, the result of the call that failed; SQLite's
  // own record of the failure is taken when it has one.
  HistoryFailure Failure(int code) const {
    if (db_ == nullptr) {
      return HistoryFailure(StatusOf(code, 0), sqlite3_errstr(code));
    }
    // The system's word for a failed call says more than "disk I/O error";
    // only a failed call leaves an errno that belongs to the failure.
    const int extended = sqlite3_extended_errcode(db_);
    const int primary = extended & 0xFF;
    const int system_errno = primary == SQLITE_IOERR ||
                                     primary == SQLITE_CANTOPEN ||
                                     primary == SQLITE_FULL
                                 ? sqlite3_system_errno(db_)
                                 : 0;
    std::string reason = sqlite3_errmsg(db_);
    if (system_errno != 0) {
      reason += std::string(" (") + std::strerror(system_errno) + ")";
    }
    return HistoryFailure(StatusOf(extended, system_errno), reason);
  }

  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// A prepared statement, reset after every use.
class Statement {
 public:
  Statement(Connection& db, const char* sql) : db_(db) {
    const int result = sqlite3_prepare_v3(
        db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (result != SQLITE_OK) {
      db.Fail(result);
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int n, std::int64_t value) {
    sqlite3_bind_int64(stmt_, n, value);
    return *this;
  }
  Statement& Bind(int n, std::string_view text) {
    sqlite3_bind_text(stmt_, n, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  // True while a row is there to read.
  bool Step() {
    const int result = sqlite3_step(stmt_);
    if (result == SQLITE_ROW) {
      return true;
    }
    sqlite3_reset(stmt_);
    if (result != SQLITE_DONE) {
      db_.Fail(result);
    }
    return false;
  }
  // Steps to the end, for a statement that gives no rows.
  void Run() {
    while (Step()) {
    }
  }
  void Reset() { sqlite3_reset(stmt_); }
  std::int64_t Integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
  }
  std::string_view Text(int column) const {
    const auto* text =
        reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text == nullptr
               ? std::string_view()
               : std::string_view(text,
                                  static_cast<std::size_t>(
                                      sqlite3_column_bytes(stmt_, column)));
  }

 private:
  Connection& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

std::int64_t PragmaValue(Connection& db, const char* sql) {
  Statement pragma(db, sql);
  const std::int64_t value = pragma.Step() ? pragma.Integer(0) : 0;
  pragma.Reset();
  return value;
}

// The version and the marks of an open file: refuses what this program
// does not write. True for an empty file, which has no schema yet.
bool CheckSchema(Connection& db) {
  const std::int64_t version = PragmaValue(db, "PRAGMA user_version");
  const std::int64_t application = PragmaValue(db, "PRAGMA application_id");
  const std::int64_t objects =
      PragmaValue(db, "SELECT count(*) FROM sqlite_schema");
  if (version == 0 && application == 0 && objects == 0) {
    return true;
  }
  if (application != kApplicationId || version < 1) {
    throw HistoryFailure(kDosOtherFailure,
                         "not a history file of this program");
  }
  if (version > kHistoryVersion) {
    throw HistoryFailure(kDosOtherFailure,
                         "its schema version " + std::to_string(version) +
                             " is newer than this program's (" +
                             std::to_string(kHistoryVersion) +
                             "): update the program");
  }
  return false;
}

std::int64_t MonthKey(DayNumber day) {
  const CalendarDate date = DayNumberToDate(day);
  return std::int64_t{date.year} * 100 + date.month;
}

// The rows one transaction has written, by day (or month) and area id: a
// bit per area for each day, as a roll-over finishes one day (or month) in
// nearly every record and the ids run from 1 up.
class RowsWritten {
 public:
  // False when the row was written before.
  bool Insert(std::int64_t when, std::int64_t area) {
    if (area < 0 || area > kMostBits) {
      return others_.insert({when, area}).second;
    }
    std::vector<bool>& bits = bits_[when];
    const auto at = static_cast<std::size_t>(area);
    if (at >= bits.size()) {
      bits.resize(at + 1 + at / 2);
    }
    if (bits[at]) {
      return false;
    }
    bits[at] = true;
    return true;
  }

 private:
  // Ids beyond this are kept one by one: a file whose ids were set by hand.
  static constexpr std::int64_t kMostBits = std::int64_t{1} << 24;
  std::map<std::int64_t, std::vector<bool>> bits_;
  std::set<std::pair<std::int64_t, std::int64_t>> others_;
};

// The rows of one table (days or months) put in one transaction. They are
// held back and put many to a statement: SQLite puts 64 rows with one
// statement in about a third of the time it takes with 64. A second row of
// one key adds to the first (an echotag twice in TORV.DAT), and a row put
// again by a repeated roll-over takes the place of the one there.
class TablePut {
 public:
  TablePut(Connection& db, const std::string& table, const std::string& key)
      : many_(db, PutSql(table, key, kRows).c_str()),
        one_(db, PutSql(table, key, 1).c_str()),
        get_(db, ("SELECT messages, dupes FROM " + table + " WHERE " + key +
                  " = ?1 AND area = ?2")
                     .c_str()) {}

  void Put(std::int64_t when, std::int64_t area, std::int32_t messages,
           std::int32_t dupes) {
    if (!written_.Insert(when, area)) {
      // The first row may still be held back.
      Flush();
      get_.Bind(1, when).Bind(2, area);
      if (get_.Step()) {
        messages =
            WrapAdd(messages, static_cast<std::int32_t>(get_.Integer(0)));
        dupes = WrapAdd(dupes, static_cast<std::int32_t>(get_.Integer(1)));
        get_.Reset();
      }
      PutOne({when, area, messages, dupes});
      return;
    }
    held_[held_count_++] = {when, area, messages, dupes};
    if (held_count_ == kRows) {
      int n = 1;
      for (const Row& row : held_) {
        many_.Bind(n, row.when)
            .Bind(n + 1, row.area)
            .Bind(n + 2, row.messages)
            .Bind(n + 3, row.dupes);
        n += 4;
      }
      held_count_ = 0;
      many_.Run();
    }
  }

  // Puts the rows held back.
  void Flush() {
    for (int i = 0; i < held_count_; ++i) {
      PutOne(held_[static_cast<std::size_t>(i)]);
    }
    held_count_ = 0;
  }

 private:
  static constexpr int kRows = 64;
  struct Row {
    std::int64_t when, area;
    std::int32_t messages, dupes;
  };

  static std::string PutSql(const std::string& table, const std::string& key,
                            int rows) {
    std::string sql =
        "INSERT INTO " + table + "(" + key + ", area, messages, dupes) VALUES";
    for (int i = 0; i < rows; ++i) {
      sql += i == 0 ? "(?,?,?,?)" : ",(?,?,?,?)";
    }
    return sql + " ON CONFLICT(" + key +
           ", area) DO UPDATE SET messages = excluded.messages,"
           " dupes = excluded.dupes";
  }

  void PutOne(const Row& row) {
    one_.Bind(1, row.when)
        .Bind(2, row.area)
        .Bind(3, row.messages)
        .Bind(4, row.dupes)
        .Run();
  }

  Statement many_, one_, get_;
  RowsWritten written_;
  std::array<Row, kRows> held_{};
  int held_count_ = 0;
};

// The cp437 byte of each character a byte shows as in UTF-8.
std::string Utf8ToCp437(std::string_view text) {
  static const std::map<std::string, char> bytes = [] {
    std::map<std::string, char> of;
    for (int b = 0x80; b < 0x100; ++b) {
      const char byte = static_cast<char>(b);
      of.emplace(Cp437ToUtf8(std::string_view(&byte, 1)), byte);
    }
    return of;
  }();
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      out.push_back(text[at++]);
      continue;
    }
    const std::size_t length = lead < 0xE0 ? 2 : 3;
    const auto found = bytes.find(std::string(text.substr(at, length)));
    out.push_back(found == bytes.end() ? '?' : found->second);
    at += length;
  }
  return out;
}

}  // namespace

// ------------------------------------------------------------- the writer

struct HistoryWriter::Impl {
  Impl(const std::string& host_path, int lock_wait_seconds)
      : db(host_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
           lock_wait_seconds) {
    // Nothing is changed in a file refused: it is looked at first.
    CheckSchema(db);
    // WAL lets a sysop's reader keep the file open while a run writes.
    db.Exec("PRAGMA journal_mode=WAL");
    db.Exec("PRAGMA synchronous=FULL");
    db.Exec("BEGIN IMMEDIATE");
    in_transaction = true;
    // Looked at again: another run may have made it in the meantime.
    if (CheckSchema(db)) {
      db.Exec(kSchema);
      db.Exec(("PRAGMA application_id=" + std::to_string(kApplicationId) +
               ";PRAGMA user_version=" + std::to_string(kHistoryVersion))
                  .c_str());
    }
    add_area.emplace(db,
                     "INSERT INTO areas(echotag, grp, passthru)"
                     " VALUES(?1, ?2, ?3)");
    days.emplace(db, "days", "day");
    months.emplace(db, "months", "month");
    put_board.emplace(db,
                      "INSERT OR REPLACE INTO board(day, messages, dupes)"
                      " VALUES(?1, ?2, ?3)");
    find_area.emplace(db,
                      "SELECT id FROM areas WHERE echotag = ?1 AND grp = ?2"
                      " AND passthru = ?3");
    in_order.emplace(db,
                     "SELECT id, echotag, grp, passthru FROM areas"
                     " ORDER BY id");
    NextInOrder();
    extend.emplace(db,
                   "INSERT INTO meta(key, value) VALUES('first_day', ?1),"
                   " ('last_day', ?1) ON CONFLICT(key) DO UPDATE SET value ="
                   " CASE key WHEN 'first_day' THEN min(value, excluded.value)"
                   " ELSE max(value, excluded.value) END");
  }

  // The id of the record's area: its echotag as the table holds it
  // (UTF-8), its group letter and its passthru byte. The areas were added
  // in the order of TORV.DAT's records, so the areas table read in the
  // order of its ids nearly always gives the next record's area; any
  // other is looked up by the table's unique index, and one new to the
  // history is added.
  std::int64_t AreaId(const FinishedBlocks& record) {
    const char group = CorrectedGroup(record.group);
    const std::string_view cp437 = record.EchoTag();
    // Echotags are ASCII nearly always, and ASCII is its own UTF-8.
    const bool ascii = std::all_of(cp437.begin(), cp437.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x80;
    });
    if (!ascii) {
      Cp437ToUtf8(cp437).swap(tag);
    }
    const std::string_view utf8 = ascii ? cp437 : std::string_view(tag);
    const std::string_view grp(&group, 1);
    if (in_order_row && in_order->Text(1) == utf8 && in_order->Text(2) == grp &&
        in_order->Integer(3) == record.passthru) {
      const std::int64_t id = in_order->Integer(0);
      NextInOrder();
      return id;
    }
    find_area->Bind(1, utf8).Bind(2, grp).Bind(3, record.passthru);
    if (find_area->Step()) {
      const std::int64_t id = find_area->Integer(0);
      find_area->Reset();
      // Areas dropped from TORV.DAT since are passed over.
      while (in_order_row && in_order->Integer(0) <= id) {
        NextInOrder();
      }
      return id;
    }
    add_area->Bind(1, utf8).Bind(2, grp).Bind(3, record.passthru).Run();
    return sqlite3_last_insert_rowid(db.get());
  }

  // Steps the areas in the order of their ids; once past the last, no more.
  void NextInOrder() {
    in_order_row = !in_order_ended && in_order->Step();
    in_order_ended = !in_order_row;
  }

  Connection db;
  bool in_transaction = false;
  std::optional<Statement> add_area, find_area, in_order, put_board, extend;
  std::optional<TablePut> days, months;
  bool in_order_row = false;    // in_order stands on a row
  bool in_order_ended = false;  // it has gone past the last
  std::string tag;
};

HistoryWriter::HistoryWriter(const std::string& host_path,
                             int lock_wait_seconds)
    : impl_(std::make_unique<Impl>(host_path, lock_wait_seconds)) {}

HistoryWriter::~HistoryWriter() {
  if (impl_ && impl_->in_transaction) {
    sqlite3_exec(impl_->db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

FinishedBlocks FinishedBlocks::Of(const TorvRecord& before,
                                  const RolledBlocks& rolled, RecordKind kind) {
  FinishedBlocks finished;
  finished.kind = kind;
  const PeriodCounters day = before.Period(kPeriodDaily);
  const PeriodCounters month = before.Period(kPeriodMonthly);
  if (kind == RecordKind::kHeader) {
    finished.day_finished = rolled.daily;
  } else {
    finished.day_finished =
        rolled.daily && (day.messages != 0 || day.dupes != 0);
    finished.month_finished =
        rolled.monthly && (month.messages != 0 || month.dupes != 0);
  }
  if (!finished.any()) {
    return finished;
  }
  finished.day = day.start_date;
  finished.day_messages = day.messages;
  finished.day_dupes = day.dupes;
  finished.month = month.start_date;
  finished.month_messages = month.messages;
  finished.month_dupes = month.dupes;
  finished.group = before.Group();
  finished.passthru = before.Passthru();
  const std::string_view tag = before.EchoTagView();
  tag.copy(finished.echo_tag.data(), tag.size());
  finished.echo_tag_length = static_cast<std::uint8_t>(tag.size());
  return finished;
}

void HistoryWriter::Add(const FinishedBlocks& finished) {
  if (!finished.any()) {
    return;
  }
  if (finished.kind == RecordKind::kHeader) {
    impl_->extend->Bind(1, finished.day).Run();
    impl_->put_board->Bind(1, finished.day)
        .Bind(2, finished.day_messages)
        .Bind(3, finished.day_dupes)
        .Run();
    return;
  }
  const std::int64_t area = impl_->AreaId(finished);
  if (finished.day_finished) {
    impl_->days->Put(finished.day, area, finished.day_messages,
                     finished.day_dupes);
  }
  if (finished.month_finished) {
    impl_->months->Put(MonthKey(finished.month), area, finished.month_messages,
                       finished.month_dupes);
  }
}

void HistoryWriter::Prune(DayNumber today, int keep_days) {
  if (keep_days > 0) {
    const std::int64_t cutoff = std::int64_t{today} - keep_days;
    Statement prune(impl_->db, "DELETE FROM days WHERE day < ?1");
    prune.Bind(1, cutoff).Run();
    Statement prune_board(impl_->db, "DELETE FROM board WHERE day < ?1");
    prune_board.Bind(1, cutoff).Run();
    Statement first(impl_->db,
                    "UPDATE meta SET value = max(value, ?1)"
                    " WHERE key = 'first_day'");
    first.Bind(1, cutoff).Run();
  }
}

void HistoryWriter::Commit(DayNumber today, int keep_days) {
  impl_->days->Flush();
  impl_->months->Flush();
  // Rows of the run older than the days kept go too (a board that was not
  // run for longer); those before them went with Prune, or go now.
  Prune(today, keep_days);
  impl_->in_order->Reset();
  impl_->db.Exec("COMMIT");
  impl_->in_transaction = false;
}

// ------------------------------------------------------------- the reader

struct HistoryReader::Impl {
  Impl(const std::string& host_path, int lock_wait_seconds)
      : db(host_path, SQLITE_OPEN_READONLY, lock_wait_seconds) {
    db.Exec("BEGIN");
    if (CheckSchema(db)) {
      throw HistoryFailure(kDosReadFault, "not a history file of this program");
    }
    Statement meta(db, "SELECT key, value FROM meta");
    while (meta.Step()) {
      (meta.Text(0) == "first_day" ? first_day : last_day) =
          static_cast<DayNumber>(meta.Integer(1));
    }
  }

  // The areas table, read the first time it is asked for: the echotags
  // (cp437) and group letters by id. Ids are given from 1 up; an id no
  // area has holds an empty echotag.
  struct Areas {
    TextPool echo_tags;
    std::vector<char> groups;
    std::size_t size() const { return groups.size(); }
  };
  const Areas& ReadAreas() {
    if (!areas_read) {
      Statement rows(db, "SELECT id, echotag, grp FROM areas ORDER BY id");
      while (rows.Step()) {
        const auto id = static_cast<std::size_t>(rows.Integer(0));
        while (areas.size() < id) {
          areas.echo_tags.Add({});
          areas.groups.push_back('?');
        }
        const std::string_view grp = rows.Text(2);
        areas.echo_tags.Add(Utf8ToCp437(rows.Text(1)));
        areas.groups.push_back(grp.empty() ? '?' : grp[0]);
      }
      areas_read = true;
    }
    return areas;
  }

  Connection db;
  DayNumber first_day = kNoDate;
  DayNumber last_day = kNoDate;
  Areas areas;
  bool areas_read = false;
};

HistoryReader::HistoryReader(const std::string& host_path,
                             int lock_wait_seconds)
    : impl_(std::make_unique<Impl>(host_path, lock_wait_seconds)) {}

HistoryReader::~HistoryReader() = default;

DayNumber HistoryReader::first_day() const { return impl_->first_day; }
DayNumber HistoryReader::last_day() const { return impl_->last_day; }

std::vector<HistoryReader::DayRow> HistoryReader::Days(DayNumber first,
                                                       DayNumber last) const {
  Statement rows(impl_->db,
                 "SELECT d.day, a.echotag, min(a.grp), sum(d.messages),"
                 " sum(d.dupes) FROM days d JOIN areas a ON a.id = d.area"
                 " WHERE d.day BETWEEN ?1 AND ?2 GROUP BY d.day, a.echotag"
                 " ORDER BY d.day, a.echotag");
  rows.Bind(1, first).Bind(2, last);
  std::vector<DayRow> out;
  while (rows.Step()) {
    const std::string_view grp = rows.Text(2);
    out.push_back({static_cast<DayNumber>(rows.Integer(0)),
                   Utf8ToCp437(rows.Text(1)), grp.empty() ? '?' : grp[0],
                   rows.Integer(3), rows.Integer(4)});
  }
  return out;
}

std::vector<HistoryReader::LastMail> HistoryReader::LastMailDays() const {
  Statement rows(impl_->db,
                 "SELECT a.echotag, max(d.day) FROM days d JOIN areas a"
                 " ON a.id = d.area WHERE d.messages <> 0 GROUP BY a.echotag"
                 " ORDER BY a.echotag");
  std::vector<LastMail> out;
  while (rows.Step()) {
    out.push_back(
        {Utf8ToCp437(rows.Text(0)), static_cast<DayNumber>(rows.Integer(1))});
  }
  return out;
}

std::vector<std::string_view> HistoryReader::EchoTagsWithMailSince(
    DayNumber first) const {
  // The rows are read in their own order and marked by area id; only then
  // are the ids turned into echotags.
  const Impl::Areas& areas = impl_->ReadAreas();
  std::vector<bool> active(areas.size());
  Statement rows(impl_->db,
                 "SELECT area FROM days WHERE day >= ?1 AND messages <> 0");
  rows.Bind(1, first);
  while (rows.Step()) {
    const auto id = static_cast<std::size_t>(rows.Integer(0));
    if (id < active.size()) {
      active[id] = true;
    }
  }
  std::vector<std::string_view> out;
  for (std::size_t id = 0; id < areas.size(); ++id) {
    if (active[id]) {
      out.push_back(areas.echo_tags[id]);
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<HistoryReader::EchoSums> HistoryReader::SumsOfEchoes(
    DayNumber first, DayNumber split, DayNumber last) const {
  // The rows of the days are read in their own order and summed by area;
  // the areas are then summed by echotag.
  const Impl::Areas& areas = impl_->ReadAreas();
  std::vector<std::pair<std::int64_t, std::int64_t>> by_area(areas.size());
  std::vector<bool> seen(areas.size());
  Statement rows(impl_->db,
                 "SELECT day, area, messages FROM days"
                 " WHERE day BETWEEN ?1 AND ?2");
  rows.Bind(1, first).Bind(2, last);
  while (rows.Step()) {
    const auto id = static_cast<std::size_t>(rows.Integer(1));
    if (id >= by_area.size()) {
      continue;
    }
    seen[id] = true;
    (rows.Integer(0) < split ? by_area[id].first : by_area[id].second) +=
        rows.Integer(2);
  }
  // The areas seen, by echotag; those of one echotag by id, so that the
  // last gives the latest group.
  std::vector<std::uint32_t> ids;
  for (std::size_t id = 0; id < areas.size(); ++id) {
    if (seen[id]) {
      ids.push_back(static_cast<std::uint32_t>(id));
    }
  }
  std::stable_sort(ids.begin(), ids.end(),
                   [&](std::uint32_t a, std::uint32_t b) {
                     return areas.echo_tags[a] < areas.echo_tags[b];
                   });
  std::vector<EchoSums> out;
  for (const std::uint32_t id : ids) {
    const std::string_view tag = areas.echo_tags[id];
    if (out.empty() || out.back().echo_tag != tag) {
      out.push_back({tag, '?', 0, 0});
    }
    EchoSums& sums = out.back();
    sums.group = areas.groups[id];
    sums.before += by_area[id].first;
    sums.recent += by_area[id].second;
  }
  return out;
}

std::vector<std::int64_t> HistoryReader::MessagesOfEcho(
    std::string_view echo_tag, DayNumber first, DayNumber last) const {
  std::vector<std::int64_t> days(static_cast<std::size_t>(last - first + 1));
  Statement areas(impl_->db, "SELECT id FROM areas WHERE echotag = ?1");
  // One look-up of the key (day, area) for each day: a range of days with
  // a condition on the area would read every area's rows of those days.
  Statement day(impl_->db,
                "SELECT messages FROM days WHERE day = ?1 AND area = ?2");
  areas.Bind(1, Cp437ToUtf8(echo_tag));
  while (areas.Step()) {
    const std::int64_t id = areas.Integer(0);
    for (DayNumber d = first; d <= last; ++d) {
      day.Bind(1, d).Bind(2, id);
      if (day.Step()) {
        days[static_cast<std::size_t>(d - first)] += day.Integer(0);
        day.Reset();
      }
    }
  }
  return days;
}

std::vector<HistoryReader::BoardDay> HistoryReader::BoardDays() const {
  Statement rows(impl_->db,
                 "SELECT day, messages, dupes FROM board ORDER BY day");
  std::vector<BoardDay> out;
  while (rows.Step()) {
    out.push_back({static_cast<DayNumber>(rows.Integer(0)), rows.Integer(1),
                   rows.Integer(2)});
  }
  return out;
}

std::vector<HistoryReader::GroupMonth> HistoryReader::GroupMonths() const {
  const Impl::Areas& areas = impl_->ReadAreas();
  std::map<std::pair<int, char>, std::pair<std::int64_t, std::int64_t>> sums;
  Statement rows(impl_->db, "SELECT month, area, messages, dupes FROM months");
  while (rows.Step()) {
    const auto id = static_cast<std::size_t>(rows.Integer(1));
    const char group = id < areas.size() ? areas.groups[id] : '?';
    auto& sum = sums[{static_cast<int>(rows.Integer(0)), group}];
    sum.first += rows.Integer(2);
    sum.second += rows.Integer(3);
  }
  std::vector<GroupMonth> out;
  out.reserve(sums.size());
  for (const auto& [key, sum] : sums) {
    out.push_back({key.first, key.second, sum.first, sum.second});
  }
  return out;
}

}  // namespace torv
