// A program's session with TORV.DAT.
#include "common/run/database_session.h"

#include <utility>

#include "common/database/database_lock.h"

namespace torv {

// Carries one pass over TORV.DAT, from locking and reading to replacing it. Open must succeed
// before ReadBlocks, Close or file(), which use file_ unchecked, and Rewrite must precede Finish
// and Commit. The callback given to ReadBlocks is where a program can change records and call
// RollOver. Today's date is taken once here, so a run past midnight rolls every record to the same
// day.
DatabaseSession::DatabaseSession(Platform& platform, const StopContext& stop,
                                 std::string_view down_line,
                                 const DatabaseSettings& settings,
                                 std::function<void(std::string_view)> announce)
    : platform_(platform),
      stop_(stop),
      down_line_(down_line),
      settings_(settings),
      announce_(std::move(announce)),
      name_(settings.torv_path + std::string(kTorvDatName)),
      roll_over_(Today(platform.clock)) {}

bool DatabaseSession::Exists() const {
  return platform_.files.FileExists(name_);
}

void DatabaseSession::Lock() {
  const Status status = LockDatabase(platform_, announce_, settings_.torv_path,
                                     settings_.lock_wait_seconds, &lock_);
  // StopRun does not return, so Check below sees only the other outcomes.
  if (status.code() == kDosSharingViolation) {
    StopRun(stop_, "TORV.DAT is in use by another program", down_line_,
            kDosSharingViolation);
  }
  Check(status);
}

Status DatabaseSession::Open() {
  // Dropping the old file and size first means a failed open leaves no stale state behind.
  file_.reset();
  size_ = 0;
  Status opened = platform_.files.Open(name_, OpenMode::kReadWrite, &file_);
  if (!opened.ok()) {
    return opened;
  }
  Check(file_->Size(&size_));
  return opened;
}

Status DatabaseSession::ReadBlocks(
    std::uint64_t first, const std::function<void(std::string& block)>& each,
    std::string* trailing) {
  RecordReader reader(*file_, size_, first);
  std::string block;
  for (;;) {
    Status read = reader.Next(&block);
    if (!read.ok()) {
      return read;
    }
    // An empty block with a good status marks the end of the whole records. If a later read fails,
    // each has already handled the earlier blocks.
    if (block.empty()) {
      break;
    }
    each(block);
  }
  return reader.ReadTrailingPiece(trailing);
}

void DatabaseSession::Close() {
  Check(file_->Close());
  file_.reset();
}

void DatabaseSession::RollOver(TorvRecord& record, RecordKind kind) const {
  if (watcher_ == nullptr) {
    roll_over_.Apply(record, kind);
    return;
  }
  // Apply changes the record in place, so the watcher's copy must be taken first; without a
  // watcher that copy is spared.
  const TorvRecord before = record;
  const RolledBlocks rolled = roll_over_.Apply(record, kind);
  watcher_->RolledOver(before, rolled, kind, roll_over_.today());
}

Replacement& DatabaseSession::Rewrite() {
  rewrite_.reset();
  finished_ = false;
  reading_ended_ = false;
  rewrite_.emplace(platform_.files, name_, kScratchName);
  Check(rewrite_->Create());
  return *rewrite_;
}

void DatabaseSession::EndReading() {
  if (reading_ended_) {
    return;
  }
  // Set before the call, so that a watcher that throws is not called again by a later Finish.
  reading_ended_ = true;
  if (watcher_ != nullptr) {
    watcher_->RecordsRead();
  }
}

void DatabaseSession::Finish() {
  if (finished_) {
    return;
  }
  // The watcher may end the run here, which must happen before the new database is completed and
  // renamed.
  EndReading();
  rewrite_->Finish(Durability::kSynced);
  finished_ = true;
}

void DatabaseSession::Commit() {
  Finish();
  rewrite_->Commit(Durability::kSynced);
}

}  // namespace torv
