// The history's part in a roll-over run.
#include "common/run/roll_over_history.h"

namespace torv {

HistorySettings HistorySettingsOf(const ProgramConfig& config) {
  return {config.history_file, config.history_days, config.lock_wait_seconds};
}

RollOverHistory::RollOverHistory(FileSystem& files, const StopContext& stop,
                                 const HistorySettings& settings,
                                 std::string_view down_line)
    : stop_(stop),
      name_(settings.file),
      keep_days_(settings.keep_days),
      down_line_(down_line) {
  if (name_.empty()) {
    return;
  }
  std::string host;
  if (!files.HostPath(name_, &host).ok()) {
    Stop(HistoryFailure(kDosOtherFailure, "not a name this host can hold"));
  }
  // Made here when missing, so that a folder or permission in the way is
  // told as the host tells it (SQLite would try the file read-only first).
  std::unique_ptr<File> file;
  const Status made = files.Open(name_, OpenMode::kAppend, &file);
  if (made.ok()) {
    file.reset();
  } else {
    Stop(HistoryFailure(made.code(), DosErrorText(made.code())));
  }
  try {
    writer_ = std::make_unique<HistoryWriter>(host, settings.lock_wait_seconds);
  } catch (const HistoryFailure& failure) {
    Stop(failure);
  }
}

RollOverHistory::~RollOverHistory() = default;

void RollOverHistory::Add(const TorvRecord& before, const RolledBlocks& rolled,
                          RecordKind kind) {
  try {
    writer_->Add(before, rolled, kind);
  } catch (const HistoryFailure& failure) {
    failure_ = failure;
  }
}

void RollOverHistory::Commit(DayNumber today,
                             const std::function<void()>& before_stop) {
  if (writer_ == nullptr) {
    return;
  }
  if (!failure_) {
    try {
      writer_->Commit(today, keep_days_);
    } catch (const HistoryFailure& failure) {
      failure_ = failure;
    }
  }
  if (failure_) {
    if (before_stop) {
      before_stop();
    }
    Stop(*failure_);
  }
  writer_.reset();
}

void RollOverHistory::Stop(const HistoryFailure& failure) {
  // The transaction is rolled back before the lines are written.
  writer_.reset();
  StopRun(stop_, "History file " + name_ + ": " + failure.what(), down_line_,
          failure.status());
}

}  // namespace torv
