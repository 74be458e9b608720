// The history's part in a roll-over run.
#include "common/run/roll_over_history.h"

#include <utility>

namespace torv {

HistorySettings HistorySettingsOf(const ProgramConfig& config) {
  return {config.history_file, config.history_days, config.lock_wait_seconds,
          false};
}

HistoryCloser::~HistoryCloser() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

void HistoryCloser::Close(std::unique_ptr<HistoryWriter> writer) {
  if (thread_.joinable()) {
    thread_.join();
  }
  thread_ =
      std::thread([writer = std::move(writer)]() mutable { writer.reset(); });
}

RollOverHistory::RollOverHistory(DatabaseSession& session,
                                 const HistorySettings& settings,
                                 std::function<void()> before_stop)
    : session_(session),
      name_(settings.file),
      keep_days_(settings.keep_days),
      read_by_reports_(settings.read_by_reports),
      closer_(settings.closer != nullptr ? settings.closer : &own_closer_),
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
  // The file is opened (its areas read, the transaction begun) by the
  // thread too, while TORV.DAT is read.
  batch_.reserve(kBatch);
  thread_ = std::thread([this, host, wait = settings.lock_wait_seconds,
                         today = session.today()] { Work(host, wait, today); });
  watching_ = true;
  session.Watch(this);
}

RollOverHistory::~RollOverHistory() {
  if (thread_.joinable()) {
    Drain(/*cancel=*/true);
  }
  if (watching_) {
    session_.Watch(nullptr);
  }
}

void RollOverHistory::RolledOver(const TorvRecord& before,
                                 const RolledBlocks& rolled, RecordKind kind,
                                 DayNumber /*today*/) {
  if (!watching_ || failed_.load(std::memory_order_relaxed)) {
    return;
  }
  const FinishedBlocks finished = FinishedBlocks::Of(before, rolled, kind);
  if (!finished.any()) {
    return;
  }
  batch_.push_back(finished);
  if (batch_.size() == kBatch) {
    Hand(std::move(batch_));
    batch_.clear();
    batch_.reserve(kBatch);
  }
}

void RollOverHistory::Hand(std::vector<FinishedBlocks> batch) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.size() < kBatchesWaiting; });
  waiting_.push_back(std::move(batch));
  changed_.notify_all();
}

void RollOverHistory::Work(const std::string& host, int lock_wait_seconds,
                           DayNumber today) {
  try {
    writer_ = std::make_unique<HistoryWriter>(host, lock_wait_seconds);
    // The days no longer kept are dropped while the first records are
    // read; the batches wait meanwhile.
    writer_->Prune(today, keep_days_);
  } catch (const HistoryFailure& failure) {
    failure_ = failure;
    failed_ = true;
  }
  for (;;) {
    std::vector<FinishedBlocks> batch;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !waiting_.empty() || done_; });
      if (waiting_.empty()) {
        return;
      }
      batch = std::move(waiting_.front());
      waiting_.pop_front();
      changed_.notify_all();
    }
    for (const FinishedBlocks& finished : batch) {
      if (failed_.load(std::memory_order_relaxed)) {
        break;
      }
      try {
        writer_->Add(finished);
      } catch (const HistoryFailure& failure) {
        failure_ = failure;
        failed_ = true;
      } catch (const std::exception& other) {
        failure_ = HistoryFailure(kDosOtherFailure, other.what());
        failed_ = true;
      }
    }
  }
}

void RollOverHistory::Drain(bool cancel) {
  if (cancel) {
    failed_ = true;
  } else if (!batch_.empty()) {
    Hand(std::move(batch_));
  }
  batch_.clear();
  {
    const std::lock_guard lock(mutex_);
    done_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void RollOverHistory::RecordsRead() {
  if (!watching_) {
    return;
  }
  Drain(/*cancel=*/false);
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
  watching_ = false;
  // Closing puts the WAL into the file; that may go on while the run does
  // the rest, as the rows are committed, unless the run's reports are to
  // read the file, which they could not while it closes.
  if (read_by_reports_) {
    writer_.reset();
  } else {
    closer_->Close(std::move(writer_));
  }
}

void RollOverHistory::Stop(const HistoryFailure& failure) {
  // The transaction is rolled back before the lines are written.
  writer_.reset();
  if (watching_) {
    session_.Watch(nullptr);
    watching_ = false;
  }
  StopRun(session_.stop(), "History file " + name_ + ": " + failure.what(),
          session_.down_line(), failure.status());
}

}  // namespace torv
