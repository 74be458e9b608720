// The running totals of the bulletin being written, the number of days its
// period covers, and the block of summary lines that closes it.
#ifndef TORV_TEXTWRITER_REPORT_TOTALS_H_
#define TORV_TEXTWRITER_REPORT_TOTALS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/calendar.h"
#include "textwriter/report_file.h"
#include "textwriter/text_format.h"

namespace torv {

// What the area listing of one bulletin counted. The area counts are
// 16-bit and the sums 32-bit, both wrapping.
struct ReportTotals {
  std::int16_t areas_with_mail = 0;
  std::int16_t passthru_areas_with_mail = 0;
  std::int16_t non_passthru_areas_with_mail = 0;
  std::int32_t messages_total = 0;
  std::int32_t passthru_messages = 0;
  std::int32_t non_passthru_messages = 0;
  std::int32_t dupes_total = 0;
  std::int32_t passthru_dupes = 0;
  std::int32_t non_passthru_dupes = 0;
  // The three area counts without the 16-bit wrap, for the pages and the
  // documents.
  std::int64_t true_areas_with_mail = 0;
  std::int64_t true_passthru_areas_with_mail = 0;
  std::int64_t true_non_passthru_areas_with_mail = 0;

  // Counts one area row of the passthru class or of the other class.
  void CountRow(bool passthru_class, std::int32_t messages, std::int32_t dupes);
};

// The days from the period's start to today, both counted. The count is
// 16 bits wide and wraps: a distance with 65535 in its low 16 bits gives 0.
std::uint16_t PeriodDayCount(DayNumber start_date, DayNumber today);

// A sum averaged over the day count. A day count of 0 can only come from
// the 16-bit wrap, where it stands for 65536 days, so it divides by 65536.
double PerDay(std::int32_t sum, std::int32_t day_count);

// A per-day value as the reports hold it: unrounded, and rounded to the
// two decimals they print.
struct PerDayValue {
  double exact = 0;
  RoundedReal rounded;
};
PerDayValue PerDayOf(std::int32_t sum, std::int32_t day_count);

// The per-day value as the reports print it: two decimals, right-justified
// in width.
inline char* PutPerDay(char* at, const PerDayValue& value, int width) {
  return PutRounded(at, value.rounded, 2, width);
}

// A line of the block that closes a bulletin: its number, its label (which
// starts with a blank), its key in the JSON documents, and whether the
// number stands at the left of its field in the bulletins.
struct TotalsLine {
  std::string_view key;
  std::string_view label;
  bool average = false;         // a per-day value: per_day; else count
  std::int32_t count = 0;       // as the bulletins print it
  std::int64_t true_count = 0;  // the pages' and documents' count
  PerDayValue per_day;
  bool left = false;
};

// How many lines TotalsLines gives.
std::size_t TotalsLineCount(bool long_period, bool no_passthru);

// The number of the line as the bulletins print it: the count, or the
// average with two decimals.
std::string TotalsNumberText(const TotalsLine& line);

// The lines of the block: for the short periods the counts, for the long
// ones the counts and the per-day averages; with no_passthru only those of
// the non-passthru areas, in the short form.
std::vector<TotalsLine> TotalsLines(const ReportTotals& totals,
                                    bool long_period, std::int32_t day_count,
                                    bool no_passthru);

// The words that head the block, before its date: "Totals for " for the
// short periods, "Totals since " for the long ones.
std::string_view TotalsHeading(bool long_period);

// The block that closes a Daily, Yesterday or Last-run bulletin: headed by
// the period's start date, no averages. With no_passthru the short form of
// three lines.
void WriteTotalsFor(ReportFile& file, const ReportTotals& totals,
                    DayNumber start_date, bool no_passthru);

// The block that closes a Total, Monthly, Weekly or Yearly bulletin, with
// the per-day averages. With no_passthru the short form of five lines.
void WriteTotalsSince(ReportFile& file, const ReportTotals& totals,
                      DayNumber start_date, std::int32_t day_count,
                      bool no_passthru);

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_TOTALS_H_
