// The per-group table of a bulletin: one line per selected group with the
// messages and dupes its areas carry in the period.
#ifndef TORV_TEXTWRITER_GROUP_TABLES_H_
#define TORV_TEXTWRITER_GROUP_TABLES_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "common/database/groups.h"
#include "common/database/periods.h"
#include "common/host/platform.h"
#include "textwriter/database.h"
#include "textwriter/report_file.h"

namespace torv {

// What a group table shows: the sums over every area, which groups are
// selected, their names, and the BBS name for the title.
struct GroupTableInput {
  const GroupTotals& totals;
  const std::array<bool, kGroupCount>& group_flags;
  const GroupNames& group_names;
  std::string_view bbs_name;
};

// The title of a period's group table, followed by the BBS name.
std::string_view GroupTableTitle(ReportPeriod period);

// Calls row(letter, name, sums) for every group a table lists: the groups
// selected by GROUPS that have messages in the period, "?" first, then "A"
// to "Z".
template <typename Row>
void ForEachListedGroup(const GroupTableInput& groups, ReportPeriod period,
                        Row&& row) {
  for (int g = 0; g < kGroupCount; ++g) {
    const auto index = static_cast<std::size_t>(g);
    const GroupSums& sums =
        groups.totals[index][static_cast<std::size_t>(period)];
    if (groups.group_flags[index] && sums.messages > 0) {
      row(GroupLetter(g), groups.group_names[index], sums);
    }
  }
}

// The table of the Total, Monthly, Weekly and Yearly bulletins, with the
// per-day columns (see PerDay for a day count of 0).
void GroupTable(ReportFile& file, const GroupTableInput& groups,
                ReportPeriod period, std::int32_t day_count, Clock& clock);

// The table of the Daily, Yesterday and Last-run bulletins.
void DailyGroupTable(ReportFile& file, const GroupTableInput& groups,
                     ReportPeriod period, Clock& clock);

}  // namespace torv

#endif  // TORV_TEXTWRITER_GROUP_TABLES_H_
