// The running totals of a bulletin and the summary block that closes it.
#include "textwriter/report_totals.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "common/database/calendar.h"
#include "common/host/colours.h"
#include "common/text/counters.h"
#include "textwriter/text_format.h"

namespace torv {

namespace {

// Adds up the area rows of a bulletin and turns the sums into the lines of its closing block.
// CountRow takes the rows one at a time, and only when all are counted are the lines worth asking
// for. WriteTotalsFor and WriteTotalsSince write a heading, get the lines from TotalsLines and
// print each with the text TotalsNumberText gives its number. The sums live in the ReportTotals
// handed in, and nothing is kept between calls.
constexpr std::string_view kDatePicture = "www nnn dd, yyyy";
constexpr int kNumberWidth = 13;
constexpr int kDecimals = 2;

// One summary line: the number in its 13-character field (never cut), then
// the label.
void WriteNumberLine(ReportFile& file, const TotalsLine& line) {
  // A number of two characters gets eleven blanks before it, or after it when left is set, so the
  // labels start in the same column either way.
  LineWriter(file)
      .Colour(kColourYellow)
      .Text(line.left ? PadRight(TotalsNumberText(line), kNumberWidth)
                      : PadLeft(TotalsNumberText(line), kNumberWidth))
      .Colour(kColourCyan)
      .Text(line.label)
      .End();
}

// A number of the block, its label and its key, and for an area count the
// count without its wrap.
struct Line {
  std::int32_t number;
  std::string_view label;
  std::string_view key;
  // Left out for messages and dupes, it takes the value of number. Members are set in the order
  // they are declared, so number has to stay above it.
  std::int64_t true_count = number;
};

// The nine count lines of the full blocks, the same in both.
void AddAllCounts(const ReportTotals& t, std::vector<TotalsLine>* lines) {
  const Line kLines[] = {
      {t.areas_with_mail, " total areas with mail.", "areas_with_mail",
       t.true_areas_with_mail},
      {t.passthru_areas_with_mail, " passthru areas with mail.",
       "passthru_areas_with_mail", t.true_passthru_areas_with_mail},
      {t.non_passthru_areas_with_mail, " non-passthru areas with mail.",
       "non_passthru_areas_with_mail", t.true_non_passthru_areas_with_mail},
      {t.messages_total, " total messages processed.", "messages"},
      {t.passthru_messages, " messages processed in passthru areas.",
       "passthru_messages"},
      {t.non_passthru_messages, " messages processed in non-passthru areas.",
       "non_passthru_messages"},
      {t.dupes_total, " dupes received total.", "dupes"},
      {t.passthru_dupes, " dupes received in passthru areas.",
       "passthru_dupes"},
      {t.non_passthru_dupes, " dupes received in non-passthru areas.",
       "non_passthru_dupes"},
  };
  for (const Line& line : kLines) {
    // Filled by position, in the order of TotalsLine's members: the first false is average, the
    // empty braces are per_day and the last false is left.
    lines->push_back(
        {line.key, line.label, false, line.number, line.true_count, {}, false});
  }
}

}  // namespace

// Each row goes into the overall figures and into exactly one of the two classes. The wrapping
// helpers stand in for plain signed addition, whose overflow C++ leaves undefined. The row after
// the 32767th turns the 16-bit area count into -32768, while the true count goes on to 32768.
void ReportTotals::CountRow(bool passthru_class, std::int32_t messages,
                            std::int32_t dupes) {
  areas_with_mail = WrapIncrement(areas_with_mail);
  ++true_areas_with_mail;
  messages_total = WrapAdd(messages_total, messages);
  dupes_total = WrapAdd(dupes_total, dupes);
  if (passthru_class) {
    passthru_areas_with_mail = WrapIncrement(passthru_areas_with_mail);
    ++true_passthru_areas_with_mail;
    passthru_messages = WrapAdd(passthru_messages, messages);
    passthru_dupes = WrapAdd(passthru_dupes, dupes);
  } else {
    non_passthru_areas_with_mail = WrapIncrement(non_passthru_areas_with_mail);
    ++true_non_passthru_areas_with_mail;
    non_passthru_messages = WrapAdd(non_passthru_messages, messages);
    non_passthru_dupes = WrapAdd(non_passthru_dupes, dupes);
  }
}

// Both times of day are 0, so only the dates count. A period that starts today gives 0 + 1 = 1
// day, and one that started six days ago gives 7.
std::uint16_t PeriodDayCount(DayNumber start_date, DayNumber today) {
  const DateTimeSpan span = DateTimeDistance({start_date, 0}, {today, 0});
  return static_cast<std::uint16_t>(span.days + 1u);
}

// A sum of 10 over 4 days gives 2.5. Without the case for 0 the floating-point division would give
// an infinity or a NaN.
double PerDay(std::int32_t sum, std::int32_t day_count) {
  const double days = day_count == 0 ? 65536.0 : day_count;
  return static_cast<double>(sum) / days;
}

// Both forms are kept: 10 over 3 days holds 3.333... in exact and 3.33 in rounded.
PerDayValue PerDayOf(std::int32_t sum, std::int32_t day_count) {
  const double exact = PerDay(sum, day_count);
  // A 32-bit sum over at least one day is always one RoundReal serves.
  return PerDayValue{exact,
                     RoundReal(exact, kDecimals).value_or(RoundedReal{})};
}

// Has to change together with TotalsLines: the short form is 3 counts and, for long periods, 2
// averages; the full form is 9 counts and 6 averages.
std::size_t TotalsLineCount(bool long_period, bool no_passthru) {
  if (no_passthru) {
    return long_period ? 5 : 3;
  }
  return long_period ? 15 : 9;
}

std::string TotalsNumberText(const TotalsLine& line) {
  if (!line.average) {
    return LongToText(line.count);
  }
  // Width 0 asks for no padding, which WriteNumberLine adds itself. The string is built from the
  // range up to the end PutPerDay returns, so text needs no closing zero.
  char text[32];
  return std::string(text, PutPerDay(text, line.per_day, 0));
}

// The counts come first and the averages after them. The day count is read only for the averages,
// so a short period may pass any value.
std::vector<TotalsLine> TotalsLines(const ReportTotals& totals,
                                    bool long_period, std::int32_t day_count,
                                    bool no_passthru) {
  const ReportTotals& t = totals;
  std::vector<TotalsLine> lines;
  auto count = [&](std::int32_t n, std::int64_t true_count,
                   std::string_view label, std::string_view key,
                   bool left = false) {
    lines.push_back({key, label, false, n, true_count, {}, left});
  };
  auto average = [&](std::int32_t sum, std::string_view label,
                     std::string_view key) {
    // An average leaves both counts at 0; its number is in per_day alone.
    lines.push_back({key, label, true, 0, 0, PerDayOf(sum, day_count), false});
  };
  // These lines bear the labels and keys of the overall figures, but their numbers are those of
  // the non-passthru areas.
  if (no_passthru) {
    // The first number of the short block of the long periods stands left
    // in its field.
    count(t.non_passthru_areas_with_mail, t.true_non_passthru_areas_with_mail,
          " total areas with mail.", "areas_with_mail", long_period);
    // The sum is given twice because the message and dupe sums have no count without the wrap;
    // only the area counts do.
    count(t.non_passthru_messages, t.non_passthru_messages,
          " total messages processed.", "messages");
    count(t.non_passthru_dupes, t.non_passthru_dupes, " dupes received total.",
          "dupes");
    if (long_period) {
      average(t.non_passthru_messages,
              " total average messages processed per day.", "messages_per_day");
      average(t.non_passthru_dupes, " total average dupes processed per day.",
              "dupes_per_day");
    }
    return lines;
  }
  AddAllCounts(t, &lines);
  if (long_period) {
    const Line kAverages[] = {
        {t.messages_total, " total average messages processed per day.",
         "messages_per_day"},
        {t.passthru_messages,
         " average messages processed per day in passthru areas.",
         "passthru_messages_per_day"},
        {t.non_passthru_messages,
         " average messages processed per day in non-passthru areas.",
         "non_passthru_messages_per_day"},
        {t.dupes_total, " total average dupes processed per day.",
         "dupes_per_day"},
        {t.passthru_dupes,
         " average dupes processed per day in passthru areas.",
         "passthru_dupes_per_day"},
        {t.non_passthru_dupes,
         " average dupes processed per day in non-passthru areas.",
         "non_passthru_dupes_per_day"},
    };
    // Only the sum, label and key of each Line are used here; the division by the days happens in
    // average.
    for (const Line& line : kAverages) {
      average(line.number, line.label, line.key);
    }
  }
  return lines;
}

std::string_view TotalsHeading(bool long_period) {
  return long_period ? "Totals since " : "Totals for ";
}

// Passes 0 as the day count, which is never divided by, since no averages are made for a short
// period.
void WriteTotalsFor(ReportFile& file, const ReportTotals& totals,
                    DayNumber start_date, bool no_passthru) {
  LineWriter(file)
      .Colour(kColourLightRed)
      .Text("   ")
      .Text(TotalsHeading(false))
      .Colour(kColourWhite)
      .Text(FormatDate(kDatePicture, start_date))
      .End();
  file.WriteLine("");
  for (const TotalsLine& line : TotalsLines(totals, false, 0, no_passthru)) {
    WriteNumberLine(file, line);
  }
}

void WriteTotalsSince(ReportFile& file, const ReportTotals& totals,
                      DayNumber start_date, std::int32_t day_count,
                      bool no_passthru) {
  // No colour change before the date: it shows in the heading's colour.
  LineWriter(file)
      .Colour(kColourLightRed)
      .Text("   ")
      .Text(TotalsHeading(true))
      .Text(FormatDate(kDatePicture, start_date))
      .End();
  file.WriteLine("");
  for (const TotalsLine& line :
       TotalsLines(totals, true, day_count, no_passthru)) {
    WriteNumberLine(file, line);
  }
}

}  // namespace torv
