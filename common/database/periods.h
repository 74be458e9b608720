// The report periods: the period blocks of every TORV.DAT record.
#ifndef TORV_COMMON_DATABASE_PERIODS_H_
#define TORV_COMMON_DATABASE_PERIODS_H_

#include <array>

namespace torv {

// The report periods. The code is also the index of the period's counter
// block in every TORV.DAT record.
enum ReportPeriod : int {
  kPeriodTotal = 1,
  kPeriodDaily = 2,
  kPeriodMonthly = 3,
  kPeriodWeekly = 4,
  kPeriodYesterday = 5,
  kPeriodYearly = 6,
  kPeriodLastRun = 7,
};

inline constexpr int kPeriodCount = 7;
// Every period, in the order of the blocks in a record.
inline constexpr std::array<ReportPeriod, kPeriodCount> kAllPeriods = {
    kPeriodTotal,     kPeriodDaily,  kPeriodMonthly, kPeriodWeekly,
    kPeriodYesterday, kPeriodYearly, kPeriodLastRun,
};

}  // namespace torv

#endif  // TORV_COMMON_DATABASE_PERIODS_H_
