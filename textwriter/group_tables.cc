// The per-group tables of the bulletins.
#include "textwriter/group_tables.h"

#include <cstddef>
#include <string>

#include "common/host/colours.h"
#include "textwriter/period_texts.h"
#include "textwriter/report_layout.h"
#include "textwriter/text_format.h"

namespace torv {
namespace {

// The two tables differ in their box, their heading and their lines.
struct TableLayout {
  std::string_view title;  // empty: no title line in the box
  // Passed to MomentText for the date line of the box.
  std::string_view date_picture;
  ColumnHeading heading;
  // The text is followed by the number of its leading blanks and the length of the rest, so all
  // three have to change together.
  bool per_day;
};

void WriteGroupLine(ReportFile& file, const TableLayout& layout,
                    const GroupRow& group) {
  LineWriter line(file);
  line.Colour(kColourCyan);
  if (layout.per_day) {
    line.Repeat(' ', 9).Char(group.letter).Colour(kColourLightGreen);
    line.Text("   ");
  } else {
    // Here the blanks after the letter stand before the colour change.
    line.Repeat(' ', 18).Char(group.letter).Text("   ");
    line.Colour(kColourLightGreen);
  }
  // The name starts after 13 columns with per-day figures (9 + 1 + 3) and after 22 without (18 + 1
  // + 3). Dupes therefore end at column 52 or 61, under their heading.
  line.PadRight(group.name, 21).Colour(kColourLightMagenta);
  line.LongPadLeft(group.messages, 8).Repeat(' ', 5);
  line.LongPadLeft(group.dupes, 5);
  if (layout.per_day) {
    line.Text("  ").Rounded(group.messages_per_day.rounded, 8, 2);
    line.Char(' ').Rounded(group.dupes_per_day.rounded, 9, 2);
  }
  line.End();
}

void WriteTable(ReportFile& file, const TableLayout& layout,
                std::span<const GroupRow> groups, std::string_view bbs_name,
                Clock& clock) {
  WriteBoxTop(file, true);
  if (!layout.title.empty()) {
    WriteBoxLine(file, std::string(layout.title) + std::string(bbs_name));
  }
  WriteBoxLine(file, MomentText(clock, layout.date_picture));
  WriteBoxBottom(file, false);
  file.WriteLine("");
  WriteColumnHeading(file, layout.heading);
  // Replaces the count left by the box and heading, so that the paging of the rows starts from a
  // known height even when the area listing ended mid-page.
  file.set_line_count(kGroupTableHeadingLines);

  for (const GroupRow& group : groups) {
    WriteGroupLine(file, layout, group);
    EndTableRow(file, [&] { WriteColumnHeading(file, layout.heading); });
  }

  // At kLinesAfterPageBreak the page has only just begun, so a blank line stands in for a further
  // break. A table without groups still has the heading's count here.
  if (file.paging().pausing && file.line_count() != kLinesAfterPageBreak) {
    WritePageBreak(file);
  } else {
    file.WriteLine("");
  }
  file.WriteLine("");
}

}  // namespace

// The heading's 7 blanks and 65 characters end at column 72, as do the rows: 52 up to the dupes,
// then 2 + 8 + 1 + 9 for the averages.
void GroupTable(ReportFile& file, std::span<const GroupRow> groups,
                ReportPeriod period, std::string_view bbs_name, Clock& clock) {
  const TableLayout layout{
      TextsOf(period).group_table,
      "www nnn dd yyyy",
      {"       Group Description          Messages     Dupes  Msgs/Day "
       "Dupes/Day",
       7, 65},
      true,
  };
  WriteTable(file, layout, groups, bbs_name, clock);
}

// Without averages the table is narrower and set further right: 16 blanks and 45 characters end at
// column 61, where the dupes end. Its date picture also has a comma that the one in GroupTable
// lacks.
void DailyGroupTable(ReportFile& file, std::span<const GroupRow> groups,
                     ReportPeriod period, std::string_view bbs_name,
                     Clock& clock) {
  const TableLayout layout{
      TextsOf(period).group_table,
      "www nnn dd, yyyy",
      {"                Group Description          Messages     Dupes", 16, 45},
      false,
  };
  WriteTable(file, layout, groups, bbs_name, clock);
}

}  // namespace torv
