// The colour changes of the three bulletin flavours (several per bulletin
// row) and the press-enter prompt (once per page).
#include <benchmark/benchmark.h>

#include "textwriter/report_encoding.h"

namespace torv::bench {
namespace {

void BM_ColourCode(benchmark::State& state) {
  const auto flavour = static_cast<OutputFlavour>(state.range(0));
  int colour = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ColourCode(flavour, colour));
    colour = (colour + 1) & 15;
  }
}
BENCHMARK(BM_ColourCode)
    ->ArgName("flavour")
    ->Arg(kFlavourAnsi)
    ->Arg(kFlavourAvatar)
    ->Arg(kFlavourAscii);

void BM_ExpandPromptText(benchmark::State& state) {
  const auto flavour = static_cast<OutputFlavour>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ExpandPromptText(
        "Press ^ENTER^ to continue, ^^ is a caret", flavour, 15, 12));
  }
}
BENCHMARK(BM_ExpandPromptText)
    ->ArgName("flavour")
    ->Arg(kFlavourAnsi)
    ->Arg(kFlavourAvatar)
    ->Arg(kFlavourAscii);

}  // namespace
}  // namespace torv::bench
