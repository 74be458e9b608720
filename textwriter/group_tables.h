// The per-group table of a bulletin: one line per selected group with the
// messages and dupes its areas carry in the period.
#ifndef TORV_TEXTWRITER_GROUP_TABLES_H_
#define TORV_TEXTWRITER_GROUP_TABLES_H_

#include <span>
#include <string_view>

#include "common/database/periods.h"
#include "common/host/platform.h"
#include "textwriter/period_numbers.h"
#include "textwriter/report_file.h"

namespace torv {

// The table of the Total, Monthly, Weekly and Yearly bulletins, with the
// per-day columns; its title is the period's, followed by the BBS name.
void GroupTable(ReportFile& file, std::span<const GroupRow> groups,
                ReportPeriod period, std::string_view bbs_name, Clock& clock);

// The table of the Daily, Yesterday and Last-run bulletins.
void DailyGroupTable(ReportFile& file, std::span<const GroupRow> groups,
                     ReportPeriod period, std::string_view bbs_name,
                     Clock& clock);

}  // namespace torv

#endif  // TORV_TEXTWRITER_GROUP_TABLES_H_
