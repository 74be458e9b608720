// The period roll-over.
#include "common/database/rollover.h"

namespace torv {
namespace {

void StartPeriod(TorvRecord& record, ReportPeriod period, DayNumber today) {
  PeriodCounters fresh;
  fresh.start_date = today;
  record.SetPeriod(period, fresh);
}

}  // namespace

void RollOverDaily(TorvRecord& record, DayNumber today) {
  record.SetPeriod(kPeriodYesterday, record.Period(kPeriodDaily));
  StartPeriod(record, kPeriodDaily, today);
}

void RollOverMonthly(TorvRecord& record, DayNumber today) {
  StartPeriod(record, kPeriodMonthly, today);
}

void RollOverWeekly(TorvRecord& record, DayNumber today) {
  StartPeriod(record, kPeriodWeekly, today);
}

void RollOverYearly(TorvRecord& record, DayNumber today) {
  StartPeriod(record, kPeriodYearly, today);
}

RollOver::RollOver(DayNumber today)
    : today_(today),
      date_(DayNumberToDate(today)),
      sunday_(DayOfWeek(today) == 0) {
  month_first_ = today - (date_.day - 1);
  month_end_ = month_first_ + DaysInMonth(date_.month, date_.year);
  year_first_ = DateToDayNumber(1, 1, date_.year);
  year_end_ = year_first_ + (IsLeapYear(date_.year) ? 366 : 365);
}

RolledBlocks RollOver::Apply(TorvRecord& record, RecordKind kind) const {
  RolledBlocks rolled;
  // Any difference of the day counts, in either direction, starts a new
  // day; the distance is a 16-bit day count, as it always was.
  const DateTimeSpan since_daily =
      DateTimeDistance({today_, 0}, {record.StartDate(kPeriodDaily), 0});
  if (since_daily.days != 0) {
    RollOverDaily(record, today_);
    rolled.daily = true;
  }

  // A block that began in this year (or month) needs no conversion of
  // its date, which is most of them.
  const DayNumber year_start = record.StartDate(kPeriodYearly);
  if ((year_start < year_first_ || year_start >= year_end_) &&
      DayNumberToDate(year_start).year != date_.year) {
    RollOverYearly(record, today_);
    rolled.yearly = true;
  }

  const DayNumber month_start_day = record.StartDate(kPeriodMonthly);
  bool new_month = false;
  if (month_start_day < month_first_ || month_start_day >= month_end_) {
    const CalendarDate month_start = DayNumberToDate(month_start_day);
    new_month = month_start.month != date_.month;
    // The header's month test ignores the year: a header last rolled in
    // March keeps its Monthly block in March of the next year. Kept, as
    // the database has always been kept that way.
    if (kind == RecordKind::kArea && month_start.year != date_.year) {
      new_month = true;
    }
  }
  if (new_month) {
    RollOverMonthly(record, today_);
    rolled.monthly = true;
  }

  if (sunday_ && record.StartDate(kPeriodWeekly) != today_) {
    RollOverWeekly(record, today_);
    rolled.weekly = true;
  }
  return rolled;
}

void CheckRollOver(TorvRecord& record, RecordKind kind, DayNumber today) {
  RollOver(today).Apply(record, kind);
}

}  // namespace torv
