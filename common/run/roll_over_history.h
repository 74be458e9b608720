// The history's part in a database session that rolls TORV.DAT over: the
// history file opened once the run holds TORV.DAT, each record's roll-over
// handed to it as the session's watcher, and its transaction committed
// when the records have been read, before TORV.DAT is replaced. A failure
// of the file stops the run before TORV.DAT changes, with the file's name
// and SQLite's reason on the console and in the log.
#ifndef TORV_COMMON_RUN_ROLL_OVER_HISTORY_H_
#define TORV_COMMON_RUN_ROLL_OVER_HISTORY_H_

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/database/history.h"
#include "common/host/platform.h"
#include "common/run/config.h"
#include "common/run/database_session.h"
#include "common/run/program.h"

namespace torv {

// Closes committed history files on a thread of its own while the run goes
// on: closing puts the WAL into the file, which takes a few fsyncs. The run
// waits for it when the closer ends.
class HistoryCloser {
 public:
  HistoryCloser() = default;
  ~HistoryCloser();
  HistoryCloser(const HistoryCloser&) = delete;
  HistoryCloser& operator=(const HistoryCloser&) = delete;

  void Close(std::unique_ptr<HistoryWriter> writer);

 private:
  std::thread thread_;
};

// Which history file a run keeps, and how.
struct HistorySettings {
  std::string file;  // HISTORY_FILE; empty: none
  int keep_days = kDefaultHistoryDays;
  int lock_wait_seconds = kDefaultLockWaitSeconds;
  // Whether the run's reports read the history, and so need its rows
  // committed before they begin.
  bool read_by_reports = false;
  // Where the committed file is closed while the run goes on, when the
  // reports do not read it; null: by the roll-over's own closer, which
  // the end of the roll-over waits for.
  HistoryCloser* closer = nullptr;
};

HistorySettings HistorySettingsOf(const ProgramConfig& config);

class RollOverHistory : public RollOverWatcher {
 public:
  // Without HISTORY_FILE it does nothing at all. Otherwise makes the file
  // when missing, has its thread open it and begin the run's transaction,
  // and watches the session; a failure stops the run with the session's
  // down line and the failure's kind as its status, at the latest at
  // RecordsRead. `before_stop` runs before the lines of a stop there (to
  // end a progress line).
  RollOverHistory(DatabaseSession& session, const HistorySettings& settings,
                  std::function<void()> before_stop = {});
  ~RollOverHistory() override;

  // The rows are written on a thread of their own while the session goes
  // on reading and writing TORV.DAT: the records whose roll-over finishes a
  // day or a month go to it in batches. A failure is kept and stops the run
  // at RecordsRead, so that the loop that reads the records needs no stop
  // path of its own.
  void RolledOver(const TorvRecord& before, const RolledBlocks& rolled,
                  RecordKind kind, DayNumber today) override;
  // Waits for the rows and commits them.
  void RecordsRead() override;

 private:
  // Records a batch holds, and how many batches may wait for the thread
  // (about 1 MiB): enough for the records read while it prunes.
  static constexpr std::size_t kBatch = 1024;
  static constexpr std::size_t kBatchesWaiting = 16;

  void Hand(std::vector<FinishedBlocks> batch);
  // The thread: opens the file, then writes the batches.
  void Work(const std::string& host, int lock_wait_seconds, DayNumber today);
  // Hands the last batch and waits for the thread to write them all; with
  // `cancel`, it writes no more.
  void Drain(bool cancel);
  [[noreturn]] void Stop(const HistoryFailure& failure);

  DatabaseSession& session_;
  const std::string name_;
  const int keep_days_;
  const bool read_by_reports_;
  HistoryCloser* const closer_;
  const std::function<void()> before_stop_;
  // Used by the thread until it has ended, then by the run's thread.
  std::unique_ptr<HistoryWriter> writer_;
  bool watching_ = false;

  std::vector<FinishedBlocks> batch_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<FinishedBlocks>> waiting_;  // guarded by mutex_
  bool done_ = false;                                // guarded by mutex_
  std::atomic<bool> failed_{false};
  // Set by the thread; read once it has ended.
  std::optional<HistoryFailure> failure_;
  // Closes the committed file when the settings name no closer.
  HistoryCloser own_closer_;
};

}  // namespace torv

#endif  // TORV_COMMON_RUN_ROLL_OVER_HISTORY_H_
