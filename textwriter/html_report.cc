// The web pages of a period.
#include "textwriter/html_report.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/calendar.h"
#include "textwriter/area_report.h"
#include "textwriter/report_totals.h"
#include "textwriter/web_page.h"
#include "textwriter/web_text.h"

namespace torv {
namespace {

// An area of the chart.
struct Busy {
  // The area's index in the statistics' list of areas, not its area number.
  std::uint32_t area;
  std::int32_t messages;
  bool passthru;
};

// The most bytes of an area row besides its echotag: its tags, the area
// number, the group letter and four numbers.
constexpr std::size_t kAreaRowRoom =
    sizeof("<tr><td></td><td></td><th scope=\"row\"></th></tr>\n") - 1 +
    4 * (sizeof("<td></td>") - 1 + WebRow::kNumberRoom) + WebRow::kNumberRoom +
    WebRow::TextRoom(1);

// The listing's rows as the pages lay them out: the first section's, then
// the passthru section's, an empty section standing as one row.
struct Sequence {
  std::size_t first;     // rows of the first section, at least 1
  std::size_t passthru;  // of the passthru section: 0 without one
  std::size_t size() const { return first + passthru; }
};

// With no area in the first section and 3 in the passthru section this gives 1 and 3, so 4 rows. A
// passthru section that exists but is empty counts 1, one that does not exist counts 0.
// WriteAreaTable relies on this: the row counted for an empty section is the one NoRows writes.
Sequence SequenceOf(const ListedCounts& counts) {
  return {std::max<std::size_t>(counts.first_section, 1),
          counts.has_passthru_section
              ? std::max<std::size_t>(counts.passthru_section, 1)
              : 0};
}

// Writes one page of a period, in a single call of Write. Write first finds the page's slice of
// the listing, since the title, the links and the tables depend on it, and then sends the parts to
// the sink in page order. The class holds references to the job, the context and the numbers,
// which must outlive it.
class HtmlReport {
 public:
  HtmlReport(ReportSink& out, const ReportJob& job,
             const ReportContext& context)
      : out_(out),
        page_(out),
        job_(job),
        context_(context),
        config_(context.config),
        numbers_(context.NumbersOf(job.period)),
        long_(numbers_.long_period()) {}

  void Write() {
    const PageSlice slice =
        SliceOfPage(numbers_.Counts(), long_, config_.no_passthru,
                    config_.html_rows, job_.part);
    // Set before the title and the page links, which read it. A period that fits one page gets
    // neither a page number in its title nor page links.
    pages_ = slice.pages;
    const PeriodDates& dates = numbers_.dates();
    const std::string period_dates = PeriodDatesText(
        dates.start, long_ ? dates.today : dates.start, long_, dates.day_count);
    std::string title = std::string(config_.bbs_name) + ": " +
                        std::string(Word()) + " Echomail Statistics";
    if (pages_ > 1) {
      title += " (page " + std::to_string(job_.part) + " of " +
               std::to_string(pages_) + ")";
    }
    WritePageStart(page_, title,
                   std::string(Word()) + " echomail statistics of " +
                       config_.bbs_name +
                       ": the messages and dupes of each echo area, " +
                       period_dates + ".");
    WritePageHeader(
        page_, context_,
        std::string(Word()) + " Echomail Statistics for: " + config_.bbs_name,
        period_dates);
    WriteReportNav(page_, job_, context_);
    page_.Raw("<main>\n");
    if (pages_ > 1) {
      WritePageNav("Pages");
    }
    // SliceOfPage takes the rows of the totals and the group table off the first page's share, so
    // these tables must stay on page 1. The chart is not counted as rows.
    if (job_.part == 1) {
      WriteChart();
      page_.Raw("<div class=\"summary\">\n");
      WriteTotals();
      WriteGroupTable();
      page_.Raw("</div>\n");
    }
    WriteAreaTables(slice);
    if (pages_ > 1) {
      WritePageNav("Pages after the listing");
    }
    page_.Raw("</main>\n");
    WritePageEnd(page_);
  }

 private:
  std::string_view Word() const { return numbers_.texts().word; }

