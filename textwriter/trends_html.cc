// The trends page.
#include "textwriter/trends_html.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "textwriter/dormant_list.h"
#include "textwriter/html_report.h"
#include "textwriter/report_config.h"
#include "textwriter/report_context.h"
#include "textwriter/report_kinds.h"
#include "textwriter/report_layout.h"
#include "textwriter/report_sink.h"
#include "textwriter/trends.h"
#include "textwriter/web_page.h"
#include "textwriter/web_text.h"

namespace torv {
namespace {

// Builds the trends page as HTML with inline SVG charts. WriteTrendsHtml sends the head, page
// header and navigation through a WebWriter, collects the sections in one string by calling the
// Append functions, and writes that string to the same sink ahead of the page end. Each Append
// function opens and closes its own section, also when it has nothing to show and returns early.
// The charts share Points for their coordinates, and echotags and group letters pass through Html.
constexpr int kChartWidth = 760;
constexpr int kChartHeight = 200;
constexpr int kSparkWidth = 120;
constexpr int kSparkHeight = 24;

// Wraps AppendHtmlText, which appends to a string, so that the result can stand inside a longer
// expression. A group letter needs it as much as an echotag, since it could be a character that
// HTML reads as markup.
std::string Html(std::string_view cp437) {
  std::string html;
  AppendHtmlText(cp437, &html);
  return html;
}

// The points of a polyline through `values`, scaled to width x height with
// `top` as the highest value.
std::string Points(const std::vector<double>& values, double top, int width,
                   int height) {
  std::string points;
  // The first point lies at 0 and the last at width. A single value gets a step of 0, which avoids
  // a division by 0.
  const double step =
      values.size() > 1 ? double(width) / double(values.size() - 1) : 0.0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    char point[48];
    // SVG counts y downwards, so the highest value lands at 0: 5 of a top of 10 in a height of 24
    // gives 12. With a top of 0 the whole line stays on the bottom edge.
    const double y = top > 0 ? height - values[i] / top * height : height;
    std::snprintf(point, sizeof point, "%s%.1f,%.1f", i == 0 ? "" : " ",
                  step * double(i), y);
    points += point;
  }
  return points;
}

void AppendDays(const Trends& trends, std::string* page) {
  *page += "<section>\n<h2>Messages per day</h2>\n";
  // front() and back() further down need at least one day.
  if (trends.board_days.empty()) {
    *page += "<p>The history has no days yet.</p>\n</section>\n";
    return;
  }
  std::vector<double> daily;
  std::vector<double> mean;
  double top = 0;
  for (std::size_t i = 0; i < trends.board_days.size(); ++i) {
    daily.push_back(double(trends.board_days[i].messages));
    // The mean of the day and the six before it (fewer at the start).
    const std::size_t first = i >= 6 ? i - 6 : 0;
    double sum = 0;
    for (std::size_t j = first; j <= i; ++j) {
      sum += double(trends.board_days[j].messages);
    }
    mean.push_back(sum / double(i - first + 1));
    // A mean cannot exceed the largest of its days, so the top of the daily counts serves as the
    // scale of both lines.
    top = std::max(top, daily.back());
  }
  char size[96];
  // The tag stays open for the label added below. snprintf cuts off what does not fit, so longer
  // attributes need a larger buffer.
  std::snprintf(size, sizeof size,
                "<svg class=\"days\" viewBox=\"0 0 %d %d\" width=\"%d\" "
                "height=\"%d\" role=\"img\"",
                kChartWidth, kChartHeight, kChartWidth, kChartHeight);
  *page += size;
  *page += " aria-label=\"Messages per day from " +
           IsoDateText(trends.board_days.front().day) + " to " +
           IsoDateText(trends.board_days.back().day) + "\">\n";
  *page +=
      "<polyline class=\"daily\" fill=\"none\" stroke=\"#6a8fbf\" "
      "stroke-width=\"1\" points=\"" +
      Points(daily, top, kChartWidth, kChartHeight) + "\"/>\n";
  *page +=
      "<polyline class=\"mean\" fill=\"none\" stroke=\"#c0392b\" "
      "stroke-width=\"2\" points=\"" +
      Points(mean, top, kChartWidth, kChartHeight) + "\"/>\n</svg>\n";
  *page += "<p>" + IsoDateText(trends.board_days.front().day) + " to " +
           IsoDateText(trends.board_days.back().day) + ", " +
           CountText(static_cast<std::int64_t>(trends.board_days.size())) +
           " days; the thick line is the mean of 7 days, the highest day " +
           CountText(static_cast<std::int64_t>(top)) +
           " messages.</p>\n</section>\n";
}

void AppendMonths(const Trends& trends, std::string* page) {
  *page += "<section>\n<h2>Messages per month of each group</h2>\n";
  // Turns the list of month and group pairs into a table: the set gives the columns, the outer map
  // the rows, both sorted. As yyyymm numbers sort by date, 202312 comes before 202401 and the
  // oldest month is on top.
  std::set<char> groups;
  std::map<int, std::map<char, std::int64_t>> months;
  for (const HistoryReader::GroupMonth& month : trends.group_months) {
    groups.insert(month.group);
    months[month.month][month.group] += month.messages;
  }
  if (months.empty()) {
    *page += "<p>The history has no finished month yet.</p>\n</section>\n";
    return;
  }
  *page +=
      "<div class=\"wide\" tabindex=\"0\" role=\"region\""
      " aria-label=\"Messages per month of each group\">\n"
      "<table class=\"months\">\n<thead><tr>"
      "<th scope=\"col\">Month</th>";
  for (char group : groups) {
    *page += "<th scope=\"col\">" + Html(std::string_view(&group, 1)) + "</th>";
  }
  *page += "</tr></thead>\n<tbody>\n";
  for (const auto& [month, by_group] : months) {
    *page += "<tr><th scope=\"row\">" + IsoMonth(month) + "</th>";
    for (char group : groups) {
      // A group without an entry in this month still needs its cell, or the later columns would
      // shift to the left.
      const auto found = by_group.find(group);
      *page += "<td>" + CountText(found == by_group.end() ? 0 : found->second) +
               "</td>";
    }
    *page += "</tr>\n";
  }
  *page += "</tbody>\n</table>\n</div>\n</section>\n";
}

// The title goes in as HTML without escaping, so callers must pass text that needs none. The rows
// keep the order of the list.
void AppendEchoes(std::string_view title, const std::vector<EchoTrend>& echoes,
                  std::string* page) {
  *page += "<section>\n<h2>" + std::string(title) + "</h2>\n";
  if (echoes.empty()) {
    *page += "<p>None.</p>\n</section>\n";
    return;
  }
  *page +=
      "<table class=\"echoes\">\n<thead><tr><th scope=\"col\">Echotag</th>"
      "<th scope=\"col\">Group</th><th scope=\"col\">Before</th>"
      "<th scope=\"col\">Last 30 days</th><th scope=\"col\">Change</th>"
      "<th scope=\"col\">Messages per day</th></tr></thead>\n<tbody>\n";
  for (const EchoTrend& echo : echoes) {
    std::vector<double> days(echo.days.begin(), echo.days.end());
    // Each sparkline is scaled to its own echo's busiest day, so heights in different rows cannot
    // be compared. Without days the top is 0 and the polyline has no points.
    const double top =
        days.empty() ? 0 : *std::max_element(days.begin(), days.end());
    char spark[160];
    // Ends inside the quotes of the label; the row below adds the words, then closes the quotes
    // and the tag.
    std::snprintf(spark, sizeof spark,
                  "<svg class=\"spark\" viewBox=\"0 0 %d %d\" width=\"%d\" "
                  "height=\"%d\" role=\"img\" aria-label=\"",
                  kSparkWidth, kSparkHeight, kSparkWidth, kSparkHeight);
    std::string change = CountText(echo.change());
    if (echo.change() > 0) {
      change.insert(change.begin(), '+');
    }
    *page += "<tr><th scope=\"row\">" + Html(echo.echo_tag) + "</th><td>" +
             Html(std::string_view(&echo.group, 1)) + "</td><td>" +
             CountText(echo.before) + "</td><td>" + CountText(echo.recent) +
             "</td><td>" + change + "</td><td>" + spark +
             "the last 30 days of " + Html(echo.echo_tag) +
             "\"><polyline fill=\"none\" stroke=\"#6a8fbf\" "
             "stroke-width=\"1.5\" points=\"" +
             Points(days, top, kSparkWidth, kSparkHeight) +
             "\"/></svg></td></tr>\n";
  }
  *page += "</tbody>\n</table>\n</section>\n";
}

void AppendDormant(const ReportContext& context, std::string* page) {
  const HistorySummary& history = *context.stats.history;
  const int days = context.config.dormant_days;
  const DayNumber today = Today(context.clock);
  *page += "<section>\n<h2>Dormant areas</h2>\n";
  // Without this check an area could pass for dormant just because the history lacks the days its
  // mail came in. Both calls take the same today and days, so they judge the same window.
  if (!HistoryCoversWindow(history, today, days)) {
    *page += "<p>The history does not cover the last " + std::to_string(days) +
             " days yet.</p>\n</section>\n";
    return;
  }
  const std::vector<std::string> dormant =
      DormantAreas(context.stats.areas, history, today, days);
  *page += "<p>No message in the last " + CountText(days) +
           " days: " + CountText(static_cast<std::int64_t>(dormant.size())) +
           (dormant.size() == 1 ? " area" : " areas") + ".</p>\n";
  if (!dormant.empty()) {
    *page += "<ul class=\"dormant\">\n";
    for (const std::string& tag : dormant) {
      *page += "<li>" + Html(tag) + "</li>\n";
    }
    *page += "</ul>\n";
  }
  *page += "</section>\n";
}

}  // namespace

