// The dormant areas: the areas of TORV.DAT without a message in the last
// DORMANT_DAYS days, one echotag a line, for the sysop's AreaFix requests.
#ifndef TORV_TEXTWRITER_DORMANT_LIST_H_
#define TORV_TEXTWRITER_DORMANT_LIST_H_

#include <string>
#include <vector>

#include "common/database/calendar.h"
#include "textwriter/database.h"
#include "textwriter/history_summary.h"

namespace torv {

struct ReportContext;
struct ReportJob;
class ReportSink;

// The window of `days` days is today and the days before it; the history
// holds them all but today, which is TORV.DAT's Daily block.
DayNumber DormantWindowStart(DayNumber today, int days);

// Whether the history covers every finished day of the window.
bool HistoryCoversWindow(const HistorySummary& history, DayNumber today,
                         int days);

// The echotags of the areas (each once, in file order) that had no message
// in the window, neither in the history (as it was read, active since the
// window's start) nor today, and whose counting began (their Total block's
// StartDate) on the window's first day or before: a newer area has its
// grace.
std::vector<std::string> DormantAreas(const std::vector<ListedArea>& areas,
                                      const HistorySummary& history,
                                      DayNumber today, int days);

// DORMANT_FILE: the list, each echotag followed by CR LF.
void WriteDormantList(const ReportJob& job, const ReportContext& context,
                      ReportSink& out);

}  // namespace torv

#endif  // TORV_TEXTWRITER_DORMANT_LIST_H_
