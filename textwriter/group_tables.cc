// The per-group tables of the bulletins.
#include "textwriter/group_tables.h"

#include <cstddef>
#include <string>

#include "common/host/colours.h"
#include "textwriter/report_layout.h"
#include "textwriter/report_totals.h"
#include "textwriter/text_format.h"

namespace torv {
namespace {

// The two tables differ in their box, their heading and their lines.
struct TableLayout {
  std::string_view title;  // empty: no title line in the box
  std::string_view date_picture;
  ColumnHeading heading;
  bool per_day;
};

void WriteGroupLine(ReportFile& file, const TableLayout& layout, char letter,
                    const std::string& name, const GroupSums& sums,
                    std::int32_t day_count) {
  LineWriter line(file);
  line.Colour(kColourCyan);
  if (layout.per_day) {
    line.Repeat(' ', 9).Char(letter).Colour(kColourLightGreen).Text("   ");
  } else {
    // Here the blanks after the letter stand before the colour change.
    line.Repeat(' ', 18).Char(letter).Text("   ").Colour(kColourLightGreen);
  }
  line.PadRight(name, 21).Colour(kColourLightMagenta);
  line.LongPadLeft(sums.messages, 8).Repeat(' ', 5).LongPadLeft(sums.dupes, 5);
  if (layout.per_day) {
    line.Text("  ").Real(PerDay(sums.messages, day_count), 8, 2);
    line.Char(' ').Real(PerDay(sums.dupes, day_count), 9, 2);
  }
  line.End();
}

void WriteTable(ReportFile& file, const TableLayout& layout,
                const GroupTableInput& groups, ReportPeriod period,
                std::int32_t day_count, Clock& clock) {
  WriteBoxTop(file, true);
  if (!layout.title.empty()) {
    WriteBoxLine(file,
                 std::string(layout.title) + std::string(groups.bbs_name));
  }
  WriteBoxLine(file, MomentText(clock, layout.date_picture));
  WriteBoxBottom(file, false);
  file.WriteLine("");
  WriteColumnHeading(file, layout.heading);
  file.set_line_count(kGroupTableHeadingLines);

  ForEachListedGroup(
      groups, period,
      [&](char letter, const std::string& name, const GroupSums& sums) {
        WriteGroupLine(file, layout, letter, name, sums, day_count);
        EndTableRow(file, [&] { WriteColumnHeading(file, layout.heading); });
      });

  if (file.paging().pausing && file.line_count() != kLinesAfterPageBreak) {
    WritePageBreak(file);
  } else {
    file.WriteLine("");
  }
  file.WriteLine("");
}

}  // namespace

std::string_view GroupTableTitle(ReportPeriod period) {
  switch (period) {
    case kPeriodTotal:
      return "Total Group Statistics for: ";
    case kPeriodMonthly:
      return "Monthly Group Statistics for: ";
    case kPeriodWeekly:
      return "Weekly Group Statistics for: ";
    case kPeriodYearly:
      return "Yearly Group Statistics for: ";
    case kPeriodLastRun:
      return "Last Run Group Statistics for: ";
    default:
      return "Daily Group Statistics for: ";
  }
}

void GroupTable(ReportFile& file, const GroupTableInput& groups,
                ReportPeriod period, std::int32_t day_count, Clock& clock) {
  const TableLayout layout{
      GroupTableTitle(period),
      "www nnn dd yyyy",
      {"       Group Description          Messages     Dupes  Msgs/Day "
       "Dupes/Day",
       7, 65},
      true,
  };
  WriteTable(file, layout, groups, period, day_count, clock);
}

void DailyGroupTable(ReportFile& file, const GroupTableInput& groups,
                     ReportPeriod period, Clock& clock) {
  const TableLayout layout{
      GroupTableTitle(period),
      "www nnn dd, yyyy",
      {"                Group Description          Messages     Dupes", 16, 45},
      false,
  };
  WriteTable(file, layout, groups, period, 0, clock);
}

}  // namespace torv
