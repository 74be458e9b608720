// The bulletins: one entry point that writes the report of a period in a
// flavour from the loaded database.
#ifndef TORV_TEXTWRITER_REPORTS_H_
#define TORV_TEXTWRITER_REPORTS_H_

#include "common/torv_dat.h"
#include "textwriter/report_context.h"

namespace torv {

// Writes the bulletin of the period in the flavour to the file configured
// for them. Periods outside 1 to 7 write nothing. A report file that cannot
// be created ends the run through the stop sequence.
void WriteReport(ReportContext& context, ReportPeriod period,
                 OutputFlavour flavour);

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORTS_H_
