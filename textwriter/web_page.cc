// The head, header and navigation of the web pages.
#include "textwriter/web_page.h"

#include <cstdio>
#include <cstdlib>

#include "common/database/calendar.h"
#include "textwriter/period_texts.h"
#include "textwriter/report_layout.h"
#include "textwriter/web_links.h"

namespace torv {

// The bulletins' colours by what they mark: light red the area numbers,
// cyan the group letters, rules and labels, light green the echotags,
// light magenta the numbers of the tables, yellow the program and the
// totals, light cyan the column headings, white the headings. A light
// theme keeps the same roles in darker tones. On a narrow screen each row
// of the area and group tables stacks its cells, each under its heading.
const char kPageStyle[] =
    ":root{color-scheme:dark;--bg:#000;--text:#aaa;--strong:#fff;"
    "--frame:#0aa;--head:#5ff;--number:#f5f;--tag:#5f5;--area:#f55;"
    "--total:#ff5;--link:#5ff;--rule:#333}"
    "@media(prefers-color-scheme:light){:root{color-scheme:light;"
    "--bg:#fff;--text:#333;--strong:#000;--frame:#066;--head:#045;"
    "--number:#717;--tag:#060;--area:#a00;--total:#630;--link:#035;"
    "--rule:#ccc}}"
    "body{margin:0;padding:1rem 1.5rem;background:var(--bg);"
    "color:var(--text);font:16px/1.4 system-ui,sans-serif}"
    "header{border:2px solid var(--frame);color:var(--strong);"
    "padding:.5rem 1rem}"
    "header p{margin:.2rem 0}"
    ".program{color:var(--total)}"
    "h1{font-size:1.3rem;margin:.3rem 0;color:var(--strong)}"
    "a{color:var(--link)}"
    "nav ul{list-style:none;margin:.8rem 0;padding:0;display:flex;"
    "flex-wrap:wrap;gap:.2rem 1.2rem}"
    "nav a{padding:.2rem 0;display:inline-block}"
    "nav strong{color:var(--strong)}"
    "table{border-collapse:collapse;margin:1.5rem 0}"
    ".areas,.index{width:100%}"
    ".summary{display:flex;flex-wrap:wrap;align-items:flex-start;"
    "column-gap:4rem}"
    "caption{text-align:left;color:var(--strong);font-weight:bold;"
    "padding:.3rem 0}"
    "th,td{padding:.15rem .7rem;text-align:left}"
    "td{white-space:nowrap}"
    "thead th{color:var(--head);border-bottom:3px double var(--frame)}"
    "tbody th{font-weight:normal;overflow-wrap:anywhere}"
    ".areas td:nth-child(1){color:var(--area)}"
    ".areas td:nth-child(2),.groups td:nth-child(1){color:var(--frame)}"
    ".areas tbody th{color:var(--tag)}"
    ".areas td:nth-child(n+4),.groups td:nth-child(n+3),.totals td,"
    ".index td:nth-child(n+3):not(:last-child),"
    ".chart .value{color:var(--number);text-align:right;"
    "font-family:ui-monospace,Menlo,Consolas,monospace;"
    "font-variant-numeric:tabular-nums}"
    ".areas thead th:nth-child(n+4),.groups thead th:nth-child(n+3),"
    ".index thead th:nth-child(n+3):not(:last-child){"
    "text-align:right}"
    ".totals caption{color:var(--area)}.totals td{color:var(--total)}"
    ".totals th{color:var(--frame)}"
    ".areas td.none,.groups td.none,.totals td.none,p.none{"
    "color:var(--text);font-style:italic;text-align:left;"
    "font-family:inherit}"
    ".chart{margin:1.5rem 0}"
    ".chart figcaption{color:var(--strong);font-weight:bold;"
    "padding:.3rem 0}"
    ".chart ol{list-style:none;margin:0;padding:0}"
    ".chart li{display:grid;grid-template-columns:minmax(0,16rem) 1fr;"
    "gap:.1rem .6rem;align-items:center;margin:.2rem 0}"
    ".chart .label{color:var(--tag);text-align:right;"
    "overflow-wrap:anywhere;font:.85rem ui-monospace,Menlo,Consolas,"
    "monospace}"
    ".chart .track{display:flex;align-items:center;gap:.4rem}"
    ".chart .track::before,.legend::before{content:'';height:.85rem;"
    "width:var(--bar);min-width:1px;background:var(--number)}"
    ".chart .pass .track::before,.legend::before{"
    "background:repeating-linear-gradient(135deg,var(--number) 0 3px,"
    "transparent 3px 5px)}"
    ".chart .value{font-size:.85rem;white-space:nowrap}"
    ".chart .mark{color:var(--text);font-size:.75rem}"
    ".legend{font-size:.85rem;display:flex;align-items:center;gap:.4rem;"
    "--bar:1.5rem}"
    ".pages{font-size:.95rem}"
    "svg{max-width:100%;height:auto}"
    ".wide{overflow-x:auto}"
    ".months thead th:not(:first-child){text-align:right}"
    ".months td,.echoes td{text-align:right;color:var(--number);"
    "font-family:ui-monospace,Menlo,Consolas,monospace}"
    "@media(max-width:40rem){body{padding:.5rem}"
    "header{padding:.4rem .6rem}"
    "table{width:100%}"
    ".chart li{grid-template-columns:1fr}.chart .label{text-align:left}"
    ".areas thead,.groups thead,.index thead{position:absolute;width:1px;"
    "height:1px;"
    "overflow:hidden;clip-path:inset(50%)}"
    ".areas tr,.groups tr,.index tr{display:grid;"
    "grid-template-columns:repeat(auto-fill,minmax(9.5rem,1fr));"
    "gap:0 .6rem;padding:.35rem 0;border-bottom:1px solid var(--rule)}"
    ".areas tbody th,.groups tbody th,.index tbody th{grid-column:1/-1;"
    "order:-1;"
    "padding-left:.7rem}"
    ".areas td,.groups td,.index td{text-align:left!important;"
    "white-space:normal}"
    ".areas td.none,.groups td.none{grid-column:1/-1}"
    ".areas td:not(.none)::before,.groups td:not(.none)::before,"
    ".index td::before{"
    "display:block;color:var(--head);font:.75rem system-ui,sans-serif}"
    ".areas td:nth-child(1)::before{content:'Area#'}"
    ".areas td:nth-child(2)::before,.groups td:nth-child(1)::before{"
    "content:'Group'}"
    ".areas td:nth-child(4)::before,.groups td:nth-child(3)::before{"
    "content:'Messages'}"
    ".areas td:nth-child(5)::before,.groups td:nth-child(4)::before{"
    "content:'Dupes'}"
    ".areas td:nth-child(6)::before,.groups td:nth-child(5)::before{"
    "content:'Msgs/Day'}"
    ".areas td:nth-child(7)::before,.groups td:nth-child(6)::before{"
    "content:'Dupes/Day'}"
    ".index td:nth-child(2)::before{content:'Dates'}"
    ".index td:nth-child(3)::before{content:'Messages'}"
    ".index td:nth-child(4)::before{content:'Dupes'}"
    ".index td:nth-child(5)::before{content:'Areas with mail'}"
    ".index td:nth-child(6)::before{content:'Data'}"
    ".index td:nth-child(2){grid-column:1/-1}"
    ".echoes thead{position:absolute;width:1px;height:1px;overflow:hidden;"
    "clip-path:inset(50%)}"
    ".echoes tr{display:grid;"
    "grid-template-columns:repeat(auto-fill,minmax(7rem,1fr));"
    "gap:0 .6rem;padding:.35rem 0;border-bottom:1px solid var(--rule)}"
    ".echoes tbody th{grid-column:1/-1;order:-1}"
    ".echoes td{text-align:left}"
    ".echoes td:last-child{grid-column:1/-1}"
    ".echoes td::before{display:block;color:var(--head);"
    "font:.75rem system-ui,sans-serif}"
    ".echoes td:nth-child(2)::before{content:'Group'}"
    ".echoes td:nth-child(3)::before{content:'Before'}"
    ".echoes td:nth-child(4)::before{content:'Last 30 days'}"
    ".echoes td:nth-child(5)::before{content:'Change'}"
    ".echoes td:nth-child(6)::before{content:'Messages per day'}}"
    "@media print{:root{color-scheme:light}"
    "body{background:#fff;color:#000;padding:0}"
    "header{border-color:#000}"
    "*{color:#000!important}"
    "nav{display:none}"
    "thead th{border-color:#000}"
    ".chart .track::before,.legend::before{background:#777!important}}";

namespace {

// A small bar chart as the page's icon, in the page itself, so that no
// browser asks the server for /favicon.ico.
constexpr std::string_view kIcon =
    "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' "
    "viewBox='0 0 16 16'%3E%3Crect width='16' height='16' fill='%23000'/%3E"
    "%3Cpath d='M2 14h3V8H2zm4.5 0h3V3h-3zm4.5 0h3V10h-3z' fill='%23f5f'/%3E"
    "%3C/svg%3E";

// "UTC+01:00", "UTC-05:30".
std::string UtcOffsetText(int minutes) {
  // Sixteen bytes hold the widest case: "UTC", the sign, eight hour digits (2147483647 minutes is
  // 35791394 hours), the colon, two minute digits and the end byte.
  char text[16];
  // The sign is taken from the whole offset and the parts from its magnitude. Dividing the signed
  // value would print a second minus for -330 (-5 and -30) and lose the sign for -30, whose hours
  // are 0; this way they give "UTC-05:30" and "UTC-00:30".
  std::snprintf(text, sizeof text, "UTC%c%02d:%02d", minutes < 0 ? '-' : '+',
                std::abs(minutes) / 60, std::abs(minutes) % 60);
  return text;
}

// "1992-12-15T15:07:09+01:00", for the machine-readable moment.
std::string MomentStamp(const LocalDateTime& now) {
  // The offset comes from the same moment as the date and time it is appended to, so one stamp
  // never mixes two readings of the clock.
  const int offset = now.utc_offset_minutes;
  char zone[16];
  // The same split as in UtcOffsetText but without "UTC", since the datetime attribute takes the
  // bare offset: 60 gives "+01:00", and 0 gives "+00:00".
  std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+',
                std::abs(offset) / 60, std::abs(offset) % 60);
  return IsoMomentText(now) + zone;
}

}  // namespace

