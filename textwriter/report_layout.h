// The layout every bulletin shares: the 79-column boxes and their line
// characters, the heights of the headings on a page, and the table rows
// that break pages.
#ifndef TORV_TEXTWRITER_REPORT_LAYOUT_H_
#define TORV_TEXTWRITER_REPORT_LAYOUT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "common/host/platform.h"
#include "textwriter/report_file.h"

namespace torv {

// The inner width of a box; with its two edges it fills 79 columns.
inline constexpr int kBoxWidth = 77;
inline constexpr char kBoxHorizontal = '\xC4';  // ─
inline constexpr char kDoubleRule = '\xCD';     // ═

// LineCount after a page break and the repeated column heading.
inline constexpr int kLinesAfterPageBreak = 3;
// LineCount after the heading of a group table.
inline constexpr int kGroupTableHeadingLines = 7;

// The heights of an area listing's headings: the Daily, Yesterday and Last
// run bulletins have a short title block, the other four a long one with
// the date-range box.
struct ListingHeights {
  int title_block;      // LineCount after the title block
  int section_heading;  // LineCount set for the passthru section's heading
  int section_space;    // lines the passthru heading needs on the page
};
inline constexpr ListingHeights kShortListingHeights = {9, 7, 7};
inline constexpr ListingHeights kLongListingHeights = {12, 10, 12};

// The top edge, with colour 3 in front when `coloured`.
void WriteBoxTop(ReportFile& file, bool coloured);
// A line of the box: the text centred in colour 15 between the edges.
void WriteBoxLine(ReportFile& file, std::string_view text);
// The bottom edge, with colour 3 in front of the last corner when
// `coloured_corner`.
void WriteBoxBottom(ReportFile& file, bool coloured_corner);

// A table's column heading: the heading in colour 11, then the double
// rule in colour 3 under its columns.
struct ColumnHeading {
  std::string_view text;
  std::size_t rule_indent;
  std::size_t rule_length;
};
void WriteColumnHeading(ReportFile& file, const ColumnHeading& heading);

// " on <today> at <now>", the date in `date_picture`, the time "hh:mm te".
std::string MomentText(Clock& clock, std::string_view date_picture);

// Counts the row just written and, when it filled the page and pausing is
// on, breaks the page: the prompt, an empty line, the column heading again
// (written by `heading`), LineCount 3.
template <typename Heading>
void EndTableRow(ReportFile& file, Heading&& heading) {
  if (file.CountRow() && file.paging().pausing) {
    WritePageBreak(file);
    file.WriteLine("");
    heading();
    file.set_line_count(kLinesAfterPageBreak);
  }
}

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_LAYOUT_H_
