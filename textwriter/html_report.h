// The web page of a period: the content of the period's bulletin (the
// dates, the totals, the group table, the area tables) as a standalone
// HTML5 document in UTF-8, with a chart of the period's busiest areas and
// links to the other reports of the run. A page holds at most HTML_ROWS
// table rows: the first page holds the chart, the totals, the groups and
// the first areas, continuation pages beside it (total-2.html ...) the
// further ones, each linked to the others.
#ifndef TORV_TEXTWRITER_HTML_REPORT_H_
#define TORV_TEXTWRITER_HTML_REPORT_H_

#include <cstddef>

#include "textwriter/period_numbers.h"
#include "textwriter/report_context.h"
#include "textwriter/report_kinds.h"
#include "textwriter/report_sink.h"

namespace torv {

// The chart shows at most this many areas.
inline constexpr std::size_t kChartAreas = 20;

// The rows of the area tables one page of a period holds: a stretch of
// the listing's rows, the first section's and then the passthru
// section's, where an empty section counts as one row (the line that says
// it lists nothing).
struct PageSlice {
  std::size_t begin = 0;
  std::size_t end = 0;
  int pages = 1;
};
PageSlice SliceOfPage(const ListedCounts& counts, bool long_period,
                      bool no_passthru, int html_rows, int page);

// How many pages the job's period takes.
int HtmlReportPages(const ReportJob& job, const ReportContext& context);

// Writes page `job.part` of the job's period into `out`.
void WriteHtmlReport(const ReportJob& job, const ReportContext& context,
                     ReportSink& out);

}  // namespace torv

#endif  // TORV_TEXTWRITER_HTML_REPORT_H_
