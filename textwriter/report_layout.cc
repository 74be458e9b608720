// The boxes of the bulletins.
#include "textwriter/report_layout.h"

#include "common/database/calendar.h"
#include "common/host/colours.h"
#include "textwriter/text_format.h"

namespace torv {
namespace {

// Draws the boxes and column headings of the bulletins, and words the moment they were made. Each
// line is built by a LineWriter and counts as written only at End. Colours carry over from line to
// line: a box line draws its left edge in the colour already set and leaves cyan behind for the
// next line.
constexpr std::string_view kVertical = "\xB3";     // │
constexpr std::string_view kTopLeft = "\xDA";      // ┌
constexpr std::string_view kTopRight = "\xBF";     // ┐
constexpr std::string_view kBottomLeft = "\xC0";   // └
constexpr std::string_view kBottomRight = "\xD9";  // ┘
constexpr std::string_view kTimePicture = "hh:mm te";

}  // namespace

void WriteBoxTop(ReportFile& file, bool coloured) {
  LineWriter line(file);
  if (coloured) {
    line.Colour(kColourCyan);
  }
  line.Text(kTopLeft).Repeat(kBoxHorizontal, kBoxWidth).Text(kTopRight).End();
}

void WriteBoxLine(ReportFile& file, std::string_view text) {
  LineWriter(file)
      .Text(kVertical)
      .Colour(kColourWhite)
      .Text(Centre(text, kBoxWidth))
      .Colour(kColourCyan)
      .Text(kVertical)
      .End();
}

// The left corner and the rule take the colour left by the line above.
void WriteBoxBottom(ReportFile& file, bool coloured_corner) {
  LineWriter line(file);
  line.Text(kBottomLeft).Repeat(kBoxHorizontal, kBoxWidth);
  if (coloured_corner) {
    line.Colour(kColourCyan);
  }
  line.Text(kBottomRight).End();
}

// Each LineWriter is a temporary that is gone at its semicolon, so the two never hold the file's
// buffer together.
void WriteColumnHeading(ReportFile& file, const ColumnHeading& heading) {
  LineWriter(file).Colour(kColourLightCyan).Text(heading.text).End();
  LineWriter(file)
      .Colour(kColourCyan)
      .Repeat(' ', heading.rule_indent)
      .Repeat(kDoubleRule, heading.rule_length)
      .End();
}

std::string MomentText(Clock& clock, std::string_view date_picture) {
  return " on " + FormatDate(date_picture, Today(clock)) + " at " +
         FormatTimeNow(kTimePicture, clock);
}

}  // namespace torv
