// What the reports that look back read of the history file: read once, on
// the run's thread, after this run's roll-over has been committed to it,
// and then only read by the reports' workers.
#ifndef TORV_TEXTWRITER_HISTORY_SUMMARY_H_
#define TORV_TEXTWRITER_HISTORY_SUMMARY_H_

#include <optional>
#include <string>
#include <vector>

#include "common/database/calendar.h"
#include "common/text/text_pool.h"
#include "textwriter/report_config.h"
#include "textwriter/trends.h"

namespace torv {

struct HistorySummary {
  // The days of the board the history covers; kNoDate when none.
  DayNumber first_day = kNoDate;
  DayNumber last_day = kNoDate;
  // The echotags, upper-cased, in ascending order, with a message on a day
  // from `active_since` on.
  DayNumber active_since = kNoDate;
  TextSet active_tags;
  // The trends of the echoes, when a trends report is made.
  std::optional<Trends> trends;
};

// Which parts of the history the run's reports need.
struct HistoryNeeds {
  DayNumber active_since = kNoDate;  // kNoDate: no active_tags
  DayNumber trends_today = kNoDate;  // kNoDate: no trends
};

// Reads the parts asked for; the trends leave out the echoes the
// configuration keeps out of the bulletins. Throws HistoryFailure.
HistorySummary ReadHistorySummary(const std::string& host_path,
                                  int lock_wait_seconds,
                                  const HistoryNeeds& needs,
                                  const ReportConfig& config);

}  // namespace torv

#endif  // TORV_TEXTWRITER_HISTORY_SUMMARY_H_
