// The history file: every area's messages and dupes of each finished day
// and month, in an SQLite database that the roll-over fills and that the
// sysop's own scripts may read.
//
// Its public face is two views (documented in torv-history(5)):
//
//   daily(day 'YYYY-MM-DD', echotag, grp, passthru, messages, dupes)
//   monthly(month 'YYYY-MM', echotag, grp, passthru, messages, dupes)
//
// Under them, tables of this program's own, small per row:
//
//   areas(id, echotag, grp, passthru)   one row per echotag with its group
//                                       letter and passthru flag; a new
//                                       row when either changes
//   days(day, area, messages, dupes)    day a DayNumber, WITHOUT ROWID
//   months(month, area, messages, dupes)  month as yyyymm, WITHOUT ROWID
//   board(day, messages, dupes)         the header record's finished days
//   meta(key, value)                    first_day and last_day: the days
//                                       of the board whose roll-over was
//                                       recorded, the first one kept
//
// The schema's version is PRAGMA user_version, the file is marked as ours
// by PRAGMA application_id. A day or month without mail in an area has no
// row. Rows are keyed by day (or month) and area, and a roll-over that is
// repeated writes the same values over them, so nothing is counted twice.
#ifndef TORV_COMMON_DATABASE_HISTORY_H_
#define TORV_COMMON_DATABASE_HISTORY_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/rollover.h"
#include "common/database/torv_dat.h"

namespace torv {

// The schema this program writes, and the newest it reads.
inline constexpr int kHistoryVersion = 1;

// A failure of the history file: the DOS kind of the failure (the exit
// status of the run it stops) and the reason SQLite gives.
class HistoryFailure : public std::runtime_error {
 public:
  HistoryFailure(int status, const std::string& reason)
      : std::runtime_error(reason), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

// What the history keeps of one record's roll-over: its echotag, group byte
// and passthru flag, and the Daily and Monthly blocks it finished (a block
// not finished, or without mail in an area, is left out). 68 bytes where
// the record has 250, as thousands wait to be written.
struct FinishedBlocks {
  RecordKind kind = RecordKind::kArea;
  bool day_finished = false;
  bool month_finished = false;
  char group = '?';
  std::uint8_t passthru = 0;
  std::uint8_t echo_tag_length = 0;
  std::array<char, kMaxEchoTag> echo_tag{};
  DayNumber day = 0;
  std::int32_t day_messages = 0;
  std::int32_t day_dupes = 0;
  DayNumber month = 0;
  std::int32_t month_messages = 0;
  std::int32_t month_dupes = 0;

  // `before` is the record as it was read, `rolled` the blocks that the
  // roll-over started anew.
  static FinishedBlocks Of(const TorvRecord& before, const RolledBlocks& rolled,
                           RecordKind kind);
  // Whether it gives the history anything.
  bool any() const { return day_finished || month_finished; }
  std::string_view EchoTag() const {
    return std::string_view(echo_tag.data(), echo_tag_length);
  }
};

// The roll-over of one run written into the history, as one transaction.
// Every member throws HistoryFailure.
class HistoryWriter {
 public:
  // Opens the file at `host_path` (made when missing, with the current
  // schema), refuses a newer schema or a file that is not a history, and
  // begins the transaction, waiting at most lock_wait_seconds for another
  // writer. Readers never hold it up (the file is in WAL mode).
  HistoryWriter(const std::string& host_path, int lock_wait_seconds);
  // A transaction not committed is rolled back: the file stays as it was.
  ~HistoryWriter();
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  // What the roll-over finished in one record: `before` is the record as
  // it was read, `rolled` the blocks that the roll-over started anew. A
  // finished day or month of an area with mail gives its row, dated with
  // the day or month its block belonged to; the header's finished day
  // extends the days the history covers.
  void Add(const FinishedBlocks& finished);
  void Add(const TorvRecord& before, const RolledBlocks& rolled,
           RecordKind kind) {
    Add(FinishedBlocks::Of(before, rolled, kind));
  }

  // Drops the daily rows of days before today - keep_days (0 keeps every
  // day), and the first day kept with them. Done early (on the thread
  // that writes, while TORV.DAT is read), it leaves Commit little to drop.
  void Prune(DayNumber today, int keep_days);

  // Prunes as above and commits, durably.
  void Commit(DayNumber today, int keep_days);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The history as the outputs read it: opened read-only, in one read
// transaction, so that every query sees the same state.
class HistoryReader {
 public:
  // Throws HistoryFailure, also for a missing file.
  HistoryReader(const std::string& host_path, int lock_wait_seconds);
  ~HistoryReader();
  HistoryReader(const HistoryReader&) = delete;
  HistoryReader& operator=(const HistoryReader&) = delete;

  // The first and last day of the board the history covers; kNoDate for
  // both when no roll-over has been recorded.
  DayNumber first_day() const;
  DayNumber last_day() const;

  // One echotag's messages and dupes of one day (all its areas rows).
  struct DayRow {
    DayNumber day = 0;
    std::string echo_tag;  // cp437, as in TORV.DAT
    char group = '?';
    std::int64_t messages = 0;
    std::int64_t dupes = 0;
  };
  // The rows of the days from `first` to `last`, by day and echotag.
  std::vector<DayRow> Days(DayNumber first, DayNumber last) const;

  // Each echotag with the last day on which it had a message.
  struct LastMail {
    std::string echo_tag;  // cp437
    DayNumber day = 0;
  };
  std::vector<LastMail> LastMailDays() const;

  // The echotags (cp437) with a message on `first` or a later day, in
  // ascending order; only those days' rows are read. The texts are the
  // reader's: they last as long as it does.
  std::vector<std::string_view> EchoTagsWithMailSince(DayNumber first) const;

  // Each echotag with mail from `first` to `last`: its messages before
  // `split` and from it on, and its latest group letter; by echotag. The
  // echotags are the reader's: they last as long as it does.
  struct EchoSums {
    std::string_view echo_tag;  // cp437
    char group = '?';
    std::int64_t before = 0;
    std::int64_t recent = 0;
  };
  std::vector<EchoSums> SumsOfEchoes(DayNumber first, DayNumber split,
                                     DayNumber last) const;

  // The messages of one echotag (cp437) on each day from `first` to `last`.
  std::vector<std::int64_t> MessagesOfEcho(std::string_view echo_tag,
                                           DayNumber first,
                                           DayNumber last) const;

  // The board's messages and dupes of each kept day (the header record's
  // Daily block), by day.
  struct BoardDay {
    DayNumber day = 0;
    std::int64_t messages = 0;
    std::int64_t dupes = 0;
  };
  std::vector<BoardDay> BoardDays() const;

  // The messages and dupes of each group in each month, by month and group.
  struct GroupMonth {
    int month = 0;  // yyyymm
    char group = '?';
    std::int64_t messages = 0;
    std::int64_t dupes = 0;
  };
  std::vector<GroupMonth> GroupMonths() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace torv

#endif  // TORV_COMMON_DATABASE_HISTORY_H_
