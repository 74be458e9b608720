// Bulletin rows: the area listing of one bulletin, per row written, in the
// short and the long form and in each flavour, from the numbers of the
// period. The file is held in memory, so only the assembly of the text is
// measured.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_random.h"
#include "common/database/calendar.h"
#include "common/files/replacement.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/test_doubles.h"
#include "textwriter/area_report.h"
#include "textwriter/period_numbers.h"
#include "textwriter/report_config.h"

namespace torv::bench {
namespace {

// Area numbers run from 1 to this count and must fit in 16 bits.
constexpr int kAreas = 4096;

// The generator starts from the same seed on each call, so every benchmark below lists identical
// areas and their times can be compared.
std::vector<ListedArea> BenchAreas() {
  Random random(7);
  std::vector<ListedArea> areas;
  for (int i = 0; i < kAreas; ++i) {
    testing::AreaSpec spec;
    spec.echotag = "BENCH.AREA." + std::to_string(i);
    spec.group = static_cast<char>('A' + random.Below(26));
    spec.area_number = static_cast<std::uint16_t>(i + 1);
    spec.passthru = random.Chance(33) ? 1 : 0;
    for (ReportPeriod period : kAllPeriods) {
      spec.periods[static_cast<std::size_t>(period)].messages =
          SpreadCount(random);
      spec.periods[static_cast<std::size_t>(period)].dupes =
          SpreadCount(random);
    }
    areas.push_back(ListedAreaOf(testing::MakeArea(spec)));
  }
  return areas;
}

// Everything up to the loop is prepared once and not timed: the areas, their selection and the
// numbers of the period. The loop times the writing of the listing, along with creating and
// committing the in-memory file.
void BM_AreaListing(benchmark::State& state, ReportPeriod period,
                    OutputFlavour flavour) {
  ReportConfig config;
  config.group_flags.fill(true);
  config.page_pausing = true;
  config.bbs_name = "The Bench Board";
  // A fixed time keeps the text the same from run to run, whatever the day of the measurement.
  testing::FixedClock clock(1992, 6, 17, 15, 7, 9);
  Statistics stats;
  stats.header = FreshHeader(Today(clock) - 100);
  stats.areas = BenchAreas();
  MarkSelectableAreas(stats.areas, config);
  const GroupNames names;
  PeriodNumbers numbers;
  numbers.Make(period, stats, config, names, clock);
  const ListingTitles titles{"TORV", config.bbs_name, false};
  testing::MemoryFileSystem files;
  std::int64_t rows = 0;
  for (auto _ : state) {
    // Each pass needs its own replacement, because the commit at the end finishes it. The report
    // file refers to it, so it is declared later and destroyed first.
    auto out = std::make_unique<Replacement>(files, "OUT.TXT", "OUT.###");
    Check(out->Create());
    ReportFile file(*out, flavour, PagingOf(config));
    WriteAreaListing(file, numbers, stats.areas, titles, clock);
    // Counts the rows of the period's numbers, not the areas, so the reported rate is rows per
    // second.
    rows += static_cast<std::int64_t>(numbers.Rows().size());
    out->Commit(Durability::kWritten);
  }
  state.SetItemsProcessed(rows);
}
// The second argument names the case in the output, as in BM_AreaListing/total_ansi; the rest are
// passed on as period and flavour.
BENCHMARK_CAPTURE(BM_AreaListing, total_ansi, kPeriodTotal, kFlavourAnsi);
BENCHMARK_CAPTURE(BM_AreaListing, total_ascii, kPeriodTotal, kFlavourAscii);
BENCHMARK_CAPTURE(BM_AreaListing, daily_avatar, kPeriodDaily, kFlavourAvatar);

}  // namespace
}  // namespace torv::bench
