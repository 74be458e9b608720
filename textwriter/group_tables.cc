// The per-group tables of the bulletins.
#include "textwriter/group_tables.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/calendar.h"
#include "common/text_format.h"
#include "textwriter/report_totals.h"

namespace torv {

namespace {

constexpr char kBoxLine = '\xC4';
constexpr char kDoubleLine = '\xCD';
constexpr std::string_view kVertical = "\xB3";

// The two tables differ in their box, their heading and their lines.
struct TableLayout {
  std::string_view title;  // empty: no title line in the box
  std::string_view date_picture;
  std::string_view heading;
  int rule_indent;
  std::int16_t rule_length;
  bool per_day;
};

std::string_view PeriodTitle(ReportPeriod period) {
  switch (period) {
    case kPeriodTotal:
      return "Total Group Statistics for: ";
    case kPeriodMonthly:
      return "Monthly Group Statistics for: ";
    case kPeriodWeekly:
      return "Weekly Group Statistics for: ";
    case kPeriodYearly:
      return "Yearly Group Statistics for: ";
    default:
      return "";
  }
}

void WriteColumnHeading(ReportFile& file, const TableLayout& layout) {
  file.WriteLine(file.Colour(11) + std::string(layout.heading));
  file.WriteLine(
      file.Colour(3) +
      std::string(static_cast<std::size_t>(layout.rule_indent), ' ') +
      RepeatChar(kDoubleLine, layout.rule_length));
}

std::string GroupLine(const ReportFile& file, const TableLayout& layout,
                      char letter, const std::string& name,
                      const GroupSums& sums, std::int32_t day_count) {
  const std::string counts = PadLeft(LongToText(sums.messages), 8) +
                             std::string(5, ' ') +
                             PadLeft(LongToText(sums.dupes), 5);
  if (!layout.per_day) {
    // Here the blanks after the letter stand before the colour change.
    return file.Colour(3) + std::string(18, ' ') + letter + "   " +
           file.Colour(10) + PadRight(name, 21) + file.Colour(13) + counts;
  }
  return file.Colour(3) + std::string(9, ' ') + letter + file.Colour(10) +
         "   " + PadRight(name, 21) + file.Colour(13) + counts + "  " +
         PadLeft(PerDayText(sums.messages, day_count), 8) + " " +
         PadLeft(PerDayText(sums.dupes, day_count), 9);
}

void WriteTable(const ReportContext& context, const TableLayout& layout,
                std::int32_t day_count, ReportPeriod period, ReportFile& file) {
  const ProgramConfig& config = context.config;
  file.WriteLine(file.Colour(3) + "\xDA" + RepeatChar(kBoxLine, 77) + "\xBF");
  if (!layout.title.empty()) {
    file.WriteLine(std::string(kVertical) + file.Colour(15) +
                   Centre(std::string(layout.title) + config.bbs_name, 77) +
                   file.Colour(3) + std::string(kVertical));
  }
  file.WriteLine(
      std::string(kVertical) + file.Colour(15) +
      Centre(" on " + FormatDate(layout.date_picture, Today(context.clock)) +
                 " at " + FormatTimeNow("hh:mm te", context.clock),
             77) +
      file.Colour(3) + std::string(kVertical));
  file.WriteLine("\xC0" + RepeatChar(kBoxLine, 77) + "\xD9");
  file.WriteLine("");
  WriteColumnHeading(file, layout);
  file.set_line_count(7);

  for (std::size_t g = 0; g < context.group_totals.size(); ++g) {
    const GroupSums& sums =
        context.group_totals[g][static_cast<std::size_t>(period)];
    if (!config.group_flags[g] || sums.messages <= 0) continue;
    const char letter = g == 0 ? '?' : static_cast<char>(64 + g);
    const bool page_full = file.CountRow();
    file.WriteLine(GroupLine(file, layout, letter, context.group_names[g], sums,
                             day_count));
    if (page_full && config.page_pausing) {
      WritePageBreak(file, config);
      file.WriteLine("");
      WriteColumnHeading(file, layout);
      file.set_line_count(3);
    }
  }

  if (config.page_pausing && file.line_count() != 3) {
    WritePageBreak(file, config);
  } else {
    file.WriteLine("");
  }
  file.WriteLine("");
}

}  // namespace

void GroupTable(const ReportContext& context, std::int32_t day_count,
                ReportPeriod period, ReportFile& file) {
  const TableLayout layout{
      PeriodTitle(period),
      "www nnn dd yyyy",
      "       Group Description          Messages     Dupes  Msgs/Day "
      "Dupes/Day",
      7,
      65,
      true,
  };
  WriteTable(context, layout, day_count, period, file);
}

void DailyGroupTable(const ReportContext& context, ReportPeriod period,
                     std::int32_t day_count, ReportFile& file) {
  const TableLayout layout{
      period == kPeriodLastRun ? "Last Run Group Statistics for: "
                               : "Daily Group Statistics for: ",
      "www nnn dd, yyyy",
      "                Group Description          Messages     Dupes",
      16,
      45,
      false,
  };
  WriteTable(context, layout, day_count, period, file);
}

}  // namespace torv