void WriteTrendsHtml(const ReportJob& job, const ReportContext& context,
                     ReportSink& out) {
  // The trends must have been read into context.stats.history before the page is written.
  const Trends& trends = *context.stats.history->trends;
  const ReportConfig& config = context.config;
  WebWriter head(out);
  const std::string dates =
      "The last 30 days, " + IsoDateText(trends.first_recent) + " to " +
      IsoDateText(trends.last_recent) + ", against the 30 days before";
  WritePageStart(head, std::string(config.bbs_name) + ": Echomail Trends",
                 "Echomail trends of " + config.bbs_name +
                     ": the messages per day and per month, the echoes that "
                     "grew and fell most, the dormant areas.");
  WritePageHeader(head, context, "Echomail Trends for: " + config.bbs_name,
                  dates + ".");
  WriteReportNav(head, job, context);
  std::string page = "<main>\n";
  AppendDays(trends, &page);
  AppendMonths(trends, &page);
  AppendEchoes("Rising echoes", trends.rising, &page);
  AppendEchoes("Falling echoes", trends.falling, &page);
  AppendDormant(context, &page);
  page += "</main>\n";
  // The sink gets the pieces in the order of the calls, so the body has to follow the navigation
  // and precede WritePageEnd.
  out.Write(page);
  WritePageEnd(head);
}

// The page is looked up under the total period alone: its windows are fixed, so it has one name
// and not one for each period.
const std::string& TrendsPageName(const ReportConfig& config) {
  return config.report_files.Get(
      {&KindWithKey("TRENDS_HTML_FILE"), kPeriodTotal});
}

}  // namespace torv
