// Bringing TORV.DAT up to date with the calendar (the period roll-over) and
// loading its areas for the bulletins.
#ifndef TORV_TEXTWRITER_STATISTICS_H_
#define TORV_TEXTWRITER_STATISTICS_H_

#include <string>
#include <vector>

#include "common/activity_log.h"
#include "common/groups.h"
#include "common/platform.h"
#include "common/torv_dat.h"
#include "textwriter/report_context.h"

namespace torv {

// Each starts its period anew: StartDate := today, the six counters := 0.
// RollOverDaily first copies the Daily block over the Yesterday block.
void RollOverDaily(TorvRecord& record, DayNumber today);
void RollOverMonthly(TorvRecord& record, DayNumber today);
void RollOverWeekly(TorvRecord& record, DayNumber today);
void RollOverYearly(TorvRecord& record, DayNumber today);

enum class RecordKind { kHeader, kArea };

// Runs the daily, yearly, monthly and weekly checks, in that order, against
// today's date. The header's monthly check compares the month number only.
void CheckRollOver(TorvRecord& record, RecordKind kind, DayNumber today);

struct LoadedAreas {
  std::vector<AreaRecord> areas;  // file order, rolled over, Group corrected
  GroupTotals group_totals{};     // over every area
};

// Reads every area record of the database, rolls it over (with today taken
// afresh from the clock) and writes it back before reading the next.
// A failure to open the file or to read a whole record ends the run
// through the stop sequence ("■ TORV Down.").
LoadedAreas LoadAreas(Platform& platform, ActivityLog& log,
                      const std::string& database_name, int start_colour);

}  // namespace torv

#endif  // TORV_TEXTWRITER_STATISTICS_H_
