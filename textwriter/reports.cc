// Dispatch of a bulletin to the writer of its period.
#include "textwriter/reports.h"

#include "textwriter/area_report.h"

namespace torv {

void WriteReport(ReportContext& context, ReportPeriod period,
                 OutputFlavour flavour) {
  switch (period) {
    case kPeriodTotal:
    case kPeriodMonthly:
    case kPeriodWeekly:
    case kPeriodYearly:
      WritePeriodReport(context, period, flavour);
      break;
    case kPeriodDaily:
    case kPeriodYesterday:
    case kPeriodLastRun:
      WriteDailyReport(context, period, flavour);
      break;
  }
}

}  // namespace torv
