// The JSON document of a period: the numbers of the period's bulletin for
// scripts and dashboards. docs/torv-report.schema.json describes it; in
// short:
//
//   {"program": ..., "bbs_name": ..., "period": "total" | "daily" | ...,
//    "first_date": "1992-12-01", "last_date": "1992-12-15", "days": 15,
//    "written": "1992-12-15T15:07:09",
//    "areas": [{"area": 12 | null, "echotag": ..., "group": "A",
//               "passthru": false, "messages": 3, "dupes": 0,
//               "messages_per_day": 0.20, "dupes_per_day": 0.00}, ...],
//    "groups": [{"group": "A", "name": ..., "messages": ..., "dupes": ...,
//                "messages_per_day": ..., "dupes_per_day": ...}, ...],
//    "totals": {"areas_with_mail": ..., ...}}
//
// The areas are those the bulletin lists, in its order (the passthru
// section after the first); the per-day values only in the periods whose
// bulletins show them, written as the bulletin prints them (two decimals).
// Texts are UTF-8; counters are signed 32-bit numbers and may be negative.
#ifndef TORV_TEXTWRITER_JSON_REPORT_H_
#define TORV_TEXTWRITER_JSON_REPORT_H_

#include "textwriter/report_context.h"
#include "textwriter/report_kinds.h"
#include "textwriter/report_sink.h"

namespace torv {

// Writes the document of the job's period into `out`.
void WriteJsonReport(const ReportJob& job, const ReportContext& context,
                     ReportSink& out);

}  // namespace torv

#endif  // TORV_TEXTWRITER_JSON_REPORT_H_
