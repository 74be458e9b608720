// The area bulletins: the title block, the listing of the selected areas in
// one or two sections, page pausing, and the closing sequence with the group
// table and the totals.
#ifndef TORV_TEXTWRITER_AREA_REPORT_H_
#define TORV_TEXTWRITER_AREA_REPORT_H_

#include "common/torv_dat.h"
#include "textwriter/report_context.h"

namespace torv {

// The Daily, Yesterday and Last-run bulletins: areas with messages in the
// period, without per-day columns.
void WriteDailyReport(ReportContext& context, ReportPeriod period,
                      OutputFlavour flavour);

// The Total, Monthly, Weekly and Yearly bulletins: every selected area, with
// the date range of the period and the per-day columns.
void WritePeriodReport(ReportContext& context, ReportPeriod period,
                       OutputFlavour flavour);

}  // namespace torv

#endif  // TORV_TEXTWRITER_AREA_REPORT_H_
