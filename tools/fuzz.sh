#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (CMake preset "fuzz",
# AddressSanitizer and UndefinedBehaviorSanitizer on) and runs every target
# for SECONDS seconds (default 30), each starting from its seed corpus in
# fuzz/corpus/<name>. Installs clang and the libFuzzer runtime when they are
# missing. Fails when a target finds an input that crashes, trips a check
# or a sanitizer, or hangs: the input is left in build/fuzz/findings/<name>/
# beside the fuzzer's log.
#
# usage: tools/fuzz.sh [SECONDS]
set -euo pipefail
seconds="${1:-30}"
cd "$(dirname "$0")/.."

targets=(config areafile setup packet bulletins prompt crashmail fidoconfig)

source tools/need.sh
install_missing cmake=cmake ninja=ninja-build clang++=clang \
  /usr/include/gtest/gtest.h=libgtest-dev
# libFuzzer's runtime comes apart from clang, in the package of its version.
install_missing "$(clang++ --print-runtime-dir)/libclang_rt.fuzzer-$(uname -m).a=libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

failed=()
for name in "${targets[@]}"; do
  work="build/fuzz/work/$name"
  findings="build/fuzz/findings/$name"
  rm -rf "$findings"
  mkdir -p "$work" "$findings"
  echo "== ${name}_fuzz for ${seconds} s"
  # A finding stops libFuzzer with a non-zero status and leaves the input
  # as crash-*, leak-*, timeout-* or oom-* under the prefix.
  # An input that takes longer than 10 s counts as a finding too: a hang.
  if build/fuzz/fuzz/"${name}_fuzz" -max_total_time="$seconds" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$findings/" \
      "$work" "fuzz/corpus/$name" >"$findings/log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$findings/log" |
      sed "s/^stat::number_of_executed_units: */   executions: /" || true
  else
    tail -n 40 "$findings/log"
    echo "== ${name}_fuzz found a failing input: $(ls "$findings" | grep -v '^log$' | head -n1 || true)"
    failed+=("$name")
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "Findings in: ${failed[*]}"
  exit 1
fi
echo "All ${#targets[@]} fuzz targets ran ${seconds} s each without a finding."
