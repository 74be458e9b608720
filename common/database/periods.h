// The report periods and the output flavours of the bulletins.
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

// The flavours of a report: the three code page 437 bulletins, the ANSI
// bulletin in UTF-8, a web page and a JSON document.
enum OutputFlavour : int {
  kFlavourAnsi = 1,
  kFlavourAvatar = 2,
  kFlavourAscii = 3,
  kFlavourUtf8Ansi = 4,
  kFlavourHtml = 5,
  kFlavourJson = 6,
};

inline constexpr int kFlavourCount = 6;
// The flavours 1 to 3, the bulletins in code page 437, each with its own
// colour codes.
inline constexpr int kCodePageFlavourCount = 3;

}  // namespace torv

#endif  // TORV_COMMON_DATABASE_PERIODS_H_
