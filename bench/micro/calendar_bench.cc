// Date and time pictures, as the bulletin headings and range boxes fill
// them.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "bench/bench_random.h"
#include "common/database/calendar.h"

namespace torv::bench {
namespace {

constexpr std::size_t kInputs = 4096;  // a power of two, for the mask

// Days from 1980 to 2040.
std::vector<DayNumber> Days() {
  Random random(4);
  const DayNumber first = DateToDayNumber(1, 1, 1980);
  std::vector<DayNumber> days(kInputs);
  for (DayNumber& day : days) {
    // The offset runs from 0 to 21,959. The 60 years hold 21,915 days, so the latest possible date
    // is 14 February 2040.
    day = first + static_cast<DayNumber>(random.Below(60 * 366));
  }
  return days;
}

void BM_FormatDate(benchmark::State& state, std::string_view picture) {
  const std::vector<DayNumber> days = Days();
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index without a division: 4095 stays 4095, and 4096 becomes 0. Varied
    // dates keep the work from being the same each time, and DoNotOptimize keeps the unused result
    // from being optimised away.
    benchmark::DoNotOptimize(FormatDate(picture, days[i++ & (kInputs - 1)]));
  }
}
BENCHMARK_CAPTURE(BM_FormatDate, heading, std::string_view("www nnn dd, yyyy"));
BENCHMARK_CAPTURE(BM_FormatDate, range, std::string_view("nnn dd, yyyy"));

void BM_FormatTime(benchmark::State& state) {
  Random random(5);
  std::vector<std::int32_t> times(kInputs);
  for (std::int32_t& t : times) {
    // Seconds since midnight, from 0 to one below a full day.
    t = static_cast<std::int32_t>(random.Below(kSecondsPerDay));
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        FormatTime("hh:mm te", times[i++ & (kInputs - 1)]));
  }
}
BENCHMARK(BM_FormatTime);

}  // namespace
}  // namespace torv::bench
