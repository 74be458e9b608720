// A program's session with TORV.DAT: the lock on TORV.LCK, the database
// read block by block, its records changed by the program, and the new
// database written whole to TORV.### beside it and put in place of TORV.DAT
// in one step, so that TORV.DAT is at every moment the complete old or the
// complete new database. The lines of its stops end with the program's
// down line.
#ifndef TORV_COMMON_RUN_DATABASE_SESSION_H_
#define TORV_COMMON_RUN_DATABASE_SESSION_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/database/calendar.h"
#include "common/database/rollover.h"
#include "common/database/torv_dat.h"
#include "common/files/replacement.h"
#include "common/host/platform.h"
#include "common/run/program.h"

namespace torv {

// Where the database lies and how long to wait for it.
struct DatabaseSettings {
  std::string torv_path;  // empty or ending in a directory separator
  int lock_wait_seconds = 0;
};

// What keeps the past of the records sees of a session that rolls them
// over: each record as it stood before the roll-over, and the end of the
// reading, before TORV.DAT is replaced.
class RollOverWatcher {
 public:
  virtual ~RollOverWatcher() = default;
  // `before` is a record as it was read (its Daily and Monthly blocks,
  // echotag, group and passthru status as they stood), just rolled over to
  // `today`; `rolled` tells which of its blocks began anew.
  virtual void RolledOver(const TorvRecord& before, const RolledBlocks& rolled,
                          RecordKind kind, DayNumber today) = 0;
  // Every record has been read and rolled over; TORV.DAT is not yet
  // replaced.
  virtual void RecordsRead() = 0;
};

class DatabaseSession {
 public:
  // `announce` shows and logs a status line (the line that says the run
  // waits for the lock); the stops end with `down_line`.
  DatabaseSession(Platform& platform, const StopContext& stop,
                  std::string_view down_line, const DatabaseSettings& settings,
                  std::function<void(std::string_view)> announce);
  DatabaseSession(const DatabaseSession&) = delete;
  DatabaseSession& operator=(const DatabaseSession&) = delete;

  const std::string& name() const { return name_; }  // TORV_PATH + TORV.DAT
  DayNumber today() const { return roll_over_.today(); }
  std::string_view down_line() const { return down_line_; }
  const StopContext& stop() const { return stop_; }
  Platform& platform() const { return platform_; }
  bool Exists() const;

  // Takes the lock on TORV.LCK. A wait that runs out ends the run: "TORV.DAT
  // is in use by another program", status 32; a lock file that cannot be
  // made throws IoFailure.
  void Lock();
  void Unlock() { lock_.reset(); }

  // Opens TORV.DAT for writing although it is only read, so that a TORV.DAT
  // that could not be written in place (read-only) is not replaced either.
  // The open's failure comes back; its size failure throws IoFailure.
  Status Open();
  std::uint64_t size() const { return size_; }
  File& file() { return *file_; }
  // Reads the whole records from record `first` on in blocks of about a
  // mebibyte, handing each (a multiple of kRecordSize bytes) to `each`,
  // which may change it; then the piece too short to be a record that ends
  // the file, if any, into *trailing. Stops at the first failed read and
  // gives it (a read fault when the file is shorter than its size said).
  Status ReadBlocks(std::uint64_t first,
                    const std::function<void(std::string& block)>& each,
                    std::string* trailing);
  // Closes TORV.DAT; a failure throws IoFailure.
  void Close();

  // The point where a record is rolled over to today: the watcher, if one
  // is set, sees it first.
  void RollOver(TorvRecord& record, RecordKind kind) const;
  void Watch(RollOverWatcher* watcher) { watcher_ = watcher; }

  // The new TORV.DAT: TORV.### created for it (a failure throws
  // IoFailure). The previous one of the session, if any, must be
  // committed.
  Replacement& Rewrite();
  // The reading is over: the watcher's end step, once; for a program that
  // must have it done before it works on what it read.
  void EndReading();
  // EndReading unless done, then TORV.### written out and on the disk, so
  // that a program replacing a second file can have both complete before
  // it renames either.
  void Finish();
  // Finishes unless done and renames TORV.### over TORV.DAT.
  void Commit();

 private:
  Platform& platform_;
  const StopContext& stop_;
  const std::string down_line_;
  const DatabaseSettings settings_;
  std::function<void(std::string_view)> announce_;
  const std::string name_;
  const torv::RollOver roll_over_;
  RollOverWatcher* watcher_ = nullptr;
  std::unique_ptr<FileLock> lock_;
  std::unique_ptr<File> file_;
  std::uint64_t size_ = 0;
  std::optional<Replacement> rewrite_;
  bool finished_ = false;
  bool reading_ended_ = false;
};

}  // namespace torv

#endif  // TORV_COMMON_RUN_DATABASE_SESSION_H_