  // The links between the pages of the period, under a label of their own
  // above and below the listing.
  void WritePageNav(std::string_view label) {
    const int part = job_.part;
    page_.Raw("<nav aria-label=\"")
        .Raw(label)
        .Raw("\" class=\"pages\">\n<ul>\n<li>Page ")
        .Number(part)
        .Raw(" of ")
        .Number(pages_)
        .Raw("</li>\n");
    // The target differs from this page in its part alone. An empty rel leaves the attribute out.
    const auto link = [&](int to, std::string_view text, std::string_view rel) {
      page_.Raw("<li><a href=\"")
          .Html(context_.links.Link(job_, {job_.kind, job_.period, to}))
          .Raw("\"");
      if (!rel.empty()) {
        page_.Raw(" rel=\"").Raw(rel).Raw("\"");
      }
      page_.Raw(">").Raw(text).Raw("</a></li>\n");
    };
    // Page 2 gets both links though they lead to the same page. The first page has neither, and
    // the last page has no next or last link.
    if (part > 1) {
      link(1, "First page", "");
      link(part - 1, "Previous page", "prev");
    }
    if (part < pages_) {
      link(part + 1, "Next page", "next");
      link(pages_, "Last page", "");
    }
    page_.Raw("</ul>\n</nav>\n");
  }

  // The busiest areas of the tables, most messages first; equal ones in
  // the order of the tables.
  std::vector<Busy> BusiestAreas() const {
    // Kept sorted and short while the rows pass by, so the whole listing is never sorted.
    std::vector<Busy> busiest;
    for (const AreaRow& row : numbers_.Rows()) {
      const std::int32_t messages = row.messages;
      // Areas without mail get no bar. It also means that the busiest count is at least 1 when
      // WriteChart divides by it.
      if (messages <= 0) {
        continue;
      }
      // Once the list is full, a row that merely equals the last entry is passed over, so the
      // earlier row keeps its place.
      if (busiest.size() == kChartAreas &&
          messages <= busiest.back().messages) {
        continue;
      }
      // Finds the first entry with fewer messages than the new one, which puts equals behind those
      // already there. With 90, 50 and 10 in the list, a new 50 goes between 50 and 10.
      const auto at = std::upper_bound(
          busiest.begin(), busiest.end(), messages,
          [](std::int32_t m, const Busy& b) { return m > b.messages; });
      busiest.insert(at, Busy{row.area, messages, row.passthru_class});
      // The list may hold one entry too many for a moment; the smallest then drops off the end.
      if (busiest.size() > kChartAreas) {
        busiest.pop_back();
      }
    }
    return busiest;
  }

  // The chart: a bar for each of the busiest areas, as long as its
  // messages are against the busiest's, with the count beside it. Plain
  // markup, so its text keeps the page's size on any screen.
  void WriteChart() {
    const std::vector<Busy> busiest = BusiestAreas();
    // Returns before front() is called, which needs at least one entry.
    if (busiest.empty()) {
      page_.Raw("<p class=\"none\">No echomail in this period.</p>\n");
      return;
    }
    bool any_passthru = false;
    page_.Raw("<figure class=\"chart\">\n<figcaption>The ")
        .Number(static_cast<std::int64_t>(busiest.size()))
        .Raw(busiest.size() == 1 ? " busiest area" : " busiest areas")
        .Raw(" by messages</figcaption>\n<ol>\n");
    // A double, so that the division below keeps its fraction.
    const double most = busiest.front().messages;
    for (const Busy& busy : busiest) {
      const ListedArea& area = context_.stats.areas[busy.area];
      any_passthru |= busy.passthru;
      // The longest bar leaves room beside it for any count.
      const double percent = std::max(0.1, busy.messages / most * 70.0);
      char width[16];
      std::snprintf(width, sizeof width, "%.1f", percent);
      page_.Raw(busy.passthru ? "<li class=\"pass\">" : "<li>")
          .Raw("<span class=\"label\">")
          .Html(area.EchoTag());
      if (busy.passthru) {
        page_.Raw(" <span class=\"mark\">passthru</span>");
      }
      page_.Raw("</span><span class=\"track\" style=\"--bar:")
          .Raw(width)
          .Raw("%\"><span class=\"value\">")
          .Count(busy.messages)
          .Raw("</span></span></li>\n");
    }
    page_.Raw("</ol>\n");
    if (any_passthru) {
      page_.Raw(
          "<p class=\"legend\">A passthru area, whose mail is passed on "
          "without being kept here</p>\n");
    }
    page_.Raw("</figure>\n");
  }

  // The head of a table: its caption and column headings.
  void TableHead(std::string_view table_class, std::string_view caption,
                 std::string_view caption_tail,
                 std::initializer_list<std::string_view> columns) {
    // The caption and the BBS name go through Html as text. The class, the tail and the headings
    // are written raw, so callers must pass fixed markup for them.
    page_.Raw("<table class=\"")
        .Raw(table_class)
        .Raw("\">\n<caption>")
        .Html(caption)
        .Html(config_.bbs_name)
        .Raw(caption_tail)
        .Raw("</caption>\n<thead><tr>");
    for (std::string_view heading : columns) {
      page_.Raw("<th scope=\"col\">").Raw(heading).Raw("</th>");
    }
    page_.Raw("</tr></thead>\n<tbody>\n");
  }

