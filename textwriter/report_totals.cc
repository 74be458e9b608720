// The running totals of a bulletin and the summary block that closes it.
#include "textwriter/report_totals.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "common/calendar.h"
#include "common/colours.h"
#include "common/counters.h"
#include "common/text_format.h"

namespace torv {

namespace {

constexpr std::string_view kDatePicture = "www nnn dd, yyyy";
constexpr int kNumberWidth = 13;
constexpr int kDecimals = 2;

enum class Justify { kRight, kLeft };

// One summary line: the number in its 13-character field (never cut), then
// the label.
void WriteNumberLine(ReportFile& file, const std::string& number,
                     std::string_view label,
                     Justify justify = Justify::kRight) {
  LineWriter(file)
      .Colour(kColourYellow)
      .Text(justify == Justify::kRight ? PadLeft(number, kNumberWidth)
                                       : PadRight(number, kNumberWidth))
      .Colour(kColourCyan)
      .Text(label)
      .End();
}

void WriteCount(ReportFile& file, std::int32_t count, std::string_view label,
                Justify justify = Justify::kRight) {
  WriteNumberLine(file, LongToText(count), label, justify);
}

void WriteAverage(ReportFile& file, std::int32_t sum, std::int32_t day_count,
                  std::string_view label) {
  WriteNumberLine(file, PerDayText(sum, day_count), label);
}

// A number of the block and its label.
struct Line {
  std::int32_t number;
  std::string_view label;
};

// The nine count lines of the full blocks, the same in both.
void WriteAllCounts(ReportFile& file, const ReportTotals& t) {
  const Line kLines[] = {
      {t.areas_with_mail, " total areas with mail."},
      {t.passthru_areas_with_mail, " passthru areas with mail."},
      {t.non_passthru_areas_with_mail, " non-passthru areas with mail."},
      {t.messages_total, " total messages processed."},
      {t.passthru_messages, " messages processed in passthru areas."},
      {t.non_passthru_messages, " messages processed in non-passthru areas."},
      {t.dupes_total, " dupes received total."},
      {t.passthru_dupes, " dupes received in passthru areas."},
      {t.non_passthru_dupes, " dupes received in non-passthru areas."},
  };
  for (const Line& line : kLines) {
    WriteCount(file, line.number, line.label);
  }
}

}  // namespace

void ReportTotals::CountRow(bool passthru_class, std::int32_t messages,
                            std::int32_t dupes) {
  areas_with_mail = WrapIncrement(areas_with_mail);
  messages_total = WrapAdd(messages_total, messages);
  dupes_total = WrapAdd(dupes_total, dupes);
  if (passthru_class) {
    passthru_areas_with_mail = WrapIncrement(passthru_areas_with_mail);
    passthru_messages = WrapAdd(passthru_messages, messages);
    passthru_dupes = WrapAdd(passthru_dupes, dupes);
  } else {
    non_passthru_areas_with_mail = WrapIncrement(non_passthru_areas_with_mail);
    non_passthru_messages = WrapAdd(non_passthru_messages, messages);
    non_passthru_dupes = WrapAdd(non_passthru_dupes, dupes);
  }
}

std::uint16_t PeriodDayCount(DayNumber start_date, DayNumber today) {
  const DateTimeSpan span = DateTimeDistance({start_date, 0}, {today, 0});
  return static_cast<std::uint16_t>(span.days + 1u);
}

double PerDay(std::int32_t sum, std::int32_t day_count) {
  const double days = day_count == 0 ? 65536.0 : day_count;
  return static_cast<double>(sum) / days;
}

std::string PerDayText(std::int32_t sum, std::int32_t day_count) {
  return RealToText(PerDay(sum, day_count), 0, kDecimals);
}

void WriteTotalsFor(ReportFile& file, const ReportTotals& totals,
                    DayNumber start_date, bool no_passthru) {
  LineWriter(file)
      .Colour(kColourLightRed)
      .Text("   Totals for ")
      .Colour(kColourWhite)
      .Text(FormatDate(kDatePicture, start_date))
      .End();
  file.WriteLine("");
  const ReportTotals& t = totals;
  if (no_passthru) {
    WriteCount(file, t.non_passthru_areas_with_mail, " total areas with mail.");
    WriteCount(file, t.non_passthru_messages, " total messages processed.");
    WriteCount(file, t.non_passthru_dupes, " dupes received total.");
    return;
  }
  WriteAllCounts(file, t);
}

void WriteTotalsSince(ReportFile& file, const ReportTotals& totals,
                      DayNumber start_date, std::int32_t day_count,
                      bool no_passthru) {
  // No colour change before the date: it shows in the heading's colour.
  LineWriter(file)
      .Colour(kColourLightRed)
      .Text("   Totals since ")
      .Text(FormatDate(kDatePicture, start_date))
      .End();
  file.WriteLine("");
  const ReportTotals& t = totals;
  if (no_passthru) {
    // The first number of the short block stands left in its field.
    WriteCount(file, t.non_passthru_areas_with_mail, " total areas with mail.",
               Justify::kLeft);
    WriteCount(file, t.non_passthru_messages, " total messages processed.");
    WriteCount(file, t.non_passthru_dupes, " dupes received total.");
    WriteAverage(file, t.non_passthru_messages, day_count,
                 " total average messages processed per day.");
    WriteAverage(file, t.non_passthru_dupes, day_count,
                 " total average dupes processed per day.");
    return;
  }
  WriteAllCounts(file, t);
  const Line kAverages[] = {
      {t.messages_total, " total average messages processed per day."},
      {t.passthru_messages,
       " average messages processed per day in passthru areas."},
      {t.non_passthru_messages,
       " average messages processed per day in non-passthru areas."},
      {t.dupes_total, " total average dupes processed per day."},
      {t.passthru_dupes, " average dupes processed per day in passthru areas."},
      {t.non_passthru_dupes,
       " average dupes processed per day in non-passthru areas."},
  };
  for (const Line& line : kAverages) {
    WriteAverage(file, line.number, day_count, line.label);
  }
}

}  // namespace torv
