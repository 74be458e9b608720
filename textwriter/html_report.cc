// The web page of a period.
#include "textwriter/html_report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/calendar.h"
#include "textwriter/area_report.h"
#include "textwriter/group_tables.h"
#include "textwriter/report_layout.h"
#include "textwriter/report_totals.h"
#include "textwriter/text_format.h"
#include "textwriter/web_text.h"

namespace torv {

// The bulletins' colours by what they mark: light red the area numbers,
// cyan the group letters, rules and labels, light green the echotags,
// light magenta the numbers of the tables, yellow the title and the totals,
// light cyan the column headings, white the text of the boxes.
const char kPageStyle[] =
    ":root{color-scheme:dark}"
    "body{margin:0;padding:1rem;background:#000;color:#aaa;"
    "font:16px/1.4 system-ui,sans-serif}"
    "header{border:2px solid #0aa;color:#fff;padding:.5rem 1rem;"
    "max-width:46rem}"
    "header p{margin:.2rem 0}"
    ".program{color:#ff5}"
    "h1{font-size:1.3rem;margin:.3rem 0;color:#fff}"
    ".scroll{overflow-x:auto;margin:1.5rem 0}"
    "table{border-collapse:collapse}"
    "caption{text-align:left;color:#fff;font-weight:bold;padding:.3rem 0}"
    "th,td{padding:.15rem .7rem;text-align:left;white-space:nowrap}"
    "thead th{color:#5ff;border-bottom:3px double #0aa}"
    "tbody th{font-weight:normal}"
    ".areas td:nth-child(1){color:#f55}"
    ".areas td:nth-child(2),.groups td:nth-child(1){color:#0aa}"
    ".areas tbody th{color:#5f5}"
    ".areas td:nth-child(n+4),.groups td:nth-child(n+3),.totals td{"
    "color:#f5f;text-align:right;"
    "font-family:ui-monospace,Menlo,Consolas,monospace;"
    "font-variant-numeric:tabular-nums}"
    ".areas thead th:nth-child(n+4),.groups thead th:nth-child(n+3){"
    "text-align:right}"
    ".totals caption{color:#f55}.totals td{color:#ff5}"
    ".totals th{color:#0aa}"
    ".none{color:#aaa;font-style:italic}td.none{text-align:left}"
    "figure{margin:1.5rem 0;max-width:46rem}"
    "figure svg{width:100%;height:auto}"
    "svg text{font:12px ui-monospace,Menlo,Consolas,monospace;fill:#aaa}"
    "svg .chart-title{font:bold 14px system-ui,sans-serif;fill:#fff}"
    "svg .label{fill:#5f5}svg .value{fill:#f5f}.bar{fill:#f5f}"
    "@media print{:root{color-scheme:light}"
    "body{background:#fff;color:#000;padding:0}"
    "header{border-color:#000}"
    "*{color:#000!important}"
    ".scroll{overflow:visible}"
    "thead th{border-color:#000}"
    "svg text,svg .label,svg .value,svg .chart-title{fill:#000}"
    ".bar{fill:#777}}";

namespace {

// An area of the chart.
struct Busy {
  std::size_t index;
  std::int32_t messages;
};

// The most bytes of an area row besides its echotag: its tags, the area
// number, the group letter and the numbers.
constexpr std::size_t kAreaRowRoom =
    sizeof("<tr><td></td><td></td><th scope=\"row\"></th></tr>\n") - 1 +
    RowNumberText::kMaxFields * (sizeof("<td></td>") - 1) +
    WebRow::kNumberRoom + WebRow::TextRoom(1) + RowNumberText::kMaxLength;

class HtmlReport {
 public:
  HtmlReport(ByteSink& out, ReportPeriod period, const BulletinSource& source,
             Clock& clock)
      : out_(out),
        page_(out),
        source_(source),
        config_(source.config),
        clock_(clock),
        frame_(period, source, clock) {}

  void Write() {
    WriteHead();
    WriteChart();
    WriteAreaTable(false);
    if (HasPassthruSection(frame_.settings)) {
      WriteAreaTable(true);
    }
    WriteGroupTable();
    WriteTotals();
    page_.Raw("</main>\n</body>\n</html>\n");
  }

