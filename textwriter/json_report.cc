// The JSON document of a period.
#include "textwriter/json_report.h"

#include <cstdio>
#include <string>

#include "common/database/calendar.h"
#include "textwriter/area_report.h"
#include "textwriter/group_tables.h"
#include "textwriter/report_totals.h"
#include "textwriter/web_text.h"

namespace torv {
namespace {

// "1992-12-15".
std::string IsoDate(DayNumber day) {
  const CalendarDate date = DayNumberToDate(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month,
                date.day);
  return text;
}

// The key of each line of the totals block, in the order of the block.
std::string_view TotalsKey(std::string_view label) {
  struct Key {
    std::string_view label;
    std::string_view key;
  };
  static constexpr Key kKeys[] = {
      {" total areas with mail.", "areas_with_mail"},
      {" passthru areas with mail.", "passthru_areas_with_mail"},
      {" non-passthru areas with mail.", "non_passthru_areas_with_mail"},
      {" total messages processed.", "messages"},
      {" messages processed in passthru areas.", "passthru_messages"},
      {" messages processed in non-passthru areas.", "non_passthru_messages"},
      {" dupes received total.", "dupes"},
      {" dupes received in passthru areas.", "passthru_dupes"},
      {" dupes received in non-passthru areas.", "non_passthru_dupes"},
      {" total average messages processed per day.", "messages_per_day"},
      {" average messages processed per day in passthru areas.",
       "passthru_messages_per_day"},
      {" average messages processed per day in non-passthru areas.",
       "non_passthru_messages_per_day"},
      {" total average dupes processed per day.", "dupes_per_day"},
      {" average dupes processed per day in passthru areas.",
       "passthru_dupes_per_day"},
      {" average dupes processed per day in non-passthru areas.",
       "non_passthru_dupes_per_day"},
  };
  for (const Key& key : kKeys) {
    if (key.label == label) {
      return key.key;
    }
  }
  return {};
}

// The most bytes of an area's object besides its echotag.
constexpr std::size_t kAreaRowRoom =
    sizeof("{\"area\":,\"echotag\":,\"group\":,\"passthru\":false}") - 1 +
    sizeof(
        ",\"messages\":,\"dupes\":,\"messages_per_day\":,\"dupes_per_day\":") -
    1 + WebRow::kNumberRoom + WebRow::TextRoom(1) + RowNumberText::kMaxLength;

class JsonReport {
 public:
  JsonReport(ByteSink& out, ReportPeriod period, const BulletinSource& source,
             Clock& clock)
      : sink_(out),
        out_(out),
        source_(source),
        config_(source.config),
        clock_(clock),
        frame_(period, source, clock) {}

  void Write() {
    out_.Raw("{\"program\":").Json(source_.program_title);
    out_.Raw(",\"bbs_name\":").Json(config_.bbs_name);
    out_.Raw(",\"period\":\"").Raw(PeriodName(frame_.period));
    // The short periods are a single day: the day their block started.
    const DayNumber last =
        frame_.long_period ? frame_.dates.today : frame_.dates.start;
    out_.Raw("\",\"first_date\":\"")
        .Raw(IsoDate(frame_.dates.start))
        .Raw("\",\"last_date\":\"")
        .Raw(IsoDate(last))
        .Raw("\",\"days\":")
        .Number(frame_.long_period ? frame_.dates.day_count : 1)
        .Raw(",\"written\":\"")
        .Raw(Written())
        .Raw("\",\n\"areas\":[");
    WriteAreas(false);
    if (HasPassthruSection(frame_.settings)) {
      WriteAreas(true);
    }
    out_.Raw("],\n\"groups\":[");
    WriteGroups();
    out_.Raw("],\n\"totals\":{");
    WriteTotals();
    out_.Raw("}}\n");
  }

 private:
  std::string Written() const {
    const LocalDateTime now = clock_.Now();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", now.year,
                  now.month, now.day, now.hour, now.minute, now.second);
    return text;
  }

  void Separator() {
    out_.Raw(first_ ? "\n" : ",\n");
    first_ = false;
  }

  void Counts(std::int32_t messages, std::int32_t dupes) {
    out_.Raw(",\"messages\":")
        .Number(messages)
        .Raw(",\"dupes\":")
        .Number(dupes);
    if (frame_.long_period) {
      out_.Raw(",\"messages_per_day\":")
          .PerDay(messages, frame_.dates.day_count)
          .Raw(",\"dupes_per_day\":")
          .PerDay(dupes, frame_.dates.day_count);
    }
  }

  void WriteAreas(bool passthru_section) {
    // The keys of the numbers, as the bulletins print them.
    static constexpr std::string_view kKeys[] = {
        ",\"messages\":", ",\"dupes\":", ",\"messages_per_day\":",
        ",\"dupes_per_day\":"};
    RowNumberText scratch;
    ForEachCountedRow(
        frame_.listing, frame_.settings, passthru_section, &totals_,
        [&](const ListedRow& row) {
          const std::string_view echotag = row.area.EchoTag();
          const RowNumberText& numbers =
              RowNumberFieldsOf(frame_.listing, row.index, &scratch);
          Separator();
          WebRow line(sink_, kAreaRowRoom + WebRow::TextRoom(echotag.size()));
          line.Raw("{\"area\":");
          if (row.passthru_class) {
            line.Raw("null");
          } else {
            line.Number(row.area.area_number);
          }
          line.Raw(",\"echotag\":")
              .Json(echotag)
              .Raw(",\"group\":")
              .Json(std::string_view(&row.area.group, 1))
              .Raw(row.passthru_class ? ",\"passthru\":true"
                                      : ",\"passthru\":false");
          for (std::size_t k = 0; k < numbers.fields; ++k) {
            line.Raw(kKeys[k]).Raw(numbers.Field(k));
          }
          line.Raw("}").End();
        });
  }

  void WriteGroups() {
    first_ = true;
    const GroupTableInput groups{source_.stats.group_totals,
                                 config_.group_flags, source_.group_names,
                                 config_.bbs_name};
    ForEachListedGroup(
        groups, frame_.period,
        [&](char letter, const std::string& name, const GroupSums& sums) {
          Separator();
          out_.Raw("{\"group\":")
              .Json(std::string_view(&letter, 1))
              .Raw(",\"name\":")
              .Json(name);
          Counts(sums.messages, sums.dupes);
          out_.Raw("}");
        });
  }

  void WriteTotals() {
    first_ = true;
    for (const TotalsLine& line :
         TotalsLines(totals_, frame_.long_period, frame_.dates.day_count,
                     config_.no_passthru)) {
      Separator();
      out_.Raw("\"").Raw(TotalsKey(line.label)).Raw("\":").Raw(line.number);
    }
  }

  ByteSink& sink_;
  WebWriter out_;
  const BulletinSource& source_;
  const ProgramConfig& config_;
  Clock& clock_;
  const PeriodFrame frame_;
  ReportTotals totals_;
  bool first_ = true;
};

}  // namespace

std::string_view PeriodName(ReportPeriod period) {
  static constexpr std::string_view kNames[] = {
      "",       "total",     "daily",  "monthly",
      "weekly", "yesterday", "yearly", "last_run"};
  return kNames[static_cast<std::size_t>(period)];
}

void WriteJsonReport(ByteSink& out, ReportPeriod period,
                     const BulletinSource& source, Clock& clock) {
  JsonReport(out, period, source, clock).Write();
}

}  // namespace torv
