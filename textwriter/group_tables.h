// The per-group table of a bulletin: one line per selected group with the
// messages and dupes its areas carry in the period.
#ifndef TORV_TEXTWRITER_GROUP_TABLES_H_
#define TORV_TEXTWRITER_GROUP_TABLES_H_

#include <cstdint>

#include "common/torv_dat.h"
#include "textwriter/report_context.h"
#include "textwriter/report_file.h"

namespace torv {

// The table of the Total, Monthly, Weekly and Yearly bulletins, with the
// per-day columns (see PerDay for a day count of 0).
void GroupTable(const ReportContext& context, std::int32_t day_count,
                ReportPeriod period, ReportFile& file);

// The table of the Daily, Yesterday and Last-run bulletins. It takes a day
// count like GroupTable but has no use for it.
void DailyGroupTable(const ReportContext& context, ReportPeriod period,
                     std::int32_t day_count, ReportFile& file);

}  // namespace torv

#endif  // TORV_TEXTWRITER_GROUP_TABLES_H_
