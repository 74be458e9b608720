// The JSON document of a period.
#include "textwriter/json_report.h"

#include <cstdio>
#include <string>

#include "common/calendar.h"
#include "textwriter/area_report.h"
#include "textwriter/group_tables.h"
#include "textwriter/report_totals.h"
#include "textwriter/web_text.h"

namespace torv {
namespace {

constexpr std::size_t kPiece = std::size_t{64} << 10;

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

class JsonReport {
 public:
  JsonReport(ByteSink& out, ReportPeriod period, const BulletinSource& source,
             Clock& clock)
      : out_(out),
        source_(source),
        config_(source.config),
        clock_(clock),
        frame_(period, source, clock) {
    text_.reserve(kPiece * 2);
  }

  void Write() {
    text_ += "{\"program\":";
    AppendJsonString(source_.program_title, &text_);
    text_ += ",\"bbs_name\":";
    AppendJsonString(config_.bbs_name, &text_);
    text_ += ",\"period\":\"";
    text_ += PeriodName(frame_.period);
    // The short periods are a single day: the day their block started.
    const DayNumber last =
        frame_.long_period ? frame_.dates.today : frame_.dates.start;
    text_ += "\",\"first_date\":\"" + IsoDate(frame_.dates.start) +
             "\",\"last_date\":\"" + IsoDate(last) + "\",\"days\":" +
             std::to_string(frame_.long_period ? frame_.dates.day_count : 1) +
             ",\"written\":\"" + Written() + "\",\n\"areas\":[";
    WriteAreas(false);
    if (HasPassthruSection(frame_.settings)) {
      WriteAreas(true);
    }
    text_ += "],\n\"groups\":[";
    WriteGroups();
    text_ += "],\n\"totals\":{";
    WriteTotals();
    text_ += "}}\n";
    out_.Write(text_);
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
    if (!first_) {
      text_ += ',';
    }
    first_ = false;
    text_ += '\n';
  }

  void Counts(std::int32_t messages, std::int32_t dupes) {
    text_ += ",\"messages\":" + std::to_string(messages) +
             ",\"dupes\":" + std::to_string(dupes);
    if (frame_.long_period) {
      text_ +=
          ",\"messages_per_day\":" +
          PerDayText(messages, frame_.dates.day_count) +
          ",\"dupes_per_day\":" + PerDayText(dupes, frame_.dates.day_count);
    }
  }

  void WriteAreas(bool passthru_section) {
    const auto period = static_cast<std::size_t>(frame_.period);
    ForEachListedArea(
        frame_.listing, frame_.settings, passthru_section,
        [&](std::size_t index, bool passthru_class) {
          const ListedArea& area = frame_.listing.areas[index];
          const std::int32_t messages = area.messages[period];
          const std::int32_t dupes = area.dupes[period];
          totals_.CountRow(passthru_class, messages, dupes);
          Separator();
          text_ += "{\"area\":";
          text_ += passthru_class ? "null" : std::to_string(area.area_number);
          text_ += ",\"echotag\":";
          AppendJsonString(area.EchoTag(), &text_);
          text_ += ",\"group\":";
          AppendJsonString(std::string_view(&area.group, 1), &text_);
          text_ +=
              passthru_class ? ",\"passthru\":true" : ",\"passthru\":false";
          Counts(messages, dupes);
          text_ += '}';
          if (text_.size() >= kPiece) {
            out_.Write(text_);
            text_.clear();
          }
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
          text_ += "{\"group\":";
          AppendJsonString(std::string_view(&letter, 1), &text_);
          text_ += ",\"name\":";
          AppendJsonString(name, &text_);
          Counts(sums.messages, sums.dupes);
          text_ += '}';
        });
  }

  void WriteTotals() {
    first_ = true;
    for (const TotalsLine& line :
         TotalsLines(totals_, frame_.long_period, frame_.dates.day_count,
                     config_.no_passthru)) {
      Separator();
      text_ += '"';
      text_ += TotalsKey(line.label);
      text_ += "\":";
      text_ += line.number;
    }
  }

  ByteSink& out_;
  const BulletinSource& source_;
  const ProgramConfig& config_;
  Clock& clock_;
  const PeriodFrame frame_;
  ReportTotals totals_;
  std::string text_;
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
