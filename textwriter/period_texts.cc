// The words and titles of the report periods.
#include "textwriter/period_texts.h"

#include <cstddef>

namespace torv {
namespace {

// Holds the fixed words and titles of the periods, one table row for each, and hands a row out by
// its period code. The row is found by position alone and its own period field is not compared, so
// the table must stay in code order. The titles end in a space because the BBS name follows them
// directly.
constexpr std::string_view kLongFirst =
    "Non-Passthru Echomail Statistics for: ";
// Drops "Non-Passthru", since with ONE_REPORT this section holds the passthru areas as well.
constexpr std::string_view kLongFirstOneReport = "Echomail Statistics for: ";
constexpr std::string_view kLongPassthru = "Passthru Echomail Statistics for: ";
// Daily and Yesterday share these titles and differ only in their key, word and JSON name.
constexpr std::string_view kDailyFirst =
    "Daily Non-Passthru Echomail Statistics for: ";
constexpr std::string_view kDailyFirstOneReport =
    "Daily Echomail Statistics for: ";
constexpr std::string_view kDailyPassthru =
    "Daily Passthru Echomail Statistics for: ";
constexpr std::string_view kDailyGroups = "Daily Group Statistics for: ";

// In the order of the period codes, from 1.
constexpr PeriodTexts kPeriodTexts[kPeriodCount] = {
    {kPeriodTotal, "TOTAL", "Total", "total", true, kLongFirst,
     kLongFirstOneReport, kLongPassthru, "Total Group Statistics for: "},
    {kPeriodDaily, "TODAY", "Daily", "daily", false, kDailyFirst,
     kDailyFirstOneReport, kDailyPassthru, kDailyGroups},
    {kPeriodMonthly, "MONTHLY", "Monthly", "monthly", true, kLongFirst,
     kLongFirstOneReport, kLongPassthru, "Monthly Group Statistics for: "},
    {kPeriodWeekly, "WEEKLY", "Weekly", "weekly", true, kLongFirst,
     kLongFirstOneReport, kLongPassthru, "Weekly Group Statistics for: "},
    {kPeriodYesterday, "YESTERDAY", "Yesterday's Daily", "yesterday", false,
     kDailyFirst, kDailyFirstOneReport, kDailyPassthru, kDailyGroups},
    {kPeriodYearly, "YEARLY", "Yearly", "yearly", true, kLongFirst,
     kLongFirstOneReport, kLongPassthru, "Yearly Group Statistics for: "},
    {kPeriodLastRun, "LAST_RUN", "Last Run", "last_run", false,
     "Last Run Non-Passthru Echomail Statistics for: ",
     "Last Run Statistics for: ", "Last Run Passthru Echomail Statistics for: ",
     "Last Run Group Statistics for: "},
};

}  // namespace

const PeriodTexts& TextsOf(ReportPeriod period) {
  // Code 1 gives row 0 and code 7 gives row 6; there is no range check, so other codes must not
  // get here. The table lasts as long as the program, which lets PeriodNumbers keep a pointer to
  // its row.
  return kPeriodTexts[static_cast<std::size_t>(period - 1)];
}

}  // namespace torv
