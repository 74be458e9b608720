// The index page (HTML_INDEX_FILE): for each period with a page or a JSON
// document, its dates and totals (messages, dupes, areas with mail) beside
// the links to them, relative to the index, so that the pages can be
// served or copied together. Standalone like the pages.
#ifndef TORV_TEXTWRITER_HTML_INDEX_H_
#define TORV_TEXTWRITER_HTML_INDEX_H_

#include "textwriter/report_context.h"
#include "textwriter/report_kinds.h"
#include "textwriter/report_sink.h"

namespace torv {

// Writes the index page (the job's file) into `out`.
void WriteHtmlIndex(const ReportJob& job, const ReportContext& context,
                    ReportSink& out);

}  // namespace torv

#endif  // TORV_TEXTWRITER_HTML_INDEX_H_
