// The trends of the echoes.
#include "textwriter/trends.h"

#include <algorithm>
#include <cstdio>

namespace torv {
namespace {

// Ranks the echoes by how much their mail changed between two adjoining 30-day windows, and turns
// such figures into text. ReadTrends gets the sums of both windows in one call, splits them into
// risers and fallers, sorts pointers to them and copies just the picked ones through TrendOf,
// which leaves the days for its caller to fill. IsoMonth and TrendBar work on their arguments
// alone.
EchoTrend TrendOf(const HistoryReader::EchoSums& sums) {
  EchoTrend trend;
  trend.echo_tag = sums.echo_tag;
  trend.group = sums.group;
  trend.before = sums.before;
  trend.recent = sums.recent;
  return trend;
}

}  // namespace

Trends ReadTrends(const HistoryReader& history, DayNumber today,
                  const ReportConfig& config) {
  Trends trends;
  // With today at 100 the windows are 40 to 69 and 70 to 99; today itself, not finished yet, is in
  // neither.
  trends.first_before = today - 2 * kTrendDays;
  trends.first_recent = today - kTrendDays;
  trends.last_recent = today - 1;
  const std::vector<HistoryReader::EchoSums> sums = history.SumsOfEchoes(
      trends.first_before, trends.first_recent, trends.last_recent);

  // The largest changes first; equal ones by echotag.
  std::vector<const HistoryReader::EchoSums*> rising;
  std::vector<const HistoryReader::EchoSums*> falling;
  for (const HistoryReader::EchoSums& echo : sums) {
    if (!config.Selectable(echo.group, echo.echo_tag)) {
      continue;
    }
    // An echo with equal sums goes in neither list. The pointers refer into sums, which must stay
    // unchanged until both picks are done.
    if (echo.recent > echo.before) {
      rising.push_back(&echo);
    } else if (echo.recent < echo.before) {
      falling.push_back(&echo);
    }
  }
  const auto pick = [&](std::vector<const HistoryReader::EchoSums*>& echoes,
                        std::vector<EchoTrend>* out) {
    // Comparing sizes without their sign lets one order serve both lists: -50 comes before -20 as
    // 50 comes before 20.
    const auto by_size = [](const auto* a, const auto* b) {
      const std::int64_t x = a->recent - a->before;
      const std::int64_t y = b->recent - b->before;
      const std::int64_t ax = x < 0 ? -x : x;
      const std::int64_t ay = y < 0 ? -y : y;
      return ax != ay ? ax > ay : a->echo_tag < b->echo_tag;
    };
    const std::size_t n = std::min(kTrendEchoes, echoes.size());
    std::partial_sort(echoes.begin(),
                      echoes.begin() + static_cast<std::ptrdiff_t>(n),
                      echoes.end(), by_size);
    for (std::size_t i = 0; i < n; ++i) {
      EchoTrend trend = TrendOf(*echoes[i]);
      // Asked for after the cut, so each list costs at most 20 of these calls.
      trend.days = history.MessagesOfEcho(trend.echo_tag, trends.first_recent,
                                          trends.last_recent);
      out->push_back(std::move(trend));
    }
  };
  pick(rising, &trends.rising);
  pick(falling, &trends.falling);
  trends.board_days = history.BoardDays();
  trends.group_months = history.GroupMonths();
  return trends;
}

std::string IsoMonth(int yyyymm) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", yyyymm / 100, yyyymm % 100);
  return text;
}

std::string TrendBar(const std::vector<std::int64_t>& days) {
  static constexpr char kShades[] = {'\xFA', '\xB0', '\xB1', '\xB2', '\xDB'};
  const std::int64_t busiest =
      days.empty() ? 0 : *std::max_element(days.begin(), days.end());
  std::string bar;
  for (std::int64_t messages : days) {
    // 1 to 4 quarters of the busiest day, rounded up; none for no mail.
    const std::int64_t level = messages <= 0 || busiest <= 0
                                   ? 0
                                   : (messages * 4 + busiest - 1) / busiest;
    bar.push_back(kShades[std::clamp<std::int64_t>(level, 0, 4)]);
  }
  return bar;
}

}  // namespace torv
