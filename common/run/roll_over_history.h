// The history's part in a run that rolls TORV.DAT over: the history file
// opened once the run holds TORV.DAT, each rolled record handed to it, and
// its transaction committed before TORV.DAT is replaced. A failure of the
// file stops the run there, before TORV.DAT changes, with the file's name
// and SQLite's reason on the console and in the log.
#ifndef TORV_COMMON_RUN_ROLL_OVER_HISTORY_H_
#define TORV_COMMON_RUN_ROLL_OVER_HISTORY_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/database/history.h"
#include "common/host/platform.h"
#include "common/run/config.h"
#include "common/run/program.h"

namespace torv {

// Which history file a run keeps, and how.
struct HistorySettings {
  std::string file;  // HISTORY_FILE; empty: none
  int keep_days = kDefaultHistoryDays;
  int lock_wait_seconds = kDefaultLockWaitSeconds;
};

HistorySettings HistorySettingsOf(const ProgramConfig& config);

class RollOverHistory {
 public:
  // Without HISTORY_FILE it does nothing at all. Otherwise opens the file
  // and begins the run's transaction; a failure stops the run with
  // `down_line`, the run's status the failure's kind.
  RollOverHistory(FileSystem& files, const StopContext& stop,
                  const HistorySettings& settings, std::string_view down_line);
  ~RollOverHistory();

  // One record as read and what its roll-over started anew. A failure is
  // kept and stops the run at Commit, so that the loop that reads the
  // records needs no stop path of its own.
  void Rolled(const TorvRecord& before, const RolledBlocks& rolled,
              RecordKind kind) {
    if (writer_ != nullptr && !failure_) {
      Add(before, rolled, kind);
    }
  }

  // Commits the rows; called before TORV.DAT is replaced. On a failure
  // `before_stop` runs first (to end a progress line), then the stop.
  void Commit(DayNumber today, const std::function<void()>& before_stop = {});

 private:
  void Add(const TorvRecord& before, const RolledBlocks& rolled,
           RecordKind kind);
  [[noreturn]] void Stop(const HistoryFailure& failure);

  const StopContext& stop_;
  const std::string name_;
  const int keep_days_;
  const std::string down_line_;
  std::unique_ptr<HistoryWriter> writer_;
  std::optional<HistoryFailure> failure_;
};

}  // namespace torv

#endif  // TORV_COMMON_RUN_ROLL_OVER_HISTORY_H_
