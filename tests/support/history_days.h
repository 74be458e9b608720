// Days of areas written into a history file as a roll-over writes them,
// for the tests of what reads the history.
#ifndef TORV_TESTS_SUPPORT_HISTORY_DAYS_H_
#define TORV_TESTS_SUPPORT_HISTORY_DAYS_H_

#include <string>

#include "common/database/history.h"
#include "common/database/rollover.h"
#include "tests/support/fixtures.h"

namespace torv::testing {

// The roll-over of the next day over the record of an area whose Daily,
// Monthly and Yearly blocks began on `day`, with `messages` that day.
inline void AddAreaDay(HistoryWriter& writer, const std::string& echotag,
                       DayNumber day, std::int32_t messages) {
  AreaSpec area;
  area.echotag = echotag;
  area.periods[kPeriodDaily] = {day, {}, messages, 0};
  area.periods[kPeriodMonthly].start_date = day;
  area.periods[kPeriodYearly].start_date = day;
  TorvRecord record = MakeArea(area);
  const TorvRecord before = record;
  writer.Add(before, RollOver(day + 1).Apply(record, RecordKind::kArea),
             RecordKind::kArea);
}

}  // namespace torv::testing

#endif  // TORV_TESTS_SUPPORT_HISTORY_DAYS_H_
