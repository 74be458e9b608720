// The web page of a period.
#include "textwriter/html_report.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/calendar.h"
#include "textwriter/area_report.h"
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
  std::uint32_t area;
  std::int32_t messages;
};

// The most bytes of an area row besides its echotag: its tags, the area
// number, the group letter and four numbers.
constexpr std::size_t kAreaRowRoom =
    sizeof("<tr><td></td><td></td><th scope=\"row\"></th></tr>\n") - 1 +
    4 * (sizeof("<td></td>") - 1 + WebRow::kNumberRoom) + WebRow::kNumberRoom +
    WebRow::TextRoom(1);

class HtmlReport {
 public:
  HtmlReport(ReportSink& out, ReportPeriod period, const ReportContext& context)
      : out_(out),
        page_(out),
        context_(context),
        config_(context.config),
        clock_(context.clock),
        numbers_(context.NumbersOf(period)),
        long_(numbers_.long_period()) {}

  void Write() {
    WriteHead();
    WriteChart();
    WriteAreaTable(false);
    if (numbers_.has_passthru_section()) {
      WriteAreaTable(true);
    }
    WriteGroupTable();
    WriteTotals();
    page_.Raw("</main>\n</body>\n</html>\n");
  }

 private:
  std::string_view PeriodWord() const { return numbers_.texts().word; }

  void WriteHead() {
    const PeriodDates& dates = numbers_.dates();
    page_.Raw(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, "
        "initial-scale=1\">\n<title>");
    page_.Html(config_.bbs_name).Raw(": ").Html(PeriodWord());
    page_.Raw(" Echomail Statistics</title>\n<style>");
    page_.Raw(kPageStyle).Raw("</style>\n</head>\n<body>\n<header>\n");
    page_.Raw("<p class=\"program\">").Html(context_.program_title);
    page_.Raw("</p>\n<h1>").Html(PeriodWord());
    page_.Raw(" Echomail Statistics for: ").Html(config_.bbs_name);
    page_.Raw("</h1>\n<p>");
    page_.Html(MomentText(clock_, "www nnn dd, yyyy").substr(1));
    page_.Raw("</p>\n");
    if (long_) {
      page_.Raw("<p>from ")
          .Html(FormatDate("nnn dd, yyyy", dates.start))
          .Raw(" to ")
          .Html(FormatDate("nnn dd, yyyy", dates.today))
          .Raw(" - ")
          .Number(dates.day_count)
          .Raw(" days total</p>\n");
    }
    page_.Raw("</header>\n<main>\n");
  }

