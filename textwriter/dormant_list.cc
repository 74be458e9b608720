// The dormant areas.
#include "textwriter/dormant_list.h"

#include <set>
#include <string_view>

#include "common/text/cp437.h"
#include "textwriter/report_context.h"
#include "textwriter/report_sink.h"

namespace torv {

// Finds the areas that have been silent for a given number of days and writes their echotags. The
// window includes today, hence the + 1: with today 100 and 7 days it starts at 94, so an area
// counted since 94 qualifies and one since 95 does not. DormantAreas joins today's counters with
// the tags the history holds as active.
DayNumber DormantWindowStart(DayNumber today, int days) {
  return today - days + 1;
}

bool HistoryCoversWindow(const HistorySummary& history, DayNumber today,
                         int days) {
  // The missing date is ruled out first, so that kNoDate is not compared as if it were a day.
  return history.first_day != kNoDate &&
         history.first_day <= DormantWindowStart(today, days);
}

std::vector<std::string> DormantAreas(const std::vector<ListedArea>& areas,
                                      const HistorySummary& history,
                                      DayNumber today, int days) {
  const DayNumber window = DormantWindowStart(today, days);
  std::vector<std::string> dormant;
  std::set<std::string> listed;
  for (const ListedArea& area : areas) {
    if (area.counted_since > window || area.messages[kPeriodDaily] != 0) {
      continue;
    }
    const std::string upper = UpperCaseText(area.EchoTag());
    // Tags are compared in upper case, so spellings that differ only in case count as one area and
    // the first dormant one is listed. The insert runs only for tags not active in the history.
    if (history.active_tags.Contains(upper) || !listed.insert(upper).second) {
      continue;
    }
    dormant.emplace_back(area.EchoTag());
  }
  return dormant;
}

void WriteDormantList(const ReportJob& /*job*/, const ReportContext& context,
                      ReportSink& out) {
  // The pointer is followed without a test, so the history must have been loaded before this
  // report runs.
  const HistorySummary& history = *context.stats.history;
  const int days = context.config.dormant_days;
  for (const std::string& tag :
       DormantAreas(context.stats.areas, history, Today(context.clock), days)) {
    out.Write(tag);
    out.Write("\r\n");
  }
}

}  // namespace torv
