// The JSON document of a period.
#include "textwriter/json_report.h"

#include <cstdio>
#include <string>

#include "common/database/calendar.h"
#include "textwriter/report_totals.h"
#include "textwriter/web_text.h"

namespace torv {
namespace {

// "\"1992-12-15\"", or null for a day that is no date of the calendar.
std::string IsoDate(DayNumber day) {
  // An empty text from IsoDateText marks a day without a date. The quotes are added here, so that
  // null stands bare in the JSON and callers must add none of their own.
  const std::string date = IsoDateText(day);
  return date.empty() ? "null" : "\"" + date + "\"";
}

// The most bytes of an area's object besides its echotag.
constexpr std::size_t kAreaRowRoom =
    sizeof("{\"area\":,\"echotag\":,\"group\":,\"passthru\":false}") - 1 +
    sizeof(
        ",\"messages\":,\"dupes\":,\"messages_per_day\":,\"dupes_per_day\":") -
    1 + 5 * WebRow::kNumberRoom + WebRow::TextRoom(1);

// Writes one document from front to back. The head, the groups and the totals go through out_,
// while each area row is put together in a WebRow on the same sink. The first_ flag is true at the
// start and set again only for the groups and the totals, so Write may run just once on an object.
class JsonReport {
 public:
  // Asking for the numbers here makes them if the cache holds another period or day. numbers_ then
  // refers to the cache's single object, so the cache must not be asked for another period while
  // this report is being written. long_ reads numbers_ and must stay declared after it.
  JsonReport(ReportSink& out, const ReportJob& job,
             const ReportContext& context)
      : sink_(out),
        out_(out),
        job_(job),
        context_(context),
        config_(context.config),
        clock_(context.clock),
        numbers_(context.NumbersOf(job.period)),
        long_(numbers_.long_period()) {}

  void Write() {
    const PeriodDates& dates = numbers_.dates();
    out_.Raw("{\"program\":").Json(context_.program_title);
    out_.Raw(",\"bbs_name\":").Json(config_.bbs_name);
    out_.Raw(",\"period\":\"").Raw(job_.JsonName());
    // The short periods are a single day: the day their block started.
    const DayNumber last = long_ ? dates.today : dates.start;
    // A Daily document gives its start day as both dates and 1 as its days, whatever day_count
    // holds.
    out_.Raw("\",\"first_date\":")
        .Raw(IsoDate(dates.start))
        .Raw(",\"last_date\":")
        .Raw(IsoDate(last))
        .Raw(",\"days\":")
        .Number(long_ ? dates.day_count : 1)
        .Raw(",\"written\":\"")
        .Raw(Written())
        .Raw("\",\n\"areas\":[");
    WriteAreas();
    out_.Raw("],\n\"groups\":[");
    WriteGroups();
    out_.Raw("],\n\"totals\":{");
    WriteTotals();
    out_.Raw("}}\n");
  }

 private:
  // The clock is read again here, so this moment can be later than dates.today, which was taken
  // when the numbers were made.
  std::string Written() const { return IsoMomentText(clock_.Now()); }

  // The comma goes before an element, not after it, so the last one has none trailing and an empty
  // list stays "[]".
  void Separator() {
    out_.Raw(first_ ? "\n" : ",\n");
    first_ = false;
  }

  void WriteAreas() {
    for (const AreaRow& row : numbers_.Rows()) {
      const ListedArea& area = context_.stats.areas[row.area];
      const std::string_view echotag = area.EchoTag();
      Separator();
      // The room must cover all that the row appends below: the fixed keys, five numbers, the
      // group letter and the echotag, whose length varies. A new field needs its share in
      // kAreaRowRoom.
      WebRow line(sink_, kAreaRowRoom + WebRow::TextRoom(echotag.size()));
      line.Raw("{\"area\":");
      if (row.passthru_class) {
        line.Raw("null");
      } else {
        line.Number(area.area_number);
      }
      line.Raw(",\"echotag\":")
          .Json(echotag)
          .Raw(",\"group\":")
          .Json(std::string_view(&area.group, 1))
          .Raw(row.passthru_class ? ",\"passthru\":true"
                                  : ",\"passthru\":false")
          .Raw(",\"messages\":")
          .Number(row.messages)
          .Raw(",\"dupes\":")
          .Number(row.dupes);
      if (long_) {
        line.Raw(",\"messages_per_day\":")
            .PerDay(row.messages_per_day)
            .Raw(",\"dupes_per_day\":")
            .PerDay(row.dupes_per_day);
      }
      line.Raw("}").End();
    }
  }

  void WriteGroups() {
    first_ = true;
    for (const GroupRow& group : numbers_.Groups()) {
      Separator();
      out_.Raw("{\"group\":")
          .Json(std::string_view(&group.letter, 1))
          .Raw(",\"name\":")
          .Json(group.name)
          .Raw(",\"messages\":")
          .Number(group.messages)
          .Raw(",\"dupes\":")
          .Number(group.dupes);
      if (long_) {
        out_.Raw(",\"messages_per_day\":")
            .PerDay(group.messages_per_day)
            .Raw(",\"dupes_per_day\":")
            .PerDay(group.dupes_per_day);
      }
      out_.Raw("}");
    }
  }

  void WriteTotals() {
    first_ = true;
    for (const TotalsLine& line :
         TotalsLines(numbers_.totals(), long_, numbers_.dates().day_count,
                     config_.no_passthru)) {
      Separator();
      // The key is written without JSON escaping, so TotalsLines must give keys that need none.
      out_.Raw("\"").Raw(line.key).Raw("\":");
      if (line.average) {
        out_.PerDay(line.per_day);
      } else {
        out_.Number(line.true_count);
      }
    }
  }

  ReportSink& sink_;
  WebWriter out_;
  const ReportJob& job_;
  const ReportContext& context_;
  const ReportConfig& config_;
  Clock& clock_;
  const PeriodNumbers& numbers_;
  const bool long_;
  bool first_ = true;
};

}  // namespace

void WriteJsonReport(const ReportJob& job, const ReportContext& context,
                     ReportSink& out) {
  JsonReport(out, job, context).Write();
}

}  // namespace torv