// Writes everything up to the open body, so it has to come before the other writers, and
// WritePageEnd has to close what it opens. Title and description are code page 437 and are escaped
// here; a caller that escaped them first would show "&amp;amp;" for "&".
void WritePageStart(WebWriter& page, std::string_view title,
                    std::string_view description) {
  // The charset stands before any text of the run, because Html writes UTF-8 and a browser has to
  // know that before it reads the description and the title.
  page.Raw(
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, "
      "initial-scale=1\">\n<meta name=\"description\" content=\"");
  // The description lands inside a double-quoted attribute; Html turns '"' into "&quot;", so a
  // quote in the text does not end the attribute early.
  page.Html(description).Raw("\">\n<link rel=\"icon\" href=\"");
  // The icon goes out unescaped, which works because it holds single quotes only and has "<", ">"
  // and "#" percent-encoded. A double quote in a changed icon would end the href.
  page.Raw(kIcon).Raw("\">\n<title>").Html(title);
  // Browsers do not decode references inside a style element, so the sheet must go out raw:
  // escaped, the quotes of content:'Area#' would no longer be quotes. For the same reason the
  // sheet must never contain a closing style tag.
  page.Raw("</title>\n<style>").Raw(kPageStyle);
  page.Raw("</style>\n</head>\n<body>\n");
}

