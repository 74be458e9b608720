// The trends of the board's echoes, from the history: each echo's messages
// of the last 30 finished days against the 30 days before, the 20 that
// grew most and the 20 that fell most, each with its 30 days; and for the
// page and the document the board's days and the groups' months.
#ifndef TORV_TEXTWRITER_TRENDS_H_
#define TORV_TEXTWRITER_TRENDS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/history.h"
#include "textwriter/report_config.h"

namespace torv {

inline constexpr int kTrendDays = 30;
inline constexpr std::size_t kTrendEchoes = 20;

struct EchoTrend {
  std::string echo_tag;  // cp437
  char group = '?';
  std::int64_t before = 0;         // messages of the 30 days before
  std::int64_t recent = 0;         // messages of the last 30 days
  std::vector<std::int64_t> days;  // the last 30 days, oldest first
  std::int64_t change() const { return recent - before; }
};

struct Trends {
  DayNumber first_before = kNoDate;  // today - 60
  DayNumber first_recent = kNoDate;  // today - 30
  DayNumber last_recent = kNoDate;   // yesterday
  std::vector<EchoTrend> rising;     // grown most first, at most 20
  std::vector<EchoTrend> falling;    // fallen most first, at most 20
  std::vector<HistoryReader::BoardDay> board_days;
  std::vector<HistoryReader::GroupMonth> group_months;
};

// The trends as the history has them on `today`, of the echoes that the
// configuration lets the bulletins list (ReportConfig::Selectable, by the
// echo's latest group letter).
Trends ReadTrends(const HistoryReader& history, DayNumber today,
                  const ReportConfig& config);

// A month (yyyymm) as "YYYY-MM", as the page and the document show it (a
// day as IsoDateText).
std::string IsoMonth(int yyyymm);

// The 30-day bar of an echo: a code page 437 shade for each day, from "·"
// for no message through "░", "▒", "▓" to "█" for the echo's busiest day.
std::string TrendBar(const std::vector<std::int64_t>& days);

}  // namespace torv

#endif  // TORV_TEXTWRITER_TRENDS_H_
