// The trends bulletin.
#include "textwriter/trends_bulletin.h"

#include <string>
#include <string_view>

#include "common/host/colours.h"
#include "textwriter/report_context.h"
#include "textwriter/report_encoding.h"
#include "textwriter/report_file.h"
#include "textwriter/report_kinds.h"
#include "textwriter/report_layout.h"
#include "textwriter/report_sink.h"
#include "textwriter/text_format.h"
#include "textwriter/trends.h"

namespace torv {
namespace {

// Lays the trends out as a paged bulletin in an ANSI or an ASCII flavour. Both entry points go
// through WriteIn, which opens a ReportFile on the sink and has a TrendsBulletin write the title
// boxes, then the rising and the falling section. The line count in the ReportFile ties the steps
// together: it is set after the title, raised by each heading and compared with the page length
// before a section, so the order of these calls matters.
constexpr std::string_view kDatePicture = "www nnn dd, yyyy";
constexpr std::string_view kRangePicture = "nnn dd, yyyy";
// Columns: 2 blanks, the echotag in 24, then Before, Last 30 and Change
// right-justified in 6, 8 and 8, a blank, and the 30-day bar: 79 in all.
constexpr int kTagWidth = 24;
// LineCount after the title block and after a section's heading.
constexpr int kTitleLines = 10;
// Must change with what WriteSection writes before its first row, or the page test there works
// with a wrong height.
constexpr int kSectionLines = 3;

// A signed count: "+12", "-3", "0".
std::string Signed(std::int64_t n) {
  std::string text = std::to_string(n);
  if (n > 0) {
    text.insert(text.begin(), '+');
  }
  return text;
}

// Holds references only, so the file, the context and the trends must outlive it; WriteIn uses it
// as a temporary within one statement.
class TrendsBulletin {
 public:
  TrendsBulletin(ReportFile& file, const ReportContext& context,
                 const Trends& trends)
      : file_(file), context_(context), trends_(trends) {}

  void Write() {
    if (file_.paging().clear_screen) {
      file_.Write(ClearScreenCode(file_.flavour()));
    }
    file_.WriteLine("");
    LineWriter(file_)
        .Colour(kColourYellow)
        .Text(Centre(context_.program_title, kBoxWidth + 2))
        .End();
    WriteBoxTop(file_, true);
    WriteBoxLine(file_, "Echomail Trends for: " + context_.config.bbs_name);
    WriteBoxLine(file_, MomentText(context_.clock, kDatePicture));
    WriteBoxBottom(file_, false);
    WriteBoxTop(file_, false);
    WriteBoxLine(file_, "the last 30 days, " +
                            FormatDate(kRangePicture, trends_.first_recent) +
                            " to " +
                            FormatDate(kRangePicture, trends_.last_recent) +
                            ", against the 30 before");
    WriteBoxBottom(file_, true);
    // Sets the count outright, so that the first section's page test starts from the height of the
    // title block.
    file_.set_line_count(kTitleLines);
    WriteSection("Rising Echoes", trends_.rising);
    WriteSection("Falling Echoes", trends_.falling);
    if (file_.paging().prompt_given) {
      WritePressEnterPrompt(file_);
    }
    // Comes after the prompt, so that no colour set above lasts past the bulletin.
    file_.Write(ResetCode(file_.flavour()));
  }

 private:
  // Uses the same column widths as the rows in WriteSection; a width changed in one must change in
  // the other.
  void WriteHeading(std::string_view title) {
    const std::string heading = "  " + PadRight(title, kTagWidth) +
                                PadLeft("Before", 6) + PadLeft("Last 30", 8) +
                                PadLeft("Change", 8) + " " +
                                "Messages of the last 30 days";
    WriteColumnHeading(file_, {heading, 2, kBoxWidth});
  }

  void WriteSection(std::string_view title,
                    const std::vector<EchoTrend>& echoes) {
    // A section's heading starts a page when it would not fit with a row.
    if (file_.paging().pausing &&
        file_.line_count() + kSectionLines + 1 >= ReportFile::kPageLines) {
      // Right after the title the test compares 10 + 3 + 1 with kPageLines. On the new page the
      // count restarts at 0 and then gains the heading's 3 lines.
      WritePageBreak(file_);
      file_.set_line_count(0);
    }
    file_.WriteLine("");
    WriteHeading(title);
    file_.set_line_count(file_.line_count() + kSectionLines);
    if (echoes.empty()) {
      LineWriter(file_).Text("  ").Colour(kColourCyan).Text("(none)").End();
      // The callback writes this section's heading again under the same title, for a table that
      // goes on over a page break.
      EndTableRow(file_, [&] { WriteHeading(title); });
    }
    // ReadTrends lists no echo with a change of 0, so a change that is not shown in green is a
    // fall.
    for (const EchoTrend& echo : echoes) {
      LineWriter(file_)
          .Text("  ")
          .Colour(kColourLightGreen)
          .PadRight(echo.echo_tag, kTagWidth)
          .Colour(kColourLightMagenta)
          .Text(PadLeft(std::to_string(echo.before), 6))
          .Text(PadLeft(std::to_string(echo.recent), 8))
          .Colour(echo.change() > 0 ? kColourLightGreen : kColourLightRed)
          .Text(PadLeft(Signed(echo.change()), 8))
          .Text(" ")
          .Colour(kColourLightCyan)
          .Text(TrendBar(echo.days))
          .End();
      EndTableRow(file_, [&] { WriteHeading(title); });
    }
  }

  ReportFile& file_;
  const ReportContext& context_;
  const Trends& trends_;
};

void WriteIn(OutputFlavour flavour, const ReportContext& context,
             ReportSink& out) {
  // context.stats.history and its trends must be set before this is called.
  ReportFile file(out, flavour, PagingOf(context.config));
  TrendsBulletin(file, context, *context.stats.history->trends).Write();
}

}  // namespace

void WriteTrendsAnsi(const ReportJob& /*job*/, const ReportContext& context,
                     ReportSink& out) {
  WriteIn(kFlavourAnsi, context, out);
}

void WriteTrendsAscii(const ReportJob& /*job*/, const ReportContext& context,
                      ReportSink& out) {
  WriteIn(kFlavourAscii, context, out);
}

}  // namespace torv
