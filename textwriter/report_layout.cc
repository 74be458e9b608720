// The boxes of the bulletins.
#include "textwriter/report_layout.h"

#include "common/calendar.h"
#include "common/colours.h"
#include "common/text_format.h"

namespace torv {
namespace {

constexpr std::string_view kVertical = "\xB3";     // │
constexpr std::string_view kTopLeft = "\xDA";      // ┌
constexpr std::string_view kTopRight = "\xBF";     // ┐
constexpr std::string_view kBottomLeft = "\xC0";   // └
constexpr std::string_view kBottomRight = "\xD9";  // ┘
constexpr std::string_view kTimePicture = "hh:mm te";

void AppendEdge(std::string& text) { text.append(kBoxWidth, kBoxHorizontal); }

}  // namespace

void WriteBoxTop(ReportFile& file, bool coloured) {
  std::string& text = file.text();
  if (coloured) text.append(file.Colour(kColourCyan));
  text.append(kTopLeft);
  AppendEdge(text);
  text.append(kTopRight);
  file.EndLine();
}

void WriteBoxLine(ReportFile& file, std::string_view line) {
  std::string& text = file.text();
  text.append(kVertical);
  text.append(file.Colour(kColourWhite));
  text.append(Centre(line, kBoxWidth));
  text.append(file.Colour(kColourCyan));
  text.append(kVertical);
  file.EndLine();
}

void WriteBoxBottom(ReportFile& file, bool coloured_corner) {
  std::string& text = file.text();
  text.append(kBottomLeft);
  AppendEdge(text);
  if (coloured_corner) text.append(file.Colour(kColourCyan));
  text.append(kBottomRight);
  file.EndLine();
}

void WriteColumnHeading(ReportFile& file, const ColumnHeading& heading) {
  file.text().append(file.Colour(kColourLightCyan)).append(heading.text);
  file.EndLine();
  file.text()
      .append(file.Colour(kColourCyan))
      .append(heading.rule_indent, ' ')
      .append(heading.rule_length, kDoubleRule);
  file.EndLine();
}

std::string MomentText(Clock& clock, std::string_view date_picture) {
  return " on " + FormatDate(date_picture, Today(clock)) + " at " +
         FormatTimeNow(kTimePicture, clock);
}

}  // namespace torv