  // The number of columns must be that of the headings given to TableHead, or the line will not
  // span the table.
  void NoRows(int columns, std::string_view text) {
    page_.Raw("<tr><td colspan=\"")
        .Number(columns)
        .Raw("\" class=\"none\">")
        .Raw(text)
        .Raw("</td></tr>\n");
  }

  void TableEnd() { page_.Raw("</tbody>\n</table>\n"); }

  // The area tables of the stretch of rows the page holds.
  void WriteAreaTables(const PageSlice& slice) {
    // Built from the same counts as the slice, so that positions in the slice and in the two
    // sections mean the same rows.
    const Sequence sequence = SequenceOf(numbers_.Counts());
    WriteAreaTable(false, slice, 0, sequence.first);
    if (numbers_.has_passthru_section()) {
      WriteAreaTable(true, slice, sequence.first, sequence.size());
    }
  }

  // The section's table, when its rows [from, to) of the sequence meet
  // the page's.
  void WriteAreaTable(bool passthru_section, const PageSlice& slice,
                      std::size_t from, std::size_t to) {
    // The part of the section that lies on this page. With 50 rows in the first section, 30 in the
    // passthru section and a slice of [40, 70), the first table takes 40 to 50 and the second 50
    // to 70, which are the first 20 rows of its own section.
    const std::size_t begin = std::max(slice.begin, from);
    const std::size_t end = std::min(slice.end, to);
    // A section with nothing on this page gets no heading either.
    if (begin >= end) {
      return;
    }
    const PeriodTexts& texts = numbers_.texts();
    // The caption says "(continued)" when the section began on an earlier page. The headings must
    // match the cells of WriteAreaRow: seven for a long period, five for a short one.
    TableHead(
        "areas",
        passthru_section ? texts.passthru_section
                         : FirstSectionTitle(texts, config_.one_report),
        begin > from ? " (continued)" : "",
        long_ ? std::initializer_list<std::string_view>{"Area#", "Group",
                                                        "Description (Echotag)",
                                                        "Messages", "Dupes",
                                                        "Msgs/Day", "Dupes/Day"}
              : std::initializer_list<std::string_view>{"Area#", "Group",
                                                        "Description (Echotag)",
                                                        "Messages", "Dupes"});
    const std::span<const AreaRow> rows = numbers_.Section(passthru_section);
    if (rows.empty()) {
      NoRows(long_ ? 7 : 5, "No areas listed.");
    }
    // Positions are turned into indexes of the section by taking off its start. The check against
    // rows.size() matters for an empty section, whose one counted row has no entry behind it.
    for (std::size_t i = begin - from; i < end - from && i < rows.size(); ++i) {
      WriteAreaRow(rows[i]);
    }
    TableEnd();
  }

  void WriteAreaRow(const AreaRow& row) {
    const ListedArea& area = context_.stats.areas[row.area];
    const std::string_view echotag = area.EchoTag();
    // The row is given its greatest size up front. Markup or columns added below must be added to
    // kAreaRowRoom too.
    WebRow line(out_, kAreaRowRoom + WebRow::TextRoom(echotag.size()));
    line.Raw("<tr><td>");
    // A passthru area shows N/A in place of its area number.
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
        .Count(row.messages)
        .Raw("</td><td>")
        .Count(row.dupes)
        .Raw("</td>");
    // These two cells go with the two extra headings of a long period; both depend on the same
    // flag.
    if (long_) {
      line.Raw("<td>")
          .PerDayCount(row.messages_per_day)
          .Raw("</td><td>")
          .PerDayCount(row.dupes_per_day)
          .Raw("</td>");
    }
    line.Raw("</tr>\n").End();
  }

