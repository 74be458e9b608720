// The trends document.
#include "textwriter/trends_json.h"

#include <cstdio>
#include <string>

#include "textwriter/report_context.h"
#include "textwriter/report_sink.h"
#include "textwriter/trends.h"
#include "textwriter/web_text.h"

namespace torv {
namespace {

// Quoted for JSON.
std::string Date(DayNumber day) { return "\"" + IsoDateText(day) + "\""; }
// Digits and a hyphen need no escaping, so putting quotes around them is enough.
std::string Month(int yyyymm) { return "\"" + IsoMonth(yyyymm) + "\""; }

// Callers put no quotes around the result, so AppendJsonString has to supply them along with the
// escapes.
std::string Text(std::string_view cp437) {
  std::string json;
  AppendJsonString(cp437, &json);
  return json;
}

// Writes the objects alone; the caller writes the brackets around them. The comma goes before each
// object but the first, so an empty list leaves [] and no comma trails.
void AppendEchoes(const std::vector<EchoTrend>& echoes, std::string* out) {
  for (std::size_t i = 0; i < echoes.size(); ++i) {
    const EchoTrend& echo = echoes[i];
    *out += (i == 0 ? "\n{" : ",\n{");
    *out += "\"echotag\":" + Text(echo.echo_tag) + ",\"group\":\"" +
            std::string(1, echo.group) +
            "\",\"before\":" + std::to_string(echo.before) +
            ",\"recent\":" + std::to_string(echo.recent) +
            ",\"change\":" + std::to_string(echo.change()) + ",\"days\":[";
    // The days keep their order, oldest first: 3, 0 and 5 messages come out as 3,0,5.
    for (std::size_t d = 0; d < echo.days.size(); ++d) {
      if (d > 0) {
        out->push_back(',');
      }
      *out += std::to_string(echo.days[d]);
    }
    *out += "]}";
  }
}

}  // namespace

void WriteTrendsJson(const ReportJob& /*job*/, const ReportContext& context,
                     ReportSink& out) {
  // The trends must have been read into context.stats.history before this call.
  const Trends& trends = *context.stats.history->trends;
  const std::string written = "\"" + IsoMomentText(context.clock.Now()) + "\"";
  // The earlier window ends on the day before the later one starts, so its last date is derived: a
  // first_recent of 70 gives 69.
  std::string json =
      "{\"program\":" + Text(context.program_title) +
      ",\"bbs_name\":" + Text(context.config.bbs_name) +
      ",\"written\":" + written +
      ",\"before\":{\"first_date\":" + Date(trends.first_before) +
      ",\"last_date\":" + Date(trends.first_recent - 1) +
      "},\"recent\":{\"first_date\":" + Date(trends.first_recent) +
      ",\"last_date\":" + Date(trends.last_recent) + "},\n\"days\":[";
  for (std::size_t i = 0; i < trends.board_days.size(); ++i) {
    const HistoryReader::BoardDay& day = trends.board_days[i];
    json += (i == 0 ? "\n{" : ",\n{");
    json += "\"date\":" + Date(day.day) +
            ",\"messages\":" + std::to_string(day.messages) +
            ",\"dupes\":" + std::to_string(day.dupes) + "}";
  }
  json += "],\n\"months\":[";
  // One object for each listed pair of month and group; a group without an entry in a month is
  // left out, not given as 0.
  for (std::size_t i = 0; i < trends.group_months.size(); ++i) {
    const HistoryReader::GroupMonth& month = trends.group_months[i];
    json += (i == 0 ? "\n{" : ",\n{");
    json += "\"month\":" + Month(month.month) + ",\"group\":\"" +
            std::string(1, month.group) +
            "\",\"messages\":" + std::to_string(month.messages) +
            ",\"dupes\":" + std::to_string(month.dupes) + "}";
  }
  json += "],\n\"rising\":[";
  AppendEchoes(trends.rising, &json);
  json += "],\n\"falling\":[";
  AppendEchoes(trends.falling, &json);
  json += "]}\n";
  // The sink gets the document in a single call, after the last bracket is closed.
  out.Write(json);
}

}  // namespace torv
