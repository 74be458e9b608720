// What the reports of a run are made from: the loaded statistics, the
// report settings, the group names, the program's title and the clock,
// and the numbers of the period in hand, kept by the thread that makes the
// reports so that the reports of one period share them.
#ifndef TORV_TEXTWRITER_REPORT_CONTEXT_H_
#define TORV_TEXTWRITER_REPORT_CONTEXT_H_

#include <string_view>

#include "common/database/groups.h"
#include "common/database/periods.h"
#include "common/host/platform.h"
#include "textwriter/database.h"
#include "textwriter/period_numbers.h"
#include "textwriter/report_config.h"
#include "textwriter/web_links.h"

namespace torv {

struct ReportContext {
  const Statistics& stats;  // areas marked selectable (MarkSelectableAreas)
  const ReportConfig& config;
  const GroupNames& group_names;
  std::string_view program_title;  // centred in the bulletins' banner line
  Clock& clock;
  PeriodNumbersCache& numbers;
  // Where the run's web pages and documents lie, for the links between
  // them.
  const WebLinks& links;

  // The numbers of the period, made the first time they are asked for.
  const PeriodNumbers& NumbersOf(ReportPeriod period) const {
    return numbers.Of(period, stats, config, group_names, clock);
  }
};

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_CONTEXT_H_
