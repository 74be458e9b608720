// The index page (HTML_INDEX_FILE): the date of the run and a link to each
// period page configured in the same file (and to its JSON document), by
// links relative to the index, so that the pages can be served or copied
// together. Standalone like the pages.
#ifndef TORV_TEXTWRITER_HTML_INDEX_H_
#define TORV_TEXTWRITER_HTML_INDEX_H_

#include <string>
#include <string_view>

#include "textwriter/report_context.h"
#include "textwriter/report_kinds.h"
#include "textwriter/report_sink.h"

namespace torv {

// The link from a page whose file is `from` to the file `to`, both named
// as in the configuration ("\" taken as "/"): relative to the folder of
// `from` when both are relative or both absolute, else `to` itself;
// percent-encoded (a byte from 0x80 on as it is, as the name on the disk
// holds it).
std::string RelativeLink(std::string_view from, std::string_view to);

// Writes the index page (the job's file) into `out`.
void WriteHtmlIndex(const ReportJob& job, const ReportContext& context,
                    ReportSink& out);

}  // namespace torv

#endif  // TORV_TEXTWRITER_HTML_INDEX_H_
