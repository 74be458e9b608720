// Looking echotags up in GEcho's area list, at the largest size TORV.DAT
// can number (65,535 areas), as torvutil does once per record and pass.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench/bench_random.h"
#include "common/sources/gecho_areas.h"

namespace torv::bench {
namespace {

constexpr std::size_t kAreas = 65535;

std::string Tag(std::size_t n) { return "ECHO.AREA." + std::to_string(n); }

EchoAreaList Areas() {
  EchoAreaList areas(kAreas);
  for (std::size_t i = 0; i < kAreas; ++i) {
    areas[i].echo_tag = Tag(i);
    areas[i].group = static_cast<std::uint8_t>('A' + i % 26);
  }
  return areas;
}

// The tags looked up, in an order unlike the list's; `missing_percent` of
// them unknown to GEcho, and every tenth in lower case.
std::vector<std::string> Lookups(std::uint32_t missing_percent) {
  Random random(6);
  std::vector<std::string> tags(kAreas);
  for (std::string& tag : tags) {
    tag = random.Chance(missing_percent) ? "GONE." + Tag(random.Below(kAreas))
                                         : Tag(random.Below(kAreas));
    if (random.Chance(10)) {
      for (char& c : tag) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
      }
    }
  }
  return tags;
}

void BM_EchoAreaIndexBuild(benchmark::State& state) {
  const EchoAreaList areas = Areas();
  for (auto _ : state) {
    EchoAreaIndex index(areas);
    benchmark::DoNotOptimize(index);
  }
  state.SetItemsProcessed(state.iterations() * kAreas);
}
BENCHMARK(BM_EchoAreaIndexBuild)->Unit(benchmark::kMillisecond);

void BM_EchoAreaIndexFind(benchmark::State& state) {
  const EchoAreaList areas = Areas();
  const EchoAreaIndex index(areas);
  const std::vector<std::string> tags =
      Lookups(static_cast<std::uint32_t>(state.range(0)));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(index.Find(tags[i]));
    if (++i == tags.size()) i = 0;
  }
}
// All found, and a pass where a tenth is unknown.
BENCHMARK(BM_EchoAreaIndexFind)->ArgName("missing%")->Arg(0)->Arg(10);

}  // namespace
}  // namespace torv::bench
