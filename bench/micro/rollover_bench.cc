// The period roll-over of one area record, as torvtext runs it on every
// record it loads.
#include <benchmark/benchmark.h>

#include "common/database/calendar.h"
#include "common/database/rollover.h"
#include "common/database/torv_dat.h"
#include "tests/support/fixtures.h"

namespace torv::bench {
namespace {

// Rolls a fresh copy of a record whose every block began `age` days
// before the given day (the copy is part of each iteration).
void BM_CheckRollOver(benchmark::State& state, CalendarDate date, int age) {
  const DayNumber today = DateToDayNumber(date.day, date.month, date.year);
  const AreaRecord area = testing::MakeArea(
      testing::FilledAreaSpec("BENCH.ECHO", today - age, 1234));
  for (auto _ : state) {
    AreaRecord record = area;
    CheckRollOver(record, RecordKind::kArea, today);
    benchmark::DoNotOptimize(record);
  }
}
// A second run on the same day: every check made, nothing rolls.
BENCHMARK_CAPTURE(BM_CheckRollOver, none, CalendarDate{17, 6, 1992}, 0);
// The bench BBS on a Wednesday: last run yesterday, the daily block rolls.
BENCHMARK_CAPTURE(BM_CheckRollOver, daily, CalendarDate{17, 6, 1992}, 1);
// The first Sunday of a year: all four blocks roll.
BENCHMARK_CAPTURE(BM_CheckRollOver, all, CalendarDate{5, 1, 1992}, 10);

}  // namespace
}  // namespace torv::bench