 private:
  void WriteHead() {
    page_.Raw(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, "
        "initial-scale=1\">\n<title>");
    page_.Html(config_.bbs_name).Raw(": ").Html(PeriodWord(frame_.period));
    page_.Raw(" Echomail Statistics</title>\n<style>");
    page_.Raw(kPageStyle).Raw("</style>\n</head>\n<body>\n<header>\n");
    page_.Raw("<p class=\"program\">").Html(source_.program_title);
    page_.Raw("</p>\n<h1>").Html(PeriodWord(frame_.period));
    page_.Raw(" Echomail Statistics for: ").Html(config_.bbs_name);
    page_.Raw("</h1>\n<p>");
    page_.Html(MomentText(clock_, "www nnn dd, yyyy").substr(1));
    page_.Raw("</p>\n");
    if (frame_.long_period) {
      page_.Raw("<p>from ")
          .Html(FormatDate("nnn dd, yyyy", frame_.dates.start))
          .Raw(" to ")
          .Html(FormatDate("nnn dd, yyyy", frame_.dates.today))
          .Raw(" - ")
          .Number(frame_.dates.day_count)
          .Raw(" days total</p>\n");
    }
    page_.Raw("</header>\n<main>\n");
  }

  // The busiest areas of the tables, most messages first; equal ones in
  // the order of the tables.
  std::vector<Busy> BusiestAreas() const {
    std::vector<Busy> busiest;
    const auto period = static_cast<std::size_t>(frame_.period);
    auto consider = [&](std::size_t index, bool /*passthru_class*/) {
      const std::int32_t messages =
          frame_.listing.areas[index].messages[period];
      if (messages <= 0) {
        return;
      }
      if (busiest.size() == kChartAreas &&
          messages <= busiest.back().messages) {
        return;
      }
      const auto at = std::upper_bound(
          busiest.begin(), busiest.end(), messages,
          [](std::int32_t m, const Busy& b) { return m > b.messages; });
      busiest.insert(at, Busy{index, messages});
      if (busiest.size() > kChartAreas) {
        busiest.pop_back();
      }
    };
    ForEachListedArea(frame_.listing, frame_.settings, false, consider);
    if (HasPassthruSection(frame_.settings)) {
      ForEachListedArea(frame_.listing, frame_.settings, true, consider);
    }
    return busiest;
  }

  void WriteChart() {
    const std::vector<Busy> busiest = BusiestAreas();
    if (busiest.empty()) {
      page_.Raw("<p class=\"none\">No echomail in this period.</p>\n");
      return;
    }
    constexpr int kRow = 20;
    constexpr int kTop = 28;
    constexpr int kBarStart = 270;
    constexpr int kBarMax = 300;
    const int height = kTop + kRow * static_cast<int>(busiest.size()) + 4;
    const double most = busiest.front().messages;
    page_.Raw("<figure>\n<svg viewBox=\"0 0 640 ")
        .Number(height)
        .Raw("\" role=\"img\" aria-label=\"The busiest areas by messages\">\n")
        .Raw("<title>The busiest areas by messages: ")
        .Html(PeriodWord(frame_.period))
        .Raw(
            "</title>\n<text class=\"chart-title\" x=\"0\" y=\"16\">"
            "The busiest areas by messages</text>\n");
    int y = kTop;
    for (const Busy& busy : busiest) {
      const ListedArea& area = frame_.listing.areas[busy.index];
      const int width = std::max(
          1, static_cast<int>(std::lround(busy.messages / most * kBarMax)));
      page_.Raw("<text class=\"label\" x=\"")
          .Number(kBarStart - 6)
          .Raw("\" y=\"")
          .Number(y + 13)
          .Raw("\" text-anchor=\"end\">")
          .Html(area.EchoTag())
          .Raw("</text><rect class=\"bar\" x=\"")
          .Number(kBarStart)
          .Raw("\" y=\"")
          .Number(y + 2)
          .Raw("\" width=\"")
          .Number(width)
          .Raw("\" height=\"14\"/><text class=\"value\" x=\"")
          .Number(kBarStart + width + 6)
          .Raw("\" y=\"")
          .Number(y + 13)
          .Raw("\">")
          .Number(busy.messages)
          .Raw("</text>\n");
      y += kRow;
    }
    page_.Raw("</svg>\n</figure>\n");
  }

  // The head of a table: its caption and column headings.
  void TableHead(std::string_view table_class, std::string_view caption,
                 std::initializer_list<std::string_view> columns) {
    page_.Raw("<div class=\"scroll\">\n<table class=\"")
        .Raw(table_class)
        .Raw("\">\n<caption>")
        .Html(caption)
        .Html(config_.bbs_name)
        .Raw("</caption>\n<thead><tr>");
    for (std::string_view heading : columns) {
      page_.Raw("<th scope=\"col\">").Raw(heading).Raw("</th>");
    }
    page_.Raw("</tr></thead>\n<tbody>\n");
  }

  void NoRows(int columns, std::string_view text) {
    page_.Raw("<tr><td colspan=\"")
        .Number(columns)
        .Raw("\" class=\"none\">")
        .Raw(text)
        .Raw("</td></tr>\n");
  }

