// The index page of the period pages.
#include "textwriter/html_index.h"

#include <string>
#include <string_view>

#include "textwriter/period_numbers.h"
#include "textwriter/period_texts.h"
#include "textwriter/report_config.h"
#include "textwriter/report_totals.h"
#include "textwriter/web_links.h"
#include "textwriter/web_page.h"
#include "textwriter/web_text.h"

namespace torv {

// Writes the page from top to bottom in one pass, asking the run's links what there is to point
// to. Each period with a page or a JSON document gets a table row, and the trends get a sentence
// below the table. The table is opened at the first such period, so a run without any leaves no
// empty table behind.
void WriteHtmlIndex(const ReportJob& job, const ReportContext& context,
                    ReportSink& out) {
  const ReportConfig& config = context.config;
  const WebLinks& links = context.links;
  const ReportKind& page_kind = KindWithKey("_HTML_FILE");
  const ReportKind& document_kind = KindWithKey("_JSON_FILE");
  WebWriter page(out);
  WritePageStart(page, std::string(config.bbs_name) + ": Echomail Statistics",
                 "Echomail statistics of " + config.bbs_name +
                     ": the messages and dupes of each echo area, by day, "
                     "week, month, year and in total.");
  WritePageHeader(page, context, "Echomail Statistics for: " + config.bbs_name,
                  "");
  page.Raw("<main>\n");

  // Up to the end of the table this says that the table is open and must be closed. After that it
  // says that the page lists something, so the trends may set it only once the table's end is
  // written.
  bool any = false;
  for (ReportPeriod period : kAllPeriods) {
    const ReportJob html{&page_kind, period};
    const ReportJob json{&document_kind, period};
    // One of the two files is enough for a row. Without the page the period's name stands as plain
    // text, and without the document the last cell stays empty.
    if (!links.Has(html) && !links.Has(json)) {
      continue;
    }
    if (!any) {
      page.Raw(
          "<table class=\"index\">\n<caption>The reports</caption>\n"
          "<thead><tr><th scope=\"col\">Report</th><th scope=\"col\">Dates"
          "</th><th scope=\"col\">Messages</th><th scope=\"col\">Dupes</th>"
          "<th scope=\"col\">Areas with mail</th><th scope=\"col\">Data</th>"
          "</tr></thead>\n<tbody>\n");
      any = true;
    }
    // The dates and totals alone: the rows are not needed here.
    const PeriodTexts& texts = TextsOf(period);
    const PeriodDates dates = DatesOf(period, context.stats, context.clock);
    const ReportTotals totals = CountTotals(period, context.stats, config);
    const bool long_period = texts.long_period;
    page.Raw("<tr><th scope=\"row\">");
    if (links.Has(html)) {
      page.Raw("<a href=\"").Html(links.Link(job, html)).Raw("\">");
      page.Html(texts.word).Raw("</a>");
    } else {
      page.Html(texts.word);
    }
    // A short period passes its start as both dates, a long one runs from its start to today.
    page.Raw("</th><td>")
        .Html(PeriodDatesText(dates.start,
                              long_period ? dates.today : dates.start,
                              long_period, dates.day_count))
        .Raw("</td>");
    // The totals the period's page opens with: of every listed area, or
    // of the non-passthru ones with NO_PASSTHRU.
    for (const std::string_view key :
         {"messages", "dupes", "areas_with_mail"}) {
      // The outer loop sets the order of the cells, which must be that of the column headings.
      // Each key has to match exactly one totals line: with no match the cell would be missing and
      // the later ones would move one column to the left.
      for (const TotalsLine& line : TotalsLines(
               totals, long_period, dates.day_count, config.no_passthru)) {
        if (line.key == key) {
          page.Raw("<td>").Count(line.true_count).Raw("</td>");
        }
      }
    }
    // Written with or without a link, so that each row has the six cells of the head.
    page.Raw("<td>");
    if (links.Has(json)) {
      page.Raw("<a href=\"").Html(links.Link(job, json)).Raw("\">JSON</a>");
    }
    page.Raw("</td></tr>\n");
  }
  if (any) {
    page.Raw("</tbody>\n</table>\n");
  }
  // The trends of the history, when the run wrote them.
  const ReportJob trends{&KindWithKey("TRENDS_HTML_FILE")};
  const ReportJob trends_json{&KindWithKey("TRENDS_JSON_FILE")};
  // Either trends file brings the sentence. With the JSON document alone, the word Trends is plain
  // text and the link follows in brackets.
  if (links.Has(trends) || links.Has(trends_json)) {
    page.Raw("<p>");
    if (links.Has(trends)) {
      page.Raw("<a href=\"").Html(links.Link(job, trends)).Raw("\">Trends</a>");
    } else {
      page.Raw("Trends");
    }
    page.Raw(
        ": the echoes that grew and fell most in the last 30 days, "
        "from the history");
    if (links.Has(trends_json)) {
      page.Raw(" (<a href=\"")
          .Html(links.Link(job, trends_json))
          .Raw("\">JSON</a>)");
    }
    page.Raw(".</p>\n");
    any = true;
  }
  if (!any) {
    page.Raw("<p class=\"none\">No period pages are configured.</p>\n");
  }
  page.Raw("</main>\n");
  WritePageEnd(page);
}

}  // namespace torv