// Heading and dates are code page 437 and are escaped here. The block is complete in itself and
// belongs after WritePageStart, inside the open body.
void WritePageHeader(WebWriter& page, const ReportContext& context,
                     std::string_view heading, std::string_view dates) {
  // One reading serves both the datetime attribute and the offset shown to the reader, so the two
  // agree even when the offset changes while the page is written.
  const LocalDateTime now = context.clock.Now();
  page.Raw("<header>\n<p class=\"program\">").Html(context.program_title);
  page.Raw("</p>\n<h1>").Html(heading).Raw("</h1>\n");
  // Without dates the paragraph is left out altogether, since an empty one would still take up its
  // margin.
  if (!dates.empty()) {
    page.Raw("<p>").Html(dates).Raw("</p>\n");
  }
  // The stamp is made of digits, signs, colons and the "T" alone, so it needs no escaping in the
  // attribute.
  page.Raw("<p>Written <time datetime=\"").Raw(MomentStamp(now)).Raw("\">");
  // The first character of the formatted moment is dropped. The text must not be empty, as
  // substr(1) throws std::out_of_range then; a change to the picture has to keep one character to
  // spare in front.
  page.Html(MomentText(context.clock, "www nnn dd, yyyy").substr(1));
  page.Raw(" ").Raw(UtcOffsetText(now.utc_offset_minutes));
  page.Raw("</time></p>\n</header>\n");
}