  void WriteGroupTable() {
    TableHead(
        "groups", numbers_.texts().group_table, "",
        long_ ? std::initializer_list<std::string_view>{"Group", "Description",
                                                        "Messages", "Dupes",
                                                        "Msgs/Day", "Dupes/Day"}
              : std::initializer_list<std::string_view>{"Group", "Description",
                                                        "Messages", "Dupes"});
    // The number of rows here, or 1 when there are none, is what SliceOfPage takes off the first
    // page for the groups.
    for (const GroupRow& group : numbers_.Groups()) {
      page_.Raw("<tr><td>")
          .Html(std::string_view(&group.letter, 1))
          .Raw("</td><th scope=\"row\">")
          .Html(group.name)
          .Raw("</th><td>")
          .Count(group.messages)
          .Raw("</td><td>")
          .Count(group.dupes)
          .Raw("</td>");
      if (long_) {
        page_.Raw("<td>")
            .PerDayCount(group.messages_per_day)
            .Raw("</td><td>")
            .PerDayCount(group.dupes_per_day)
            .Raw("</td>");
      }
      page_.Raw("</tr>\n");
    }
    if (numbers_.Groups().empty()) {
      NoRows(long_ ? 6 : 4, "No group has mail.");
    }
    TableEnd();
  }

  void WriteTotals() {
    const PeriodDates& dates = numbers_.dates();
    page_.Raw("<table class=\"totals\">\n<caption>")
        .Raw(TotalsHeading(long_))
        .Html(FormatDate("www nnn dd, yyyy", dates.start))
        .Raw("</caption>\n<tbody>\n");
    // SliceOfPage reserves room for these lines through TotalsLineCount, so the two have to agree
    // for the same period length and passthru setting.
    for (const TotalsLine& line : TotalsLines(
             numbers_.totals(), long_, dates.day_count, config_.no_passthru)) {
      page_.Raw("<tr><td>");
      // A line holds either a daily average or a plain count, and the flag says which field to
      // read.
      if (line.average) {
        page_.PerDayCount(line.per_day);
      } else {
        page_.Count(line.true_count);
      }
      // The label is written without its first character, so it must not be empty: substr(1)
      // throws on an empty one.
      page_.Raw("</td><th scope=\"row\">")
          .Raw(line.label.substr(1))
          .Raw("</th></tr>\n");
    }
    TableEnd();
  }

  ReportSink& out_;
  WebWriter page_;
  const ReportJob& job_;
  const ReportContext& context_;
  const ReportConfig& config_;
  const PeriodNumbers& numbers_;
  // Declared after numbers_ because members are initialized in the order of their declaration and
  // this one is read from it.
  const bool long_;
  int pages_ = 1;
};

}  // namespace

// With 100 rows a page, 8 totals lines and 12 groups, the first page has room for 80 area rows. A
// listing of 250 leaves 170, which take two more pages: [0, 80), [80, 180) and [180, 250).
PageSlice SliceOfPage(const ListedCounts& counts, bool long_period,
                      bool no_passthru, int html_rows, int page) {
  const Sequence sequence = SequenceOf(counts);
  // A setting below 1 counts as 1, which also keeps the division below from a zero.
  const auto rows = static_cast<std::size_t>(std::max(html_rows, 1));
  // The first page holds the totals and the group table too.
  const std::size_t summary = TotalsLineCount(long_period, no_passthru) +
                              std::max<std::size_t>(counts.groups, 1);
  // The first page holds at least one area row, even when the summary alone fills it; with 10 rows
  // a page and a summary of 20 it therefore runs over the limit. The comparison comes first
  // because the unsigned subtraction would wrap round.
  const std::size_t first = rows > summary ? rows - summary : 1;
  const std::size_t after_first =
      sequence.size() > first ? sequence.size() - first : 0;
  PageSlice slice;
  // Rounds up, so that a last page that is not full still counts: (170 + 99) / 100 is 2.
  slice.pages = 1 + static_cast<int>((after_first + rows - 1) / rows);
  // A page number out of range gives the nearest page: of three pages, 0 gives the first and 9 the
  // last.
  const auto index = static_cast<std::size_t>(std::clamp(page, 1, slice.pages));
  slice.begin = index == 1 ? 0 : first + (index - 2) * rows;
  slice.end =
      std::min(sequence.size(), index == 1 ? first : slice.begin + rows);
  return slice;
}

// Asks for page 1 because the number of pages is the same whichever page is asked for. The counts
// come from CountListed here and from the period's numbers in Write; they must agree, or the pages
// planned would not be the pages written.
int HtmlReportPages(const ReportJob& job, const ReportContext& context) {
  const ReportConfig& config = context.config;
  return SliceOfPage(CountListed(job.period, context.stats, config),
                     IsLongPeriod(job.period), config.no_passthru,
                     config.html_rows, 1)
      .pages;
}

void WriteHtmlReport(const ReportJob& job, const ReportContext& context,
                     ReportSink& out) {
  HtmlReport(out, job, context).Write();
}

}  // namespace torv
