// The period roll-over: starting a new day, month, week or year in a
// TORV.DAT record when the calendar has moved on. Every program that
// updates the database rolls its records over with this code first.
#ifndef TORV_COMMON_DATABASE_ROLLOVER_H_
#define TORV_COMMON_DATABASE_ROLLOVER_H_

#include "common/database/calendar.h"
#include "common/database/torv_dat.h"

namespace torv {

// Each starts its period anew: StartDate := today, the six counters := 0.
// RollOverDaily first copies the Daily block over the Yesterday block.
void RollOverDaily(TorvRecord& record, DayNumber today);
void RollOverMonthly(TorvRecord& record, DayNumber today);
void RollOverWeekly(TorvRecord& record, DayNumber today);
void RollOverYearly(TorvRecord& record, DayNumber today);

enum class RecordKind { kHeader, kArea };

// The blocks a roll-over started anew in a record.
struct RolledBlocks {
  bool daily = false;
  bool monthly = false;
  bool weekly = false;
  bool yearly = false;
};

// The checks of one day, worked out once and applied to many records.
class RollOver {
 public:
  explicit RollOver(DayNumber today);

  // Runs the daily, yearly, monthly and weekly checks, in that order. The
  // header's monthly check compares the month number only. Gives the
  // blocks it started anew.
  RolledBlocks Apply(TorvRecord& record, RecordKind kind) const;

  DayNumber today() const { return today_; }

 private:
  DayNumber today_;
  CalendarDate date_;
  bool sunday_;
  // The days of this month and of this year: [first, end).
  DayNumber month_first_ = 0;
  DayNumber month_end_ = 0;
  DayNumber year_first_ = 0;
  DayNumber year_end_ = 0;
};

// RollOver(today).Apply(record, kind).
void CheckRollOver(TorvRecord& record, RecordKind kind, DayNumber today);

}  // namespace torv

#endif  // TORV_COMMON_DATABASE_ROLLOVER_H_
