// The history as the reports read it.
#include "textwriter/history_summary.h"

#include <string>
#include <string_view>

#include "common/database/history.h"
#include "common/text/cp437.h"

namespace torv {

// Opens the history for the length of the call and copies out the covered days and the parts asked
// for. A part whose need is kNoDate keeps its default: no active tags, or no trends.
HistorySummary ReadHistorySummary(const std::string& host_path,
                                  int lock_wait_seconds,
                                  const HistoryNeeds& needs,
                                  const ReportConfig& config) {
  const HistoryReader reader(host_path, lock_wait_seconds);
  HistorySummary summary;
  summary.first_day = reader.first_day();
  summary.last_day = reader.last_day();
  if (needs.active_since != kNoDate) {
    summary.active_since = needs.active_since;
    for (const std::string_view tag :
         reader.EchoTagsWithMailSince(needs.active_since)) {
      summary.active_tags.Add(UpperCaseText(tag));
    }
    // Sealed after the last Add. The tags went in upper-cased, so a tag looked up here must be
    // upper-cased as well.
    summary.active_tags.Seal();
  }
  if (needs.trends_today != kNoDate) {
    summary.trends = ReadTrends(reader, needs.trends_today, config);
  }
  return summary;
}

}  // namespace torv