  // The busiest areas of the tables, most messages first; equal ones in
  // the order of the tables.
  std::vector<Busy> BusiestAreas() const {
    std::vector<Busy> busiest;
    for (const AreaRow& row : numbers_.Rows()) {
      const std::int32_t messages = row.messages;
      if (messages <= 0) {
        continue;
      }
      if (busiest.size() == kChartAreas &&
          messages <= busiest.back().messages) {
        continue;
      }
      const auto at = std::upper_bound(
          busiest.begin(), busiest.end(), messages,
          [](std::int32_t m, const Busy& b) { return m > b.messages; });
      busiest.insert(at, Busy{row.area, messages});
      if (busiest.size() > kChartAreas) {
        busiest.pop_back();
      }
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
        .Html(PeriodWord())
        .Raw(
            "</title>\n<text class=\"chart-title\" x=\"0\" y=\"16\">"
            "The busiest areas by messages</text>\n");
    int y = kTop;
    for (const Busy& busy : busiest) {
      const ListedArea& area = context_.stats.areas[busy.area];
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
  void PerDayCell(const PerDayValue& per_day) {
    page_.Raw("<td>").PerDay(per_day).Raw("</td>");
  }

  void WriteAreaTable(bool passthru_section) {
    const PeriodTexts& texts = numbers_.texts();
    const int columns = long_ ? 7 : 5;
    TableHead(
        "areas",
        passthru_section ? texts.passthru_section
                         : FirstSectionTitle(texts, config_.one_report),
        long_ ? std::initializer_list<std::string_view>{"Area#", "Group",
                                                        "Description (Echotag)",
                                                        "Messages", "Dupes",
                                                        "Msgs/Day", "Dupes/Day"}
              : std::initializer_list<std::string_view>{"Area#", "Group",
                                                        "Description (Echotag)",
                                                        "Messages", "Dupes"});
    const std::span<const AreaRow> rows = numbers_.Section(passthru_section);
    for (const AreaRow& row : rows) {
      const ListedArea& area = context_.stats.areas[row.area];
      const std::string_view echotag = area.EchoTag();
      WebRow line(out_, kAreaRowRoom + WebRow::TextRoom(echotag.size()));
      line.Raw("<tr><td>");
      if (row.passthru_class) {
        line.Raw("N/A");
      } else {
        line.Number(area.area_number);
      }
      line.Raw("</td><td>")
          .Html(std::string_view(&area.group, 1))
          .Raw("</td><th scope=\"row\">")
          .Html(echotag)
          .Raw("</th><td>")
          .Number(row.messages)
          .Raw("</td><td>")
          .Number(row.dupes)
          .Raw("</td>");
      if (long_) {
        line.Raw("<td>")
            .PerDay(row.messages_per_day)
            .Raw("</td><td>")
            .PerDay(row.dupes_per_day)
            .Raw("</td>");
      }
      line.Raw("</tr>\n").End();
    }
    if (rows.empty()) {
      NoRows(columns, "No areas listed.");
    }
    page_.Raw("</tbody>\n</table>\n</div>\n");
  }

  void WriteGroupTable() {
    TableHead(
        "groups", numbers_.texts().group_table,
        long_ ? std::initializer_list<std::string_view>{"Group", "Description",
                                                        "Messages", "Dupes",
                                                        "Msgs/Day", "Dupes/Day"}
              : std::initializer_list<std::string_view>{"Group", "Description",
                                                        "Messages", "Dupes"});
    for (const GroupRow& group : numbers_.Groups()) {
      page_.Raw("<tr><td>")
          .Html(std::string_view(&group.letter, 1))
          .Raw("</td><th scope=\"row\">")
          .Html(group.name)
          .Raw("</th>");
      NumberCell(group.messages);
      NumberCell(group.dupes);
      if (long_) {
        PerDayCell(group.messages_per_day);
        PerDayCell(group.dupes_per_day);
      }
      page_.Raw("</tr>\n");
    }
    if (numbers_.Groups().empty()) {
      NoRows(long_ ? 6 : 4, "No group has mail.");
    }
    page_.Raw("</tbody>\n</table>\n</div>\n");
  }

  void WriteTotals() {
    const PeriodDates& dates = numbers_.dates();
    page_.Raw("<div class=\"scroll\">\n<table class=\"totals\">\n<caption>")
        .Raw(TotalsHeading(long_))
        .Html(FormatDate("www nnn dd, yyyy", dates.start))
        .Raw("</caption>\n<tbody>\n");
    for (const TotalsLine& line : TotalsLines(
             numbers_.totals(), long_, dates.day_count, config_.no_passthru)) {
      page_.Raw("<tr><td>")
          .Raw(TotalsNumberText(line))
          .Raw("</td><th scope=\"row\">")
          .Raw(line.label.substr(1))
          .Raw("</th></tr>\n");
    }
    page_.Raw("</tbody>\n</table>\n</div>\n");
  }

  ReportSink& out_;
  WebWriter page_;
  const ReportContext& context_;
  const ReportConfig& config_;
  Clock& clock_;
  const PeriodNumbers& numbers_;
  const bool long_;
};

}  // namespace

void WriteHtmlReport(const ReportJob& job, const ReportContext& context,
                     ReportSink& out) {
  HtmlReport(out, job.period, context).Write();
}

}  // namespace torv
