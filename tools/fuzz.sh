#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (CMake preset "fuzz",
# AddressSanitizer and UndefinedBehaviorSanitizer on) and runs every target
# for SECONDS seconds (default 30), each starting from its seed corpus in
# fuzz/corpus/<name>. Installs clang and the libFuzzer runtime when they are
# missing. Fails on the first finding: the input that caused it is left in
# build/fuzz/findings/<name>/, with the fuzzer's report above it.
#
# usage: tools/fuzz.sh [SECONDS]
set -euo pipefail
seconds="${1:-30}"
cd "$(dirname "$0")/.."

targets=(config areafile setup packet bulletins prompt)

# Whether clang can link a libFuzzer target.
can_fuzz() {
  command -v clang++ >/dev/null || return 1
  local probe
  probe="$(mktemp -d)"
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cc"
  local status=0
  clang++ -fsanitize=fuzzer,address "$probe/probe.cc" -o "$probe/probe" \
    >/dev/null 2>&1 || status=1
  rm -rf "$probe"
  return "$status"
}

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev googletest)
if ! can_fuzz; then
  need+=(clang)
  # The runtime of the clang that is or will be installed.
  major="$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)"
  need+=("libclang-rt-${major:-14}-dev")
fi
if [ "${#need[@]}" -gt 0 ]; then
  echo "Installing: ${need[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
  if ! can_fuzz; then
    major="$(clang++ --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n1)"
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
      "libclang-rt-${major}-dev"
  fi
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

failed=()
for name in "${targets[@]}"; do
  work="build/fuzz/work/$name"
  findings="build/fuzz/findings/$name"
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
