// The trends page: a standalone web page like the period pages, with the
// board's messages per day over the kept days (a line with its 7-day mean),
// each group's messages per month, the echoes that grew and fell most with
// a 30-day sparkline each, and the dormant areas.
#ifndef TORV_TEXTWRITER_TRENDS_HTML_H_
#define TORV_TEXTWRITER_TRENDS_HTML_H_

#include <string>

namespace torv {

struct ReportContext;
struct ReportJob;
class ReportSink;

// TRENDS_HTML_FILE.
void WriteTrendsHtml(const ReportJob& job, const ReportContext& context,
                     ReportSink& out);

// The name of the trends page the configuration gives (TRENDS_HTML_FILE),
// empty when none: for the index page to link to.
struct ReportConfig;
const std::string& TrendsPageName(const ReportConfig& config);

}  // namespace torv

#endif  // TORV_TEXTWRITER_TRENDS_HTML_H_
