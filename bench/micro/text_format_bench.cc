// Numbers as text and column fitting, over the spread of values the
// bulletin rows show.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/bench_random.h"
#include "textwriter/text_format.h"

namespace torv::bench {
namespace {

// Indexes are masked with kInputs - 1, so 4095 is followed by 0 again without a division inside
// the timed loops. A size that is not a power of two would leave some entries unused.
constexpr std::size_t kInputs = 4096;  // a power of two, for the mask

// The constant seed gives every benchmark that calls this the same counts, so their times can be
// set side by side.
std::vector<std::int32_t> Counts() {
  Random random(1);
  std::vector<std::int32_t> counts(kInputs);
  for (std::int32_t& count : counts) count = SpreadCount(random);
  return counts;
}

// Per-day values: a sum over a day count of 1 to 3000, as the long
// periods divide them.
std::vector<double> PerDayValues() {
  Random random(2);
  std::vector<double> values(kInputs);
  for (double& value : values) {
    // Both operands are converted first, so the fraction survives for the two decimals shown
    // later. The 1 added keeps the divisor from being zero.
    value = static_cast<double>(SpreadCount(random)) /
            static_cast<double>(1 + random.Below(3000));
  }
  return values;
}

// Echotags of 1 to 35 characters.
std::vector<std::string> Tags() {
  Random random(3);
  std::vector<std::string> tags(kInputs);
  for (std::string& tag : tags) {
    // The tags differ in length only, which decides how much a fixed column has to fill or cut.
    tag.assign(1 + random.Below(35), 'A');
  }
  return tags;
}

void BM_LongToText(benchmark::State& state) {
  const std::vector<std::int32_t> counts = Counts();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(LongToText(counts[i++ & (kInputs - 1)]));
  }
}
BENCHMARK(BM_LongToText);

void BM_RealToTextPerDay(benchmark::State& state) {
  const std::vector<double> values = PerDayValues();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RealToText(values[i++ & (kInputs - 1)], 0, 2));
  }
}
BENCHMARK(BM_RealToTextPerDay);

// The form the bulletin rows use: appended, right-justified in 9.
void BM_AppendRealPerDay(benchmark::State& state) {
  const std::vector<double> values = PerDayValues();
  std::string out;
  std::size_t i = 0;
  for (auto _ : state) {
    // Clearing keeps the string's storage, so later passes time the formatting and not an
    // allocation. Without it the text would grow with each pass.
    out.clear();
    AppendReal(out, values[i++ & (kInputs - 1)], 9, 2);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_AppendRealPerDay);

void BM_AppendLongPadLeft(benchmark::State& state) {
  const std::vector<std::int32_t> counts = Counts();
  std::string out;
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    AppendLongPadLeft(out, counts[i++ & (kInputs - 1)], 8);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_AppendLongPadLeft);

void BM_PadLeftCount(benchmark::State& state) {
  std::vector<std::string> texts;
  // The texts are made before the loop, which leaves the conversion out of the time.
  for (std::int32_t count : Counts()) texts.push_back(LongToText(count));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PadLeft(texts[i++ & (kInputs - 1)], 8));
  }
}
BENCHMARK(BM_PadLeftCount);

void BM_PadRightEchoTag(benchmark::State& state) {
  const std::vector<std::string> tags = Tags();
  std::size_t i = 0;
  for (auto _ : state) {
    // With tags of up to 35 characters, a width of 26 meets texts shorter than the column, exactly
    // as wide and too long.
    benchmark::DoNotOptimize(PadRight(tags[i++ & (kInputs - 1)], 26));
  }
}
BENCHMARK(BM_PadRightEchoTag);

void BM_CentreTitle(benchmark::State& state) {
  const std::vector<std::string> tags = Tags();
  std::size_t i = 0;
  for (auto _ : state) {
    // The longest tag has 35 characters, so at least 42 of the 77 columns are left to share out.
    benchmark::DoNotOptimize(Centre(tags[i++ & (kInputs - 1)], 77));
  }
}
BENCHMARK(BM_CentreTitle);

}  // namespace
}  // namespace torv::bench