// Works in two steps: it gathers the reports that have a file, in the order they are shown, then
// writes them as one list. The order of the blocks below is therefore the order on the page:
// index, periods, trends, JSON.
void WriteReportNav(WebWriter& page, const ReportJob& here,
                    const ReportContext& context) {
  const WebLinks& links = context.links;
  // Each entry pairs a job with its label. Gathering them first lets the function leave out the
  // whole element when nothing is found, instead of opening a list it cannot fill.
  std::vector<std::pair<ReportJob, std::string>> items;
  const ReportKind& index = KindWithKey("HTML_INDEX_FILE");
  const ReportKind& pages = KindWithKey("_HTML_FILE");
  // A job given by its kind alone keeps the initial period. The test for the page's own entry
  // compares kind and period, so `here` must be built the same way for an index or trends page to
  // be recognised.
  if (links.Has({&index})) {
    items.push_back({{&index}, "Index"});
  }
  // The period pages share one kind and differ in the period alone, so each is looked up by the
  // pair, and a period without a file leaves no gap in the list.
  for (ReportPeriod period : kAllPeriods) {
    if (links.Has({&pages, period})) {
      items.push_back({{&pages, period}, std::string(TextsOf(period).word)});
    }
  }
  const ReportKind& trends = KindWithKey("TRENDS_HTML_FILE");
  if (links.Has({&trends})) {
    items.push_back({{&trends}, "Trends"});
  }
  // The page's own document: the period's, or the trends'.
  const ReportJob document =
      here.kind->per_period ? ReportJob{&KindWithKey("_JSON_FILE"), here.period}
                            : ReportJob{&KindWithKey("TRENDS_JSON_FILE")};
  // The index page is neither per period nor the trends page, yet `document` then names the trends
  // document; the first half of the condition keeps that link off the index. A per-period page
  // gets the document of its own period, and only when that has a file.
  if ((here.kind->per_period || here.kind == &trends) && links.Has(document)) {
    items.push_back({document, "JSON"});
  }
  // Reached when no report of the run has a file the navigation could name; the page then carries
  // no nav element at all.
  if (items.empty()) {
    return;
  }
  // The label names the landmark for screen readers, which otherwise announce it as an unnamed
  // navigation.
  page.Raw("<nav aria-label=\"Reports\">\n<ul>\n");
  for (const auto& [job, text] : items) {
    // The page's own report is named, not linked (on a continuation page
    // too: its pages link each other).
    if (job.kind == here.kind && job.period == here.period) {
      page.Raw("<li><strong>").Html(text).Raw("</strong></li>\n");
    } else {
      // The whole of `here` is passed, since the link is relative to the folder of the page that
      // holds it: from "web/total.html" to "data/total.json" it is "../data/total.json". Html then
      // escapes what percent-encoding may leave of characters the attribute reserves.
      page.Raw("<li><a href=\"").Html(links.Link(here, job)).Raw("\">");
      page.Html(text).Raw("</a></li>\n");
    }
  }
  page.Raw("</ul>\n</nav>\n");
}

// Closes the body and html elements that WritePageStart left open, so it must be the last call for
// a page.
void WritePageEnd(WebWriter& page) { page.Raw("</body>\n</html>\n"); }

// The caller decides the form through `long_period`; the function does not compare the two days.
// Nor does it derive the count from them, so the caller must give one that matches, with both end
// days counted: Nov 10, 2025 to Dec 15, 2026 is 400 days apart and 401 days long.
std::string PeriodDatesText(DayNumber start, DayNumber end, bool long_period,
                            int day_count) {
  constexpr std::string_view kPicture = "nnn dd, yyyy";
  // For a single day `end` and `day_count` are ignored and may hold anything.
  if (!long_period) {
    return FormatDate(kPicture, start);
  }
  // A wrapped 16-bit count of 0 stands for 65536 days.
  const long days = day_count == 0 ? 65536 : day_count;
  // The count is printed in plain digits without separators, so 0 ends the text with ", 65536
  // days", and a long period of one day ends with ", 1 day".
  return FormatDate(kPicture, start) + " to " + FormatDate(kPicture, end) +
         ", " + std::to_string(days) + (days == 1 ? " day" : " days");
}

}  // namespace torv
