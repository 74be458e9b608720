// The web page of a period: the content of the period's bulletin (the title
// block, the area tables, the group table, the totals) as one standalone
// HTML5 document in UTF-8, its style inline, with a bar chart of the
// period's busiest areas; no script and nothing fetched from elsewhere, so
// the file can be copied anywhere and served as it is.
#ifndef TORV_TEXTWRITER_HTML_REPORT_H_
#define TORV_TEXTWRITER_HTML_REPORT_H_

#include <cstddef>

#include "textwriter/report_context.h"
#include "textwriter/report_kinds.h"
#include "textwriter/report_sink.h"

namespace torv {

// The chart shows at most this many areas.
inline constexpr std::size_t kChartAreas = 20;

// Writes the page of the job's period into `out`.
void WriteHtmlReport(const ReportJob& job, const ReportContext& context,
                     ReportSink& out);

// The style sheet every page carries.
extern const char kPageStyle[];

}  // namespace torv

#endif  // TORV_TEXTWRITER_HTML_REPORT_H_
