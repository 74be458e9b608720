// Days of areas written into a history file as a roll-over writes them,
// for the tests of what reads the history and for the sample BBS.
#ifndef TORV_TESTS_SUPPORT_HISTORY_DAYS_H_
#define TORV_TESTS_SUPPORT_HISTORY_DAYS_H_

#include <string>

#include "common/database/history.h"
#include "common/database/rollover.h"
#include "tests/support/fixtures.h"

namespace torv::testing {

// The roll-over of `record` to `next_day` handed to the history, as a run
// on that day hands it: the record as it was, and the blocks started anew.
inline void AddRollOver(HistoryWriter& writer, const TorvRecord& record,
                        RecordKind kind, DayNumber next_day) {
  TorvRecord rolled = record;
  writer.Add(record, RollOver(next_day).Apply(rolled, kind), kind);
}

// The roll-over of the next day over the record of an area of `group`
// whose Daily, Monthly and Yearly blocks began on `day`, with `messages`
// that day.
inline void AddAreaDay(HistoryWriter& writer, const std::string& echotag,
                       DayNumber day, std::int32_t messages, char group = 'A') {
  AreaSpec area;
  area.echotag = echotag;
  area.group = group;
  area.periods[kPeriodDaily] = {day, {}, messages, 0};
  area.periods[kPeriodMonthly].start_date = day;
  area.periods[kPeriodYearly].start_date = day;
  AddRollOver(writer, MakeArea(area), RecordKind::kArea, day + 1);
}

}  // namespace torv::testing

#endif  // TORV_TESTS_SUPPORT_HISTORY_DAYS_H_
