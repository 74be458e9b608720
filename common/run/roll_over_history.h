// The history's part in a database session that rolls TORV.DAT over: the
// history file opened once the run holds TORV.DAT, each record's roll-over
// handed to it as the session's watcher, and its transaction committed
// when the records have been read, before TORV.DAT is replaced. A failure
// of the file stops the run before TORV.DAT changes, with the file's name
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
#include "common/run/database_session.h"
#include "common/run/program.h"

namespace torv {

// Which history file a run keeps, and how.
struct HistorySettings {
  std::string file;  // HISTORY_FILE; empty: none
  int keep_days = kDefaultHistoryDays;
  int lock_wait_seconds = kDefaultLockWaitSeconds;
  // Whether the run's reports read the history, and so need its rows
  // committed before they begin.
  bool read_by_reports = false;
};

HistorySettings HistorySettingsOf(const ProgramConfig& config);

class RollOverHistory : public RollOverWatcher {
 public:
  // Without HISTORY_FILE it does nothing at all. Otherwise opens the file
  // and begins the run's transaction, and watches the session; a failure
  // stops the run with the session's down line and the failure's kind as
  // its status. `before_stop` runs before the lines of a stop at the
  // commit (to end a progress line).
  RollOverHistory(DatabaseSession& session, const HistorySettings& settings,
                  std::function<void()> before_stop = {});
  ~RollOverHistory() override;

  // A failure is kept and stops the run at RecordsRead, so that the loop
  // that reads the records needs no stop path of its own.
  void BeforeRollOver(const TorvRecord& record, RecordKind kind,
                      DayNumber today) override;
  // Commits the rows.
  void RecordsRead() override;

 private:
  [[noreturn]] void Stop(const HistoryFailure& failure);

  DatabaseSession& session_;
  const std::string name_;
  const int keep_days_;
  const std::function<void()> before_stop_;
  std::unique_ptr<HistoryWriter> writer_;
  std::optional<torv::RollOver> roll_over_;
  std::optional<HistoryFailure> failure_;
};

}  // namespace torv

#endif  // TORV_COMMON_RUN_ROLL_OVER_HISTORY_H_
