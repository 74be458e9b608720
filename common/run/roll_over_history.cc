// The history's part in a roll-over run.
#include "common/run/roll_over_history.h"

#include <utility>

namespace torv {

HistorySettings HistorySettingsOf(const ProgramConfig& config) {
  return {config.history_file, config.history_days, config.lock_wait_seconds,
          false};
}

RollOverHistory::RollOverHistory(DatabaseSession& session,
                                 const HistorySettings& settings,
                                 std::function<void()> before_stop)
    : session_(session),
      name_(settings.file),
      keep_days_(settings.keep_days),
      before_stop_(std::move(before_stop)) {
  if (name_.empty()) {
    return;
  }
  FileSystem& files = session.platform().files;
  std::string host;
  if (!files.HostPath(name_, &host).ok()) {
    Stop(HistoryFailure(kDosOtherFailure, "not a name this host can hold"));
  }
  // Made here when missing, so that a folder or permission in the way is
  // told as the host tells it (SQLite would try the file read-only first).
  std::unique_ptr<File> file;
  const Status made = files.Open(name_, OpenMode::kAppend, &file);
  if (!made.ok()) {
    Stop(HistoryFailure(made.code(), DosErrorText(made.code())));
  }
  file.reset();
  try {
    writer_ = std::make_unique<HistoryWriter>(host, settings.lock_wait_seconds);
  } catch (const HistoryFailure& failure) {
    Stop(failure);
  }
  session.Watch(this);
}

RollOverHistory::~RollOverHistory() {
  if (writer_ != nullptr) {
    session_.Watch(nullptr);
  }
}

void RollOverHistory::BeforeRollOver(const TorvRecord& record, RecordKind kind,
                                     DayNumber today) {
  if (writer_ == nullptr || failure_) {
    return;
  }
  if (!roll_over_ || roll_over_->today() != today) {
    roll_over_.emplace(today);
  }
  // The roll-over of a copy tells which blocks the record finishes.
  TorvRecord rolled = record;
  const RolledBlocks blocks = roll_over_->Apply(rolled, kind);
  if (!blocks.daily && !blocks.monthly) {
    return;
  }
  try {
    writer_->Add(record, blocks, kind);
  } catch (const HistoryFailure& failure) {
    failure_ = failure;
  }
}

void RollOverHistory::RecordsRead() {
  if (writer_ == nullptr) {
    return;
  }
  if (!failure_) {
    try {
      writer_->Commit(session_.today(), keep_days_);
    } catch (const HistoryFailure& failure) {
      failure_ = failure;
    }
  }
  if (failure_) {
    if (before_stop_) {
      before_stop_();
    }
    Stop(*failure_);
  }
  session_.Watch(nullptr);
  writer_.reset();
}

void RollOverHistory::Stop(const HistoryFailure& failure) {
  // The transaction is rolled back before the lines are written.
  writer_.reset();
  session_.Watch(nullptr);
  StopRun(session_.stop(), "History file " + name_ + ": " + failure.what(),
          session_.down_line(), failure.status());
}

}  // namespace torv