  // The cells carry no class: the style sheet picks them by column.
  void NumberCell(std::int32_t n) { page_.Raw("<td>").Number(n).Raw("</td>"); }
  void PerDayCell(std::int32_t sum) {
    page_.Raw("<td>").PerDay(sum, frame_.dates.day_count).Raw("</td>");
  }

  void WriteAreaTable(bool passthru_section) {
    const int columns = frame_.long_period ? 7 : 5;
    TableHead(
        "areas",
        passthru_section
            ? PassthruSectionTitle(frame_.period)
            : FirstSectionTitle(frame_.period, frame_.settings.one_report),
        frame_.long_period
            ? std::initializer_list<std::string_view>{"Area#", "Group",
                                                      "Description (Echotag)",
                                                      "Messages", "Dupes",
                                                      "Msgs/Day", "Dupes/Day"}
            : std::initializer_list<std::string_view>{"Area#", "Group",
                                                      "Description (Echotag)",
                                                      "Messages", "Dupes"});
    bool any = false;
    RowNumberText scratch;
    ForEachCountedRow(
        frame_.listing, frame_.settings, passthru_section, &totals_,
        [&](const ListedRow& row) {
          any = true;
          const std::string_view echotag = row.area.EchoTag();
          // The bulletins' numbers, taken from their text.
          const RowNumberText& numbers =
              RowNumberFieldsOf(frame_.listing, row.index, &scratch);
          WebRow line(out_, kAreaRowRoom + WebRow::TextRoom(echotag.size()));
          line.Raw("<tr><td>");
          if (row.passthru_class) {
            line.Raw("N/A");
          } else {
            line.Number(row.area.area_number);
          }
          line.Raw("</td><td>")
              .Html(std::string_view(&row.area.group, 1))
              .Raw("</td><th scope=\"row\">")
              .Html(echotag)
              .Raw("</th>");
          for (std::size_t k = 0; k < numbers.fields; ++k) {
            line.Raw("<td>").Raw(numbers.Field(k)).Raw("</td>");
          }
          line.Raw("</tr>\n").End();
        });
    if (!any) {
      NoRows(columns, "No areas listed.");
    }
    page_.Raw("</tbody>\n</table>\n</div>\n");
  }

  void WriteGroupTable() {
    const GroupTableInput groups{source_.stats.group_totals,
                                 config_.group_flags, source_.group_names,
                                 config_.bbs_name};
    TableHead(
        "groups", GroupTableTitle(frame_.period),
        frame_.long_period
            ? std::initializer_list<std::string_view>{"Group", "Description",
                                                      "Messages", "Dupes",
                                                      "Msgs/Day", "Dupes/Day"}
            : std::initializer_list<std::string_view>{"Group", "Description",
                                                      "Messages", "Dupes"});
    bool any = false;
    ForEachListedGroup(
        groups, frame_.period,
        [&](char letter, const std::string& name, const GroupSums& sums) {
          any = true;
          page_.Raw("<tr><td>")
              .Html(std::string_view(&letter, 1))
              .Raw("</td><th scope=\"row\">")
              .Html(name)
              .Raw("</th>");
          NumberCell(sums.messages);
          NumberCell(sums.dupes);
          if (frame_.long_period) {
            PerDayCell(sums.messages);
            PerDayCell(sums.dupes);
          }
          page_.Raw("</tr>\n");
        });
    if (!any) {
      NoRows(frame_.long_period ? 6 : 4, "No group has mail.");
    }
    page_.Raw("</tbody>\n</table>\n</div>\n");
  }

  void WriteTotals() {
    page_.Raw("<div class=\"scroll\">\n<table class=\"totals\">\n<caption>")
        .Raw(TotalsHeading(frame_.long_period))
        .Html(FormatDate("www nnn dd, yyyy", frame_.dates.start))
        .Raw("</caption>\n<tbody>\n");
    for (const TotalsLine& line :
         TotalsLines(totals_, frame_.long_period, frame_.dates.day_count,
                     config_.no_passthru)) {
      page_.Raw("<tr><td>")
          .Raw(line.number)
          .Raw("</td><th scope=\"row\">")
          .Raw(line.label.substr(1))
          .Raw("</th></tr>\n");
    }
    page_.Raw("</tbody>\n</table>\n</div>\n");
  }

  ByteSink& out_;
  WebWriter page_;
  const BulletinSource& source_;
  const ProgramConfig& config_;
  Clock& clock_;
  const PeriodFrame frame_;
  ReportTotals totals_;
};

}  // namespace

void WriteHtmlReport(ByteSink& out, ReportPeriod period,
                     const BulletinSource& source, Clock& clock) {
  HtmlReport(out, period, source, clock).Write();
}

}  // namespace torv
